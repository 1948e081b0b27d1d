// Zoom, pan, swap, single view and full screen of the main window, driven through its
// buttons, the views' drags and double-clicks, with fake players of known picture sizes.

#include "IdlePictureCheck.h"
#include "MainWindowFixture.h"

#include "../app/settings_fixture.h"

#include "app/ResourceManager.h"
#include "app/SkinImage.h"
#include "app/SkinLabel.h"
#include "app/XTrackBarCtrl.h"
#include "platform/WindowMessages.h"
#include "player/GSensorGraph.h"
#include "player/RecordingList.h"
#include "player/ScreenLayout.h"
#include "player/VideoViewBase.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

namespace {

// The view's idle picture, from the skin.
CSkinImage& IdlePictureOf(const CVideoViewBase* view)
{
    return *GetImage(view->ViewNumber() == 1 ? SKINIMG_FRONT : SKINIMG_REAR);
}

class PictureLayoutWindow : public TempConfigHome {
protected:
    // A window of the model with a playing pair of the given picture sizes (an empty rear
    // size opens the front recording alone).
    void OpenPair(int model, QSize front, QSize rear)
    {
        ShowWindow(model);
        players.front->videoSize = front;
        players.rear->videoSize = rear;
        ASSERT_TRUE(OpenFakePair(*window, folder, !rear.isEmpty()));
    }
    void ShowWindow(int model)
    {
        window = MakeWindow(model, &players);
        window->move(100, 80);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // A rear recording alone opened in the window: it plays in the front view.
    void OpenRearAlone()
    {
        const QString name = QStringLiteral("event_20250301_081700_R") + (IsMp4Family(window->Start().model) ? ".mp4" : ".avi");
        ASSERT_TRUE(folder.Write({name}) && window->LoadRecordingFolder(folder.Root()));
        ASSERT_TRUE(window->OpenRecording(folder.Path(name), false));
        ASSERT_EQ(window->GetPairState(), PAIR_REAR_ONLY);
    }
    void Click(int id) { QTest::mouseClick(window->GetDlgItem(id), Qt::LeftButton); }
    QString ZoomLabel() const { return window->Label(IDC_ZOOM_LABEL)->GetWindowText(); }
    void Wheel(QPoint at, int delta)
    {
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.get(), &wheel);
    }

