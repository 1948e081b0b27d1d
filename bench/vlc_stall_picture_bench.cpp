// How far ahead of the picture it shows the newer family's player tells its time when the card
// stops answering under it. A recording whose pictures carry their own number (16 black or
// white blocks along the top, one bit each) plays from a card served by slow_card_fs; a few
// seconds in, the card stops answering, and once the pictures have stood still for a while the
// player's times (ShownTime, where the pair goes on after the stall, and Position) are set
// against the number of the picture on the panel.
//
//   vlc_stall_picture_bench [--runs 5] [--play-ms 5000] [--seek-ms 0] [--delay-us 2000] [--stall-ms 0]
//
// With --stall-ms the card answers again after that long, and the bench tells instead how many
// pictures were never shown across the stall (the largest jump of the number on the panel,
// watched every few milliseconds) and how far ShownTime stood from the picture afterwards.
//
// --seek-ms jumps there right after Play, as the pair does when it opens again after a stall.
// Needs ffmpeg (the recording is made once, in /tmp) and slow_card_fs (/dev/fuse).

#include "PlaybackBenchSupport.h"
#include "SlowCard.h"

#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"
#include "player/VlcMediaPlayer.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace {

constexpr int kFps = 30;
constexpr int kBits = 16;
constexpr int kBlock = 60;  // pixels of a block, in the 1920 x 1080 picture
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kStillMs = 1500; // no new picture for this long: the pictures stand still

const QString kRecording = QStringLiteral("/tmp/tavo_bench_counted_pictures_F.mp4");

bool MakeRecording()
{
    if (QFile::exists(kRecording))
        return true;
    const QString bits = QStringLiteral("color=c=gray:size=%1x%2:rate=%3:duration=30,format=gray,"
                                        "geq=lum='if(mod(floor(N/pow(2,floor(X/%2))),2),235,16)'")
                             .arg(kBits * kBlock)
                             .arg(kBlock)
                             .arg(kFps);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=30").arg(kWidth).arg(kHeight).arg(kFps),
                            "-f", "lavfi", "-i", bits, "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=30",
                            "-filter_complex", "[0:v][1:v]overlay=0:0,format=yuv420p[v]", "-map", "[v]", "-map", "2:a",
                            "-c:v", "libx264", "-preset", "veryfast", "-b:v", "10M", "-g", "30", "-c:a", "aac",
                            "-shortest", kRecording});
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0;
}

// The number the picture on the panel carries; none without a picture.
std::optional<int> PictureNumber(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    int number = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        const int x = (bit * kBlock + kBlock / 2) * image.width() / kWidth;
        const int y = (kBlock / 2) * image.height() / kHeight;
        if (qGray(image.pixel(x, y)) > 128)
            number |= 1 << bit;
    }
    return number;
}

struct Run {
    std::int64_t pictureMs = -1; // the time of the picture that stood still
    std::int64_t shownMs = -1;
    std::int64_t positionMs = -1;
};

Run PlayAndStop(CSlowCard& card, const QString& path, int playMs, int seekMs)
{
    CVideoPanel panel;
    panel.resize(646, 363);
    panel.show();
    CVlcMediaPlayer player(&panel);
    Run run;
    if (!player.Open(path, true) || !player.Play())
        return run;
    if (seekMs > 0)
        player.Seek(seekMs);
    Spin(playMs);
    card.StopAnswering();
    std::uint64_t presented = panel.FrameSink()->Stats().presented;
    QElapsedTimer still;
    still.start();
    QElapsedTimer waited;
    waited.start();
    while (still.elapsed() < kStillMs && waited.elapsed() < 20000) {
        Spin(50);
        if (const std::uint64_t now = panel.FrameSink()->Stats().presented; now != presented) {
            presented = now;
            still.restart();
        }
    }
    if (const std::optional<int> number = PictureNumber(panel.FrameSink()->CurrentFrame().image))
        run.pictureMs = std::int64_t(*number) * 1000 / kFps;
    run.shownMs = player.ShownTime();
    run.positionMs = player.Position();
    card.AnswerAgain();
    player.Close();
    return run;
}

