// Opening pairs and driving playback in the main window with fake players: the partner found
// by name, the pair states, the rate that players, flag and label agree on, the keys, moving
// on at the end and stopping at the end of the list, the guards for an unknown length, and a
// recording that cannot be played: told over the front view, or, for a front file beside its
// rear partner, over the rear view while the rear recording plays in its place; a rear file
// that cannot be played beside its front one, told over the rear view; and a front recording
// that ends early, its rear partner playing on to its own end.

#include "CopyTesting.h"
#include "MainWindowFixture.h"

#include "../app/settings_fixture.h"

#include "app/SkinLabel.h"
#include "app/XTrackBarCtrl.h"
#include "player/GSensorGraph.h"
#include "player/RecordingList.h"
#include "player/VideoViewBase.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class Transport : public TempConfigHome {
protected:
    // Makes the window of the model over a folder of empty recordings with these names.
    void Make(RecorderModel model, const QStringList& names)
    {
        ASSERT_TRUE(m_folder.Write(names));
        m_window = MakeTestMainWindow(model, FakeOptions(&m_players));
        ASSERT_TRUE(m_window);
        // Picture sizes as the engines report them once a file is open.
        m_players.front->videoSize = QSize(1920, 1080);
        m_players.rear->videoSize = QSize(1280, 720);
        m_window->show();
        ASSERT_TRUE(m_window->LoadRecordingFolder(m_folder.Root()));
    }
    // An intact pair: the rear recording is at its end when the front one ends (else it would
    // play on, as after a front cut short).
    void EndRearWithFront() { m_players.rear->position = m_players.rear->duration; }
    // A fresh window of the family over three pairs with names both families' recorders give.
    void MakeFamily(RecorderModel model, const QString& extension);
    QString Path(const QString& name) const { return m_folder.Path(name); }
    CRecordingList* List() const { return m_window->RecordingList(); }
    // Opens a row as a double-click does.
    void OpenRow(int row)
    {
        const QPoint point = List()->visualRect(List()->model()->index(row, 0)).center();
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, point);
    }
    QString RateLabel() const { return m_window->Label(IDC_RATE_LABEL)->GetWindowText(); }
    void Key(int key) { QTest::keyClick(List(), static_cast<Qt::Key>(key)); }

    RecordingFolder m_folder;
    Players m_players;
    std::unique_ptr<CMainDlgBase> m_window;
};

const QStringList kThreePairs = {
    QStringLiteral("alwa_20250301_081500_F.avi"), QStringLiteral("alwa_20250301_081500_R.avi"),
    QStringLiteral("alwa_20250301_081600_F.avi"), QStringLiteral("alwa_20250301_081600_R.avi"),
    QStringLiteral("event_20250301_081700_F.avi"), QStringLiteral("event_20250301_081700_R.avi"),
};

void Transport::MakeFamily(RecorderModel model, const QString& extension)
{
    m_window.reset();
    Make(model, QStringList(kThreePairs)
                    .replaceInStrings(QStringLiteral("event_"), QStringLiteral("alwa_"))
                    .replaceInStrings(QStringLiteral(".avi"), extension));
}

struct TransportFamily {
    const char* name;
    RecorderModel model;
    QString extension;
};
const TransportFamily kTransportFamilies[] = {{"older", ModelK240, QStringLiteral(".avi")}, {"newer", ModelK260, QStringLiteral(".mp4")}};

} // namespace

