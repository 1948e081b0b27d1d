#pragma once
// The main window of either family as the window tests make it: no card looked up, the
// skin's texts loaded without pause, fake players or the family's engines; and a folder of
// empty recordings with the recorder's names, for opening pairs by the partner's name.

#include "FakeMediaPlayer.h"

#include "app/ModelSettings.h"
#include "player/AviMainDlg.h"
#include "player/Mp4MainDlg.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Counts what reaches the window's hooks (the end of a recording then opens nothing).
template <class Dlg>
class ProbedWindow : public Dlg {
public:
    using Dlg::Dlg;
    int endsSeen = 0;

protected:
    void OnPlaybackEnded() override { ++endsSeen; }
};

template <class Dlg>
using PlainWindow = Dlg;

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

// The window of the model's family (Window<CAviMainDlg> or Window<CMp4MainDlg>), built; empty
// when it could not be built. The card's speed unit is cardSpeedUnit.
template <template <class> class Window = PlainWindow>
std::unique_ptr<CMainDlgBase> MakeTestMainWindow(int model, MainDlgOptions options, SpeedUnit cardSpeedUnit = SpeedUnit::Unknown)
{
    const MainWindowStart start = StartOf(model);
    options.lookUpCardSpeedUnit = [cardSpeedUnit](const MainWindowStart&) { return cardSpeedUnit; };
    options.skinLoad.pauseAfterText = [] {};
    std::unique_ptr<CMainDlgBase> window;
    if (start.family == 1)
        window = std::make_unique<Window<CMp4MainDlg>>(start, std::move(options));
    else
        window = std::make_unique<Window<CAviMainDlg>>(start, std::move(options));
    if (!window->Create())
        window.reset();
    return window;
}

// Fake players that the test reaches through players.
inline MainDlgOptions FakeOptions(Players* players)
{
    MainDlgOptions options;
    options.createPlayer = [players](CVideoPanel*, bool front) {
        auto player = std::make_unique<FakeMediaPlayer>();
        (front ? players->front : players->rear) = player.get();
        return player;
    };
    return options;
}

// A probed window with fake players; adjust may change the options before the window is made
// (dialog stand-ins and the like).
inline std::unique_ptr<CMainDlgBase> MakeWindow(int model, Players* players, SpeedUnit cardSpeedUnit = SpeedUnit::Unknown,
                                                const std::function<void(MainDlgOptions&)>& adjust = {})
{
    MainDlgOptions options = FakeOptions(players);
    if (adjust)
        adjust(options);
    auto window = MakeTestMainWindow<ProbedWindow>(model, std::move(options), cardSpeedUnit);
    EXPECT_TRUE(window);
    return window;
}

// A folder of empty recordings: the window lists them, and finds a partner by its name among
// the listed files.
class RecordingFolder {
public:
    // Writes the files (names relative to the folder); false when one could not be written.
    bool Write(const QStringList& names) const
    {
        for (const QString& name : names) {
            QFile file(m_folder.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
        return true;
    }
    QString Path(const QString& name) const { return m_folder.filePath(name); }
    QString Root() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

// Opens a pair of empty recordings in folder (written and listed first) as a double-click on
// its front row does: front and rear, or the front file alone.
inline bool OpenFakePair(CMainDlgBase& window, const RecordingFolder& folder, bool withRear)
{
    const QString extension = IsMp4Family(window.Start().model) ? QStringLiteral(".mp4") : QStringLiteral(".avi");
    const QString front = (withRear ? QStringLiteral("alwa_20250301_081500_F") : QStringLiteral("alwa_20250301_081600_F")) + extension;
    if (!folder.Write({QStringLiteral("alwa_20250301_081500_F") + extension, QStringLiteral("alwa_20250301_081500_R") + extension,
                       QStringLiteral("alwa_20250301_081600_F") + extension})
        || !window.LoadRecordingFolder(folder.Root()))
        return false;
    return window.OpenRecording(folder.Path(front), true);
}
