/*
 * Makes a sample memory card. ffmpeg encodes a test picture and a noise track once per camera, and
 * a CDriveSimulator supplies the telemetry. The recording writers then put each recording into AVI
 * or MP4 files under DCIM. All cameras and models of one recording share the same drive states,
 * and every recording reuses the same media.
 */
#include "SampleCardMaker.h"

#include "DriveSimulator.h"

#include "tools/recordings/AviRecordingWriter.h"
#include "tools/recordings/MediaFrames.h"
#include "tools/recordings/Mp4RecordingWriter.h"
#include "tools/recordings/NmeaSentences.h"
#include "tools/recordings/TelemetryPayloads.h"

#include "platform/RecorderModels.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>
#include <vector>

// Holds the split output of one Encode run, reused for every recording of that camera.
struct CSampleCardMaker::Encoded {
    QList<recordings::H264AccessUnit> video;
    recordings::AacStream audio;
};

namespace {

constexpr int kFps = 30;
constexpr double kKnotsPerKmh = 1.0 / 1.852;
// Somewhere to drive: the middle of Seoul.
constexpr double kStartLatitude = 37.5665;
constexpr double kStartLongitude = 126.9780;

// The telemetry of one recording: the drive state every 100 ms from 100 ms on.
std::vector<DriveState> Record(CDriveSimulator& drive, int seconds)
{
    std::vector<DriveState> states;
    states.reserve(std::size_t(seconds) * 10);
    // The simulator keeps running across recordings, so times are made relative to its state at
    // the start. For 60-second recordings, the second one steps from 60000 to 120000 ms and stores
    // 100 to 60000. Its last state therefore falls on a whole second.
    const qint64 base = drive.State().timeMs;
    for (int i = 0; i < seconds * 10; ++i) {
        DriveState s = drive.Step();
        s.timeMs -= base;
        states.push_back(s);
    }
    return states;
}

recordings::NmeaFix Fix(const DriveState& s)
{
    recordings::NmeaFix fix;
    fix.utc = s.utc.time();
    fix.date = s.utc.date();
    fix.valid = true;
    // ToNmea drops the sign, so the hemisphere letters carry it.
    fix.latitude = CDriveSimulator::ToNmea(s.latitude);
    fix.latHemisphere = s.latitude >= 0 ? 'N' : 'S';
    fix.longitude = CDriveSimulator::ToNmea(s.longitude);
    fix.lonHemisphere = s.longitude >= 0 ? 'E' : 'W';
    fix.speedKnots = s.speedKmh * kKnotsPerKmh;
    fix.course = s.courseDeg;
    fix.satellites = s.satellites;
    fix.hdop = s.hdop;
    fix.altitude = 38.0;
    return fix;
}

QList<int> SatellitesInUse(int count)
{
    static const int kPrns[] = {2, 5, 6, 12, 13, 15, 18, 19, 24, 25, 29, 30};
    QList<int> prns;
    for (int i = 0; i < count && i < 12; ++i)
        prns.append(kPrns[i]);
    return prns;
}

bool WriteAvi(const QString& path, const QSize& size, const CSampleCardMaker::Encoded& media,
              const std::vector<DriveState>& states)
{
    recordings::AviRecordingWriter avi;
    avi.SetVideoFormat({size.width(), size.height(), kFps});
    avi.SetAudioFormat(media.audio.format);
    for (const auto& unit : media.video)
        avi.AddVideoFrame(unit.data, unit.keyFrame);
    for (const QByteArray& frame : media.audio.frames)
        avi.AddAudioFrame(frame);
    for (const DriveState& s : states) {
        avi.AddTelemetryChunk(s.timeMs, recordings::MakeAviGSensorRecord(std::uint32_t(s.timeMs), s.gx, s.gy, s.gz));
        // Every state gives a G-sensor chunk, and only whole seconds add a GPS chunk. A 60-second
        // file therefore has 600 G-sensor chunks and 60 GPS chunks.
        if (s.timeMs % 1000 == 0) {
            const recordings::NmeaFix fix = Fix(s);
            recordings::AviGpsFields gps;
            gps.timeMs = std::uint32_t(s.timeMs);
            gps.latitude = fix.latitude;
            gps.longitude = fix.longitude;
            gps.speed = std::uint32_t(std::lround(s.speedKmh));
            gps.speedUnit = '9';
            gps.nmea = recordings::NmeaLines({recordings::NmeaRmc(fix), recordings::NmeaGga(fix),
                                              recordings::NmeaGsa(SatellitesInUse(s.satellites), s.hdop)});
            avi.AddTelemetryChunk(s.timeMs, recordings::MakeAviGpsRecord(gps));
        }
    }
    return avi.WriteFile(path);
}

bool WriteMp4(const QString& path, const QSize& size, const CSampleCardMaker::Encoded& media,
              const std::vector<DriveState>& states, bool numericGps, bool extraTrakBox)
{
    recordings::Mp4RecordingWriter mp4;
    mp4.SetVideoFormat({size.width(), size.height(), kFps});
    mp4.SetAudioFormat(media.audio.format);
    mp4.SetExtraTrakBox(extraTrakBox);
    for (const auto& unit : media.video)
        mp4.AddVideoFrame(unit.data, unit.keyFrame);
    for (const QByteArray& frame : media.audio.frames)
        mp4.AddAudioFrame(frame);
    // Stands for the receiver's last report. Before the first whole second, it is the first state,
    // at 100 ms.
    DriveState lastFix = states.empty() ? DriveState() : states.front();
    for (const DriveState& s : states) {
        if (s.timeMs % 1000 == 0)
            lastFix = s; // the receiver reports once a second
        recordings::Mp4TelemetryFields record;
        record.timeMs = std::int32_t(s.timeMs);
        record.x = s.gx;
        record.y = s.gy;
        record.z = s.gz;
        record.nmeaSpeedUnit = '9';
        // Numeric records all repeat lastFix, so the position changes only once a second. Text
        // records carry NMEA only at a whole second and 100 ms after it; all other records have
        // empty text.
        if (numericGps) {
            record.gpsKind = 1;
            record.latitude = CDriveSimulator::ToNmea(lastFix.latitude);
            record.longitude = CDriveSimulator::ToNmea(lastFix.longitude);
            record.status = 'A';
            record.speed = std::int32_t(std::lround(lastFix.speedKmh));
            record.course = float(lastFix.courseDeg);
            record.hdop = lastFix.hdop;
            record.satellites = lastFix.satellites;
            record.latHemisphere = lastFix.latitude >= 0 ? 'N' : 'S';
            record.lonHemisphere = lastFix.longitude >= 0 ? 'E' : 'W';
            record.numericSpeedUnit = '9';
        } else if (s.timeMs % 1000 == 0) {
            // 128 bytes hold one sentence: the fix and speed now, satellites 100 ms later.
            record.nmea = recordings::NmeaLines({recordings::NmeaRmc(Fix(s))});
        } else if (s.timeMs % 1000 == 100) {
            // lastFix was set at the preceding whole second, so GGA reports that state's time and
            // position, not this record's.
            record.nmea = recordings::NmeaLines({recordings::NmeaGga(Fix(lastFix))});
        }
        mp4.AddTelemetryRecord(s.timeMs, recordings::MakeMp4TelemetryRecord(record));
    }
    return mp4.WriteFile(path);
}

// The filters that write each picture's number into it (SampleCardOptions::frameNumbers): a
// black strip a tenth of the picture high along its top, in kFrameNumberBits blocks across its
// whole width, white for each set bit (drawbox is enabled per picture by its number n), and the
// number in digits below the strip.
QString FrameNumberFilters(const QSize& size)
{
    // Example: a picture 1080 pixels high gets a strip 108 pixels high. blockStart uses integer
    // division, so block b runs from b*width/kFrameNumberBits to the next block's start, and the
    // blocks fill the width with no gap.
    const int strip = size.height() / 10;
    const auto blockStart = [&size](int bit) { return bit * size.width() / kFrameNumberBits; };
    QString filters = QString(",drawbox=x=0:y=0:w=%1:h=%2:color=black:t=fill").arg(size.width()).arg(strip);
    // A block is lit when its bit is set in the frame number n, with bit 0 at the left: frame 5
    // lights blocks 0 and 2. Each filter starts with a comma because it is appended to the
    // source's chain.
    for (int bit = 0; bit < kFrameNumberBits; ++bit)
        filters += QString(",drawbox=x=%1:y=0:w=%2:h=%3:color=white:t=fill:enable='mod(floor(n/%4),2)'")
                       .arg(blockStart(bit)).arg(blockStart(bit + 1) - blockStart(bit)).arg(strip).arg(1 << bit);
    filters += QString(",drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf:text='%{frame_num}'"
                       ":x=%1:y=%2:fontsize=%2:fontcolor=white:box=1:boxcolor=black")
                   .arg(blockStart(1)).arg(strip * 3 / 2);
    return filters;
}

} // namespace