TEST_F(Transport, APairOpensByThePartnersNameWhicheverRowWasChosen)
{
    Make(ModelK240, {QStringLiteral("alwa_20250301_081500_F.avi"), QStringLiteral("alwa_20250301_081500_R.avi"),
                     QStringLiteral("alwa_20250301_081600_F.avi"), QStringLiteral("event_20250301_081700_R.avi")});
    struct Case {
        const char* name;
        QString path;
        bool isFront;
        int pairState;
        QString front;  // opened in the front player, with sound
        QString rear;   // opened in the rear player, muted; empty: the rear player is closed
        int swapped;
    };
    const Case cases[] = {
        {"front with partner", Path("alwa_20250301_081500_F.avi"), true, PAIR_BOTH, Path("alwa_20250301_081500_F.avi"),
         Path("alwa_20250301_081500_R.avi"), 0},
        {"rear with partner", Path("alwa_20250301_081500_R.avi"), false, PAIR_BOTH, Path("alwa_20250301_081500_F.avi"),
         Path("alwa_20250301_081500_R.avi"), 0},
        {"front alone", Path("alwa_20250301_081600_F.avi"), true, PAIR_FRONT_ONLY, Path("alwa_20250301_081600_F.avi"), {}, 0},
        {"rear alone", Path("event_20250301_081700_R.avi"), false, PAIR_REAR_ONLY, Path("event_20250301_081700_R.avi"), {}, 1},
        // Too short for the partner rule: no character before the name is touched.
        {"short name", Path("F.avi"), true, PAIR_FRONT_ONLY, Path("F.avi"), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_players.front->opened.clear();
        m_players.rear->opened.clear();
        m_window->OpenRecording(c.path, c.isFront);
        EXPECT_EQ(m_window->GetPairState(), c.pairState);
        EXPECT_EQ(m_window->Swapped(), c.swapped);
        EXPECT_EQ(m_players.front->opened, QStringList {c.front});
        EXPECT_TRUE(m_players.front->audio);
        EXPECT_FALSE(m_players.front->muted);
        EXPECT_EQ(m_players.front->State(), MediaState::Playing);
        if (c.rear.isEmpty()) {
            EXPECT_TRUE(m_players.rear->opened.isEmpty());
            EXPECT_EQ(m_players.rear->State(), MediaState::NoMedia); // its view shows the idle picture
        } else {
            EXPECT_EQ(m_players.rear->opened, QStringList {c.rear});
            EXPECT_TRUE(m_players.rear->muted);
            EXPECT_EQ(m_players.rear->State(), MediaState::Playing);
        }
        // The older family polls the position; recordings without GPS start no readout.
        EXPECT_TRUE(m_window->IsTimerActive(IDT_POSITION_UPDATE));
        EXPECT_FALSE(m_window->IsTimerActive(IDT_TELEMETRY_DISPLAY));
        EXPECT_EQ(m_window->SeekBar()->GetRangeMax(), 60000);
    }
    // Fitted to the views' widths in single precision; the label shows the large picture's.
    EXPECT_DOUBLE_EQ(m_window->FrontZoom().Zoom(), double(646.0f / 1920.0f));
    EXPECT_EQ(m_window->Label(IDC_ZOOM_LABEL)->GetWindowText(), QStringLiteral("0.34x"));
    m_window->OpenRecording(Path("alwa_20250301_081500_F.avi"), true);
    EXPECT_DOUBLE_EQ(m_window->RearZoom().Zoom(), double(326.0f / 1280.0f));

    // A file the front player cannot open: nothing plays, the position bar stays off.
    m_players.front->openSucceeds = false;
    EXPECT_FALSE(m_window->OpenRecording(Path("alwa_20250301_081600_F.avi"), true));
    EXPECT_FALSE(m_window->SeekBar()->isEnabled());
    EXPECT_FALSE(m_window->IsTimerActive(IDT_POSITION_UPDATE));
}

TEST_F(Transport, TheRateFlagThePlayersAndTheLabelAlwaysAgree)
{
    Make(ModelK260, kThreePairs.mid(0, 2).replaceInStrings(QStringLiteral(".avi"), QStringLiteral(".mp4")));
    OpenRow(0);
    const auto agree = [&](double rate) {
        EXPECT_EQ(m_window->DoubleRate(), rate == 2.0);
        EXPECT_EQ(m_players.front->rate, rate);
        EXPECT_EQ(m_players.rear->rate, rate);
        EXPECT_EQ(RateLabel(), rate == 2.0 ? QStringLiteral("2x") : QStringLiteral("1x"));
    };
    agree(1.0);
    QTest::mouseClick(m_window->GetDlgItem(IDC_SPEEDUP), Qt::LeftButton);
    agree(2.0);
    for (int id : {IDC_PAUSE, IDC_PLAY, IDC_REWIND, IDC_FASTFORWARD}) {
        m_window->GetDlgItem(id)->show();
        QTest::mouseClick(m_window->GetDlgItem(id), Qt::LeftButton);
        agree(2.0);
    }
    QTest::mouseClick(m_window->GetDlgItem(IDC_SPEEDDOWN), Qt::LeftButton);
    agree(1.0);
    QTest::mouseClick(m_window->GetDlgItem(IDC_SPEEDUP), Qt::LeftButton);
    OpenRow(1); // a new pair starts at 1x
    agree(1.0);
}

TEST_F(Transport, KeysDriveTheWindowAndLeaveADialogOverItAlone)
{
    Make(ModelK240, kThreePairs);
    OpenRow(0);
    // Space toggles, with the buttons following.
    Key(Qt::Key_Space);
    EXPECT_EQ(m_players.front->State(), MediaState::Paused);
    EXPECT_EQ(m_players.rear->State(), MediaState::Paused);
    EXPECT_TRUE(m_window->GetDlgItem(IDC_PLAY)->isVisible());
    EXPECT_FALSE(m_window->GetDlgItem(IDC_PAUSE)->isVisible());
    Key(Qt::Key_Space);
    EXPECT_EQ(m_players.front->State(), MediaState::Playing);
    EXPECT_TRUE(m_window->GetDlgItem(IDC_PAUSE)->isVisible());

    // Left and Right: 3 s on both players; nothing beyond the end; not below 0.
    struct Step {
        std::int64_t from;
        int key;
        std::int64_t to;
    };
    const Step steps[] = {{10000, Qt::Key_Right, 13000}, {10000, Qt::Key_Left, 7000}, {58000, Qt::Key_Right, 58000},
                          {1000, Qt::Key_Left, 0}};
    for (const Step& step : steps) {
        m_players.front->position = m_players.rear->position = step.from;
        Key(step.key);
        EXPECT_EQ(m_players.front->position, step.to) << step.from;
        EXPECT_EQ(m_players.rear->position, step.to) << step.from;
    }
    EXPECT_EQ(m_players.front->State(), MediaState::Playing); // resumed after the jump

    // Up and Down do not move the list's current row.
    const int row = List()->currentIndex().row();
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    EXPECT_EQ(List()->currentIndex().row(), row);

    // A modal dialog gets its keys as usual; the window does nothing with them.
    QDialog dialog(m_window.get());
    auto* edit = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(edit);
    dialog.setModal(true);
    dialog.show();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("a b"));
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_PageDown);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    EXPECT_EQ(List()->CurrentRow(), 1);
    EXPECT_EQ(m_players.front->State(), MediaState::Playing);
}