    RecordingFolder folder;
    Players players;
    std::unique_ptr<CMainDlgBase> window;
};

TEST_F(PictureLayoutWindow, ZoomButtonsStepFromTheFitToTwoAndTheWheelFollowsOutsideTheRightPanel)
{
    OpenPair(ModelK240, {1920, 1080}, {1280, 720});
    EXPECT_EQ(window->FrontZoom().FitFactor(), 0.33645832538604736);
    EXPECT_EQ(ZoomLabel(), QStringLiteral("0.34x"));
    Click(IDC_ZOOM_OUT);
    EXPECT_EQ(window->FrontZoom().Zoom(), window->FrontZoom().FitFactor()) << "zooming out stops at the fit";
    for (int i = 0; i < 33; ++i)
        Click(IDC_ZOOM_IN);
    EXPECT_NEAR(window->FrontZoom().Zoom(), 1.98645835, 1e-8);
    EXPECT_EQ(ZoomLabel(), QStringLiteral("1.99x"));
    Click(IDC_ZOOM_IN);
    EXPECT_EQ(window->FrontZoom().Zoom(), 2.0);
    EXPECT_EQ(ZoomLabel(), QStringLiteral("2.00x"));
    EXPECT_EQ(players.front->source, (RECT {799, 450, 1121, 630}));
    EXPECT_EQ(window->RearZoom().Zoom(), window->RearZoom().FitFactor()) << "only the large picture zooms";

    Wheel(QPoint(700, 100), -120); // over the right panel: nothing
    EXPECT_EQ(window->FrontZoom().Zoom(), 2.0);
    Wheel(QPoint(300, 200), 0); // elsewhere, even without a turn: out
    EXPECT_LT(window->FrontZoom().Zoom(), 2.0);
    Wheel(QPoint(300, 200), 120);
    EXPECT_EQ(window->FrontZoom().Zoom(), 2.0);
}

TEST_F(PictureLayoutWindow, ZoomNeedsAKnownPictureSizeAndNeverShrinksAPictureThatFitsLarger)
{
    OpenPair(ModelK240, {}, {});
    const QString before = ZoomLabel();
    Click(IDC_ZOOM_IN);
    EXPECT_EQ(ZoomLabel(), before);
    EXPECT_EQ(window->FrontZoom().Zoom(), 0.0);

    OpenPair(ModelK240, {320, 180}, {});
    const double fit = window->FrontZoom().FitFactor(); // 646 / 320 = 2.02
    ASSERT_GT(fit, 2.0);
    Click(IDC_ZOOM_IN);
    EXPECT_EQ(window->FrontZoom().Zoom(), fit);
}

TEST_F(PictureLayoutWindow, APictureSizeKnownOnlyOnceThePlayerOpenedIsFittedThen)
{
    // The older player opens on a thread of its own: the size comes a moment after the pair
    // started. The label keeps what it showed rather than a zoom of nothing.
    OpenPair(ModelK240, {}, {});
    EXPECT_EQ(ZoomLabel(), QStringLiteral("1.0x"));
    players.front->videoSize = {1920, 1080};
    EXPECT_TRUE(QTest::qWaitFor([&] { return ZoomLabel() == QStringLiteral("0.34x"); }, 5000)) << ZoomLabel().toStdString();
    EXPECT_EQ(window->FrontZoom().FitFactor(), 0.33645832538604736);
}

TEST_F(PictureLayoutWindow, DraggingAZoomedPictureMovesItUpToItsBorder)
{
    OpenPair(ModelK240, {1920, 1080}, {1280, 720});
    for (int i = 0; i < 34; ++i)
        Click(IDC_ZOOM_IN);
    ASSERT_EQ(players.front->source, (RECT {799, 450, 1121, 630}));
    CVideoViewBase* view = window->FrontView();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(view, QPoint(330, 180));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(330, 180));
    // The picture follows the mouse.
    ASSERT_TRUE(QTest::qWaitFor([&] { return players.front->source == (RECT {769, 470, 1091, 650}); }));
    // Far past the border: the picture stops there, and the pan kept is the largest allowed,
    // so the way back starts at once.
    PostMessage(window.get(), WM_USER_PAN_VIDEO, static_cast<WPARAM>(LPARAM(5000)), -5000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return players.front->source == (RECT {0, 900, 322, 1080}); }));
    PostMessage(window.get(), WM_USER_PAN_VIDEO, static_cast<WPARAM>(LPARAM(-10)), 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return players.front->source == (RECT {10, 890, 332, 1070}); }));
    // The newer family's pans change nothing.
    OpenPair(ModelK300, {1920, 1080}, {1280, 720});
    PostMessage(window.get(), WM_USER_PAN_VIDEO, 10, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->FrontZoom().PanOffset(), (POINT {0, 0}));
}

TEST_F(PictureLayoutWindow, SwapExchangesThePlacesAndFitsEachPictureByItsOwnSize)
{
    OpenPair(ModelK240, {1920, 1080}, {1280, 720});
    Click(IDC_ZOOM_IN);
    Click(IDC_SWAP);
    EXPECT_EQ(window->Swapped(), 1);
    EXPECT_EQ(window->FrontView()->geometry(), CMainDlgBase::SmallViewRect());
    EXPECT_EQ(window->RearView()->geometry(), CMainDlgBase::LargeViewRect());
    EXPECT_EQ(window->RearZoom().Zoom(), double(646.0f / 1280.0f));
    EXPECT_EQ(window->FrontZoom().Zoom(), double(326.0f / 1920.0f));
    EXPECT_EQ(ZoomLabel(), QStringLiteral("0.50x"));
    // The zoom now acts on the rear picture, in the large place.
    Click(IDC_ZOOM_IN);
    EXPECT_GT(window->RearZoom().Zoom(), window->RearZoom().FitFactor());
    Click(IDC_SWAP);
    EXPECT_EQ(window->Swapped(), 0);
    EXPECT_EQ(window->FrontView()->geometry(), CMainDlgBase::LargeViewRect());
    EXPECT_EQ(window->RearView()->geometry(), CMainDlgBase::SmallViewRect());
    EXPECT_EQ(window->FrontZoom().Zoom(), window->FrontZoom().FitFactor());
    EXPECT_EQ(window->RearZoom().Zoom(), window->RearZoom().FitFactor());
    EXPECT_EQ(window->FrontZoom().PanOffset(), (POINT {0, 0}));

    OpenPair(ModelK240, {1920, 1080}, {}); // the front file alone: nothing to swap
    Click(IDC_SWAP);
    EXPECT_EQ(window->Swapped(), 0);
    EXPECT_EQ(window->FrontView()->geometry(), CMainDlgBase::LargeViewRect());
}