CSampleCardMaker::CSampleCardMaker(SampleCardOptions options)
    : m_options(std::move(options))
{
    // Without a start time, the card uses a fixed morning time at UTC+9.
    if (!m_options.start.isValid())
        m_options.start = QDateTime(QDate(2025, 6, 14), QTime(9, 30, 0), QTimeZone(9 * 3600));
}

// Builds the name from the prefix, then the date and time of time as given (not converted to UTC),
// the camera letter and the extension, in the form yyyymmdd_hhmmss_F.mp4.
QString CSampleCardMaker::RecordingName(const QString& prefix, const QDateTime& time, char camera, const QString& extension)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return QString::asprintf("%s%04d%02d%02d_%02d%02d%02d_%c.%s", prefix.toLatin1().constData(), d.year(), d.month(),
                             d.day(), t.hour(), t.minute(), t.second(), camera, extension.toLatin1().constData());
}

bool CSampleCardMaker::Encode(const QSize& size, bool rear, Encoded* out, QString* error)
{
    QTemporaryDir work;
    const QString video = work.filePath("video.h264");
    const QString audio = work.filePath("audio.aac");
    const QString duration = QString::number(m_options.seconds);
    QString picture = QString("testsrc2=size=%1x%2:rate=%3:duration=%4").arg(size.width()).arg(size.height()).arg(kFps).arg(duration);
    if (rear)
        picture += ",hue=h=140:s=0.7"; // tell the cameras apart at a glance
    if (m_options.frameNumbers)
        picture += FrameNumberFilters(size);
    // One ffmpeg run writes both streams: H.264 in Annex B form and mono AAC in ADTS frames, which
    // are split further down. With -g set to kFps, a key frame comes every 30 frames, one per
    // second.
    const QStringList args {"-hide_banner", "-loglevel", "error", "-y", //
        "-f", "lavfi", "-i", picture, //
        "-f", "lavfi", "-i", QString("anoisesrc=color=brown:sample_rate=48000:amplitude=0.08:duration=%1").arg(duration),
        // As the recorders encode: no B-frames, a key frame every second.
        "-map", "0:v", "-c:v", "libx264", "-preset", m_options.quickEncode ? "ultrafast" : "veryfast", "-crf", "26", "-bf", "0", "-g", QString::number(kFps),
        "-pix_fmt", "yuv420p", "-f", "h264", video, //
        "-map", "1:a", "-c:a", "aac", "-b:a", "96k", "-ac", "1", "-f", "adts", audio};
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", args);
    // waitForStarted fails when the program cannot be run at all, for example when it is not
    // installed.
    if (!ffmpeg.waitForStarted()) {
        *error = "the ffmpeg program is needed to encode the pictures and sound (Debian package ffmpeg)";
        return false;
    }
    // A timeout of -1 waits without limit. Any failure shows in the exit status and code checked
    // next.
    ffmpeg.waitForFinished(-1);
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        *error = "ffmpeg failed: " + QString::fromLocal8Bit(ffmpeg.readAllStandardError()).trimmed();
        return false;
    }
    QFile v(video), a(audio);
    if (!v.open(QIODevice::ReadOnly) || !a.open(QIODevice::ReadOnly)) {
        *error = "ffmpeg wrote no output";
        return false;
    }
    out->video = recordings::SplitH264AnnexB(v.readAll());
    if (out->video.isEmpty() || !recordings::SplitAdts(a.readAll(), &out->audio)) {
        *error = "the encoded streams could not be split into frames";
        return false;
    }
    return true;
}