TEST_F(Transport, KeysWorkInFullScreenAndAPairOpenedThereTakesTheSingleView)
{
    Make(ModelK240, kThreePairs);
    OpenRow(0);
    // A mouse resting over the front view gives it the keys: the window still handles them.
    QTest::mouseMove(m_window->FrontView(), QPoint(40, 40));
    QTest::mouseMove(m_window->FrontView(), QPoint(50, 50));
    Key(Qt::Key_Return); // Enter is the Maximize button
    ASSERT_TRUE(m_window->IsFullScreen());
    EXPECT_FALSE(List()->isVisibleTo(m_window.get()));
    QWidget* focused = m_window->FrontView();
    QTest::keyClick(focused, Qt::Key_Space);
    EXPECT_EQ(m_players.front->State(), MediaState::Paused);
    QTest::keyClick(focused, Qt::Key_Space);
    EXPECT_EQ(m_players.front->State(), MediaState::Playing);

    QTest::keyClick(focused, Qt::Key_PageDown);
    EXPECT_EQ(List()->CurrentRow(), 3);
    EXPECT_EQ(m_players.front->opened.last(), Path("alwa_20250301_081600_F.avi"));
    EXPECT_EQ(m_window->FrontView()->geometry(), m_window->SingleViewRect());
    EXPECT_FALSE(m_window->RearView()->isVisibleTo(m_window.get()));
    // The new pair's pictures fit the single view's right edge.
    const QRect single = m_window->SingleViewRect();
    EXPECT_EQ(m_window->FrontZoom().FitFactor(), CVideoZoom::FitZoom(single.x() + single.width(), 1920));

    Key(Qt::Key_Enter);
    EXPECT_FALSE(m_window->IsFullScreen());
    EXPECT_TRUE(List()->isVisibleTo(m_window.get()));
    EXPECT_EQ(m_window->FrontView()->geometry(), CMainDlgBase::LargeViewRect());
}

