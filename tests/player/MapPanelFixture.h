#pragma once
// The older family's window with its map panel on a stub map library (no network needed),
// and a Position popup's owner that counts the closings the popup reports.

#include "FakeMediaPlayer.h"
#include "MapPageStub.h"

#include "../app/settings_fixture.h"

#include "platform/WindowMessages.h"
#include "player/AviMainDlg.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

class MapPanelWindow : public TempConfigHome {
protected:
    void SetUp() override
    {
        TempConfigHome::SetUp();
        ASSERT_TRUE(m_stub.isValid());
        ASSERT_TRUE(WriteLeafletStub(QDir(m_stub.path())));
    }
    MapPageOptions StubOptions() const { return {QString(), m_stub.path()}; }

    // The older family's window with the stub library, Korean, not shown yet.
    std::unique_ptr<CAviMainDlg> CreateWindow()
    {
        MainDlgOptions options;
        options.createPlayer = [](CVideoPanel*, bool) { return std::make_unique<FakeMediaPlayer>(); };
        options.lookUpCardSpeedUnit = [](const MainWindowStart&) { return SpeedUnit::Unknown; };
        options.skinLoad.pauseAfterText = [] {};
        options.mapPage = [this] { return StubOptions(); };
        MainWindowStart start;
        start.model = ModelK240;
        start.language = LanguageKorean;
        auto window = std::make_unique<CAviMainDlg>(start, options);
        EXPECT_TRUE(window->Create());
        return window;
    }
    // ... shown with its map panel loaded.
    std::unique_ptr<CAviMainDlg> OpenMapPanel()
    {
        std::unique_ptr<CAviMainDlg> window = CreateWindow();
        window->show();
        window->OnInformation();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->MapBrowser().IsLoaded(); }, 60000));
        return window;
    }

    QTemporaryDir m_stub;
};

// The Position popup's owner: counts the closings the popup reports.
class PositionClosingsCounter : public QWidget {
public:
    bool event(QEvent* event) override
    {
        if (static_cast<int>(event->type()) == WM_APP_POSITION_CLOSED) {
            ++closings;
            return true;
        }
        return QWidget::event(event);
    }
    int closings = 0;
};