// Whatever place a view has (swapped or not, under a stall's notice, full screen and back), its
// idle picture and the notice on it are drawn for the view's size.
TEST_F(PictureLayoutWindow, IdlePicturesAndTheirNoticesFillTheViewsTheyAreIn)
{
    const auto expectIdleFill = [this](const char* when, bool notices) {
        SCOPED_TRACE(when);
        for (CVideoViewBase* view : {window->FrontView(), window->RearView()}) {
            if (!view->isVisible())
                continue;
            SCOPED_TRACE(view->ViewNumber());
            ASSERT_TRUE(view->ShowsIdlePicture());
            EXPECT_EQ(PixelsOffThePicture(view, IdlePictureOf(view)), 0);
            if (notices) {
                EXPECT_TRUE(NoticeFitsItsView(view));
            }
        }
    };
    // A pair held for the card keeps its pictures: the notice over them fits its view.
    const auto expectNoticesFit = [this](const char* when) {
        SCOPED_TRACE(when);
        for (CVideoViewBase* view : {window->FrontView(), window->RearView()})
            if (view->isVisible())
                EXPECT_TRUE(NoticeFitsItsView(view)) << view->ViewNumber();
    };
    const auto stopBoth = [this] {
        players.front->Stop();
        players.rear->Stop();
    };
    for (int model : {ModelK240, ModelK300}) {
        SCOPED_TRACE(model);
        // The front recording ends early while swapped: the small front view names it on two
        // lines while the rear one plays on.
        OpenPair(model, {1920, 1080}, {1280, 720});
        Click(IDC_SWAP);
        players.front->position = players.rear->position = 30000;
        players.front->ReachEnd();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->CannotPlayNotice().IsShown(); }, 5000));
        ASSERT_TRUE(window->FrontView()->ShowsIdlePicture());
        EXPECT_EQ(PixelsOffThePicture(window->FrontView(), IdlePictureOf(window->FrontView())), 0);
        EXPECT_TRUE(NoticeFitsItsView(window->FrontView()));

        OpenPair(model, {1920, 1080}, {1280, 720});
        Click(IDC_SWAP);
        ASSERT_EQ(window->RearView()->geometry(), CMainDlgBase::LargeViewRect());
        stopBoth();
        expectIdleFill("swapped, stopped", false);

        players.rear->StopAnswering();
        ASSERT_TRUE(window->RearViewNotice().IsShown());
        expectNoticesFit("swapped, the card's notice");

        players.rear->AnswerAgain(); // the card answers: the notice goes
        Click(IDC_PLAY);
        ASSERT_EQ(players.front->State(), MediaState::Playing);
        stopBoth();
        players.front->StopAnswering();
        ASSERT_TRUE(window->CannotPlayNotice().IsShown());
        expectNoticesFit("played on, swapped, the card's notice");

        players.front->AnswerAgain();
        Click(IDC_PLAY);
        Click(IDC_SWAP);
        Click(IDC_FULLSCREEN);
        ASSERT_TRUE(window->IsFullScreen());
        stopBoth();
        expectIdleFill("full screen", false);
        Click(IDC_SWAP);
        expectIdleFill("full screen, swapped", false);
        Click(IDC_FULLSCREEN);
        ASSERT_FALSE(window->IsFullScreen());
        expectIdleFill("back from full screen", false);
        Click(IDC_SWAP);
        expectIdleFill("back from full screen, swapped again", false);
    }
}

