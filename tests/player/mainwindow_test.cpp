// The main window of both families with fake players: controls per family, places, painting
// ids, the only exit, the top-row commands and the players' end events.

#include "MainWindowFixture.h"

#include "../app/settings_fixture.h"

#include "app/ModelSettings.h"
#include "app/SelectModelDlg.h"
#include "app/Settings.h"
#include "app/SkinLabel.h"
#include "app/XTrackBarCtrl.h"
#include "card/ConfigCardStore.h"
#include "card/ConfigField.h"
#include "card/ConfigImage.h"
#include "platform/WindowMessages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "player/AviMainDlg.h"
#include "player/GSensorGraph.h"
#include "player/Mp4MainDlg.h"
#include "player/VideoViewBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// A missing control counts as not shown, so an id a family never builds passes the hidden checks
// instead of failing on a null pointer; isVisibleTo asks whether the control would be seen once
// the window is, so the answer follows the control's own flags and those of its parents.
bool Shown(const CMainDlgBase& window, int id)
{
    const QWidget* control = window.GetDlgItem(id);
    return control && control->isVisibleTo(&window);
}

class MainWindow : public TempConfigHome {};

} // namespace

TEST_F(MainWindow, EachFamilyShowsItsOwnButtons)
{
    struct Case {
        int model;
        std::vector<int> shown;
        std::vector<int> hidden;
        // True for the family with a zoom label; the loop also reads it as the family that skins a
        // Print button and no single Zoom button, so K240 expects Print and K310 expects Zoom.
        bool zoomLabel;
    };
    const Case cases[] = {
        {ModelK240, {IDC_PRINT, IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_MODEL, IDC_SWAP, IDC_PAUSE}, {IDC_ZOOM, IDC_STOP, IDC_PLAY, IDC_TEXT_BUTTON}, true},
        {ModelK310, {IDC_ZOOM, IDC_MODEL, IDC_SWAP, IDC_PAUSE}, {IDC_PRINT, IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_STOP, IDC_PLAY, IDC_TEXT_BUTTON}, false},
    };
    for (const Case& c : cases) {
        // Tags each failure with the model number, since both cases run through the same checks.
        SCOPED_TRACE(c.model);
        Players players;
        auto window = MakeWindow(c.model, &players);
        window->show();
        for (int id : c.shown)
            EXPECT_TRUE(Shown(*window, id)) << id;
        for (int id : c.hidden)
            EXPECT_FALSE(Shown(*window, id)) << id;
        EXPECT_EQ(window->Label(IDC_ZOOM_LABEL) != nullptr, c.zoomLabel);
        // Only the buttons the family has are skinned.
        EXPECT_EQ(window->Button(IDC_PRINT) != nullptr, c.zoomLabel);
        EXPECT_EQ(window->Button(IDC_ZOOM) != nullptr, !c.zoomLabel);
        // The list is the right panel at start; map and its labels are hidden.
        EXPECT_TRUE(Shown(*window, IDC_RECORDING_LIST));
        EXPECT_FALSE(Shown(*window, IDC_MAP_BROWSER));
        EXPECT_FALSE(window->Label(IDC_SPEED_LABEL)->isVisibleTo(window.get()));
        // The rate label starts at normal speed before any recording plays.
        EXPECT_EQ(window->Label(IDC_RATE_LABEL)->GetWindowText(), QStringLiteral("1x"));
        EXPECT_EQ(players.front->volume, 50);
        EXPECT_EQ(window->VersionText(), QStringLiteral("[Ver 0.8.2.0]"));
    }
}

