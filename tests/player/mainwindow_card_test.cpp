// The main window on a card that misbehaves, with fake players: the pair is taken from the
// listed files without asking the card, a card that stops answering idles the views with its
// message, a read error is told for the recording that failed and the list stays, Snapshot and
// Print wait for the new pair, and Close leaves at once without waiting for the players, nor
// for a copy whose read the card holds (nor does the end of the session).

#include "CopyTesting.h"
#include "FolderListings.h"
#include "MainWindowFixture.h"

#include "../app/settings_fixture.h"

#include "app/TerminationSignals.h"
#include "platform/ui/MessageBox.h"
#include "app/XTrackBarCtrl.h"
#include "player/RecordingList.h"
#include "player/VideoViewBase.h"

#include "tests/support/SilentCard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <optional>

#include <sys/stat.h>

namespace {

constexpr int kAnswerMs = 500; // the window's patience with a silent card, in these tests

class CardWindow : public TempConfigHome {
protected:
    // The window of the model over a folder with these files, its list filled.
    void Make(RecorderModel model, const QStringList& names, const std::function<void(MainDlgOptions&)>& adjust = {})
    {
        ASSERT_TRUE(m_folder.Write(names));
        m_window = MakeWindow(model, &m_players, SpeedUnit::Unknown, [&](MainDlgOptions& options) {
            options.cardAnswerMs = kAnswerMs;
            if (adjust)
                adjust(options);
        });
        ASSERT_TRUE(m_window);
        m_window->show();
        ASSERT_TRUE(m_window->LoadRecordingFolder(m_folder.Root()));
    }
    CRecordingList* List() const { return m_window->RecordingList(); }
    QString Path(const QString& name) const { return m_folder.Path(name); }
    int RowOf(const QString& name) const
    {
        for (int row = 0; row < List()->RowCount(); ++row)
            if (List()->RowPath(row) == Path(name))
                return row;
        return -1;
    }
    // A double-click on the row of the file.
    void OpenRow(const QString& name)
    {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << qPrintable(name);
        const QPoint point = List()->visualRect(List()->model()->index(row, 0)).center();
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, point);
    }
    // Ends of a recording that reached the window.
    int EndsSeen() const
    {
        if (const auto* older = dynamic_cast<const ProbedWindow<CAviMainDlg>*>(m_window.get()))
            return older->endsSeen;
        if (const auto* newer = dynamic_cast<const ProbedWindow<CMp4MainDlg>*>(m_window.get()))
            return newer->endsSeen;
        return -1;
    }
    bool Idle() const { return m_window->FrontView()->ShowsIdlePicture() && m_window->RearView()->ShowsIdlePicture(); }
    std::int64_t BarPosition() const
    {
        std::int64_t position = -1;
        m_window->SeekBar()->GetPos(&position);
        return position;
    }

    RecordingFolder m_folder;
    Players m_players;
    std::unique_ptr<CMainDlgBase> m_window;
};

// The windows of both families, for the cases that are the same in each.
struct CardWindowFamily {
    const char* name;
    RecorderModel model;
    const char* extension;
};
const CardWindowFamily kCardWindowFamilies[] = {{"older", ModelK240, "avi"}, {"newer", ModelK260, "mp4"}};

QStringList TwoPairs(const char* extension)
{
    QStringList names;
    for (const char* name : {"alwa_20250301_081500_F.", "alwa_20250301_081500_R.", "alwa_20250301_081600_F.",
                             "alwa_20250301_081600_R."})
        names << QString::fromLatin1(name) + QString::fromLatin1(extension);
    return names;
}

} // namespace