TEST_F(PictureLayoutWindow, TheNewerFamilysMagnifierFollowsTheLargePlace)
{
    OpenPair(ModelK300, {1920, 1080}, {1280, 720});
    Click(IDC_ZOOM);
    EXPECT_TRUE(window->IsMagnifyOn());
    EXPECT_TRUE(players.front->magnify);
    EXPECT_FALSE(players.rear->magnify);
    Click(IDC_SWAP);
    EXPECT_FALSE(players.front->magnify);
    EXPECT_TRUE(players.rear->magnify);
    Click(IDC_ZOOM);
    EXPECT_FALSE(players.front->magnify);
    EXPECT_FALSE(players.rear->magnify);
}

TEST_F(PictureLayoutWindow, FullScreenCoversTheWindowsMonitorAndGivesEverythingBack)
{
    OpenPair(ModelK240, {1920, 1080}, {640, 360});
    const QRect monitor = window->screen()->geometry();
    ASSERT_EQ(monitor.size(), QSize(1920, 1080));
    const QRect geometry = window->geometry();
    const Qt::WindowFlags flags = window->windowFlags();
    std::vector<std::pair<int, QRect>> normal;
    for (const ControlPlace& place : window->NormalPlaces())
        if (QWidget* control = window->GetDlgItem(place.id))
            normal.push_back({place.id, control->geometry()});

    Click(IDC_FULLSCREEN);
    ASSERT_TRUE(window->IsFullScreen());
    EXPECT_EQ(window->geometry(), monitor);
    const QPoint band = CScreenLayout::BandOrigin(true, monitor.size());
    EXPECT_EQ(band, QPoint(632, 990));
    EXPECT_EQ(window->GetDlgItem(IDC_FULLSCREEN)->geometry(), QRect(1141, 1029, 39, 33));
    EXPECT_EQ(window->SeekBar()->geometry(), QRect(664, 1005, 595, 13));
    EXPECT_EQ(window->Label(IDC_ZOOM_LABEL)->geometry(), QRect(864, 1041, 30, 18));
    EXPECT_EQ(window->GetDlgItem(IDC_CLOSE)->geometry(), QRect(1869, 5, 35, 33));
    EXPECT_EQ(window->FrontView()->geometry(), QRect(2, 54, 1918, 936));
    EXPECT_FALSE(window->RearView()->isVisible());
    EXPECT_FALSE(window->GSensorGraph()->isVisible());
    EXPECT_FALSE(window->GetDlgItem(IDC_RECORDING_LIST)->isVisible());
    EXPECT_TRUE(window->FrontView()->IsStretched());
    EXPECT_EQ(window->FrontZoom().Zoom(), 1.0); // 1920 / 1920
    EXPECT_EQ(ZoomLabel(), QStringLiteral("1.00x"));

    // Swap shows the rear recording alone, fitted by its own size: 1918 / 640 stays above 2.
    Click(IDC_SWAP);
    EXPECT_FALSE(window->FrontView()->isVisible());
    EXPECT_EQ(window->RearView()->geometry(), QRect(2, 54, 1918, 936));
    EXPECT_EQ(window->RearZoom().Zoom(), double(1918.0f / 640.0f));
    Click(IDC_ZOOM_IN);
    EXPECT_EQ(window->RearZoom().Zoom(), double(1918.0f / 640.0f));
    Click(IDC_SWAP);

    // The Full Screen button in the band leaves: everything where it was.
    QTest::mouseClick(window.get()->childAt(QPoint(1150, 1040)), Qt::LeftButton);
    ASSERT_FALSE(window->IsFullScreen());
    EXPECT_EQ(window->geometry(), geometry);
    EXPECT_EQ(window->windowFlags(), flags);
    EXPECT_EQ(window->minimumSize(), QSize(1020, 645));
    EXPECT_EQ(window->maximumSize(), QSize(1020, 645));
    for (const auto& [id, rect] : normal)
        EXPECT_EQ(window->GetDlgItem(id)->geometry(), rect) << id;
    EXPECT_EQ(window->SeekBar()->geometry(), QRect(42, 570, 595, 13));
    EXPECT_EQ(window->FrontView()->geometry(), CMainDlgBase::LargeViewRect());
    EXPECT_EQ(window->RearView()->geometry(), CMainDlgBase::SmallViewRect());
    EXPECT_TRUE(window->RearView()->isVisible());
    EXPECT_TRUE(window->GSensorGraph()->isVisible());
    EXPECT_TRUE(window->GetDlgItem(IDC_RECORDING_LIST)->isVisible());
    EXPECT_FALSE(window->FrontView()->IsStretched());
    EXPECT_EQ(window->FrontZoom().Zoom(), window->FrontZoom().FitFactor());
    EXPECT_EQ(window->FrontZoom().FitFactor(), 0.33645832538604736);
}