struct Gap {
    int before = -1;  // the last picture shown before the largest jump
    int after = -1;   // the picture after it
    std::int64_t aheadMs = 0; // ShownTime against the picture, 2 s after the card answered
};

Gap PlayAcrossStall(CSlowCard& card, const QString& path, int playMs, int stallMs)
{
    CVideoPanel panel;
    panel.resize(646, 363);
    panel.show();
    CVlcMediaPlayer player(&panel);
    Gap gap;
    if (!player.Open(path, true) || !player.Play())
        return gap;
    QElapsedTimer clock;
    clock.start();
    std::optional<int> last;
    bool stopped = false;
    bool answered = false;
    while (clock.elapsed() < playMs + stallMs + 2000) {
        if (!stopped && clock.elapsed() >= playMs) {
            card.StopAnswering();
            stopped = true;
        }
        if (!answered && clock.elapsed() >= playMs + stallMs) {
            card.AnswerAgain();
            answered = true;
        }
        Spin(3);
        // A picture decoded without its reference after the library dropped what it held
        // carries a number below those shown already: it is no picture of the recording.
        const std::optional<int> number = PictureNumber(panel.FrameSink()->CurrentFrame().image);
        if (!number || (last && *number <= *last))
            continue;
        if (last && *number - *last > gap.after - gap.before) {
            gap.before = *last;
            gap.after = *number;
        }
        last = number;
    }
    if (last)
        gap.aheadMs = player.ShownTime() - std::int64_t(*last) * 1000 / kFps;
    player.Close();
    return gap;
}

int ArgOf(const QStringList& args, const QString& name, int fallback)
{
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = CommandLine(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"});
    const int runs = ArgOf(args, "--runs", 5);
    const int playMs = ArgOf(args, "--play-ms", 5000);
    const int seekMs = ArgOf(args, "--seek-ms", 0);
    const int delayUs = ArgOf(args, "--delay-us", 2000);
    if (!MakeRecording()) {
        std::fprintf(stderr, "ffmpeg could not make %s\n", qPrintable(kRecording));
        return 1;
    }
    QTemporaryDir folder;
    if (!QFile::copy(kRecording, folder.filePath("counted_F.mp4"))) {
        std::fprintf(stderr, "cannot copy the recording\n");
        return 1;
    }
    const int stallMs = ArgOf(args, "--stall-ms", 0);
    if (stallMs > 0) {
        std::printf("card: %d us + %.0f MB/s a read; played %d ms, then the card stopped for %d ms\n", delayUs,
                    CSlowCard::kMegabytesPerSecond, playMs, stallMs);
        std::printf("run  largest jump (from -> to)  pictures never shown  ShownTime ahead (ms)\n");
        for (int i = 0; i < runs; ++i) {
            CSlowCard card(folder.path(), delayUs);
            if (card.Path().isEmpty()) {
                std::fprintf(stderr, "slow_card_fs could not mount the card\n");
                return 1;
            }
            const Gap gap = PlayAcrossStall(card, card.Path() + "/counted_F.mp4", playMs, stallMs);
            std::printf("%3d  %12d -> %-12d  %20d  %20lld\n", i + 1, gap.before, gap.after, gap.after - gap.before - 1,
                        (long long)gap.aheadMs);
        }
        return 0;
    }
    std::printf("card: %d us + %.0f MB/s a read; played %d ms from %d ms, then the card stopped\n", delayUs,
                CSlowCard::kMegabytesPerSecond, playMs, seekMs);
    std::printf("run  picture shown (ms)  ShownTime (ms)  ahead (ms)  Position (ms)\n");
    for (int i = 0; i < runs; ++i) {
        CSlowCard card(folder.path(), delayUs);
        if (card.Path().isEmpty()) {
            std::fprintf(stderr, "slow_card_fs could not mount the card\n");
            return 1;
        }
        const Run run = PlayAndStop(card, card.Path() + "/counted_F.mp4", playMs, seekMs);
        std::printf("%3d  %19lld  %14lld  %10lld  %13lld\n", i + 1, (long long)run.pictureMs, (long long)run.shownMs,
                    (long long)(run.shownMs - run.pictureMs), (long long)run.positionMs);
    }
    return 0;
}
