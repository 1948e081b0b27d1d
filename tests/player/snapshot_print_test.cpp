// Snapshots and printing of the picture in the large place, with stand-in players: where they
// go, what they pause and resume, the PDF page a print writes (rendered back with pdftoppm)
// and the failures they report. The files written from real recordings are checked with the
// real players (player_media).

#include "MainWindowFixture.h"
#include "PrintedPage.h"

#include "../app/settings_fixture.h"
#include "../card/log_fixture.h"

#include "app/HeldSaveNotice.h"
#include "app/ResourceManager.h"
#include "card/CardFileCall.h"
#include "card/ConfigFileWriter.h"
#include "platform/CardState.h"
#include "platform/ui/MessageBox.h"
#include "player/FramePrinter.h"
#include "player/VideoViewBase.h"
#include "tests/support/HeldWrites.h"
#include "tests/support/SilentCard.h"
#include "tests/support/StandInCard.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>

namespace {

class SnapshotPrint : public TempConfigHome {
protected:
    void Make(int model, const std::function<void(MainDlgOptions&)>& adjust)
    {
        window = MakeWindow(model, &players, SpeedUnit::Unknown, adjust);
        players.front->videoSize = {1920, 1080};
        players.rear->videoSize = {1280, 720};
    }

    RecordingFolder folder;
    Players players;
    std::unique_ptr<CMainDlgBase> window;
};

TEST_F(SnapshotPrint, ASnapshotComesFromTheLargePlacePausesWhilePlayingAndReportsAFailedWrite)
{
    QTemporaryDir shots;
    const QString shot = shots.filePath(QStringLiteral("one.bmp"));
    QStringList asked;
    std::vector<std::pair<MediaState, MediaState>> statesDuringDialog;
    Make(ModelK240, [&](MainDlgOptions& options) {
        options.snapshotTarget = [&](QWidget*, bool folder) {
            statesDuringDialog.push_back({players.front->state, players.rear->state});
            asked << (folder ? QStringLiteral("folder") : QStringLiteral("file"));
            return shot;
        };
    });
    ASSERT_TRUE(OpenFakePair(*window, folder, true));
    players.front->snapshotBytes = "front";
    players.rear->snapshotBytes = "rear";
    MessageBoxRecorder boxes;
    QTest::mouseClick(window->GetDlgItem(IDC_SNAPSHOT), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList {QStringLiteral("file")});
    EXPECT_EQ(ReadAll(shot), QByteArray("front"));
    ASSERT_EQ(statesDuringDialog.size(), 1u);
    EXPECT_EQ(statesDuringDialog[0].first, MediaState::Paused);
    EXPECT_EQ(statesDuringDialog[0].second, MediaState::Paused);
    EXPECT_EQ(players.front->state, MediaState::Playing);
    EXPECT_EQ(players.rear->state, MediaState::Playing);
    EXPECT_TRUE(boxes.Shown().empty());

    // After a swap the rear picture is saved; a write that fails is said, and a paused pair
    // stays paused.
    QTest::mouseClick(window->GetDlgItem(IDC_SWAP), Qt::LeftButton);
    players.front->Pause();
    players.rear->Pause();
    players.rear->snapshotSucceeds = false;
    QTest::mouseClick(window->GetDlgItem(IDC_SNAPSHOT), Qt::LeftButton);
    EXPECT_EQ(players.rear->snapshots, 1);
    EXPECT_EQ(ReadAll(shot), QByteArray("front"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(shot));
    EXPECT_EQ(players.front->state, MediaState::Paused);
    EXPECT_EQ(players.rear->state, MediaState::Paused);
}

TEST_F(SnapshotPrint, TheNewerFamilyAsksForAFolderAndNothingBeforeARecordingPlays)
{
    QTemporaryDir shots;
    QStringList asked;
    Make(ModelK300, [&](MainDlgOptions& options) {
        options.snapshotTarget = [&](QWidget*, bool folder) {
            asked << (folder ? QStringLiteral("folder") : QStringLiteral("file"));
            return shots.path();
        };
    });
    QTest::mouseClick(window->GetDlgItem(IDC_SNAPSHOT), Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_TRUE(OpenFakePair(*window, folder, true));
    QTest::mouseClick(window->GetDlgItem(IDC_SNAPSHOT), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList {QStringLiteral("folder")});
    EXPECT_EQ(players.front->snapshots, 1);
    EXPECT_EQ(ReadAll(shots.filePath(QStringLiteral("snapshot.png"))), QByteArray("snapshot"));
}

// A snapshot chosen onto a card that cannot take it now: one that has stopped answering, or one
// still finishing an earlier save held in its rename (told as not saved). Said at once, in both
// families, nothing of the snapshot lands there, and the pair plays on.
TEST_F(SnapshotPrint, ASnapshotOntoACardThatCannotTakeItNowSaysWhyAndWritesNothing)
{
    const QString notAnswering = QStringLiteral("The SD card does not answer.");
    const QString keptBack = QStringLiteral("The SD card is still finishing an earlier save, so nothing was saved.");
    enum class Card { Silent, FinishingASave };
    const struct {
        Card card;
        const QString& told;
    } cases[] = {{Card::Silent, notAnswering}, {Card::FinishingASave, keptBack}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        for (int model : {ModelK240, ModelK300}) {
            SCOPED_TRACE(model);
            QTemporaryDir card;
            const QString shot = model == ModelK240 ? card.filePath(QStringLiteral("one.bmp")) : card.path();
            Make(model, [&](MainDlgOptions& options) { options.snapshotTarget = [&](QWidget*, bool) { return shot; }; });
            ASSERT_TRUE(OpenFakePair(*window, folder, true));
            GetResourceManager()->SetText(kCardNotAnsweringText, notAnswering); // after the window's catalog
            GetResourceManager()->SetText(kSaveKeptBackText, keptBack);
            std::optional<SilentCard> silent;
            std::optional<StandInCard> standsForACard;
            std::optional<HeldWrites> held;
            if (c.card == Card::Silent) {
                silent.emplace(card.path());
            } else {
                standsForACard.emplace(card.path());
                held.emplace(HeldWrites::HeldAt::Rename);
                ASSERT_EQ(held->HoldASave(card.filePath("config.bin"), "settings").outcome,
                          CardFileCall::SaveOutcome::StillHeld);
            }
            MessageBoxRecorder boxes;
            QTest::mouseClick(window->GetDlgItem(IDC_SNAPSHOT), Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, c.told);
            QStringList written = QDir(card.path()).entryList(QDir::Files | QDir::Hidden);
            written.removeIf([](const QString& name) { return name.startsWith(QLatin1String(".config.bin.")); });
            EXPECT_EQ(written, QStringList()) << "nothing but the held save's new file";
            EXPECT_EQ(players.front->state, MediaState::Playing);
            if (!held)
                continue;
            held->Release();
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return held->Returned() && CCardState::Answers(QFile::encodeName(card.path()).toStdString());
            }, 10000));
        }
    }
}