// Full screen from the window's surface leaves both views where they are: each picture stays
// fitted to its own view, not to the monitor it does not cover.
TEST_F(PictureLayoutWindow, FullScreenWithBothViewsInPlaceKeepsEachPictureFittedToItsView)
{
    OpenPair(ModelK240, {1920, 1080}, {1280, 720});
    const RECT wholeFront = players.front->source;
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(500, 20));
    ASSERT_TRUE(window->IsFullScreen());
    ASSERT_EQ(window->FrontView()->geometry(), CMainDlgBase::LargeViewRect());
    EXPECT_EQ(window->FrontZoom().Zoom(), 0.33645832538604736);
    EXPECT_EQ(window->RearZoom().Zoom(), double(326.0f / 1280.0f));
    EXPECT_EQ(players.front->source, wholeFront);
    EXPECT_EQ(ZoomLabel(), QStringLiteral("0.34x"));
    // Enlarged, the picture zooms from there.
    Click(IDC_ZOOM_IN);
    EXPECT_EQ(window->FrontZoom().Zoom(), 0.33645832538604736 + CVideoZoom::kZoomStep);
}

TEST_F(PictureLayoutWindow, FullScreenTakesTheMonitorTheWindowIsOnNotThePrimaryOne)
{
    ASSERT_GE(QGuiApplication::screens().size(), 2);
    QScreen* side = QGuiApplication::screens()[1];
    OpenPair(ModelK240, {1920, 1080}, {1280, 720});
    window->setScreen(side);
    window->move(side->geometry().topLeft() + QPoint(60, 40));
    ASSERT_EQ(window->screen(), side);
    const QRect geometry = window->geometry();
    Click(IDC_FULLSCREEN);
    ASSERT_TRUE(window->IsFullScreen());
    EXPECT_EQ(window->geometry(), side->geometry());
    const QPoint band = CScreenLayout::BandOrigin(true, side->size()); // (312, 934)
    EXPECT_EQ(window->GetDlgItem(IDC_FULLSCREEN)->geometry(), QRect(band + QPoint(509, 39), QSize(39, 33)));
    EXPECT_EQ(window->GetDlgItem(IDC_CLOSE)->geometry(), QRect(side->size().width() - 51, 5, 35, 33));
    EXPECT_EQ(window->FrontView()->geometry(), QRect(2, 54, side->size().width() - 2, side->size().height() - 144));
    Click(IDC_FULLSCREEN);
    EXPECT_EQ(window->geometry(), geometry);
    EXPECT_EQ(window->screen(), side);
}

TEST_F(PictureLayoutWindow, DoubleClicksAndMaximizeChooseTheViewAndLeaveNoMouseGrab)
{
    OpenPair(ModelK240, {1920, 1080}, {1280, 720});
    QTest::mouseDClick(window->RearView(), Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(window->IsFullScreen());
    EXPECT_FALSE(window->FrontView()->isVisible());
    EXPECT_EQ(window->RearView()->geometry(), QRect(2, 54, 1918, 936));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QTest::mouseDClick(window->RearView(), Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_FALSE(window->IsFullScreen());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // The surface: both views stay where they are.
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(500, 20));
    ASSERT_TRUE(window->IsFullScreen());
    EXPECT_EQ(window->FrontView()->geometry(), CMainDlgBase::LargeViewRect());
    EXPECT_TRUE(window->RearView()->isVisible());
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(500, 20));
    ASSERT_FALSE(window->IsFullScreen());

    // Maximize shows the picture of the large place: the rear one after a swap.
    Click(IDC_SWAP);
    Click(IDC_MAXIMIZE);
    ASSERT_TRUE(window->IsFullScreen());
    EXPECT_FALSE(window->FrontView()->isVisible());
    EXPECT_EQ(window->GetDlgItem(IDC_MAXIMIZE)->geometry(), QRect(1836, 5, 32, 33));
    Click(IDC_MAXIMIZE);
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(window->RearView()->geometry(), CMainDlgBase::LargeViewRect());
}