TEST_F(Transport, TheEndOfARecordingOpensTheNextAndTheLastOneStaysAtItsEnd)
{
    Make(ModelK240, kThreePairs);
    OpenRow(0);
    EXPECT_EQ(List()->CurrentRow(), 1);
    EndRearWithFront();
    m_players.front->ReachEnd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return List()->CurrentRow() == 3; }));
    EXPECT_EQ(m_players.front->opened.last(), Path("alwa_20250301_081600_F.avi"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(List()->CurrentRow(), 5);
    Key(Qt::Key_PageDown); // the last pair: nothing
    m_players.front->ReachEnd();
    QTest::qWait(100);
    EXPECT_EQ(List()->CurrentRow(), 5);
    EXPECT_EQ(m_players.front->opened.size(), 3);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(List()->CurrentRow(), 3);
    EXPECT_EQ(m_players.front->opened.last(), Path("alwa_20250301_081600_F.avi"));
}

TEST_F(Transport, TheNewerFamilyEndsOnlyAtAKnownLengthAndOnceARecording)
{
    Make(ModelK260, kThreePairs.mid(0, 4).replaceInStrings(QStringLiteral(".avi"), QStringLiteral(".mp4")));
    FakeMediaPlayer* front = m_players.front;
    front->duration = 0;
    OpenRow(0);
    const auto opened = [&] { return front->opened.size(); };

    // The length is not known yet: early times end nothing.
    for (std::int64_t ms : {0, 150, 400})
        emit front->TimeChanged(ms);
    front->duration = -1;
    emit front->TimeChanged(500);
    QTest::qWait(300);
    EXPECT_EQ(opened(), 1);
    EXPECT_EQ(m_window->SeekBar()->GetRangeMax(), 0);

    // Known: the position follows; a time within 200 ms of the length ends it, once.
    front->duration = 3000;
    emit front->TimeChanged(1000);
    EXPECT_EQ(m_window->SeekBar()->GetRangeMax(), 3000);
    std::int64_t position = 0;
    m_window->SeekBar()->GetPos(&position);
    EXPECT_EQ(position, 1000);
    EndRearWithFront();
    emit front->TimeChanged(2850);
    emit front->TimeChanged(2950);
    front->ReachEnd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened() == 2; }));
    QTest::qWait(300);
    EXPECT_EQ(opened(), 2);
    EXPECT_EQ(List()->CurrentRow(), 3);
}