TEST_F(CardWindow, APairIsTakenFromTheListedFilesNeverTheFileItselfAndWithoutAskingTheCard)
{
    // The viewer set to the K270, the card a K260's: its event files' prefix is unknown to
    // the K270, whose rows read no camera and count as rear files.
    Make(ModelK270, {QStringLiteral("evnt_20250301_081600_F.mp4"), QStringLiteral("evnt_20250301_081600_R.mp4"),
                     QStringLiteral("alwa_20250301_081500_F.mp4"), QStringLiteral("alwa_20250301_081500_R.mp4"),
                     QStringLiteral("alwa_20250301_081700_F.mp4"), QStringLiteral("alwa_20250301_081800_F.mp4")});
    // Things on the card that only bear a partner's name, made after the scan: the list knows
    // nothing of them.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("alwa_20250301_081700_R.mp4"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("alwa_20250301_081800_R.mp4"))).constData(), 0600), 0);
    struct Case {
        const char* row;
        const char* front;
        const char* rear; // nullptr: the rear player is closed
        int pairState;
    };
    const Case cases[] = {
        {"evnt_20250301_081600_F.mp4", "evnt_20250301_081600_F.mp4", nullptr, PAIR_FRONT_ONLY},
        {"evnt_20250301_081600_R.mp4", "evnt_20250301_081600_F.mp4", "evnt_20250301_081600_R.mp4", PAIR_BOTH},
        {"alwa_20250301_081500_R.mp4", "alwa_20250301_081500_F.mp4", "alwa_20250301_081500_R.mp4", PAIR_BOTH},
        {"alwa_20250301_081700_F.mp4", "alwa_20250301_081700_F.mp4", nullptr, PAIR_FRONT_ONLY},
        {"alwa_20250301_081800_F.mp4", "alwa_20250301_081800_F.mp4", nullptr, PAIR_FRONT_ONLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        m_players.front->opened.clear();
        m_players.rear->opened.clear();
        OpenRow(QString::fromLatin1(c.row));
        EXPECT_EQ(m_window->GetPairState(), c.pairState);
        EXPECT_EQ(m_window->Swapped(), 0);
        EXPECT_EQ(m_players.front->opened, QStringList {Path(QString::fromLatin1(c.front))});
        if (c.rear) {
            EXPECT_EQ(m_players.rear->opened, QStringList {Path(QString::fromLatin1(c.rear))});
        } else {
            EXPECT_TRUE(m_players.rear->opened.isEmpty());
            EXPECT_EQ(m_players.rear->State(), MediaState::NoMedia);
        }
    }

    // A listed partner is handed to the rear player as listed: the card is not asked whether
    // it is still there (the player finds out on its own thread).
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("alwa_20250301_081500_R.mp4"))));
    m_players.rear->opened.clear();
    OpenRow(QStringLiteral("alwa_20250301_081500_F.mp4"));
    EXPECT_EQ(m_window->GetPairState(), PAIR_BOTH);
    EXPECT_EQ(m_players.rear->opened, QStringList {Path(QStringLiteral("alwa_20250301_081500_R.mp4"))});
}