// A rear recording alone plays in the front view: Maximize and Enter take that view full
// screen, and back, the rear view, idle, is in its small place again. So too when a rear
// recording alone is opened while the rear view of a swapped pair is full screen.
TEST_F(PictureLayoutWindow, FullScreenOfARearRecordingAloneShowsTheViewItPlaysInAndGivesBothPlacesBack)
{
    const auto expectNormalPlaces = [this] {
        EXPECT_EQ(window->FrontView()->geometry(), CMainDlgBase::LargeViewRect());
        EXPECT_EQ(window->RearView()->geometry(), CMainDlgBase::SmallViewRect());
        EXPECT_TRUE(window->RearView()->isVisible());
        EXPECT_EQ(PixelsOffThePicture(window->RearView(), IdlePictureOf(window->RearView())), 0);
    };
    const std::function<void()> ways[] = {
        [this] { Click(IDC_MAXIMIZE); },
        [this] { QTest::keyClick(window->RecordingList(), Qt::Key_Return); },
    };
    for (int model : {ModelK240, ModelK300}) {
        SCOPED_TRACE(model);
        for (const auto& toggle : ways) {
            ShowWindow(model);
            OpenRearAlone();
            toggle();
            ASSERT_TRUE(window->IsFullScreen());
            EXPECT_TRUE(window->FrontView()->isVisible());
            EXPECT_FALSE(window->RearView()->isVisible());
            EXPECT_EQ(window->FrontView()->geometry(), QRect(2, 54, 1918, 936));
            toggle();
            ASSERT_FALSE(window->IsFullScreen());
            expectNormalPlaces();
        }

        OpenPair(model, {1920, 1080}, {1280, 720});
        Click(IDC_SWAP);
        Click(IDC_MAXIMIZE);
        ASSERT_TRUE(window->IsFullScreen());
        ASSERT_EQ(window->RearView()->geometry(), QRect(2, 54, 1918, 936));
        OpenRearAlone();
        Click(IDC_MAXIMIZE);
        ASSERT_FALSE(window->IsFullScreen());
        expectNormalPlaces();
    }
}

TEST_F(PictureLayoutWindow, AMouseRestingOverAViewGivesTheKeysToTheFrontView)
{
    OpenPair(ModelK240, {1920, 1080}, {1280, 720});
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->GetDlgItem(IDC_OPEN)->setFocus();
    ASSERT_FALSE(window->FrontView()->hasFocus());
    // Two points: a move to where the pointer already is does not count as a move.
    QTest::mouseMove(window->RearView(), QPoint(20, 20));
    QTest::mouseMove(window->RearView(), QPoint(30, 25));
    EXPECT_TRUE(window->FrontView()->hasFocus());
}

TEST_F(PictureLayoutWindow, FullScreenNeedsAPlayingOlderRecordingButAnyNewerOne)
{
    OpenPair(ModelK240, {1920, 1080}, {1280, 720});
    players.front->Stop();
    Click(IDC_FULLSCREEN);
    EXPECT_FALSE(window->IsFullScreen());
    players.front->Pause();
    Click(IDC_FULLSCREEN);
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_TRUE(window->GetDlgItem(IDC_PLAY)->isVisible()) << "paused: Play shows";
    EXPECT_FALSE(window->GetDlgItem(IDC_PAUSE)->isVisible());

    OpenPair(ModelK300, {1920, 1080}, {1280, 720});
    players.front->Stop();
    Click(IDC_FULLSCREEN);
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_FALSE(window->GetDlgItem(IDC_ZOOM)->geometry().isNull());
    EXPECT_EQ(window->GetDlgItem(IDC_ZOOM)->geometry(), QRect(1025, 1029, 39, 33));
}

} // namespace