TEST_F(Transport, TheNewerEnginesOwnStopAtTheEndIsTheEndButAUsersPauseIsNot)
{
    Make(ModelK260, kThreePairs.mid(0, 4).replaceInStrings(QStringLiteral(".avi"), QStringLiteral(".mp4")));
    OpenRow(0);
    FakeMediaPlayer* front = m_players.front;
    front->duration = 3029;
    // The user pauses 300 ms before the end: it stays there.
    front->position = 2729;
    QTest::mouseClick(m_window->GetDlgItem(IDC_PAUSE), Qt::LeftButton);
    QTest::qWait(600);
    EXPECT_EQ(front->opened.size(), 1);
    // Playing again, the engine pauses itself at its last reported time, 276 ms before the
    // end, and reports nothing more.
    m_window->GetDlgItem(IDC_PLAY)->show();
    QTest::mouseClick(m_window->GetDlgItem(IDC_PLAY), Qt::LeftButton);
    front->position = 2753;
    EndRearWithFront();
    front->state = MediaState::Paused;
    ASSERT_TRUE(QTest::qWaitFor([&] { return front->opened.size() == 2; }));
}

TEST_F(Transport, JumpsWithoutALengthLeaveTheGraphCursorAlone)
{
    Make(ModelK240, kThreePairs.mid(0, 2));
    m_players.front->duration = 0;
    OpenRow(0);
    // What the read brings in replaces the samples.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsReadingTelemetry(); }));
    m_window->Reader().m_gsensorSamples.resize(100);
    m_window->GSensorGraph()->UpdateLayout();
    m_window->GSensorGraph()->SetCurrentSample(7);
    ASSERT_EQ(m_window->SeekBar()->GetRangeMax(), 0);
    for (int id : {IDC_REWIND, IDC_FASTFORWARD}) {
        QTest::mouseClick(m_window->GetDlgItem(id), Qt::LeftButton);
        EXPECT_EQ(m_window->GSensorGraph()->CurrentSample(), 7u) << id;
    }
    Key(Qt::Key_Left);
    m_window->OnSeekReleased();
    EXPECT_EQ(m_window->GSensorGraph()->CurrentSample(), 7u);
    EXPECT_EQ(m_players.front->position, 0);

    // With a length: FastForward stops 1 s before the end (older family), Rewind at 0.
    m_players.front->duration = 20000;
    m_window->OpenRecording(Path("alwa_20250301_081500_F.avi"), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsReadingTelemetry(); }));
    m_window->Reader().m_gsensorSamples.resize(101);
    for (int click = 0; click < 3; ++click)
        QTest::mouseClick(m_window->GetDlgItem(IDC_FASTFORWARD), Qt::LeftButton);
    EXPECT_EQ(m_players.front->position, 19000);
    EXPECT_EQ(m_players.rear->position, 19000);
    EXPECT_EQ(m_window->GSensorGraph()->CurrentSample(), 95u);
    QTest::mouseClick(m_window->GetDlgItem(IDC_REWIND), Qt::LeftButton);
    QTest::mouseClick(m_window->GetDlgItem(IDC_REWIND), Qt::LeftButton);
    EXPECT_EQ(m_players.front->position, 0);
    EXPECT_EQ(m_window->GSensorGraph()->CurrentSample(), 0u);
}

TEST_F(Transport, AnEndStillOnItsWayWhenTheNextPairOpensDoesNotSkipIt)
{
    Make(ModelK240, kThreePairs);
    OpenRow(0);
    m_players.front->ReachEnd(); // posted, not yet handled...
    m_window->OpenRecording(Path("alwa_20250301_081600_F.avi"), true); // ...when the user opens another pair
    List()->SetPlayingPair(2, m_window->GetPairState() == PAIR_BOTH);
    QTest::qWait(200);
    EXPECT_EQ(List()->CurrentRow(), 3);
    EXPECT_EQ(m_players.front->opened.last(), Path("alwa_20250301_081600_F.avi"));
}

