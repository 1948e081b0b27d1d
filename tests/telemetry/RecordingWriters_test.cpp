// The recording writers must produce files that stock demuxers and decoders accept, since the
// sample-card maker builds real recordings with them, and the recorder's fixed offsets must hold.

#include "tools/recordings/AviRecordingWriter.h"
#include "tools/recordings/MediaFrames.h"
#include "tools/recordings/Mp4RecordingWriter.h"
#include "tools/recordings/NmeaSentences.h"
#include "tools/recordings/TelemetryPayloads.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace recordings;

namespace {

// Reads four bytes at `at` as a little-endian unsigned value: starting from the highest byte and
// shifting left 8 bits each step, bytes 01 02 03 04 give 0x04030201. The caller must keep at + 3
// inside b.
quint32 Le32(const QByteArray& b, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Output and errors are merged into one string, so a failing tool's message can be attached to an
// EXPECT as it is.
QString RunTool(const QString& program, const QStringList& args, int* exitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // waitForFinished also returns false when the program cannot start, so a missing tool reports
    // -1 the same way as a run that outlasts the 120 s limit.
    if (!p.waitForFinished(120000)) {
        *exitCode = -1;
        return QString();
    }
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

// A second of real H.264 video (30 pictures) and AAC audio, made by ffmpeg.
struct RealMedia {
    QList<H264AccessUnit> video;
    AacStream audio;
};

// Builds one second of 320x240 test-pattern H.264 and one second of 440 Hz AAC, checking each
// ffmpeg run before going on. The streams are then split into pictures and raw AAC frames; only
// the audio split decides the result, and the picture count is checked by the tests.
bool MakeRealMedia(const QString& dir, RealMedia* media)
{
    const QString h264 = dir + "/v.h264", adts = dir + "/a.aac";
    int rc = 0;
    // The h264_mp4toannexb filter makes the output use start codes, which SplitH264AnnexB needs in
    // order to split it.
    RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-t", "1", "-pix_fmt",
                   "yuv420p", "-c:v", "libx264", "-bsf:v", "h264_mp4toannexb", "-f", "h264", h264},
        &rc);
    if (rc != 0)
        return false;
    RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "1",
                   "-c:a", "aac", "-f", "adts", adts},
        &rc);
    if (rc != 0)
        return false;
    QFile v(h264), a(adts);
    if (!v.open(QIODevice::ReadOnly) || !a.open(QIODevice::ReadOnly))
        return false;
    media->video = SplitH264AnnexB(v.readAll());
    return SplitAdts(a.readAll(), &media->audio);
}

QByteArray GpsText()
{
    NmeaFix fix;
    fix.utc = QTime(12, 35, 19);
    fix.date = QDate(2024, 3, 23);
    fix.latitude = 3735.1234;
    fix.longitude = 12700.5678;
    fix.satellites = 9;
    fix.hdop = 0.9;
    return NmeaLines({NmeaRmc(fix), NmeaGga(fix)});
}

// Adds ten G-sensor chunks at 100 to 1000 ms and a GPS chunk at 500 and 1000 ms (t % 500 == 0),
// which makes twelve chunks; each GPS chunk follows the G-sensor chunk of the same time.
void AddTelemetry(AviRecordingWriter& avi)
{
    for (quint32 t = 100; t <= 1000; t += 100) {
        avi.AddTelemetryChunk(t, MakeAviGSensorRecord(t, 1, 2, 256));
        if (t % 500 == 0) {
            AviGpsFields gps;
            gps.timeMs = t;
            gps.nmea = GpsText();
            avi.AddTelemetryChunk(t, MakeAviGpsRecord(gps));
        }
    }
}

Mp4TelemetryFields TelemetryAt(qint32 t)
{
    Mp4TelemetryFields f;
    f.timeMs = t;
    f.nmea = GpsText();
    return f;
}

// Ten records 100 ms apart, each carrying the same RMC and GGA text.
void AddTelemetry(Mp4RecordingWriter& mp4)
{
    for (int t = 100; t <= 1000; t += 100)
        mp4.AddTelemetryRecord(t, MakeMp4TelemetryRecord(TelemetryAt(t)));
}

