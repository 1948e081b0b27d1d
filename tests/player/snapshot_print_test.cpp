// Snapshots and printing of the picture in the large place: where they go, what they pause
// and resume, the files they write (a BMP from the real older-family player, a PDF page
// rendered back with pdftoppm) and the failures they report.

#include "MainWindowFixture.h"

#include "../app/settings_fixture.h"
#include "../playback/MediaClips.h"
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
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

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

// The rectangle of the non-white pixels of an image (null when it is all white).
QRect InkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Renders page 1 of a PDF at 20 dpi with pdftoppm.
QImage RenderedPage(const QString& pdf, const QString& folder)
{
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), pdf, folder + QStringLiteral("/page")});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return {};
    return QImage(folder + QStringLiteral("/page.png"));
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

// The real window of the model with its real players, playing the clip alone for a moment;
// snapshots go to *target, prints where printerSetup says. Null when it did not play.
std::unique_ptr<CMainDlgBase> PlayingRealWindow(int model, const QString& clip, const QString* target,
                                                CFramePrinter::PrinterSetup printerSetup = {})
{
    if (clip.isEmpty())
        return nullptr;
    MainDlgOptions options;
    options.printerSetup = std::move(printerSetup);
    options.snapshotTarget = [target](QWidget*, bool) { return *target; };
    std::unique_ptr<CMainDlgBase> window = MakeTestMainWindow(model, std::move(options));
    if (!window)
        return nullptr;
    window->show();
    if (!window->OpenRecording(clip, true)
        || !clips::WaitUntil([&] { return window->FrontPlayer()->Position() > 300; }))
        return nullptr;
    return window;
}

TEST_F(SnapshotPrint, TheOlderFamilysSnapshotIsA24BitBmpOfTheRecording)
{
    const QString clip = clips::AviWithoutAudio(); // 320 x 240
    ASSERT_FALSE(clip.isEmpty());
    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("shot.bmp"));
    auto playing = PlayingRealWindow(ModelK240, clip, &target);
    ASSERT_TRUE(playing);
    CMainDlgBase& window = *playing;

    MessageBoxRecorder boxes;
    window.OnSnapshot();
    EXPECT_TRUE(boxes.Shown().empty());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bmp = file.readAll();
    ASSERT_GE(bmp.size(), 54);
    const auto le32 = [&](int at) { return qFromLittleEndian<qint32>(bmp.constData() + at); };
    const auto le16 = [&](int at) { return qFromLittleEndian<quint16>(bmp.constData() + at); };
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(le16(28), 24);
    EXPECT_EQ(le32(18), 320);
    EXPECT_EQ(std::abs(le32(22)), 240);
    EXPECT_EQ(le32(2), bmp.size());
    EXPECT_EQ(bmp.size(), 54 + 320 * 3 * 240);
    EXPECT_EQ(window.FrontPlayer()->State(), MediaState::Playing) << "it played before, it plays after";

    // A folder that cannot take the file: said, nothing left behind.
    target = dir.filePath(QStringLiteral("no/such/folder/shot.bmp"));
    window.OnSnapshot();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("shot.bmp")));
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(SnapshotPrint, TheNewerFamilysSnapshotIsTheLibrarysImageInTheChosenFolder)
{
    const QString clip = clips::LongMp4WithAudio(); // 320 x 240
    ASSERT_FALSE(clip.isEmpty());
    QTemporaryDir dir;
    QString target = dir.path();
    auto playing = PlayingRealWindow(ModelK300, clip, &target);
    ASSERT_TRUE(playing);
    CMainDlgBase& window = *playing;

    MessageBoxRecorder boxes;
    window.OnSnapshot();
    EXPECT_TRUE(boxes.Shown().empty());
    const QStringList written = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(QImage(dir.filePath(written.front())).size(), QSize(320, 240));
    EXPECT_TRUE(clips::WaitUntil([&] { return window.FrontPlayer()->State() == MediaState::Playing; }));

    target = dir.filePath(QStringLiteral("no/such/folder"));
    window.OnSnapshot();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("folder")));
}

TEST_F(SnapshotPrint, PrintingARealRecordingPutsThePictureTheRendererShowsOnThePage)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("print.pdf"));
    const QString noSnapshot;
    auto window = PlayingRealWindow(ModelK240, clips::LongAviWithAudio(), &noSnapshot, [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        return true;
    });
    ASSERT_TRUE(window);
    MessageBoxRecorder boxes;
    window->OnPrint();
    EXPECT_TRUE(boxes.Shown().empty());
    const QImage page = RenderedPage(output, dir.path());
    ASSERT_FALSE(page.isNull());
    const QRect ink = InkBounds(page);
    ASSERT_FALSE(ink.isNull()) << "the picture is on the page";
    EXPECT_TRUE(page.rect().adjusted(1, 1, -1, -1).contains(ink)) << "and inside it";
    EXPECT_NEAR(double(ink.width()) / ink.height(), 320.0 / 240.0, 0.1);
    EXPECT_TRUE(clips::WaitUntil([&] { return window->FrontPlayer()->State() == MediaState::Playing; }));
}

} // namespace