TEST_F(Transport, CopyTakesTheSelectedRowsToTheChosenFolder)
{
    Make(ModelK240, kThreePairs);
    QTemporaryDir destination;
    const FolderChoice choice(destination.path());
    List()->selectRow(2);
    emit List()->copyRequested(List()->SelectedPaths()); // the list's "Copy"
    // The copy runs on its own thread: the file arrives whole, under its name, a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(destination.filePath(QStringLiteral("alwa_20250301_081600_F.avi"))); }, 10000));
    EXPECT_EQ(QDir(destination.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(Transport, ARecordingThatCannotBePlayedClosesBothPlayersAndSaysSoInTheWindowsLanguage)
{
    struct Case {
        const char* name;
        RecorderModel model;
        QString extension;
        std::function<void(FakeMediaPlayer&)> fail; // after the open: how the engine shows it cannot play
    };
    const Case cases[] = {
        // The older engine refuses the file at once.
        {"older", ModelK240, QStringLiteral(".avi"), {}},
        // The newer one takes it, then halts by itself without ever knowing a length.
        {"newer", ModelK260, QStringLiteral(".mp4"), [](FakeMediaPlayer& front) {
             front.duration = 0;
             front.state = MediaState::Paused;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.reset();
        // The third row is a front file without rear partner.
        Make(c.model, kThreePairs.mid(0, 3).replaceInStrings(QStringLiteral(".avi"), c.extension));
        OpenRow(0);
        ASSERT_EQ(m_players.rear->State(), MediaState::Playing);
        m_players.front->openSucceeds = static_cast<bool>(c.fail);
        OpenRow(2);
        if (c.fail)
            c.fail(*m_players.front);
        const ViewNotice& notice = m_window->CannotPlayNotice();
        EXPECT_TRUE(QTest::qWaitFor([&] { return notice.IsShown(); }, 5000));
        EXPECT_EQ(notice.Text(), QStringLiteral("This recording cannot be played."));
        // Under the idle picture's sign and name (down to three quarters of its height).
        const auto* label = m_window->FrontView()->findChild<QLabel*>();
        ASSERT_TRUE(label);
        EXPECT_GT(label->geometry().top(), m_window->FrontView()->height() * 3 / 4) << label->geometry().top();
        EXPECT_LE(label->geometry().bottom(), m_window->FrontView()->height());
        EXPECT_EQ(m_players.front->State(), MediaState::NoMedia);
        EXPECT_EQ(m_players.rear->State(), MediaState::NoMedia); // no picture of the last pair stays
        EXPECT_TRUE(m_window->FrontView()->ShowsIdlePicture());
        EXPECT_TRUE(m_window->RearView()->ShowsIdlePicture());
        EXPECT_TRUE(m_window->GetDlgItem(IDC_PLAY)->isVisible());
        EXPECT_FALSE(m_window->SeekBar()->isEnabled());
        EXPECT_FALSE(m_window->IsTimerActive(IDT_POSITION_UPDATE));
        EXPECT_EQ(List()->CurrentRow(), 2); // nothing moves on by itself

        // A recording that plays takes the notice away.
        m_players.front->openSucceeds = true;
        m_players.front->duration = 60000;
        OpenRow(0);
        EXPECT_FALSE(notice.IsShown());
        EXPECT_EQ(m_players.front->State(), MediaState::Playing);
    }
}

TEST_F(Transport, AFrontThatCannotBePlayedLetsItsRearPlayInTheFrontViewAndTheRearViewSaysWhy)
{
    for (const TransportFamily& c : kTransportFamilies) {
        MakeFamily(c.model, c.extension);
        const QString frontName = QStringLiteral("alwa_20250301_081500_F") + c.extension;
        const ViewNotice& notice = m_window->RearViewNotice();
        for (const int row : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (row == 0 ? ", front row" : ", rear row"));
            OpenRow(4); // another pair was playing
            m_players.front->unplayable = QStringList {Path(frontName)};
            OpenRow(row);
            EXPECT_EQ(m_window->GetPairState(), PAIR_REAR_ONLY);
            EXPECT_EQ(m_window->Swapped(), 1);
            EXPECT_EQ(m_players.front->opened.last(), Path(QStringLiteral("alwa_20250301_081500_R") + c.extension));
            EXPECT_EQ(m_players.front->State(), MediaState::Playing);
            EXPECT_EQ(m_window->FrontView()->geometry(), CMainDlgBase::LargeViewRect());
            EXPECT_TRUE(m_window->GetDlgItem(IDC_PAUSE)->isVisible());
            EXPECT_TRUE(m_window->SeekBar()->isEnabled());
            // The rear view, idle, names the front file; nothing says the pair cannot play.
            EXPECT_TRUE(m_window->RearView()->ShowsIdlePicture());
            EXPECT_TRUE(notice.IsShown());
            EXPECT_EQ(notice.Text(), QStringLiteral("The front recording cannot be played:\n") + frontName);
            EXPECT_FALSE(m_window->CannotPlayNotice().IsShown());
            // Under the idle picture's sign and name, inside the small view.
            const auto* label = m_window->RearView()->findChild<QLabel*>();
            ASSERT_TRUE(label);
            EXPECT_GT(label->geometry().top(), m_window->RearView()->height() * 3 / 4) << label->geometry().top();
            EXPECT_LE(label->geometry().bottom(), m_window->RearView()->height());
            // The list holds the pair's two rows: the next pair follows them.
            EXPECT_EQ(List()->CurrentRow(), 1);
        }

        // The end of the rear recording opens the next pair, which plays whole.
        m_players.front->ReachEnd();
        EXPECT_TRUE(QTest::qWaitFor([&] { return List()->CurrentRow() == 3; }, 5000));
        EXPECT_EQ(m_window->GetPairState(), PAIR_BOTH);
        EXPECT_FALSE(notice.IsShown());
        Key(Qt::Key_PageUp);
        Key(Qt::Key_PageUp);
        EXPECT_EQ(m_window->GetPairState(), PAIR_REAR_ONLY);
        Key(Qt::Key_PageDown);
        EXPECT_EQ(List()->CurrentRow(), 3);

        // A rear file that cannot be played either: the pair cannot be played, as any recording.
        m_players.front->unplayable << Path(QStringLiteral("alwa_20250301_081500_R") + c.extension);
        OpenRow(1);
        EXPECT_TRUE(m_window->CannotPlayNotice().IsShown());
        EXPECT_FALSE(notice.IsShown());
        EXPECT_EQ(m_players.front->State(), MediaState::NoMedia);
        EXPECT_TRUE(m_window->GetDlgItem(IDC_PLAY)->isVisible());
    }
}

TEST_F(Transport, AFrontThatEndsEarlyLetsItsRearPlayOnWhileTheFrontViewSaysSo)
{
    for (const TransportFamily& c : kTransportFamilies) {
        SCOPED_TRACE(c.name);
        MakeFamily(c.model, c.extension);
        FakeMediaPlayer* front = m_players.front;
        FakeMediaPlayer* rear = m_players.rear;
        OpenRow(0);
        ASSERT_EQ(List()->CurrentRow(), 1);
        // A power loss cut the front recording at 30 s of the rear's 60.
        front->position = rear->position = 30000;
        front->ReachEnd();
        const ViewNotice& notice = m_window->CannotPlayNotice();
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice.IsShown(); }, 5000));
        EXPECT_EQ(notice.Text(), QStringLiteral("The front recording ended early:\nalwa_20250301_081500_F") + c.extension);
        EXPECT_TRUE(m_window->FrontView()->ShowsIdlePicture());
        EXPECT_FALSE(m_window->RearView()->ShowsIdlePicture());
        EXPECT_FALSE(m_window->RearViewNotice().IsShown());
        EXPECT_EQ(rear->State(), MediaState::Playing);
        EXPECT_TRUE(m_window->GetDlgItem(IDC_PAUSE)->isVisible());
        EXPECT_TRUE(m_window->SeekBar()->isEnabled());
        QTest::qWait(300);
        EXPECT_EQ(List()->CurrentRow(), 1); // the pair is still playing

        // Space pauses the rear recording and plays it again.
        Key(Qt::Key_Space);
        EXPECT_EQ(rear->State(), MediaState::Paused);
        EXPECT_TRUE(m_window->GetDlgItem(IDC_PLAY)->isVisible());
        Key(Qt::Key_Space);
        EXPECT_EQ(rear->State(), MediaState::Playing);
        EXPECT_TRUE(m_window->GetDlgItem(IDC_PAUSE)->isVisible());
        // The position bar follows it past the front's end.
        rear->position = 45000;
        emit rear->TimeChanged(45000); // the newer engine reports it, the older one is polled
        EXPECT_TRUE(QTest::qWaitFor([&] {
            std::int64_t position = 0;
            m_window->SeekBar()->GetPos(&position);
            return position == 45000;
        }, 5000));

        // The rear recording's end moves on to the next pair, which plays whole.
        rear->ReachEnd();
        EXPECT_TRUE(QTest::qWaitFor([&] { return List()->CurrentRow() == 3; }, 5000));
        EXPECT_EQ(front->opened.last(), Path(QStringLiteral("alwa_20250301_081600_F") + c.extension));
        EXPECT_FALSE(notice.IsShown());
        EXPECT_EQ(front->State(), MediaState::Playing);

        // A pair whose cameras end together moves on at the front's end.
        rear->position = 59500;
        front->position = 60000;
        front->ReachEnd();
        EXPECT_TRUE(QTest::qWaitFor([&] { return List()->CurrentRow() == 5; }, 5000));
        EXPECT_FALSE(notice.IsShown());
    }
}

TEST_F(Transport, ARearThatCannotBePlayedBesideItsFrontSaysSoOverTheRearView)
{
    struct Case {
        const char* name;
        const TransportFamily& family;
        bool atOnce; // the rear player refuses the file at once, or fails on its own thread
    };
    const Case cases[] = {
        {"older, refused at once", kTransportFamilies[0], true},
        {"older, failing on its thread", kTransportFamilies[0], false},
        {"newer, failing on its thread", kTransportFamilies[1], false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFamily(c.family.model, c.family.extension);
        const QString rearName = QStringLiteral("alwa_20250301_081500_R") + c.family.extension;
        OpenRow(2); // another pair was playing
        if (c.atOnce)
            m_players.rear->unplayable << Path(rearName);
        else
            m_players.rear->answers = false;
        OpenRow(0);
        if (!c.atOnce)
            emit m_players.rear->OpenFailed();
        const ViewNotice& notice = m_window->RearViewNotice();
        EXPECT_TRUE(notice.IsShown());
        EXPECT_EQ(notice.Text(), QStringLiteral("The rear recording cannot be played:\n") + rearName);
        EXPECT_TRUE(m_window->RearView()->ShowsIdlePicture());
        EXPECT_FALSE(m_window->CannotPlayNotice().IsShown());
        EXPECT_EQ(m_players.front->State(), MediaState::Playing);
        EXPECT_FALSE(m_window->FrontView()->ShowsIdlePicture());
        EXPECT_EQ(List()->CurrentRow(), 1);
        // Pause and Play leave the rear view idle.
        Key(Qt::Key_Space);
        Key(Qt::Key_Space);
        EXPECT_TRUE(m_window->RearView()->ShowsIdlePicture());

        // The next pair plays whole, without the notice.
        m_players.rear->unplayable.clear();
        m_players.rear->answers = true;
        OpenRow(2);
        EXPECT_FALSE(notice.IsShown());
        EXPECT_EQ(m_players.rear->State(), MediaState::Playing);
    }
}
