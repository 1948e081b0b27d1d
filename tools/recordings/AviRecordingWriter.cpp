/*
 * Builds an AVI file from chunks queued by the Add methods. Each chunk keeps its stream time and
 * call order, and WriteTo sorts the chunks by time. WriteTo then writes a header sized to fit,
 * then the 'movi' chunks, then an idx1 index. Header pads hdrl with a JUNK chunk so that the
 * 'movi' LIST starts at the fixed kMoviListOffset, which is why ChunkOffset and idx1 offsets can
 * be known before anything is written. WriteTo measures the chunk sizes once and passes them to
 * Header, so the RIFF and 'movi' size fields match the bytes written after them. Raw index entries
 * follow the regular ones unchanged.
 */
#include "AviRecordingWriter.h"

#include "ByteWriter.h"
#include "RecordingOutput.h"


#include <algorithm>
#include <cstring>

namespace recordings {
namespace {

constexpr std::uint32_t kAvifHasIndex = 0x10;
constexpr std::uint32_t kAvifIsInterleaved = 0x100;
constexpr std::uint32_t kAviifKeyframe = 0x10;
constexpr qint64 kMoviCodeOffset = kAviMoviSizeOffset + 4; // 14140
constexpr qint64 kMoviListOffset = kAviMoviSizeOffset - 4; // 14132, where "LIST" stands

// Size rounded up to even, as RIFF chunks are word-aligned: 5 gives 6, 6 stays 6.
qint64 Padded(qint64 size) { return size + (size & 1); }

// Appends a chunk: code, little-endian size, data, pad byte to an even length.
void AppendChunk(QByteArray& out, const char* code, const QByteArray& data)
{
    AppendFourcc(out, code);
    AppendLe32(out, std::uint32_t(data.size()));
    out += data;
    if (data.size() & 1)
        out.append('\0');
}

// Unlike AppendChunk it adds no pad byte. Its size field counts the four-byte type plus the body,
// not the 8-byte LIST header; the bodies passed here are made of padded chunks.
QByteArray List(const char* type, const QByteArray& body)
{
    QByteArray out;
    AppendFourcc(out, "LIST");
    AppendLe32(out, std::uint32_t(body.size() + 4));
    AppendFourcc(out, type);
    out += body;
    return out;
}

// The 'strh' fields that differ between the three streams; Strh fills the rest with zeros or
// defaults. scale/rate give each stream's time unit: 1/fps for video, 1024/sampleRate per frame
// for audio, 1/1000 s for telemetry.
struct StreamHeader {
    const char* type;
    const char* handler;
    std::uint32_t scale, rate, length, suggestedBuffer, sampleSize;
    std::int16_t width, height;
};

// Serialises a 56-byte stream header in field order. A null handler writes four zero bytes in
// place of a code.
QByteArray Strh(const StreamHeader& h)
{
    QByteArray s;
    AppendFourcc(s, h.type);
    if (h.handler)
        AppendFourcc(s, h.handler);
    else
        AppendLe32(s, 0);
    AppendLe32(s, 0); // flags
    AppendLe16(s, 0); // priority
    AppendLe16(s, 0); // language
    AppendLe32(s, 0); // initial frames
    AppendLe32(s, h.scale);
    AppendLe32(s, h.rate);
    AppendLe32(s, 0); // start
    AppendLe32(s, h.length);
    AppendLe32(s, h.suggestedBuffer);
    AppendLe32(s, 0xFFFFFFFFu); // quality: default
    AppendLe32(s, h.sampleSize);
    // rcFrame left and top are zero, so the frame rectangle is given by width and height alone.
    AppendLe16(s, 0);
    AppendLe16(s, 0);
    AppendLe16(s, std::uint16_t(h.width));
    AppendLe16(s, std::uint16_t(h.height));
    return s;
}

// One 'strl' list: the stream header followed by its format chunk.
QByteArray StreamList(const StreamHeader& h, const QByteArray& format)
{
    QByteArray body;
    AppendChunk(body, "strh", Strh(h));
    AppendChunk(body, "strf", format);
    return List("strl", body);
}

} // namespace

// Records a chunk with its stream time. order keeps the call index, so ChunkOffset can find the
// chunk after sorting and Ordered's stable sort can break ties by call order. Four id bytes are
// copied verbatim, so id must point to at least four characters.
void AviRecordingWriter::Add(const char* id, const QByteArray& data, qint64 timeUs, std::uint32_t flags)
{
    Chunk c;
    std::memcpy(c.id, id, 4);
    c.data = data;
    c.timeUs = timeUs;
    c.order = int(m_chunks.size());
    c.flags = flags;
    m_chunks.append(c);
}

void AviRecordingWriter::AddVideoFrame(const QByteArray& accessUnit, bool keyFrame)
{
    // Frame n's time in microseconds at integer fps: at 30 fps frame 3 is 3*1000000/30 = 100000
    // us. std::max keeps an fps of zero from dividing by zero.
    const qint64 t = qint64(m_videoFrames) * 1000000 / std::max(1, m_video.fps);
    Add("00dc", accessUnit, t, keyFrame ? kAviifKeyframe : 0);
    ++m_videoFrames;
}

void AviRecordingWriter::AddAudioFrame(const QByteArray& rawAacFrame)
{
    // Each AAC frame covers 1024 samples: at 44100 Hz frame 1 starts at 1024*1000000/44100 = 23219
    // us (truncated).
    const qint64 t = qint64(m_audioFrames) * 1024 * 1000000 / std::max(1, m_audio.sampleRate);
    Add("01wb", rawAacFrame, t, kAviifKeyframe);
    ++m_audioFrames;
}

void AviRecordingWriter::AddTelemetryChunk(qint64 timeMs, const QByteArray& record)
{
    // Milliseconds are scaled onto the microsecond time line shared with video and audio. A record
    // at 100 ms ties with video frame 3 at 30 fps, and the tie keeps call order.
    Add("02sb", record, timeMs * 1000, kAviifKeyframe);
}

// Stored apart from m_chunks, so it adds no 'movi' data and shifts no chunk offset; only the idx1
// and RIFF sizes grow, by 16 bytes per entry.
void AviRecordingWriter::AddRawIndexEntry(const char* chunkId, std::uint32_t flags, std::uint32_t offset,
                                          std::uint32_t size)
{
    IndexEntry e;
    std::memcpy(e.id, chunkId, 4);
    e.flags = flags;
    e.offset = offset;
    e.size = size;
    m_rawIndex.append(e);
}

// Copy of the chunks sorted by time. stable_sort keeps call order among equal times, which Header,
// ChunkOffset and WriteTo all rely on to agree on positions.
QList<AviRecordingWriter::Chunk> AviRecordingWriter::Ordered() const
{
    QList<Chunk> chunks = m_chunks;
    std::stable_sort(chunks.begin(), chunks.end(),
                     [](const Chunk& a, const Chunk& b) { return a.timeUs < b.timeUs; });
    return chunks;
}

// Walks the same ordering WriteTo uses, adding an 8-byte header plus padded data per chunk: after
// a 5-byte first chunk the next starts at 4 + 8 + 6 = 18.
qint64 AviRecordingWriter::ChunkOffset(int chunkNumber) const
{
    qint64 offset = 4; // first chunk right after the 'movi' code
    for (const Chunk& c : Ordered()) {
        if (c.order == chunkNumber)
            return offset;
        offset += 8 + Padded(c.data.size());
    }
    // Reached for a chunkNumber that no Add call produced.
    return -1;
}

QByteArray AviRecordingWriter::Header(const QList<Chunk>& chunks, qint64 moviSize) const
{
    // The largest chunk per stream feeds the suggested buffer sizes, and audioBytes feeds the
    // average audio byte rate. Any id other than video or audio counts as telemetry here.
    std::uint32_t maxVideo = 0, maxAudio = 0, maxData = 0;
    qint64 audioBytes = 0;
    for (const Chunk& c : chunks) {
        const auto size = std::uint32_t(c.data.size());
        if (std::memcmp(c.id, "00dc", 4) == 0)
            maxVideo = std::max(maxVideo, size);
        else if (std::memcmp(c.id, "01wb", 4) == 0) {
            maxAudio = std::max(maxAudio, size);
            audioBytes += size;
        } else
            maxData = std::max(maxData, size);
    }
    const int fps = std::max(1, m_video.fps);
    const auto width = std::int16_t(m_video.width);
    const auto height = std::int16_t(m_video.height);

    QByteArray avih;
    // Microseconds per frame, truncated: 30 fps gives 33333.
    AppendLe32(avih, std::uint32_t(1000000 / fps));
    AppendLe32(avih, 0); // max bytes per second: unknown
    AppendLe32(avih, 0); // padding granularity
    AppendLe32(avih, kAvifHasIndex | kAvifIsInterleaved);
    AppendLe32(avih, std::uint32_t(m_videoFrames));
    AppendLe32(avih, 0); // initial frames
    AppendLe32(avih, 3); // streams
    // Suggested buffer for the whole file: the largest chunk of any stream.
    AppendLe32(avih, std::max({maxVideo, maxAudio, maxData}));
    AppendLe32(avih, std::uint32_t(m_video.width));
    AppendLe32(avih, std::uint32_t(m_video.height));
    for (int i = 0; i < 4; ++i)
        AppendLe32(avih, 0);

    QByteArray bitmapInfo; // BITMAPINFOHEADER
    AppendLe32(bitmapInfo, 40);
    AppendLe32(bitmapInfo, std::uint32_t(m_video.width));
    AppendLe32(bitmapInfo, std::uint32_t(m_video.height));
    AppendLe16(bitmapInfo, 1);  // planes
    AppendLe16(bitmapInfo, 24); // bit count
    AppendFourcc(bitmapInfo, "H264");
    // biSizeImage is the uncompressed 24-bit size, e.g. 1280*720*3 = 2764800.
    AppendLe32(bitmapInfo, std::uint32_t(m_video.width * m_video.height * 3));
    for (int i = 0; i < 4; ++i)
        AppendLe32(bitmapInfo, 0);

    const int rate = std::max(1, m_audio.sampleRate);
    // Audio duration from the frame count, used for the average byte rate below.
    const qint64 audioUs = qint64(m_audioFrames) * 1024 * 1000000 / rate;
    QByteArray waveFormat; // WAVEFORMATEX, AAC
    AppendLe16(waveFormat, 0x00FF);
    AppendLe16(waveFormat, std::uint16_t(m_audio.channels));
    AppendLe32(waveFormat, std::uint32_t(rate));
    // Average bytes per second. 100 frames of 300 bytes at 44100 Hz last 2321995 us, giving
    // 30000*1000000/2321995 = 12919. With no audio frames a fixed 16000 is written.
    AppendLe32(waveFormat, std::uint32_t(audioUs > 0 ? audioBytes * 1000000 / audioUs : 16000));
    AppendLe16(waveFormat, 1024); // block align: one frame per chunk
    AppendLe16(waveFormat, 16);
    // An AudioSpecificConfig set by the caller is used as given; otherwise one is built for AAC-LC
    // from rate and channels. Its length goes in cbSize ahead of the bytes.
    const QByteArray config = m_audio.audioSpecificConfig.isEmpty()
        ? AacLcConfig(m_audio.sampleRate, m_audio.channels) : m_audio.audioSpecificConfig;
    AppendLe16(waveFormat, std::uint16_t(config.size()));
    waveFormat += config;

    // The telemetry stream length is the latest telemetry time in ms, matching its 1/1000 scale;
    // it is 0 when there are no telemetry chunks.
    qint64 dataMs = 0;
    for (const Chunk& c : chunks)
        if (std::memcmp(c.id, "02sb", 4) == 0)
            dataMs = std::max(dataMs, c.timeUs / 1000);

    QByteArray hdrl;
    AppendChunk(hdrl, "avih", avih);
    // Video: scale 1 over rate fps, so each chunk is one frame.
    hdrl += StreamList({"vids", "H264", 1, std::uint32_t(fps), std::uint32_t(m_videoFrames), maxVideo, 0, width, height},
                       bitmapInfo);
    // Audio: scale 1024 over the sample rate, one AAC frame per chunk.
    hdrl += StreamList({"auds", nullptr, 1024, std::uint32_t(rate), std::uint32_t(m_audioFrames), maxAudio, 0, 0, 0},
                       waveFormat);
    // The telemetry stream ("02sb"), declared as a text stream timed in milliseconds, the
    // kind that demuxers expose or pass over quietly. Its format chunk must not be empty.
    hdrl += StreamList({"txts", nullptr, 1, 1000, std::uint32_t(dataMs), maxData, 0, 0, 0}, QByteArray(4, '\0'));

    QByteArray head;
    AppendFourcc(head, "RIFF");
    AppendLe32(head, 0); // patched below
    AppendFourcc(head, "AVI ");
    head += List("hdrl", hdrl);
    // JUNK fills the gap so that "LIST" lands at kMoviListOffset; 8 is the JUNK chunk header. hdrl
    // must fit before that offset for junk to be non-negative.
    const qint64 junk = kMoviListOffset - head.size() - 8;
    Q_ASSERT(junk >= 0);
    AppendChunk(head, "JUNK", QByteArray(junk, '\0'));
    AppendFourcc(head, "LIST");
    // moviSize counts the 'movi' code plus every chunk with its header and pad, as WriteTo
    // measures it.
    AppendLe32(head, std::uint32_t(moviSize));
    AppendFourcc(head, "movi");
    const qint64 indexSize = 16 * (chunks.size() + m_rawIndex.size());
    // Bytes up to the 'movi' code, the 'movi' list body, the 8-byte idx1 header and its 16-byte
    // entries. The RIFF size leaves out the 8-byte RIFF header itself.
    const qint64 total = kMoviCodeOffset + moviSize + 8 + indexSize;
    PutLe32(head, 4, std::uint32_t(total - 8));
    return head;
}

bool AviRecordingWriter::WriteTo(QIODevice& device) const
{
    // Sorted once, so the header sizes, chunk writes and index offsets all follow the same order.
    const QList<Chunk> chunks = Ordered();
    // Starts at 4 for the 'movi' code.
    qint64 moviSize = 4;
    for (const Chunk& c : chunks)
        moviSize += 8 + Padded(c.data.size());

    // The header goes out first, with size fields already computed from all chunks.
    if (device.write(Header(chunks, moviSize)) < 0)
        return false;
    QByteArray index;
    AppendFourcc(index, "idx1");
    AppendLe32(index, std::uint32_t(16 * (chunks.size() + m_rawIndex.size())));
    // idx1 offsets count from the 'movi' code, so the first chunk is at 4.
    qint64 offset = 4;
    for (const Chunk& c : chunks) {
        QByteArray head;
        head.append(c.id, 4);
        AppendLe32(head, std::uint32_t(c.data.size()));
        if (device.write(head) != 8 || device.write(c.data) != c.data.size())
            return false;
        // Odd-sized data gets one zero pad byte, matching Padded and the size precomputed in
        // moviSize.
        if ((c.data.size() & 1) && device.write("\0", 1) != 1)
            return false;
        index.append(c.id, 4);
        // The index stores the unpadded size and the flags given to Add: the key-frame flag for
        // video key frames, audio and telemetry.
        AppendLe32(index, c.flags);
        AppendLe32(index, std::uint32_t(offset));
        AppendLe32(index, std::uint32_t(c.data.size()));
        offset += 8 + Padded(c.data.size());
    }
    // Raw entries come after all regular ones, written exactly as given.
    for (const IndexEntry& e : m_rawIndex) {
        index.append(e.id, 4);
        AppendLe32(index, e.flags);
        AppendLe32(index, e.offset);
        AppendLe32(index, e.size);
    }
    // The index is written last, after all 'movi' data. The call succeeds only if the whole index
    // was written.
    return device.write(index) == index.size();
}

bool AviRecordingWriter::WriteFile(const QString& path) const
{
    // Both output forms hand the byte layout to WriteTo through a callback.
    return SaveFile(path, [this](QIODevice& device) { return WriteTo(device); });
}

QByteArray AviRecordingWriter::ToBytes() const
{
    return CollectBytes([this](QIODevice& device) { return WriteTo(device); });
}

} // namespace recordings