// A card that does not answer a pair's opening says so over the views while the opening waits;
// one that holds what a playing pair needs next holds the pair: its pictures stand under the
// message, the bar with them, the list stays, and once the card answers the message goes and
// the pair opens, or plays on, by itself.
TEST_F(CardWindow, ACardThatDoesNotAnswerIsSaidOverTheViewsAndThePairPlaysOnOnceItAnswers)
{
    const QString cardNotice = QStringLiteral("The SD card does not answer.");
    for (const CardWindowFamily& f : kCardWindowFamilies) {
        SCOPED_TRACE(f.name);
        Make(f.model, TwoPairs(f.extension));
        const QString first = QStringLiteral("alwa_20250301_081500_F.") + QLatin1String(f.extension);
        const QString second = QStringLiteral("alwa_20250301_081600_F.") + QLatin1String(f.extension);

        // The card keeps the opening waiting past its limit.
        m_players.front->answers = false;
        OpenRow(first);
        const int row = List()->CurrentRow();
        EXPECT_FALSE(m_window->CannotPlayNotice().IsShown());
        m_players.front->StopAnswering();
        EXPECT_TRUE(m_window->CannotPlayNotice().IsShown());
        EXPECT_EQ(m_window->CannotPlayNotice().Text(), cardNotice);
        EXPECT_EQ(List()->CurrentRow(), row);
        m_players.front->answers = true;
        m_players.front->AnswerAgain();
        emit m_players.front->Opened();
        EXPECT_FALSE(m_window->CannotPlayNotice().IsShown());
        for (const FakeMediaPlayer* player : {m_players.front, m_players.rear})
            EXPECT_EQ(player->state, MediaState::Playing);

        // The card stops under a playing pair: it holds the read the player waits in (a
        // position that stands still alone is footage, never the card).
        OpenRow(second);
        const int secondRow = List()->CurrentRow();
        EXPECT_FALSE(m_window->CannotPlayNotice().IsShown());
        ASSERT_EQ(m_players.front->State(), MediaState::Playing);
        m_players.front->position = m_players.rear->position = 9000;
        ASSERT_TRUE(QTest::qWaitFor([&] { return BarPosition() == 9000; }));
        m_players.front->StopAnswering();
        EXPECT_TRUE(m_window->CannotPlayNotice().IsShown());
        EXPECT_EQ(m_window->CannotPlayNotice().Text(), cardNotice);
        EXPECT_EQ(m_window->RearViewNotice().Text(), cardNotice);
        EXPECT_FALSE(Idle()) << "the held views keep their pictures";
        for (const FakeMediaPlayer* player : {m_players.front, m_players.rear})
            EXPECT_EQ(player->state, MediaState::Paused);
        m_players.front->position = 9500; // what an engine's clock may still tell
        QTest::qWait(500);
        EXPECT_EQ(BarPosition(), 9000);
        EXPECT_EQ(List()->CurrentRow(), secondRow);
        EXPECT_EQ(EndsSeen(), 0) << "nothing moved on";

        m_players.front->opened.clear();
        m_players.front->AnswerAgain();
        EXPECT_FALSE(m_window->CannotPlayNotice().IsShown());
        EXPECT_FALSE(m_window->RearViewNotice().IsShown());
        for (const FakeMediaPlayer* player : {m_players.front, m_players.rear})
            EXPECT_EQ(player->state, MediaState::Playing);
        EXPECT_TRUE(m_players.front->opened.isEmpty()) << "played on, not opened again";
        EXPECT_TRUE(m_window->GetDlgItem(IDC_PAUSE)->isVisible());
    }
}

// Space while the card holds the pair is the user's: it pauses what plays as asked (the
// engines only stand for the card), the pause holds once the card answers, and Space plays on.
TEST_F(CardWindow, SpaceDuringAHoldIsTheUsersPauseAndHoldsOnceTheCardAnswers)
{
    for (const CardWindowFamily& f : kCardWindowFamilies) {
        SCOPED_TRACE(f.name);
        Make(f.model, TwoPairs(f.extension));
        OpenRow(QStringLiteral("alwa_20250301_081500_F.") + QLatin1String(f.extension));
        ASSERT_EQ(m_players.front->State(), MediaState::Playing);
        m_players.front->StopAnswering();
        ASSERT_EQ(m_players.front->State(), MediaState::Paused);
        EXPECT_TRUE(m_window->GetDlgItem(IDC_PAUSE)->isVisible()) << "it plays as the user asked";

        QTest::keyClick(List(), Qt::Key_Space);
        EXPECT_TRUE(m_window->GetDlgItem(IDC_PLAY)->isVisible());
        m_players.front->AnswerAgain();
        for (const FakeMediaPlayer* player : {m_players.front, m_players.rear})
            EXPECT_EQ(player->state, MediaState::Paused);

        QTest::keyClick(List(), Qt::Key_Space);
        for (const FakeMediaPlayer* player : {m_players.front, m_players.rear})
            EXPECT_EQ(player->state, MediaState::Playing);
        EXPECT_TRUE(m_window->GetDlgItem(IDC_PAUSE)->isVisible());
    }
}

