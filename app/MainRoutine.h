#pragma once
// The main routine: reads the stored model, OBD mode and language (asking with the Select
// Model dialog when no model is stored), creates the main window of the model's family and
// runs the event loop until the main window quits. The executable supplies the factory of the
// main windows, so this library does not depend on them.

#include "platform/RecorderTypes.h"

#include <QWidget>

#include <functional>
#include <memory>

// What the main window is started with.
struct MainWindowStart {
    RecorderModel model = ModelNone;
    ObdMode obdMode = ObdModeNone;
    UiLanguage language = LanguageNone;
    int family = 0; // 0 older (AVI) family, also for no model; 1 newer (MP4) family
};

// Makes the family's main window (not shown yet); nullptr when it cannot be created. The
// window ends the program by QCoreApplication::exit(code): its Close gives 1.
using MainWindowFactory = std::function<std::unique_ptr<QWidget>(const MainWindowStart&)>;

// The start values from the settings: family 1 for the newer family's models, else 0.
MainWindowStart ReadMainWindowStart();

// Runs the viewer in an existing QApplication. Returns the event loop's exit code, or 0 when
// the main window cannot be created. Once the event loop has ended, the process ends within
// the exit deadline (ExitDeadline), when the program enabled it.
int Run(const MainWindowFactory& createMainWindow);
