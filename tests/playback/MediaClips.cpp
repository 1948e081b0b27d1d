/*
 * Builds test clips by running the ffmpeg command-line tool into one temporary folder kept for the
 * whole process, assembling each clip's arguments from lavfi test sources, a sine tone and fixed
 * encoder settings. Make reuses a file already present under the clip's name without running
 * ffmpeg again, and returns an empty path when ffmpeg fails. Beside the clips are helpers that
 * read back the bit blocks drawn into the counted clips, decode one frame independently, compare
 * two frames by PSNR and run the event loop until a condition holds.
 */
#include "MediaClips.h"

#include "tests/support/SampleCardTool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <memory>

namespace clips {
namespace {

QTemporaryDir& Dir()
{
    // A function-local static, so the folder is made on first use and lasts until the program
    // exits; every clip and sample card lives under it.
    static QTemporaryDir dir;
    return dir;
}

bool RunFfmpeg(const QStringList& args, QByteArray* output = nullptr)
{
    QProcess ffmpeg;
    // The caller's arguments follow the global options: "-y" lets ffmpeg overwrite, and "-loglevel
    // error" keeps its output quiet.
    ffmpeg.start("ffmpeg", QStringList {"-hide_banner", "-loglevel", "error", "-y"} + args);
    // A run still going after 60 s counts as a failure.
    if (!ffmpeg.waitForFinished(60000))
        return false;
    if (output)
        *output = ffmpeg.readAllStandardOutput();
    // Standard output is read before this check, so DecodeFrameBgr's frame bytes are captured;
    // success needs a normal exit with code 0.
    return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

QString Make(const QString& name, const QStringList& args)
{
    const QString path = Dir().filePath(name);
    // The cache goes by file name only: a file already present is returned whatever the arguments
    // are, so no two clips may share a name.
    if (QFile::exists(path))
        return path;
    return RunFfmpeg(args + QStringList {path}) ? path : QString();
}

QStringList Video(int width, double seconds)
{
    // For example, Video(320, 3) asks testsrc2 for 320x240 pictures at 30 fps for 3 s.
    return {"-f", "lavfi", "-i", QString("testsrc2=size=%1x240:rate=30:duration=%2").arg(width).arg(seconds)};
}

// 640x480, 30 fps, 30 s: some 10 MB with the codec below.
QStringList LargeVideo()
{
    return {"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=30:duration=30"};
}

QStringList Audio(double seconds)
{
    return {"-f", "lavfi", "-i", QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds)};
}

// Like the recorder: H.264 without B-frames, key frames every half second, AAC audio.
const QStringList kVideoCodec {"-c:v", "libx264", "-preset", "ultrafast", "-bf", "0", "-g", "15", "-pix_fmt", "yuv420p"};
const QStringList kAudioCodec {"-c:a", "aac", "-b:a", "64k"};

} // namespace

QString Folder()
{
    return Dir().path();
}

QString AviWithAudio()
{
    return Make("av.avi", Video(320, 3) + Audio(3) + kVideoCodec + kAudioCodec);
}

QString AviWithoutAudio()
{
    return Make("v.avi", Video(320, 2) + kVideoCodec + QStringList {"-an"});
}

QString AviOfWidth(int width)
{
    return Make(QString("w%1.avi").arg(width), Video(width, 1) + kVideoCodec + QStringList {"-an"});
}

QString Mp4WithAudio()
{
    return Make("av.mp4", Video(320, 3) + Audio(3) + kVideoCodec + kAudioCodec);
}

QString LongAviWithAudio()
{
    return Make("long.avi", Video(320, 12) + Audio(12) + kVideoCodec + kAudioCodec);
}

QString LongMp4WithAudio()
{
    return Make("long.mp4", Video(320, 12) + Audio(12) + kVideoCodec + kAudioCodec);
}

QString LargeMp4(bool withAudio)
{
    if (withAudio)
        return Make("large.mp4", LargeVideo() + Audio(30) + kVideoCodec + kAudioCodec);
    return Make("large-soundless.mp4", LargeVideo() + kVideoCodec + QStringList {"-an"});
}

namespace {
// 16 blocks of 40 pixels make 640 pixels, exactly the width of kCountedSize.
constexpr int kCountBits = 16;
constexpr int kCountBlock = 40;
constexpr QSize kCountedSize(640, 480);
} // namespace

QString CountedMp4()
{
    return Counted("mp4");
}

QString CountedAvi()
{
    return Counted("avi");
}

QString Counted(const QString& extension)
{
    // Both "%2" markers take the block size, so the strip is 640x40. Block k = floor(X/40) is
    // white (235) when bit k of frame number N is set and black (16) otherwise; frame 5 (binary
    // 101) lights blocks 0 and 2.
    const QString blocks = QString("color=c=gray:size=%1x%2:rate=30:duration=30,format=gray,"
                                   "geq=lum='if(mod(floor(N/pow(2,floor(X/%2))),2),235,16)'")
                               .arg(kCountBits * kCountBlock)
                               .arg(kCountBlock);
    // Input 0 is the picture, 1 the strip and 2 the tone. The overlay lays the strip over the top
    // left, and "-shortest" ends the clip with the shortest stream; all three last 30 s.
    return Make("counted." + extension, LargeVideo() + QStringList {"-f", "lavfi", "-i", blocks} + Audio(30)
                                   + QStringList {"-filter_complex", "[0:v][1:v]overlay=0:0,format=yuv420p[v]", "-map",
                                                  "[v]", "-map", "2:a"}
                                   + kVideoCodec + kAudioCodec + QStringList {"-shortest"});
}

std::optional<int> CountedPictureNumber(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    int number = 0;
    for (int bit = 0; bit < kCountBits; ++bit) {
        // Samples each block's centre, scaled from 640x480 to the image's size; for a 320x240
        // image, bit 3 is read at x = (120+20)*320/640 = 70, y = 20*240/480 = 10.
        const int x = (bit * kCountBlock + kCountBlock / 2) * image.width() / kCountedSize.width();
        const int y = (kCountBlock / 2) * image.height() / kCountedSize.height();
        // 128 sits between the black (16) and white (235) levels the clip draws.
        if (qGray(image.pixel(x, y)) > 128)
            number |= 1 << bit;
    }
    return number;
}

QString StillFootage(Footage kind, const QString& extension)
{
    // 7 s, longer than a card may hold the reads before the pair gives up on it.
    const char* names[] = {"still", "black-after-moving", "corner", "one-a-second", "one-a-second-30s"};
    QStringList video;
    switch (kind) {
    case Footage::Still:
        video = {"-f", "lavfi", "-i", "color=c=0x304050:size=320x240:rate=30:duration=7"};
        break;
    case Footage::BlackAfterMoving:
        // The "-map 2:a" here names the audio input, which only becomes input 2 once the audio is
        // inserted after both video inputs below.
        video = {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=2", "-f", "lavfi", "-i",
                 "color=c=black:size=320x240:rate=30:duration=5", "-filter_complex", "[0:v][1:v]concat=n=2:v=1[v]",
                 "-map", "[v]", "-map", "2:a"};
        break;
    case Footage::ChangedCorner:
        // A small light in one corner, on for half a second, off for the next.
        video = {"-f", "lavfi", "-i",
                 "color=c=0x202020:size=320x240:rate=30:duration=7,"
                 "drawbox=x=312:y=1:w=4:h=2:color=white:t=fill:enable='lt(mod(n,30),15)'"};
        break;
    case Footage::OneASecond:
        video = {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=1:duration=7", "-r", "1"};
        break;
    case Footage::OneASecondHalfAMinute: {
        // This case returns on its own, without audio, adding a timescale of 1000 for MP4 tracks.
        QStringList args {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=1:duration=30", "-r", "1"};
        args += kVideoCodec + QStringList {"-an"};
        if (extension == "mp4")
            args += QStringList {"-video_track_timescale", "1000"};
        return Make(QString("%1.%2").arg(names[int(kind)], extension), args);
    }
    }
    const QStringList audio = Audio(7);
    QStringList args;
    // BlackAfterMoving has two four-entry inputs, so the audio goes after the first eight entries
    // and the filter and maps follow it; every other kind has one input, and its remaining options
    // (such as "-r 1") come after the audio.
    if (kind == Footage::BlackAfterMoving)
        args = QStringList {video[0], video[1], video[2], video[3], video[4], video[5], video[6], video[7]} + audio
            + video.mid(8);
    else
        args = video.mid(0, 4) + audio + video.mid(4);
    return Make(QString("%1.%2").arg(names[int(kind)], extension), args + kVideoCodec + kAudioCodec + QStringList {"-shortest"});
}

QString LargeAvi()
{
    return Make("large.avi", LargeVideo() + Audio(30) + kVideoCodec + kAudioCodec);
}

QString NotMedia()
{
    const QString path = Dir().filePath("notes.avi");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray("This is not a recording, just some text.\n").repeated(200));
    return path;
}

QString SoundlessMp4()
{
    const QString card = Dir().filePath("soundless");
    // The sample-card maker writes this fixed name under DCIM, and its presence serves as the
    // cache check.
    const QString path = card + "/DCIM/alwa_20250614_093000_F.mp4";
    if (QFile::exists(path))
        return path;
    return MakeSampleCard(card, {"--family", "mp4", "--small", "--no-sound", "--seconds", "6", "--count", "1"}) ? path
                                                                                                             : QString();
}

QString SampleCardAvi(bool sound)
{
    const QString card = Dir().filePath(sound ? "avi-card" : "soundless-avi-card");
    const QString path = card + "/DCIM/alwa_20250614_093000_F.avi";
    if (QFile::exists(path))
        return path;
    QStringList options {"--family", "avi", "--small", "--seconds", "4", "--count", "1"};
    if (!sound)
        options << "--no-sound";
    return MakeSampleCard(card, options) ? path : QString();
}

QByteArray DecodeFrameBgr(const QString& path, double seconds, int width, int height)
{
    QByteArray out;
    // With "-ss" after "-i", ffmpeg decodes up to the time. "-s" scales to the requested size, and
    // "-" sends width*height*3 bytes of bgr24 to standard output, which RunFfmpeg captures.
    if (!RunFfmpeg({"-i", path, "-ss", QString::number(seconds, 'f', 3), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                    "bgr24", "-s", QString("%1x%2").arg(width).arg(height), "-"},
                   &out))
        return QByteArray();
    return out;
}

double Psnr(const QByteArray& a, const QByteArray& b)
{
    // Frames of different length, or empty ones, give 0.
    if (a.size() != b.size() || a.isEmpty())
        return 0.0;
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const double d = double(quint8(a[i])) - double(quint8(b[i]));
        sum += d * d;
    }
    // Identical frames give 1000 rather than dividing by a zero error.
    if (sum == 0)
        return 1000.0;
    const double mse = sum / double(a.size());
    // If every byte differs by 1, mse is 1 and the result is 10*log10(65025), about 48.1 dB.
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // done is tested before the timer, so a condition already true returns at once, even with a
    // zero timeout.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Events are handled for up to 20 ms, then a 5 ms sleep keeps the loop from spinning while
        // it waits.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace clips