TEST_F(MainWindow, ControlsSitAtTheirPixelPlaces)
{
    struct Place {
        int id;
        QRect older;
        QRect newer;
    };
    const QRect none;
    const Place places[] = {
        {IDC_MINIMIZE, {906, 5, 31, 33}, {906, 5, 31, 33}},
        {IDC_MAXIMIZE, {936, 5, 32, 33}, {936, 5, 32, 33}},
        {IDC_CLOSE, {969, 5, 35, 33}, {969, 5, 35, 33}},
        {IDC_OPEN, {7, 5, 56, 47}, {7, 5, 56, 47}},
        {IDC_PRINT, {63, 5, 54, 47}, none},
        {IDC_SNAPSHOT, {116, 5, 54, 47}, {63, 5, 54, 47}},
        {IDC_CONFIGURATION, {171, 5, 54, 47}, {116, 5, 54, 47}},
        {IDC_CLOCK, {224, 5, 57, 47}, {171, 5, 54, 47}},
        {IDC_INFORMATION, {841, 54, 167, 29}, {841, 54, 167, 29}},
        {IDC_RECORD, {674, 54, 167, 29}, {674, 54, 167, 29}},
        {IDC_RECORDING_LIST, {680, 85, 322, 298}, {680, 85, 322, 298}},
        {IDC_MAP_BROWSER, {680, 85, 326, 236}, {680, 85, 326, 236}},
        {IDC_REWIND, {61, 603, 23, 26}, {61, 603, 23, 26}},
        {IDC_PLAY, {84, 603, 23, 26}, {84, 603, 23, 26}},
        {IDC_PAUSE, {84, 603, 23, 26}, {84, 603, 23, 26}},
        {IDC_FASTFORWARD, {107, 603, 23, 26}, {107, 603, 23, 26}},
        {IDC_SPEEDDOWN, {141, 605, 16, 20}, {141, 605, 16, 20}},
        {IDC_SPEEDUP, {186, 605, 16, 20}, {186, 605, 16, 20}},
        {IDC_ZOOM_OUT, {224, 605, 16, 20}, none},
        {IDC_ZOOM_IN, {275, 605, 16, 20}, none},
        {IDC_ZOOM, none, {403, 594, 39, 33}},
        {IDC_MODEL, {443, 594, 39, 33}, {443, 594, 39, 33}},
        {IDC_SWAP, {481, 594, 39, 33}, {481, 594, 39, 33}},
        {IDC_FULLSCREEN, {519, 594, 39, 33}, {519, 594, 39, 33}},
        {IDC_TEXT_BUTTON, {0, 0, 1, 1}, {0, 0, 1, 1}},
    };
    // IsMp4Family picks the column, so one model of each family is expected here, each read
    // against its own layout.
    for (int model : {int(ModelK210), int(ModelK300)}) {
        SCOPED_TRACE(model);
        Players players;
        auto window = MakeWindow(model, &players);
        const bool newer = IsMp4Family(static_cast<RecorderModel>(model));
        // Both families share one fixed frameless size; the window draws its own minimize,
        // maximize and close buttons at the top right.
        EXPECT_EQ(window->size(), QSize(1020, 645));
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
        for (const Place& place : places) {
            const QRect expected = newer ? place.newer : place.older;
            if (!expected.isNull()) {
                // IDC_PLAY and IDC_PAUSE share one place; the first test shows that only Pause is
                // visible at start.
                EXPECT_EQ(window->GetDlgItem(place.id)->geometry(), expected) << place.id;
            }
        }
        // The bars, graph, telemetry labels and views sit at the same place in both families.
        EXPECT_EQ(window->SeekBar()->geometry(), QRect(42, 570, 595, 13));
        EXPECT_EQ(window->VolumeBar()->geometry(), QRect(594, 598, 59, 13));
        EXPECT_EQ(window->GSensorGraph()->geometry(), QRect(15, 425, 646, 130));
        EXPECT_EQ(window->Label(IDC_SPEED_LABEL)->geometry(), QRect(700, 338, 100, 30));
        EXPECT_EQ(window->Label(IDC_HDOP_LABEL)->geometry(), QRect(912, 329, 70, 22));
        EXPECT_EQ(window->Label(IDC_SATELLITE_LABEL)->geometry(), QRect(912, 356, 70, 22));
        EXPECT_EQ(window->Label(IDC_RATE_LABEL)->geometry(), QRect(157, 606, 29, 18));
        // Only the older family has a zoom label, as the first test checks; for the newer one
        // Label returns null.
        if (!newer) {
            EXPECT_EQ(window->Label(IDC_ZOOM_LABEL)->geometry(), QRect(242, 606, 30, 18));
        }
        EXPECT_EQ(window->FrontView()->geometry(), QRect(15, 56, 646, 363));
        EXPECT_EQ(window->RearView()->geometry(), QRect(678, 384, 326, 246));
    }
}

TEST(MainWindowPainting, ModelPictureIdFollowsTheFamily)
{
    const std::tuple<SkinFamily, int, int> cases[] = {
        {SkinFamilyAvi, ModelK210, 13}, {SkinFamilyAvi, ModelK250, 17}, {SkinFamilyAvi, ModelNone, 12},
        {SkinFamilyMp4, ModelK220, 18}, {SkinFamilyMp4, ModelK300, 27},
    };
    // ModelImageId takes only the model; the family in each row only labels the failure, and
    // ModelNone still gets a picture id, 12.
    for (const auto& [family, model, id] : cases)
        EXPECT_EQ(CMainDlgBase::ModelImageId(model), id) << family << " " << model;
}

