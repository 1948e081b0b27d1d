#include "MainRoutine.h"

#include "ExitDeadline.h"
#include "QtTranslations.h"
#include "SelectModelDlg.h"
#include "Settings.h"
#include "TerminationSignals.h"

#include <QApplication>

MainWindowStart ReadMainWindowStart()
{
    int model = ModelNone;
    int obdMode = ObdModeNone;
    int language = LanguageNone;
    CSelectModelDlg::ReadSettings(&model, &obdMode, &language);
    MainWindowStart start;
    start.model = static_cast<RecorderModel>(model);
    start.obdMode = static_cast<ObdMode>(obdMode);
    start.language = static_cast<UiLanguage>(language);
    const RecorderModelInfo* recorder = FindRecorderModel(model);
    start.family = recorder && recorder->family == RecorderFamily::Mp4 ? 1 : 0;
    return start;
}

int Run(const MainWindowFactory& createMainWindow)
{
    // The main window decides when the program ends (its Close quits with 1); closing the
    // Select Model dialog, the last window at that moment, must not.
    const bool quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);

    AdvanceLaunchCounter();
    MainWindowStart start = ReadMainWindowStart();
    if (start.model < 0) {
        // Whatever the dialog returns, the stored values decide; after Cancel there is still
        // no model and the dialog comes again at the next start.
        CSelectModelDlg dialog;
        dialog.DoModal();
        // The session ended while the dialog asked: the program ends, no main window opens.
        if (const int ended = TerminationSignalExitCode()) {
            QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
            return ended;
        }
        start = ReadMainWindowStart();
    }
    // A language chosen later through Model takes effect at the next start, as the
    // window's own texts do.
    InstallQtTranslations(start.language);

    int result = 0;
    if (std::unique_ptr<QWidget> mainWindow = createMainWindow ? createMainWindow(start) : nullptr) {
        mainWindow->show();
        // The session may also have ended while the window was being made.
        result = TerminationSignalExitCode();
        if (result == 0)
            result = QApplication::exec();
        // The window has hidden; letting its players go may wait for a card that stopped
        // answering, so from here on the process ends within the deadline.
        ExitDeadline::Arm(result);
    }
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    return result;
}
