#pragma once
// The main window of either family with fake players, for the window tests.

#include "FakeMediaPlayer.h"

#include "app/ModelSettings.h"
#include "player/AviMainDlg.h"
#include "player/Mp4MainDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Counts what reaches the window's hooks.
template <class Dlg>
class ProbedWindow : public Dlg {
public:
    using Dlg::Dlg;
    int endsSeen = 0;

protected:
    void OnPlaybackEnded() override { ++endsSeen; }
};

struct Players {
    FakeMediaPlayer* front = nullptr;
    FakeMediaPlayer* rear = nullptr;
};

inline MainWindowStart StartOf(int model, int language = LanguageEnglish)
{
    MainWindowStart start;
    start.model = static_cast<RecorderModel>(model);
    start.obdMode = ObdModeNormal;
    start.language = static_cast<UiLanguage>(language);
    start.family = IsMp4Family(start.model) ? 1 : 0;
    return start;
}

inline MainDlgOptions FakeOptions(Players* players, int cardSpeedUnit = -1)
{
    MainDlgOptions options;
    options.createPlayer = [players](CVideoPanel*, bool front) {
        auto player = std::make_unique<FakeMediaPlayer>();
        (front ? players->front : players->rear) = player.get();
        return player;
    };
    options.lookUpCardSpeedUnit = [cardSpeedUnit](const MainWindowStart&) { return cardSpeedUnit; };
    options.skinLoad.pauseAfterText = [] {};
    return options;
}

// adjust may change the options before the window is made (dialog stand-ins and the like).
inline std::unique_ptr<CMainDlgBase> MakeWindow(int model, Players* players, int cardSpeedUnit = -1,
                                                const std::function<void(MainDlgOptions&)>& adjust = {})
{
    const MainWindowStart start = StartOf(model);
    MainDlgOptions options = FakeOptions(players, cardSpeedUnit);
    if (adjust)
        adjust(options);
    std::unique_ptr<CMainDlgBase> window;
    if (start.family == 1)
        window = std::make_unique<ProbedWindow<CMp4MainDlg>>(start, std::move(options));
    else
        window = std::make_unique<ProbedWindow<CAviMainDlg>>(start, std::move(options));
    EXPECT_TRUE(window->Create());
    return window;
}