// A snapshot onto a locked card (mounted read-only) says why it could not be saved, as the
// system says it. Runs in a child with its own mount namespace; skipped without the privilege
// for it.
TEST_F(SnapshotPrint, ASnapshotOntoALockedCardSaysWhy)
{
    QTemporaryDir card;
    const QString shot = card.filePath(QStringLiteral("one.bmp"));
    // The window and its pair come to be in the child: its threads stay out of the fork.
    const int rc = RunOnReadOnlyCard(card.path(), [] { return true; }, [&] {
        Make(ModelK240, [&](MainDlgOptions& options) { options.snapshotTarget = [&](QWidget*, bool) { return shot; }; });
        if (!OpenFakePair(*window, folder, true))
            return 2;
        players.front->snapshotBytes = "front";
        MessageBoxRecorder boxes;
        QTest::mouseClick(window->GetDlgItem(IDC_SNAPSHOT), Qt::LeftButton);
        if (boxes.Shown().size() != 1)
            return 3;
        const QString text = boxes.Shown()[0].text;
        if (!text.contains(shot) || !text.contains(SystemErrorText(EROFS)))
            return 4;
        return QFile::exists(shot) ? 5 : 0;
    });
    if (rc == 77)
        GTEST_SKIP() << "no permission for a private read-only mount";
    EXPECT_EQ(rc, 0);
}