TEST(MainWindowVersion, OnlyAWellFormedVersionIsShown)
{
    EXPECT_EQ(CMainDlgBase::MakeVersionText(QStringLiteral("0.8.2.0")), QStringLiteral("[Ver 0.8.2.0]"));
    // Each bad string, whether empty, with a fifth part, trailing markup, format specifiers or an
    // over-long first part, yields an empty text, so nothing is shown rather than a wrapped bad
    // value.
    for (const char* bad : {"", "0.8.2.0.1", "0.8.2.0 <b>", "%s%s%s", "123456.1"})
        EXPECT_TRUE(CMainDlgBase::MakeVersionText(QString::fromLatin1(bad)).isEmpty()) << bad;
}

TEST_F(MainWindow, OnlyCloseEndsTheProgramWithExitCodeOne)
{
    Players players;
    auto window = MakeWindow(ModelK240, &players);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Return);
    QTest::keyClick(window.get(), Qt::Key_Enter);
    // close() returns false because the close request is ignored; Escape, Return, Enter and Alt+F4
    // are ignored too, so the window is still visible afterwards.
    EXPECT_FALSE(window->close()); // the window manager's close request
    QTest::keyClick(window.get(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(window->isVisible());

    // Both timers are started so the test can check below that Close stops them.
    window->SetTimer(IDT_POSITION_UPDATE, 200);
    window->SetTimer(IDT_TELEMETRY_DISPLAY, 1000);
    // The click is queued with a zero-delay single shot so it runs inside exec(); exec returning 1
    // shows that Close leaves the event loop with exit code 1.
    QTimer::singleShot(0, window.get(), [&] { QTest::mouseClick(window->GetDlgItem(IDC_CLOSE), Qt::LeftButton); });
    EXPECT_EQ(QApplication::exec(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->IsTimerActive(IDT_POSITION_UPDATE));
    EXPECT_FALSE(window->IsTimerActive(IDT_TELEMETRY_DISPLAY));
    // The players go with the window, after the event loop: Close waits for nothing they do.
    EXPECT_FALSE(players.front->detached);
    // QPointer turns null when its QObject is destroyed, so the checks after reset show both
    // players are deleted together with the window.
    const QPointer<CMediaPlayer> front = window->FrontPlayer();
    const QPointer<CMediaPlayer> rear = window->RearPlayer();
    window.reset();
    EXPECT_TRUE(front.isNull());
    EXPECT_TRUE(rear.isNull());
}

TEST_F(MainWindow, OnlyTheFrontRecordingsEndReachesTheWindow)
{
    for (int model : {int(ModelK230), int(ModelK270)}) {
        Players players;
        auto window = MakeWindow(model, &players);
        auto* probed = dynamic_cast<ProbedWindow<CAviMainDlg>*>(window.get());
        auto* probedMp4 = dynamic_cast<ProbedWindow<CMp4MainDlg>*>(window.get());
        // The window is one of the two probed types, depending on the family; the lambda reads the
        // end counter of whichever cast succeeded.
        const auto ends = [&] { return probed ? probed->endsSeen : probedMp4->endsSeen; };
        players.rear->ReachEnd();
        // Gives any queued signal from the rear's end a chance to arrive before checking that none
        // reached the window.
        QCoreApplication::processEvents();
        EXPECT_EQ(ends(), 0);
        players.front->ReachEnd();
        // The front's end may arrive queued, so the test waits until exactly one is counted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ends() == 1; }));
    }
}

TEST_F(MainWindow, ConfigurationTakesTheUnitOnlyFromASavedCardImage)
{
    struct Case {
        int model;
        DeviceSettingsOutcome outcome;
        SpeedUnit unitAfter;
        QString labelAfter;
    };
    // Both windows start with a card in mph.
    const Case cases[] = {
        {ModelK240, {false, false, SpeedUnit::Kmh, {}}, SpeedUnit::Mph, QStringLiteral("0 Mi/h")}, // cancelled
        {ModelK240, {false, true, SpeedUnit::Kmh, {}}, SpeedUnit::Mph, QStringLiteral("0 Mi/h")},  // card read, not saved
        {ModelK240, {true, false, SpeedUnit::Kmh, {}}, SpeedUnit::Mph, QStringLiteral("0 Mi/h")},  // saved without a card's file
        {ModelK240, {true, true, SpeedUnit::Unknown, {}}, SpeedUnit::Mph, QStringLiteral("0 Mi/h")}, // garbage unit
        {ModelK240, {true, true, SpeedUnit::Kmh, {}}, SpeedUnit::Kmh, QStringLiteral("0 Km/h")},
        {ModelK280, {true, true, SpeedUnit::Kmh, {}}, SpeedUnit::Mph, QStringLiteral("0 Mi/h")}, // the newer family reads nothing back
    };
    for (const Case& c : cases) {
        Players players;
        auto window = MakeWindow(c.model, &players, SpeedUnit::Mph);
        DeviceSettingsRequest seen;
        const DeviceSettingsOutcome outcome = c.outcome;
        // The fake runner records the request and returns the case's outcome; outcome is captured
        // by value so each case keeps its own result.
        DeviceSettingsRunner previous = SetDeviceSettingsRunner([&seen, outcome](QWidget*, const DeviceSettingsRequest& request) {
            seen = request;
            return outcome;
        });
        // The runner is called during this click, so by the next line the request is recorded and
        // the window has already applied the outcome.
        QTest::mouseClick(window->GetDlgItem(IDC_CONFIGURATION), Qt::LeftButton);
        // The previous runner is put back so later cases and tests do not reach this fake.
        SetDeviceSettingsRunner(previous);
        EXPECT_EQ(seen.model, c.model);
        EXPECT_EQ(seen.uiLanguage, LanguageEnglish);
        EXPECT_EQ(seen.versionText, QStringLiteral("[Ver 0.8.2.0]"));
        // Only a saved outcome with a card file and a known unit on the older family changes the
        // unit: the fifth case goes from Mph to Kmh and the label to "0 Km/h"; every other case
        // keeps Mph.
        EXPECT_EQ(window->CardSpeedUnit(), c.unitAfter);
        EXPECT_EQ(window->Label(IDC_SPEED_LABEL)->GetWindowText(), c.labelAfter);
    }
}

TEST_F(MainWindow, TheModelWarningAppearsOnlyWhenSomethingChanged)
{
    struct Case {
        const char* name;
        const char* radio; // the choice the user clicks, or null
        int button;
        bool warned;
    };
    const Case cases[] = {
        {"cancel", "Chinese", IDCANCEL, false},
        {"ok without change", nullptr, IDOK, false},
        {"language only", "Chinese", IDOK, true},
        {"obd only", "OBD", IDOK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ini is reset on each pass so a choice saved by an earlier case does not carry into
        // the next one.
        WriteIniString(QStringLiteral("model"), ModelIniText(ModelK240));
        WriteIniString(QStringLiteral("obd"), ObdModeIniText(ObdModeNormal));
        WriteIniString(QStringLiteral("language"), LanguageIniText(LanguageEnglish));
        Players players;
        auto window = MakeWindow(ModelK240, &players);
        MessageBoxRecorder boxes;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor(
                [] { return qobject_cast<CSelectModelDlg*>(QApplication::activeModalWidget()) != nullptr; }));
            auto* dialog = qobject_cast<CSelectModelDlg*>(QApplication::activeModalWidget());
            if (c.radio)
                for (QAbstractButton* radio : dialog->findChildren<QAbstractButton*>())
                    if (radio->text() == QLatin1String(c.radio))
                        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
            QTest::mouseClick(dialog->GetDlgItem(c.button), Qt::LeftButton);
        });
        QTest::mouseClick(window->GetDlgItem(IDC_MODEL), Qt::LeftButton);
        // Cancel or OK with no change shows no box; a change of language or OBD mode shows exactly
        // one warning.
        ASSERT_EQ(boxes.Shown().size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(boxes.Shown()[0].text, CMainDlgBase::ModelChangedText());
            EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("TAVO"));
            EXPECT_EQ(boxes.Shown()[0].type, static_cast<std::uint32_t>(MB_OK | MB_ICONWARNING));
        }
        // The running window keeps what it was started with.
        EXPECT_EQ(window->Start().language, LanguageEnglish);
    }
}