// An opening the card keeps past its limit waits with the notice over both views, the list on
// its row; once the card answers the pair opens and plays by itself with nothing pressed, or
// stays paused when the user pressed Space meanwhile. PageDown during the wait opens the next
// pair, which waits the same. Each recording is handed to its player once: nothing opens again.
TEST_F(CardWindow, AnOpeningTheCardKeepsPlaysByItselfOnceItAnswersAsTheUserLastAsked)
{
    struct Way {
        const char* name;
        bool space;
        bool pageDown;
    };
    const Way ways[] = {{"nothing pressed", false, false}, {"Space during the wait", true, false},
                        {"PageDown during the wait", false, true}};
    const QString cardNotice = QStringLiteral("The SD card does not answer.");
    for (const CardWindowFamily& f : kCardWindowFamilies) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(f.name) + ", " + way.name);
            Make(f.model, TwoPairs(f.extension));
            const QString first = QStringLiteral("alwa_20250301_081500_F.") + QLatin1String(f.extension);
            const QString second = QStringLiteral("alwa_20250301_081600_F.") + QLatin1String(f.extension);
            m_players.front->answers = false;
            OpenRow(first);
            m_players.front->StopAnswering();
            EXPECT_TRUE(m_window->CannotPlayNotice().IsShown());
            EXPECT_EQ(m_window->CannotPlayNotice().Text(), cardNotice);
            EXPECT_EQ(m_window->RearViewNotice().Text(), cardNotice);
            QString opening = first;
            if (way.pageDown) {
                // The views hold pictures of the pair let go: they stand while the next one
                // opens, and go once the card keeps its opening.
                QImage shown(16, 16, QImage::Format_RGB32);
                shown.fill(Qt::white);
                const auto views = {m_window->FrontView(), m_window->RearView()};
                for (CVideoViewBase* view : views)
                    view->FrameSink()->Present({shown, QRect(0, 0, 16, 16), QSize(16, 16)});
                QTest::keyClick(List(), Qt::Key_PageDown);
                ASSERT_EQ(m_players.front->opened.last(), Path(second));
                EXPECT_FALSE(m_window->CannotPlayNotice().IsShown()) << "the held recording was let go";
                for (CVideoViewBase* view : views)
                    EXPECT_TRUE(view->HasPicture());
                m_players.front->StopAnswering(); // the next one's opening waits as well
                EXPECT_TRUE(m_window->CannotPlayNotice().IsShown());
                for (CVideoViewBase* view : views)
                    EXPECT_FALSE(view->HasPicture());
                opening = second;
            }
            const int row = List()->CurrentRow();
            if (way.space) {
                QTest::keyClick(List(), Qt::Key_Space);
                EXPECT_TRUE(m_window->GetDlgItem(IDC_PLAY)->isVisible());
            }

            m_players.front->answers = true;
            m_players.front->AnswerAgain();
            emit m_players.front->Opened();
            EXPECT_FALSE(m_window->CannotPlayNotice().IsShown());
            EXPECT_FALSE(m_window->RearViewNotice().IsShown());
            EXPECT_EQ(m_players.front->opened.count(Path(opening)), 1);
            EXPECT_EQ(m_players.front->opened.last(), Path(opening));
            EXPECT_EQ(List()->CurrentRow(), row);
            for (const FakeMediaPlayer* player : {m_players.front, m_players.rear})
                EXPECT_EQ(player->state, way.space ? MediaState::Paused : MediaState::Playing);
            EXPECT_TRUE(m_window->GetDlgItem(way.space ? IDC_PLAY : IDC_PAUSE)->isVisible());
        }
    }
}

// A card that stalls under a playing pair whose engine's time runs ahead of its pictures (it
// read ahead, or keeps time by a clock): the position bar says where the picture stands, while
// the pictures read ahead still play, while the pair is held, and under the notice; once the
// card answers, the pair plays on by itself from there, and the user's swap stays throughout.
TEST_F(CardWindow, AfterAStallThePairGoesOnFromTheLastPictureShownAsTheUserLeftIt)
{
    for (const CardWindowFamily& f : kCardWindowFamilies) {
        SCOPED_TRACE(f.name);
        m_window.reset();
        Make(f.model, TwoPairs(f.extension));
        const QString front = QStringLiteral("alwa_20250301_081500_F.") + QLatin1String(f.extension);
        OpenRow(front);
        ASSERT_EQ(m_players.front->State(), MediaState::Playing);
        QTest::mouseClick(m_window->GetDlgItem(IDC_SWAP), Qt::LeftButton);
        ASSERT_EQ(m_window->Swapped(), 1);

        // The card holds the reads: the engines' time runs on to 14 s, the pictures read
        // ahead play on to 11.63 s and stand still there.
        m_players.front->position = m_players.rear->position = 14000;
        for (const std::int64_t shown : {11000, 11630}) {
            m_players.front->shown = m_players.rear->shown = shown;
            EXPECT_TRUE(QTest::qWaitFor([&] { return BarPosition() == shown; })) << BarPosition();
        }
        m_players.front->StopAnswering();
        ASSERT_TRUE(m_window->CannotPlayNotice().IsShown());
        QTest::qWait(500);
        EXPECT_EQ(BarPosition(), 11630);
        EXPECT_EQ(m_window->Swapped(), 1);

        // The card answers again: the pair goes on from the frozen picture, still swapped.
        m_players.front->opened.clear();
        m_players.front->AnswerAgain();
        EXPECT_TRUE(m_players.front->opened.isEmpty());
        EXPECT_EQ(m_players.front->state, MediaState::Playing);
        EXPECT_EQ(BarPosition(), 11630);
        EXPECT_EQ(m_window->Swapped(), 1);
        EXPECT_EQ(m_window->FrontView()->geometry(), CMainDlgBase::SmallViewRect());
        EXPECT_EQ(m_window->RearView()->geometry(), CMainDlgBase::LargeViewRect());
    }
}