// "codec_type,codec_name,frames" per stream, as ffprobe counts them by decoding.
QStringList ProbeStreams(const QString& path)
{
    int rc = 0;
    // -count_frames makes ffprobe decode each stream, so nb_read_frames counts decodable frames
    // rather than trusting the container. csv=p=0 drops the section name, so a line reads as
    // ExpectPlayable compares it, e.g. "h264,video,30".
    const QString out = RunTool("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                                        "stream=codec_type,codec_name,nb_read_frames", "-of", "csv=p=0", path},
                            &rc);
    EXPECT_EQ(rc, 0) << out.toStdString();
    // Lines are split and trimmed so that empty lines and trailing carriage returns don't break
    // the comparisons.
    QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    for (QString& l : lines)
        l = l.trimmed();
    return lines;
}

class RealMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When the tools are missing, GTEST_SKIP in SetUp keeps the test body from running, and
        // the test counts as skipped, not failed.
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
            GTEST_SKIP() << "ffmpeg/ffprobe not installed";
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(MakeRealMedia(m_dir.path(), &m_media));
    }
    // Adds the real frames, writes the file and checks that ffprobe decodes every frame and
    // that GStreamer plays it through the given demuxer and decoders (when installed).
    template <typename Writer>
    void ExpectPlayable(Writer& writer, const QString& name, const QString& demuxAndDecode)
    {
        // The 30 fps passed here must match the rate in MakeRealMedia, or the frame timing would
        // disagree with the stream.
        writer.SetVideoFormat({320, 240, 30});
        writer.SetAudioFormat(m_media.audio.format);
        for (const auto& au : m_media.video)
            writer.AddVideoFrame(au.data, au.keyFrame);
        for (const auto& frame : m_media.audio.frames)
            writer.AddAudioFrame(frame);
        const QString path = m_dir.filePath(name);
        ASSERT_TRUE(writer.WriteFile(path));

        const QStringList streams = ProbeStreams(path);
        // Only the first two stream lines are compared, so any streams after them don't fail the
        // check.
        ASSERT_GE(streams.size(), 2);
        EXPECT_EQ(streams[0], "h264,video,30");
        // The decoded audio frame count must equal the number of ADTS frames that were split, so
        // no frame may be lost or merged.
        EXPECT_EQ(streams[1], QString("aac,audio,%1").arg(m_media.audio.frames.size()));

        // GStreamer is optional here: without it the test ends after the ffprobe checks.
        if (QStandardPaths::findExecutable("gst-launch-1.0").isEmpty())
            return;
        int rc = 0;
        const QString out = RunTool(
            "gst-launch-1.0", QProcess::splitCommand("-q filesrc location=" + path + " ! " + demuxAndDecode), &rc);
        EXPECT_EQ(rc, 0) << out.toStdString();
        // A zero exit is not enough on its own: any CRITICAL message in the merged output also
        // fails the test.
        EXPECT_FALSE(out.contains("CRITICAL")) << out.toStdString();
    }

    QTemporaryDir m_dir;
    RealMedia m_media;
};

} // namespace

TEST(MediaFrames, SplitsAnnexBIntoPicturesWithKeyFlags)
{
    // A four-byte start code; the stream also uses a three-byte one before the AUD, so the
    // splitter must accept both lengths.
    const QByteArray sc("\0\0\0\1", 4);
    // SPS, PPS, IDR slice | non-IDR slice | AUD + non-IDR slice; every slice starts a picture.
    const QByteArray stream = sc + "\x67\x42" + sc + "\x68\xce" + sc + "\x65\x88\x84" + sc + "\x41\x9a\x01"
        + QByteArray("\0\0\1", 3) + "\x09\xf0" + sc + "\x41\x9a\x02";
    // NAL types come from the low 5 bits: 0x65 is an IDR slice (5, a key picture), 0x41 is a
    // non-IDR slice (1) and 0x09 is an AUD. That gives pictures of 3, 1 and 2 NAL units.
    const auto units = SplitH264AnnexB(stream);
    ASSERT_EQ(units.size(), 3);
    EXPECT_TRUE(units[0].keyFrame);
    EXPECT_FALSE(units[1].keyFrame);
    EXPECT_EQ(SplitNalUnits(units[0].data).size(), 3);
    EXPECT_EQ(SplitNalUnits(units[2].data).size(), 2);
}