TEST(MainWindowModelText, TheWarningIsCutToWhatTheMessageHolds)
{
    // A 400-character text under id 375 comes back 255 characters long from ModelChangedText.
    GetResourceManager()->SetText(375, QString(400, QLatin1Char('x')));
    EXPECT_EQ(CMainDlgBase::ModelChangedText().size(), 255);
}

TEST_F(MainWindow, InformationAndRecordSwitchTheRightPanel)
{
    Players players;
    auto window = MakeWindow(ModelK250, &players);
    window->show();
    QTest::mouseClick(window->GetDlgItem(IDC_INFORMATION), Qt::LeftButton);
    // Information brings up the map panel (right panel 1) with the speed, HDOP and satellite
    // labels, and navigates the map browser; Record returns to the list (panel 0) and hides the
    // labels again.
    EXPECT_TRUE(window->IsMapShown());
    EXPECT_EQ(window->RightPanel(), 1);
    EXPECT_FALSE(Shown(*window, IDC_RECORDING_LIST));
    EXPECT_TRUE(Shown(*window, IDC_MAP_BROWSER));
    for (int id : {IDC_SPEED_LABEL, IDC_HDOP_LABEL, IDC_SATELLITE_LABEL})
        EXPECT_TRUE(window->Label(id)->isVisibleTo(window.get())) << id;
    EXPECT_TRUE(window->MapBrowser().IsNavigated());
    QTest::mouseClick(window->GetDlgItem(IDC_RECORD), Qt::LeftButton);
    EXPECT_FALSE(window->IsMapShown());
    EXPECT_EQ(window->RightPanel(), 0);
    EXPECT_TRUE(Shown(*window, IDC_RECORDING_LIST));
    EXPECT_FALSE(Shown(*window, IDC_MAP_BROWSER));
    EXPECT_FALSE(window->Label(IDC_SPEED_LABEL)->isVisibleTo(window.get()));
}