TEST_F(SnapshotPrint, WhileTheRearPlaysOnAfterAnEarlyFrontEndSnapshotPrintAndFullScreenTakeTheRear)
{
    for (int model : {ModelK240, ModelK300}) {
        SCOPED_TRACE(model);
        std::vector<MediaState> rearDuringDialogs;
        int setups = 0;
        QTemporaryDir shots;
        const QString shot = model == ModelK240 ? shots.filePath(QStringLiteral("one.bmp")) : shots.path();
        Make(model, [&](MainDlgOptions& options) {
            options.snapshotTarget = [&](QWidget*, bool) {
                rearDuringDialogs.push_back(players.rear->state);
                return shot;
            };
            options.printerSetup = [&](QPrinter&, QWidget*) {
                ++setups;
                rearDuringDialogs.push_back(players.rear->state);
                return false; // cancelled
            };
        });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(OpenFakePair(*window, folder, true));
        QImage picture(1280, 720, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        players.rear->picture = picture;
        // A power loss cut the front recording at 30 s; its rear one goes on to 60 s.
        players.front->position = players.rear->position = 30000;
        players.front->ReachEnd();
        ASSERT_TRUE(QTest::qWaitFor([&] { return players.front->state == MediaState::NoMedia; }, 3000));
        ASSERT_EQ(window->LeadPlayer(), players.rear);

        // The rear picture is saved and printed from the small place it is shown in; the rear
        // pauses for each dialog and plays on after it, the closed front stays closed.
        MessageBoxRecorder boxes;
        window->OnSnapshot();
        EXPECT_EQ(players.rear->snapshots, 1);
        EXPECT_EQ(players.front->snapshots, 0);
        window->OnPrint();
        EXPECT_EQ(setups, 1);
        EXPECT_EQ(rearDuringDialogs, (std::vector<MediaState> {MediaState::Paused, MediaState::Paused}));
        EXPECT_EQ(players.rear->state, MediaState::Playing);
        EXPECT_EQ(players.front->state, MediaState::NoMedia);
        EXPECT_TRUE(boxes.Shown().empty());

        // Full screen shows the rear view, the one that plays; and gives the layout back.
        window->OnFullScreen();
        ASSERT_TRUE(window->IsFullScreen());
        EXPECT_TRUE(window->RearView()->isVisible());
        EXPECT_FALSE(window->FrontView()->isVisible());
        EXPECT_EQ(window->RearView()->geometry(), window->SingleViewRect());
        window->OnFullScreen();
        EXPECT_FALSE(window->IsFullScreen());
        EXPECT_EQ(window->RearView()->geometry(), CMainDlgBase::SmallViewRect());
        window.reset();
    }
}


TEST_F(SnapshotPrint, PrintPutsTheWholePictureOnThePageAndResumesOnlyWhatPlayed)
{
    QTemporaryDir dir;
    QString output = dir.filePath(QStringLiteral("print.pdf"));
    int setups = 0;
    std::vector<MediaState> statesDuringDialog;
    Make(ModelK240, [&](MainDlgOptions& options) {
        options.printerSetup = [&](QPrinter& printer, QWidget*) {
            ++setups;
            statesDuringDialog.push_back(players.front->state);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output);
            printer.setPageOrientation(QPageLayout::Landscape); // the picture's height decides here
            return true;
        };
    });
    QTest::mouseClick(window->GetDlgItem(IDC_PRINT), Qt::LeftButton);
    EXPECT_EQ(setups, 0) << "nothing plays";
    ASSERT_TRUE(OpenFakePair(*window, folder, true));
    QTest::mouseClick(window->GetDlgItem(IDC_PRINT), Qt::LeftButton);
    EXPECT_EQ(setups, 0) << "no picture captured: nothing is paused or printed";
    EXPECT_EQ(players.front->state, MediaState::Playing);

    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    players.front->picture = picture;
    MessageBoxRecorder boxes;
    QTest::mouseClick(window->GetDlgItem(IDC_PRINT), Qt::LeftButton);
    ASSERT_EQ(setups, 1);
    EXPECT_EQ(statesDuringDialog[0], MediaState::Paused);
    EXPECT_EQ(players.front->state, MediaState::Playing);
    EXPECT_TRUE(boxes.Shown().empty());
    const QImage page = RenderedPage(output, dir.path());
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height()) << "landscape";
    const QRect ink = InkBounds(page);
    ASSERT_FALSE(ink.isNull()) << "the picture is on the page";
    EXPECT_TRUE(page.rect().adjusted(1, 1, -1, -1).contains(ink)) << "and inside it";
    EXPECT_NEAR(double(ink.width()) / ink.height(), 1920.0 / 1080.0, 0.1);
    EXPECT_LT(ink.bottom(), page.height() - 1);

    // Paused before: paused after. A job that cannot be written is said.
    players.front->Pause();
    players.rear->Pause();
    output = dir.filePath(QStringLiteral("missing/folder/print.pdf"));
    QTest::mouseClick(window->GetDlgItem(IDC_PRINT), Qt::LeftButton);
    EXPECT_EQ(players.front->state, MediaState::Paused);
    EXPECT_EQ(players.rear->state, MediaState::Paused);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("The picture could not be printed."));
}

TEST(FramePrinterLayout, ThePictureFitsTheWidthOrWhenTooTallTheHeight)
{
    // 4760 printable units across: 24 on each side, the height follows (2650.5 truncated).
    EXPECT_EQ(CFramePrinter::PictureRect(QSize(4760, 6800), QSize(1920, 1080)), QRect(24, 224, 4712, 2650));
    // A landscape page too low for that: the height decides, the proportions stay.
    EXPECT_EQ(CFramePrinter::PictureRect(QSize(6800, 3000), QSize(1920, 1080)), QRect(24, 224, 4892, 2752));
    EXPECT_TRUE(CFramePrinter::PictureRect(QSize(40, 40), QSize(1920, 1080)).isEmpty());
    EXPECT_TRUE(CFramePrinter::PictureRect(QSize(4760, 6800), QSize()).isEmpty());
}


} // namespace