TEST(MediaFrames, AdtsGivesRawFramesAndConfig)
{
    // Two AAC-LC frames, 44100 Hz (index 4), stereo, no CRC.
    auto header = [](int payload) {
        // The ADTS frame length counts the 7-byte header. Payload 3 gives len 10, so byte 3 is
        // 0x80 (channels 2, top length bits 0), byte 4 is 1 and byte 5 is 0x5F.
        const int len = payload + 7;
        QByteArray h(7, '\0');
        h[0] = char(0xFF);
        h[1] = char(0xF1);
        // Profile 1 is AAC-LC (object type minus one), sample-rate index 4, and the channel
        // configuration's high bit is 0.
        h[2] = char((1 << 6) | (4 << 2) | 0);
        h[3] = char((2 << 6) | ((len >> 11) & 0x3));
        h[4] = char((len >> 3) & 0xFF);
        h[5] = char(((len & 0x7) << 5) | 0x1F);
        h[6] = char(0xFC);
        return h;
    };
    AacStream aac;
    ASSERT_TRUE(SplitAdts(header(3) + "abc" + header(2) + "de", &aac));
    ASSERT_EQ(aac.frames.size(), 2);
    EXPECT_EQ(aac.frames[1], QByteArray("de"));
    EXPECT_EQ(aac.format.sampleRate, 44100);
    EXPECT_EQ(aac.format.channels, 2);
    // An AudioSpecificConfig packs 5 bits of object type (2), 4 bits of rate index (4) and 4 bits
    // of channels (2): 00010 0100 0010 000 gives 0x12 0x10.
    EXPECT_EQ(aac.format.audioSpecificConfig, QByteArray("\x12\x10", 2));
    EXPECT_EQ(aac.format.audioSpecificConfig, AacLcConfig(44100, 2));
    // The header claims 3 payload bytes but only 2 follow.
    EXPECT_FALSE(SplitAdts(header(3) + "ab", &aac)); // frame runs past the end
}

TEST(NmeaSentences, ChecksumIsXorOfBody)
{
    // The checksum is the XOR of every character between '$' and '*', written as two uppercase hex
    // digits with a leading zero when needed.
    EXPECT_EQ(NmeaSentence("GPGSV,1"), QByteArray("$GPGSV,1*") + QByteArray::number(
                                           'G' ^ 'P' ^ 'G' ^ 'S' ^ 'V' ^ ',' ^ '1', 16).toUpper().rightJustified(2, '0'));
    NmeaFix fix;
    fix.utc = QTime(12, 35, 19);
    fix.date = QDate(2094, 3, 23);
    fix.latitude = 4807.038;
    fix.longitude = 1131.0;
    fix.speedKnots = 22.4;
    fix.course = 84.4;
    // The year 2094 must still come out as the two digits 94 in ddmmyy; longitude is padded to
    // five integer digits, and speed and course to three.
    EXPECT_TRUE(NmeaRmc(fix).startsWith("$GNRMC,123519.000,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,"))
        << NmeaRmc(fix).constData();
    EXPECT_TRUE(NmeaGsa({3, 300}, 1.0).startsWith("$GNGSA,A,3,03,300,,,,,,,,,,,1.50,1.00,1.20*"))
        << NmeaGsa({3, 300}, 1.0).constData();
}