TEST_F(MainWindow, TheStartUpSpeedUnitComesOnlyFromACardFileThatWasRead)
{
    QTemporaryDir card;
    const RemovableDrive drive {card.path() + QLatin1Char('/'), QStringLiteral("TAVO"), QString()};
    const QString configPath = drive.root + QStringLiteral("config.bin");
    const auto unitFound = [&](RecorderModel model) {
        ConfigCardStore store(model, LanguageEnglish, QByteArray());
        // The store sees only the temporary folder as a removable drive, so no real drive on the
        // machine affects the result.
        store.SetDriveSource([&] { return QList<RemovableDrive> {drive}; });
        store.SetDriveLabeler([](const RemovableDrive&) { return 0; });
        return CMainDlgBase::CardSpeedUnitOf(store);
    };
    const auto writeCard = [&](RecorderModel model, std::uint32_t unit) {
        ConfigCardStore maker(model, LanguageEnglish, QByteArray());
        maker.ResetImage(false);
        maker.CurrentImage().SetU32(ConfigField::SpeedUnit, unit);
        // The checksum is recomputed after the unit is set, so the written file reads back as a
        // valid image and only the unit value decides the result.
        ComputeConfigChecksum(maker.CurrentImage(), maker.CurrentImage().WordCount());
        ASSERT_TRUE(maker.WriteImage(configPath).written.ok);
    };

    EXPECT_EQ(unitFound(ModelK240), SpeedUnit::Unknown); // no card file
    writeCard(ModelK240, 0);
    EXPECT_EQ(unitFound(ModelK240), SpeedUnit::Kmh);
    writeCard(ModelK240, 1);
    EXPECT_EQ(unitFound(ModelK240), SpeedUnit::Mph);
    // The same K240 file read for K300 gives Unknown because the newer family expects another file
    // size.
    EXPECT_EQ(unitFound(ModelK300), SpeedUnit::Unknown); // the newer family's size is another
    writeCard(ModelK240, 9);
    EXPECT_EQ(unitFound(ModelK240), SpeedUnit::Unknown); // no unit the viewer knows
    // A file of the right size that does not read (wrong model code, garbage): unknown.
    QFile garbage(configPath);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 428 bytes of one repeated value fill the file without a valid image, so the read fails and
    // the unit stays Unknown.
    garbage.write(QByteArray(428, '\x5A'));
    garbage.close();
    EXPECT_EQ(unitFound(ModelK240), SpeedUnit::Unknown);
}

TEST_F(MainWindow, DraggingTheSurfaceMovesTheWindow)
{
    Players players;
    auto window = MakeWindow(ModelK240, &players);
    window->move(100, 100);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QPoint start = window->pos();
    // The model picture has no child control at this point, so the press reaches the window's own
    // surface.
    const QPoint surface(500, 20); // the model picture: no control there
    ASSERT_EQ(window->childAt(surface), nullptr);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, surface);
    QTest::mouseMove(window.get(), surface + QPoint(30, 20));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, surface + QPoint(30, 20));
    // The window is frameless and moves itself: a drag of (30, 20) moves it by exactly (30, 20)
    // from where it started.
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
}