// The front recording ended early and its rear one played on alone when the card stalled: the
// notice is said over the rear's view, the front view still says that its recording ended
// early, and once the card answers the rear plays on alone.
TEST_F(CardWindow, ARearThatPlayedOnAloneWhenTheCardStalledPlaysOnAloneAgain)
{
    for (const CardWindowFamily& f : kCardWindowFamilies) {
        SCOPED_TRACE(f.name);
        m_window.reset();
        Make(f.model, TwoPairs(f.extension));
        const QString front = QStringLiteral("alwa_20250301_081500_F.") + QLatin1String(f.extension);
        OpenRow(front);
        const int row = List()->CurrentRow();
        // A power loss cut the front recording at 30 s of the rear's 60.
        m_players.front->position = m_players.rear->position = 30000;
        m_players.front->ReachEnd();
        const QString endedEarly = QStringLiteral("The front recording ended early:\n") + front;
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->CannotPlayNotice().Text() == endedEarly; }));
        ASSERT_EQ(m_window->LeadPlayer(), m_players.rear);

        m_players.rear->position = 42000;
        m_players.rear->StopAnswering();
        EXPECT_EQ(m_window->RearViewNotice().Text(), QStringLiteral("The SD card does not answer."));
        EXPECT_TRUE(m_window->RearViewNotice().IsShown());
        EXPECT_EQ(m_window->CannotPlayNotice().Text(), endedEarly);
        EXPECT_EQ(m_players.rear->State(), MediaState::Paused);

        m_players.rear->opened.clear();
        m_players.rear->AnswerAgain();
        EXPECT_TRUE(m_players.rear->opened.isEmpty());
        EXPECT_EQ(m_players.front->State(), MediaState::NoMedia);
        EXPECT_EQ(m_players.rear->State(), MediaState::Playing);
        EXPECT_EQ(m_players.rear->position, 42000);
        EXPECT_EQ(m_window->LeadPlayer(), m_players.rear);
        EXPECT_TRUE(m_window->CannotPlayNotice().IsShown());
        EXPECT_EQ(m_window->CannotPlayNotice().Text(), endedEarly);
        EXPECT_FALSE(m_window->RearViewNotice().IsShown());
        EXPECT_TRUE(m_window->FrontView()->ShowsIdlePicture());
        EXPECT_EQ(List()->CurrentRow(), row);

        // Its end is the pair's: the list moves on.
        m_players.rear->ReachEnd();
        EXPECT_TRUE(QTest::qWaitFor([&] { return EndsSeen() == 1; }));
    }
}