// The movi LIST sits at file offset 14132, so its size is at 14136 and its "movi" tag at 14140.
// idx1 offsets count from that tag, and each idx1 entry takes 16 bytes: id, flags, offset, size.
TEST(AviRecordingWriter, MoviSizeAtFixedOffsetAndIndexAfterList)
{
    AviRecordingWriter avi;
    avi.AddTelemetryChunk(100, MakeAviGSensorRecord(100, 1, 2, 3));
    AviGpsFields gps;
    gps.timeMs = 50;
    avi.AddTelemetryChunk(50, MakeAviGpsRecord(gps));
    avi.AddVideoFrame(QByteArray("\0\0\0\1\x65\x88", 6), true);
    avi.AddRawIndexEntry("02sb", 0, 1234, 24);
    const QByteArray b = avi.ToBytes();
    ASSERT_GT(b.size(), 14148);
    EXPECT_EQ(b.left(4), "RIFF");
    EXPECT_EQ(Le32(b, 4), quint32(b.size() - 8));
    EXPECT_EQ(b.mid(8, 4), "AVI ");
    EXPECT_EQ(b.mid(14132, 4), "LIST");
    EXPECT_EQ(b.mid(14140, 4), "movi");
    const quint32 moviSize = Le32(b, 14136);
    EXPECT_EQ(b.mid(14140 + moviSize, 4), "idx1");
    const qsizetype index = 14148 + moviSize;
    EXPECT_EQ(Le32(b, 14144 + moviSize), 4u * 16u);
    // Chunks in time order: video at 0 ms, GPS at 50 ms, G-sensor at 100 ms.
    const char* ids[] = {"00dc", "02sb", "02sb", "02sb"};
    // Video 6 bytes, GPS 552, G-sensor 24, and the raw entry's 24.
    const quint32 sizes[] = {6, 552, 24, 24};
    for (int i = 0; i < 4; ++i) {
        const qsizetype e = index + 16 * i;
        EXPECT_EQ(b.mid(e, 4), ids[i]) << i;
        EXPECT_EQ(Le32(b, e + 12), sizes[i]) << i;
        // The raw entry points at offset 1234, where no chunk was written, so only the three real
        // chunks are followed into movi.
        if (i < 3) {
            EXPECT_EQ(b.mid(14140 + Le32(b, e + 8), 4), ids[i]) << i;
            EXPECT_EQ(Le32(b, 14144 + Le32(b, e + 8)), sizes[i]) << i;
        }
    }
    // 0x10 is the AVI key-frame flag, set because the video frame was added as a key frame.
    EXPECT_EQ(Le32(b, index + 4), 0x10u); // key frame
    EXPECT_EQ(Le32(b, index + 16 * 3 + 8), 1234u);
    // Call order: G-sensor (0), GPS (1), video (2); file order: video, GPS, G-sensor.
    EXPECT_EQ(avi.ChunkOffset(2), qint64(Le32(b, index + 8)));
    EXPECT_EQ(avi.ChunkOffset(1), qint64(Le32(b, index + 16 + 8)));
    EXPECT_EQ(avi.ChunkOffset(0), qint64(Le32(b, index + 32 + 8)));
    EXPECT_EQ(avi.ChunkOffset(3), -1);
}

TEST(Mp4RecordingWriter, RecordsSitTwoBytesIntoTheTelemetryChunks)
{
    Mp4RecordingWriter mp4;
    mp4.AddTelemetryRecord(200, MakeMp4TelemetryRecord(TelemetryAt(200)));
    mp4.AddTelemetryRecord(100, MakeMp4TelemetryRecord(TelemetryAt(100)));
    const QByteArray b = mp4.ToBytes();
    EXPECT_EQ(b.mid(4, 8), "ftypavc1");
    // The box size field comes 4 bytes before "stco"; after it come the type, version/flags, the
    // entry count at +12, and big-endian absolute chunk offsets from +16.
    const qsizetype stco = b.lastIndexOf("stco") - 4;
    ASSERT_GT(stco, 0);
    auto be32 = [&](qsizetype at) {
        return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8
            | quint8(b[at + 3]);
    };
    ASSERT_EQ(be32(stco + 12), 2u);
    // The chunk table keeps the order of the calls, whatever the order of the data.
    const qint32 times[] = {200, 100};
    for (int i = 0; i < 2; ++i) {
        const qsizetype chunk = be32(stco + 16 + 4 * i);
        // Each record begins two bytes into its chunk, with its time stored little-endian.
        EXPECT_EQ(Le32(b, chunk + 2), quint32(times[i]));
        EXPECT_GE(b.size(), chunk + 2 + kMp4TelemetryRecordSize);
    }
}

TEST_F(RealMediaTest, AviPlaysInFfmpegAndGstreamer)
{
    // One second at 30 fps must give exactly 30 access units.
    ASSERT_EQ(m_media.video.size(), 30);
    AviRecordingWriter avi;
    AddTelemetry(avi);
    ExpectPlayable(avi, "rec.avi",
                   "avidemux name=d d.video_0 ! queue ! h264parse ! avdec_h264 ! fakesink "
                   "d.audio_0 ! queue ! aacparse ! avdec_aac ! fakesink");
}

TEST_F(RealMediaTest, Mp4PlaysInFfmpegAndGstreamer)
{
    Mp4RecordingWriter mp4;
    mp4.SetExtraTrakBox(true);
    AddTelemetry(mp4);
    // Unlike the AVI pipeline, the audio branch here goes straight from qtdemux to avdec_aac,
    // without aacparse.
    ExpectPlayable(mp4, "rec.mp4",
                   "qtdemux name=d d.video_0 ! queue ! h264parse ! avdec_h264 ! fakesink "
                   "d.audio_0 ! queue ! avdec_aac ! fakesink");
}
