// Snapshots and printing of a real recording playing in the real players: the older
// family's 24-bit BMP, the newer family's image from its library, and the printed page with
// the picture the renderer shows.

#include "../player/MainWindowFixture.h"
#include "../player/PrintedPage.h"

#include "../app/settings_fixture.h"
#include "../playback/MediaClips.h"

#include "platform/ui/MessageBox.h"
#include "player/FramePrinter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdlib>

namespace {

// Each test keeps its settings in a folder of its own.
class SnapshotOfAPlayingRecording : public TempConfigHome {};

// The real window of the model with its real players, playing the clip alone for a moment;
// snapshots go to *target, prints where printerSetup says. Null when it did not play.
std::unique_ptr<CMainDlgBase> PlayingRealWindow(int model, const QString& clip, const QString* target,
                                                CFramePrinter::PrinterSetup printerSetup = {})
{
    // An empty path means the clip is not available, so null comes back and the caller's assertion
    // fails.
    if (clip.isEmpty())
        return nullptr;
    MainDlgOptions options;
    options.printerSetup = std::move(printerSetup);
    // The lambda dereferences target on each snapshot, so a test can reassign its string between
    // snapshots to send the next one elsewhere, and the string must outlive the window.
    options.snapshotTarget = [target](QWidget*, bool) { return *target; };
    std::unique_ptr<CMainDlgBase> window = MakeTestMainWindow(model, std::move(options));
    if (!window)
        return nullptr;
    window->show();
    // Polling until the front player's position passes 300 makes sure real frames are playing
    // before any snapshot or print; if that never happens, the window is dropped and null is
    // returned.
    if (!window->OpenRecording(clip, true)
        || !clips::WaitUntil([&] { return window->FrontPlayer()->Position() > 300; }))
        return nullptr;
    return window;
}

TEST_F(SnapshotOfAPlayingRecording, TheOlderFamilysSnapshotIsA24BitBmpOfTheRecording)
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
    // 54 bytes is the 14-byte file header plus the 40-byte info header, so every offset read below
    // lies inside the data.
    ASSERT_GE(bmp.size(), 54);
    const auto le32 = [&](int at) { return qFromLittleEndian<qint32>(bmp.constData() + at); };
    const auto le16 = [&](int at) { return qFromLittleEndian<quint16>(bmp.constData() + at); };
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    // The offsets are the header's fields: 28 is bits per pixel, 18 is width, 22 is height and 2
    // is the file size. The height may be negative for top-down rows, hence the abs.
    EXPECT_EQ(le16(28), 24);
    EXPECT_EQ(le32(18), 320);
    EXPECT_EQ(std::abs(le32(22)), 240);
    EXPECT_EQ(le32(2), bmp.size());
    // A row is 320 * 3 = 960 bytes, already a multiple of 4, so there is no row padding: 54 + 960
    // * 240 = 230454 bytes.
    EXPECT_EQ(bmp.size(), 54 + 320 * 3 * 240);
    EXPECT_EQ(window.FrontPlayer()->State(), MediaState::Playing) << "it played before, it plays after";

    // A folder that cannot take the file: said, nothing left behind.
    target = dir.filePath(QStringLiteral("no/such/folder/shot.bmp"));
    // The lambda now returns the path inside a missing folder, so this snapshot must fail with
    // exactly one message box.
    window.OnSnapshot();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("shot.bmp")));
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(SnapshotOfAPlayingRecording, TheNewerFamilysSnapshotIsTheLibrarysImageInTheChosenFolder)
{
    const QString clip = clips::LongMp4WithAudio(); // 320 x 240
    ASSERT_FALSE(clip.isEmpty());
    QTemporaryDir dir;
    // For this family the target is a folder and the file name is chosen elsewhere, so the test
    // lists the folder and expects exactly one file.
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
    // The state is polled rather than read once, which gives the player time to report Playing
    // again after the snapshot.
    EXPECT_TRUE(clips::WaitUntil([&] { return window.FrontPlayer()->State() == MediaState::Playing; }));

    target = dir.filePath(QStringLiteral("no/such/folder"));
    window.OnSnapshot();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("folder")));
}

TEST_F(SnapshotOfAPlayingRecording, PrintingARealRecordingPutsThePictureTheRendererShowsOnThePage)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("print.pdf"));
    // The empty string must live as long as the window, because the snapshot lambda keeps its
    // address.
    const QString noSnapshot;
    // Returning true lets the print go ahead, with output sent to a PDF file instead of a real
    // printer.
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
    // Shrinking the page by one pixel on each side means the ink must not touch the edge, so the
    // picture is not clipped.
    EXPECT_TRUE(page.rect().adjusted(1, 1, -1, -1).contains(ink)) << "and inside it";
    // 320 / 240 is about 1.333, and the 0.1 margin allows for rounding when the frame is scaled
    // onto the page.
    EXPECT_NEAR(double(ink.width()) / ink.height(), 320.0 / 240.0, 0.1);
    EXPECT_TRUE(clips::WaitUntil([&] { return window->FrontPlayer()->State() == MediaState::Playing; }));
}

} // namespace