// Open on a card that does not answer the scan: one already silent when the user picks it, or
// one that holds a folder's listing during the scan. The window says so, keeps its list (whose
// pairs still play), and is back at its events while the card still holds the listing.
TEST_F(CardWindow, OpenOnACardThatDoesNotAnswerTheScanSaysSoAndKeepsTheList)
{
    struct Case {
        const char* name;
        bool silent; // else the card holds the listing of a folder below the one picked
    };
    const Case cases[] = {{"silent", true}, {"holds a folder", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.reset();
        Make(ModelK240, TwoPairs("avi"));
        QStringList rows;
        for (const QString& name : TwoPairs("avi"))
            rows << Path(name);
        QTemporaryDir card;
        ASSERT_TRUE(QDir().mkpath(card.filePath(QStringLiteral("DCIM/EVENT"))));
        QFile recording(card.filePath(QStringLiteral("DCIM/EVENT/event_20250302_090000_F.avi")));
        ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
        recording.close();

        FolderListings listings(card.path());
        std::optional<SilentCard> silent;
        std::atomic<bool> posted {false};
        bool handled = false;
        if (c.silent) {
            silent.emplace(card.path());
        } else {
            // An event that comes while the card holds the listing.
            listings.Hold(card.filePath(QStringLiteral("DCIM/EVENT")), [&] {
                QMetaObject::invokeMethod(m_window.get(), [&] { handled = true; }, Qt::QueuedConnection);
                posted = true;
            });
        }
        MessageBoxRecorder boxes;
        const FolderChoice choice(card.path());
        QTest::mouseClick(m_window->GetDlgItem(IDC_OPEN), Qt::LeftButton);

        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("The SD card does not answer."));
        QStringList listed;
        for (int row = 0; row < List()->RowCount(); ++row)
            listed << List()->RowPath(row);
        EXPECT_EQ(listed, rows);
        if (c.silent) {
            EXPECT_EQ(listings.Asked(), 0) << "a silent card is asked nothing";
        } else {
            EXPECT_EQ(listings.HeldNow(), 1) << "the card still holds the listing";
            EXPECT_TRUE(posted);
            EXPECT_TRUE(QTest::qWaitFor([&] { return handled; }));
            EXPECT_EQ(listings.HeldNow(), 1);
        }
        m_players.front->opened.clear();
        OpenRow(QStringLiteral("alwa_20250301_081600_F.avi"));
        EXPECT_EQ(m_players.front->opened, QStringList {Path(QStringLiteral("alwa_20250301_081600_F.avi"))});
    }
}

TEST_F(CardWindow, AReadErrorIsToldForTheRecordingThatFailedAndTheListStaysOnIt)
{
    for (const CardWindowFamily& f : kCardWindowFamilies) {
        SCOPED_TRACE(f.name);
        Make(f.model, TwoPairs(f.extension));
        OpenRow(QStringLiteral("alwa_20250301_081500_F.") + QLatin1String(f.extension));
        const int row = List()->CurrentRow();

        // The rear recording fails: the front one plays on, nothing is said.
        m_players.rear->FailReading();
        EXPECT_EQ(m_players.front->State(), MediaState::Playing);
        EXPECT_FALSE(m_window->CannotPlayNotice().IsShown());

        // The front one fails: said for it, both views idle, the list stays on its row.
        m_players.front->FailReading();
        EXPECT_EQ(m_window->CannotPlayNotice().Text(), QStringLiteral("This recording cannot be played."));
        EXPECT_TRUE(m_window->CannotPlayNotice().IsShown());
        EXPECT_TRUE(Idle());
        m_players.front->ReachEnd(); // what an engine may still report after its error
        QTest::qWait(100);
        EXPECT_EQ(List()->CurrentRow(), row);
        EXPECT_EQ(EndsSeen(), 0);
    }
}

TEST_F(CardWindow, SnapshotAndPrintDoNothingUntilTheNewPairIsOpen)
{
    int snapshotsAsked = 0;
    int printsAsked = 0;
    Make(ModelK240, TwoPairs("avi"), [&](MainDlgOptions& options) {
        options.cardAnswerMs = 60000; // the pair opens as slowly as the test says
        options.snapshotTarget = [&](QWidget*, bool) {
            ++snapshotsAsked;
            return QString();
        };
        options.printerSetup = [&](QPrinter&, QWidget*) {
            ++printsAsked;
            return false;
        };
    });
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    m_players.front->picture = picture;
    OpenRow(QStringLiteral("alwa_20250301_081500_F.avi"));

    // PageDown: the next pair is on its way, the last recording's picture still shown.
    m_players.front->answers = false;
    QTest::keyClick(List(), Qt::Key_PageDown);
    QTest::mouseClick(m_window->GetDlgItem(IDC_SNAPSHOT), Qt::LeftButton);
    QTest::mouseClick(m_window->GetDlgItem(IDC_PRINT), Qt::LeftButton);
    EXPECT_EQ(snapshotsAsked, 0);
    EXPECT_EQ(printsAsked, 0);

    emit m_players.front->Opened();
    QTest::mouseClick(m_window->GetDlgItem(IDC_SNAPSHOT), Qt::LeftButton);
    QTest::mouseClick(m_window->GetDlgItem(IDC_PRINT), Qt::LeftButton);
    EXPECT_EQ(snapshotsAsked, 1);
    EXPECT_EQ(printsAsked, 1);
}

