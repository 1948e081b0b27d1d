#pragma once
// The main window of a model's family as the window tests make it: no card looked up, the
// skin's texts loaded without pause, the given players (empty: the family's engines).

#include "player/AviMainDlg.h"
#include "player/Mp4MainDlg.h"

#include <memory>

inline std::unique_ptr<CMainDlgBase> MakeTestMainWindow(RecorderModel model, MainDlgOptions options)
{
    MainWindowStart start;
    start.model = model;
    start.obdMode = ObdModeNormal;
    start.language = LanguageEnglish;
    start.family = IsMp4Family(model) ? 1 : 0;
    options.lookUpCardSpeedUnit = [](const MainWindowStart&) { return -1; };
    options.skinLoad.pauseAfterText = [] {};
    std::unique_ptr<CMainDlgBase> window;
    if (start.family == 1)
        window = std::make_unique<CMp4MainDlg>(start, std::move(options));
    else
        window = std::make_unique<CAviMainDlg>(start, std::move(options));
    if (!window->Create())
        window.reset();
    return window;
}
