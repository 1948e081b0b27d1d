#pragma once
// Writes an MP4 recording in the newer recorder family's layout:
//   ftyp (major brand "avc1") | free | moov { mvhd, trak video, trak audio, udta,
//   trak telemetry { tkhd, [edts], mdia { mdhd, hdlr, minf { nmhd, dinf,
//   stbl { stsd, stts, stsc, stsz, stco } } } } } | mdat
// Every sample is its own chunk. A telemetry chunk is a 2-byte big-endian length followed by
// the 216-byte record, so records lie at chunk offset + 2. With real H.264 access units
// (avc1/avcC) and AAC frames (mp4a/esds) the file plays in libVLC, GStreamer and ffmpeg;
// without them the video and audio tracks are empty placeholders.
//
//   recordings::Mp4RecordingWriter mp4;
//   mp4.SetExtraTrakBox(true);   // models that put an edit list after the track header
//   mp4.AddTelemetryRecord(100, recordings::MakeMp4TelemetryRecord(fields));
//   mp4.WriteFile("/tmp/alwa_20240101_120000_F.mp4");
//
// Media data is stored in the order of stream time (video frame n at n / fps, audio frame n
// at n * 1024 / rate, telemetry at the given time); the telemetry chunk table keeps the order
// of the calls.

#include "MediaFrames.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

namespace recordings {

class Mp4RecordingWriter {
public:
    void SetVideoFormat(const VideoFormat& format) { m_video = format; }
    void SetAudioFormat(const AudioFormat& format) { m_audio = format; }
    void SetMajorBrand(const QByteArray& brand) { m_majorBrand = brand; }
    // An edit list box between the telemetry track's header and its media box.
    void SetExtraTrakBox(bool extra) { m_extraTrakBox = extra; }

    // accessUnit in Annex B form (as SplitH264AnnexB gives it); parameter sets found in the
    // frames go into the avcC box.
    void AddVideoFrame(const QByteArray& accessUnit, bool keyFrame);
    void AddAudioFrame(const QByteArray& rawAacFrame);
    // record: normally 216 bytes (MakeMp4TelemetryRecord); any length is stored as given.
    void AddTelemetryRecord(qint64 timeMs, const QByteArray& record);

    bool WriteTo(QIODevice& device) const;
    bool WriteFile(const QString& path) const;
    QByteArray ToBytes() const;

private:
    struct Sample {
        int track; // 0 video, 1 audio, 2 telemetry
        QByteArray data;
        qint64 timeUs;
        bool keyFrame;
    };
    QByteArray Moov(const QList<quint32> offsets[3]) const;

    VideoFormat m_video;
    AudioFormat m_audio;
    QByteArray m_majorBrand = "avc1";
    bool m_extraTrakBox = false;
    QList<Sample> m_samples;
    QByteArray m_sps, m_pps;
    int m_videoFrames = 0;
    int m_audioFrames = 0;
};

} // namespace recordings