TEST_F(CardWindow, CloseHidesTheWindowAndEndsTheEventLoopWithoutWaitingForThePlayers)
{
    Make(ModelK240, TwoPairs("avi"));
    OpenRow(QStringLiteral("alwa_20250301_081500_F.avi"));
    // Whatever the players would wait for, Close does not ask them: they go with the window,
    // after the loop, under the main routine's exit deadline.
    QTimer::singleShot(0, m_window.get(), [this] { QTest::mouseClick(m_window->GetDlgItem(IDC_CLOSE), Qt::LeftButton); });
    EXPECT_EQ(QApplication::exec(), 1);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_players.front->detached);
    EXPECT_EQ(m_players.front->State(), MediaState::Playing);

    // The end of the recording on its way as the window closed opens nothing more.
    m_players.front->ReachEnd();
    QTest::qWait(50);
    EXPECT_EQ(EndsSeen(), 0);
}

TEST_F(CardWindow, CloseOrTheSessionsEndDuringACopyEndsItWithoutWaitingForTheCard)
{
    struct Case {
        const char* name;
        std::function<void(CMainDlgBase&)> end; // how the user or the session ends the program
        int exitCode;
        bool hides; // the window leaves the screen before the loop ends
    };
    const Case cases[] = {
        {"Close", [](CMainDlgBase& window) { QTest::mouseClick(window.GetDlgItem(IDC_CLOSE), Qt::LeftButton); }, 1, true},
        {"SIGTERM", [](CMainDlgBase&) { ::raise(SIGTERM); }, 128 + SIGTERM, false},
    };
    QObject signalOwner;
    ASSERT_TRUE(EndEventLoopOnTerminationSignals(&signalOwner));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.reset();
        Make(ModelK240, TwoPairs("avi"));
        List()->selectRow(RowOf(QStringLiteral("alwa_20250301_081500_F.avi")));
        List()->selectionModel()->select(List()->model()->index(RowOf(QStringLiteral("alwa_20250301_081600_R.avi")), 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QStringList selected = List()->SelectedPaths();
        ASSERT_EQ(selected.size(), 2);
        // The card holds its answer for the second file.
        FaultyCardReads card(QFile::encodeName(QFileInfo(selected[1]).fileName()), FaultyCardReads::Fault::Hold);
        QTemporaryDir destination;
        const FolderChoice choice(destination.path());
        MessageBoxRecorder boxes;
        emit List()->copyRequested(selected); // the list's "Copy"
        ASSERT_TRUE(FaultyCardReads::AwaitHeld());
        const QPointer<QProgressDialog> progress = m_window->findChild<QProgressDialog*>();
        ASSERT_TRUE(progress && progress->isVisible());
        {
            // A second Copy while this one runs starts none: its progress comes forward.
            QTemporaryDir elsewhere;
            const FolderChoice choice(elsewhere.path());
            emit List()->copyRequested(selected);
            QTest::qWait(100);
            EXPECT_FALSE(progress.isNull());
            EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        }

        QTimer::singleShot(0, m_window.get(), [&] { c.end(*m_window); });
        EXPECT_EQ(QApplication::exec(), c.exitCode);
        if (c.hides) {
            EXPECT_FALSE(m_window->isVisible());
            EXPECT_TRUE(progress.isNull() || !progress->isVisible());
        }
        m_window.reset(); // as the main routine lets the window go after the loop
        EXPECT_EQ(FaultyCardReads::Held(), 1) << "the card still holds its answer";
        EXPECT_EQ(QDir(destination.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList {QFileInfo(selected[0]).fileName()})
            << "the file copied whole stays; the one being written is dropped";
        EXPECT_TRUE(boxes.Shown().empty()) << "the program ends without a word";
    }
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        std::signal(signalNumber, SIG_DFL);
}
