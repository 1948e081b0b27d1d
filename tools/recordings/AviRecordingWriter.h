#pragma once
// Writes an AVI recording in the older recorder family's layout:
//   RIFF 'AVI ' { LIST 'hdrl' {avih, strl x3}, JUNK (padding), LIST 'movi' {...}, idx1 }
// The 'movi' list's size field always sits at byte 14136 (hdrl is padded with JUNK), chunk
// offsets in idx1 count from the 'movi' code at byte 14140, and the three streams are
//   0 "00dc" H.264 video, 1 "01wb" AAC audio, 2 "02sb" telemetry (G-sensor and GPS records).
// With real H.264 access units and AAC frames the file plays in GStreamer (avidemux) and
// ffmpeg; without them the video and audio streams are declared but empty.
//
//   recordings::AviRecordingWriter avi;
//   avi.SetVideoFormat({1280, 720, 30});
//   for (auto& au : recordings::SplitH264AnnexB(h264)) avi.AddVideoFrame(au.data, au.keyFrame);
//   avi.AddTelemetryChunk(100, recordings::MakeAviGSensorRecord(100, 0, 0, 256));
//   avi.WriteFile("/tmp/alwa_20240101_120000_F.avi");
//
// Chunks are stored in the order of their stream time (video frame n at n / fps, audio frame
// n at n * 1024 / rate, telemetry at the given time); equal times keep the order of the calls.

#include "MediaFrames.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <cstdint>

namespace recordings {

constexpr qint64 kAviMoviSizeOffset = 14136;

class AviRecordingWriter {
public:
    void SetVideoFormat(const VideoFormat& format) { m_video = format; }
    // Declares the audio stream (rate, channels, AudioSpecificConfig) for AddAudioFrame.
    void SetAudioFormat(const AudioFormat& format) { m_audio = format; }

    void AddVideoFrame(const QByteArray& accessUnit, bool keyFrame);
    void AddAudioFrame(const QByteArray& rawAacFrame);
    // One "02sb" chunk: a G-sensor record (<= 32 bytes) or a GPS record (552 bytes).
    void AddTelemetryChunk(qint64 timeMs, const QByteArray& record);
    // An extra idx1 entry written after the regular ones, as given (offset counts from the
    // 'movi' code). For damaged or unusual indexes.
    void AddRawIndexEntry(const char* chunkId, std::uint32_t flags, std::uint32_t offset, std::uint32_t size);

    bool WriteTo(QIODevice& device) const;
    bool WriteFile(const QString& path) const;
    QByteArray ToBytes() const;

    // Offset (from the 'movi' code) that the chunk of the given call order will get.
    // Useful for hand-made index entries; -1 when there is no such chunk.
    qint64 ChunkOffset(int chunkNumber) const;

private:
    struct Chunk {
        char id[4];
        QByteArray data;
        qint64 timeUs;
        int order;
        std::uint32_t flags;
    };
    struct IndexEntry {
        char id[4];
        std::uint32_t flags, offset, size;
    };
    QList<Chunk> Ordered() const;
    QByteArray Header(const QList<Chunk>& chunks, qint64 moviSize) const;
    void Add(const char* id, const QByteArray& data, qint64 timeUs, std::uint32_t flags);

    VideoFormat m_video;
    AudioFormat m_audio;
    QList<Chunk> m_chunks;
    QList<IndexEntry> m_rawIndex;
    int m_videoFrames = 0;
    int m_audioFrames = 0;
};

} // namespace recordings
