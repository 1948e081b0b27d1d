#pragma once
// Encoded audio/video as the recording writers take it, and splitters that turn the output
// of a stock encoder (an H.264 Annex B byte stream, an ADTS AAC stream) into frames.
//
// Typical use with ffmpeg output:
//   auto video = recordings::SplitH264AnnexB(h264Bytes);       // one entry per picture
//   recordings::AacStream audio;
//   recordings::SplitAdts(adtsBytes, &audio);                   // raw frames + config

#include <QByteArray>
#include <QList>

namespace recordings {

struct VideoFormat {
    int width = 320;
    int height = 240;
    int fps = 30; // frames per second, whole numbers only
};

// AAC-LC: every frame holds 1024 samples per channel.
struct AudioFormat {
    int sampleRate = 44100;
    int channels = 1;
    QByteArray audioSpecificConfig; // ISO 14496-3 AudioSpecificConfig (2 bytes for AAC-LC)
};

// One H.264 access unit (one picture) in Annex B form (start codes before every NAL unit).
struct H264AccessUnit {
    QByteArray data;
    bool keyFrame = false; // holds an IDR slice
};

// Splits an Annex B elementary stream into access units. Parameter sets and SEI stay in the
// access unit that they precede.
QList<H264AccessUnit> SplitH264AnnexB(const QByteArray& stream);

// The NAL units (without start codes) of an Annex B buffer.
QList<QByteArray> SplitNalUnits(const QByteArray& annexB);

struct AacStream {
    AudioFormat format;
    QList<QByteArray> frames; // raw AAC frames, ADTS headers removed
};

// Splits an ADTS stream into raw frames and derives the AudioSpecificConfig from the first
// header. False when the data is not ADTS or frames of different formats are mixed.
bool SplitAdts(const QByteArray& adts, AacStream* out);

// AudioSpecificConfig of AAC-LC for the given rate and channel count (rates of the ADTS table).
QByteArray AacLcConfig(int sampleRate, int channels);

} // namespace recordings