bool CSampleCardMaker::Make(QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (m_options.seconds < 1 || m_options.count < 1) {
        *error = "length and count must be at least 1";
        return false;
    }
    // Every model is checked here, so the FindRecorderModel dereferences in the loop below need no
    // check.
    for (RecorderModel model : m_options.models) {
        if (!FindRecorderModel(model)) {
            *error = QString("no recorder model %1").arg(int(model));
            return false;
        }
    }
    const QString dcim = QDir(m_options.folder).filePath("DCIM");
    if (!QDir().mkpath(dcim)) {
        *error = "cannot create " + dcim;
        return false;
    }
    Encoded front, rear;
    // Each camera is encoded once, and every recording and model reuses the same pictures and
    // sound.
    if (!Encode(m_options.frontSize, false, &front, error) || !Encode(m_options.rearSize, true, &rear, error))
        return false;
    // Only the frames are dropped; the audio format stays set on the writers.
    if (!m_options.sound) {
        front.audio.frames.clear();
        rear.audio.frames.clear();
    }

    // One simulator serves all recordings, so the drive carries on from file to file. Its clock
    // runs in UTC, while file names use start's own zone.
    CDriveSimulator drive(m_options.start.toUTC(), kStartLatitude, kStartLongitude);
    for (int i = 0; i < m_options.count; ++i) {
        // Recordings follow each other without gaps: with 60-second recordings, the third starts
        // 120 s after start.
        const QDateTime time = m_options.start.addSecs(qint64(i) * m_options.seconds);
        const std::vector<DriveState> states = Record(drive, m_options.seconds);
        // With more than one recording, the last one gets the event prefix. A single recording
        // always gets the ordinary prefix.
        const bool event = m_options.count > 1 && i == m_options.count - 1;
        struct Camera {
            char letter;
            const QSize& size;
            const Encoded& media;
        };
        // Camera holds references to the options and the encoded streams, which outlive the loop.
        // The front camera's files are written before the rear's.
        for (const Camera& camera : {Camera {'F', m_options.frontSize, front}, Camera {'R', m_options.rearSize, rear}}) {
            for (RecorderModel model : m_options.models) {
                const RecorderModelInfo& recorder = *FindRecorderModel(model);
                const bool avi = recorder.family == RecorderFamily::Avi;
                const QString prefix = QLatin1String(RecordingPrefixFor(recorder, event ? KIND_EVENT : KIND_ALWAYS));
                const QString path = QDir(dcim).filePath(RecordingName(prefix, time, camera.letter, avi ? "avi" : "mp4"));
                const bool written = avi ? WriteAvi(path, camera.size, camera.media, states)
                                         : WriteMp4(path, camera.size, camera.media, states, m_options.numericGps,
                                                    recorder.telemetryTrackHasExtraBox);
                if (!written) {
                    *error = "cannot write " + path;
                    return false;
                }
                // Paths are kept in the order written. A failure returns at once and leaves the
                // earlier files, and their paths, in place.
                m_written << path;
            }
        }
    }
    return true;
}
