/*
 * Builds an MP4 with video, audio and telemetry tracks from samples queued by the Add methods.
 * WriteTo lays out ftyp, an empty free box, moov and one mdat. Samples go into mdat sorted by
 * time, while each track's tables list its samples in call order with absolute file offsets.
 * Because moov comes before mdat, Moov is built twice: once with zero offsets to learn its size,
 * then with the real offsets. Each sample is its own chunk, so stco has one entry per sample and
 * stsc a single rule.
 */
#include "Mp4RecordingWriter.h"

#include "ByteWriter.h"
#include "RecordingOutput.h"


#include <algorithm>
#include <numeric>

namespace recordings {
namespace {

// Movie-level durations (mvhd, tkhd, elst) are in milliseconds.
constexpr quint32 kMovieTimescale = 1000;
constexpr quint32 kTelemetryTimescale = 1000;
constexpr quint32 kDefaultTelemetryDuration = 100; // ms, the recorder's record interval

// The 32-bit size counts the 8-byte header as well as the payload.
QByteArray Box(const char* type, const QByteArray& payload)
{
    QByteArray out;
    AppendBe32(out, quint32(payload.size() + 8));
    AppendFourcc(out, type);
    return out + payload;
}

// Writes version 0 and keeps only the low 24 bits of flags.
QByteArray FullBox(const char* type, quint32 flags, const QByteArray& payload)
{
    QByteArray body;
    AppendBe32(body, flags & 0x00FFFFFF); // version 0
    return Box(type, body + payload);
}

// Identity transform in 16.16 and 2.30 fixed point.
void AppendMatrix(QByteArray& out)
{
    const quint32 m[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
    for (quint32 v : m)
        AppendBe32(out, v);
}

// Inputs for one Track call. durations, sizes and offsets hold one entry per sample in call order;
// durations are in the track's own timescale.
struct TrackSpec {
    quint32 id;
    const char* handler;
    const char* handlerName;
    quint32 timescale;
    QList<quint32> durations;
    QList<quint32> sizes;
    QList<quint32> offsets;
    QList<quint32> syncSamples; // 1-based; written as stss unless empty
    bool writeSync;
    QByteArray sampleEntry;
    QByteArray mediaHeader;
    bool editList;
    quint16 volume;
    quint32 width, height;
};

QByteArray Track(const TrackSpec& t)
{
    const quint64 mediaDuration = std::accumulate(t.durations.begin(), t.durations.end(), quint64(0));
    // Media duration converted to ms for tkhd and elst: 90 video frames at 30 fps, with timescale
    // 30000 and 1000 per frame, sum to 90000 and give 3000 ms.
    const auto movieDuration = quint32(mediaDuration * kMovieTimescale / std::max<quint32>(1, t.timescale));

    QByteArray tkhd;
    AppendBe32(tkhd, 0); // creation
    AppendBe32(tkhd, 0); // modification
    AppendBe32(tkhd, t.id);
    AppendBe32(tkhd, 0);
    AppendBe32(tkhd, movieDuration);
    AppendBe32(tkhd, 0);
    AppendBe32(tkhd, 0);
    AppendBe16(tkhd, 0); // layer
    AppendBe16(tkhd, 0); // alternate group
    AppendBe16(tkhd, t.volume);
    AppendBe16(tkhd, 0);
    AppendMatrix(tkhd);
    // Width and height as 16.16 fixed point; zero for non-visual tracks.
    AppendBe32(tkhd, t.width << 16);
    AppendBe32(tkhd, t.height << 16);
    QByteArray trak = FullBox("tkhd", 3, tkhd); // enabled, in movie

    // A single edit mapping the whole media from time 0 at normal rate. Moov asks for it only on
    // the telemetry track, through m_extraTrakBox.
    if (t.editList) {
        QByteArray elst;
        AppendBe32(elst, 1);
        AppendBe32(elst, movieDuration);
        AppendBe32(elst, 0);          // media time
        AppendBe32(elst, 0x00010000); // rate 1.0
        trak += Box("edts", FullBox("elst", 0, elst));
    }

    QByteArray mdhd;
    AppendBe32(mdhd, 0);
    AppendBe32(mdhd, 0);
    AppendBe32(mdhd, t.timescale);
    AppendBe32(mdhd, quint32(mediaDuration));
    AppendBe16(mdhd, 0x55C4); // "und"
    AppendBe16(mdhd, 0);
    QByteArray hdlr;
    AppendBe32(hdlr, 0);
    AppendFourcc(hdlr, t.handler);
    // pre_defined plus three reserved words, then the null-terminated handler name.
    hdlr += QByteArray(12, '\0');
    hdlr += QByteArray(t.handlerName) + '\0';

    QByteArray dref;
    AppendBe32(dref, 1);
    dref += FullBox("url ", 1, QByteArray()); // media in this file

    QByteArray stsd;
    AppendBe32(stsd, 1);
    stsd += t.sampleEntry;
    QByteArray stts;
    // stts is run-length coded, so consecutive equal durations merge: 100, 100, 100, 40 becomes
    // (3, 100), (1, 40).
    QList<std::pair<quint32, quint32>> runs;
    for (quint32 d : t.durations) {
        if (!runs.isEmpty() && runs.back().second == d)
            ++runs.back().first;
        else
            runs.append({1, d});
    }
    AppendBe32(stts, quint32(runs.size()));
    for (const auto& [count, delta] : runs) {
        AppendBe32(stts, count);
        AppendBe32(stts, delta);
    }
    QByteArray stsc;
    // One stsc rule (from chunk 1, one sample each) covers every chunk; an empty track gets none.
    AppendBe32(stsc, t.sizes.isEmpty() ? 0 : 1);
    if (!t.sizes.isEmpty()) {
        AppendBe32(stsc, 1); // first chunk
        AppendBe32(stsc, 1); // samples per chunk
        AppendBe32(stsc, 1); // description index
    }
    QByteArray stsz;
    // A sample size of 0 means the sizes are listed per sample.
    AppendBe32(stsz, 0);
    AppendBe32(stsz, quint32(t.sizes.size()));
    for (quint32 s : t.sizes)
        AppendBe32(stsz, s);
    QByteArray stco;
    AppendBe32(stco, quint32(t.offsets.size()));
    for (quint32 o : t.offsets)
        AppendBe32(stco, o);

    QByteArray stbl = FullBox("stsd", 0, stsd) + FullBox("stts", 0, stts);
    // Only the video track writes stss. With stss present, samples it does not list are not sync
    // samples; without it, every sample counts as a sync sample.
    if (t.writeSync) {
        QByteArray stss;
        AppendBe32(stss, quint32(t.syncSamples.size()));
        for (quint32 s : t.syncSamples)
            AppendBe32(stss, s);
        stbl += FullBox("stss", 0, stss);
    }
    stbl += FullBox("stsc", 0, stsc) + FullBox("stsz", 0, stsz) + FullBox("stco", 0, stco);

    const QByteArray minf = t.mediaHeader + Box("dinf", FullBox("dref", 0, dref)) + Box("stbl", stbl);
    const QByteArray mdia = FullBox("mdhd", 0, mdhd) + FullBox("hdlr", 0, hdlr) + Box("minf", minf);
    return Box("trak", trak + Box("mdia", mdia));
}

QByteArray SampleEntryHead()
{
    QByteArray e(6, '\0'); // reserved
    AppendBe16(e, 1);      // data reference index
    return e;
}

QByteArray Descriptor(quint8 tag, const QByteArray& body)
{
    QByteArray d;
    d.append(char(tag));
    d.append(char(body.size())); // every descriptor here is shorter than 128 bytes
    return d + body;
}

// ES_Descriptor holding a DecoderConfig (tag 0x04) with the AudioSpecificConfig (0x05), followed
// by an SLConfig (0x06). maxFrame fills the 24-bit buffer size.
QByteArray Esds(const AudioFormat& audio, quint32 maxFrame)
{
    QByteArray config;
    config.append(char(0x40)); // MPEG-4 audio
    config.append(char(0x15)); // audio stream
    config.append(char((maxFrame >> 16) & 0xFF));
    AppendBe16(config, quint16(maxFrame & 0xFFFF));
    AppendBe32(config, 0); // max bitrate
    AppendBe32(config, 0); // average bitrate
    const QByteArray asc = audio.audioSpecificConfig.isEmpty() ? AacLcConfig(audio.sampleRate, audio.channels)
                                                               : audio.audioSpecificConfig;
    config += Descriptor(0x05, asc);
    QByteArray es;
    AppendBe16(es, 2); // ES id
    es.append('\0');   // flags
    es += Descriptor(0x04, config);
    es += Descriptor(0x06, QByteArray(1, '\x02'));
    return FullBox("esds", 0, Descriptor(0x03, es));
}

// Annex B access unit -> 4-byte length-prefixed NAL units, without the parameter sets and
// delimiters that avcC carries instead.
QByteArray ToLengthPrefixed(const QByteArray& accessUnit, QByteArray* sps, QByteArray* pps)
{
    QByteArray out;
    for (const QByteArray& nal : SplitNalUnits(accessUnit)) {
        const int type = nal.isEmpty() ? 0 : (nal[0] & 0x1F);
        // The first SPS and PPS seen across all frames are kept for avcC. Later ones are still
        // removed from the samples but not stored.
        if (type == 7 && sps->isEmpty())
            *sps = nal;
        if (type == 8 && pps->isEmpty())
            *pps = nal;
        // Empty units are skipped, so no zero-length NAL is written.
        if (type == 7 || type == 8 || type == 9 || nal.isEmpty())
            continue;
        AppendBe32(out, quint32(nal.size()));
        out += nal;
    }
    return out;
}

} // namespace

void Mp4RecordingWriter::AddVideoFrame(const QByteArray& accessUnit, bool keyFrame)
{
    // Track 0. timeUs only orders samples in mdat; the stts duration of every video frame is fixed
    // in Moov.
    const qint64 t = qint64(m_videoFrames++) * 1000000 / std::max(1, m_video.fps);
    m_samples.append({0, ToLengthPrefixed(accessUnit, &m_sps, &m_pps), t, keyFrame});
}

void Mp4RecordingWriter::AddAudioFrame(const QByteArray& rawAacFrame)
{
    const qint64 t = qint64(m_audioFrames++) * 1024 * 1000000 / std::max(1, m_audio.sampleRate);
    m_samples.append({1, rawAacFrame, t, true});
}

void Mp4RecordingWriter::AddTelemetryRecord(qint64 timeMs, const QByteArray& record)
{
    QByteArray chunk;
    // Each telemetry sample carries a 2-byte big-endian length before the record, so a 552-byte
    // record becomes a 554-byte sample.
    AppendBe16(chunk, quint16(record.size()));
    m_samples.append({2, chunk + record, timeMs * 1000, true});
}

// Gathers per-track tables from m_samples in call order, then builds the sample entries and track
// boxes. offsets must hold one entry per sample of each track.
QByteArray Mp4RecordingWriter::Moov(const QList<quint32> offsets[3]) const
{
    TrackSpec tracks[3];
    const int fps = std::max(1, m_video.fps);
    // The video timescale is fps*1000 and each frame lasts 1000, so one frame is 1/fps s.
    tracks[0] = {1, "vide", "VideoHandler", quint32(fps) * 1000, {}, {}, offsets[0], {}, true, {}, {}, false, 0,
                 quint32(m_video.width), quint32(m_video.height)};
    // The audio timescale is the sample rate and each frame lasts 1024 samples; volume 0x0100 is
    // 1.0.
    tracks[1] = {2, "soun", "SoundHandler", quint32(std::max(1, m_audio.sampleRate)), {}, {}, offsets[1], {}, false,
                 {}, {}, false, 0x0100, 0, 0};
    tracks[2] = {3, "meta", "GpsHandler", kTelemetryTimescale, {}, {}, offsets[2], {}, false, {}, {},
                 m_extraTrakBox, 0, 0, 0};
    quint32 maxAudio = 0;
    QList<qint64> telemetryTimes;
    for (const Sample& s : m_samples) {
        TrackSpec& t = tracks[s.track];
        t.sizes.append(quint32(s.data.size()));
        if (s.track == 0) {
            t.durations.append(1000);
            if (s.keyFrame)
                t.syncSamples.append(quint32(t.sizes.size()));
        } else if (s.track == 1) {
            t.durations.append(1024);
            maxAudio = std::max(maxAudio, quint32(s.data.size()));
        } else {
            telemetryTimes.append(s.timeUs / 1000);
        }
    }
    // Each telemetry sample lasts until the next one's time. The last one, or one not followed by
    // a later time, gets 100 ms, so times 0, 100, 250 give 100, 150, 100.
    for (qsizetype i = 0; i < telemetryTimes.size(); ++i) {
        const qint64 next = i + 1 < telemetryTimes.size() ? telemetryTimes[i + 1] : -1;
        const qint64 delta = next > telemetryTimes[i] ? next - telemetryTimes[i] : kDefaultTelemetryDuration;
        tracks[2].durations.append(quint32(delta));
    }

    QByteArray avcC;
    avcC.append('\x01');
    // Profile, compatibility and level come from bytes 1 to 3 of the SPS; a fixed triple is used
    // when no SPS of at least four bytes was seen.
    avcC.append(m_sps.size() > 3 ? m_sps.mid(1, 3) : QByteArray("\x42\x00\x1e", 3));
    avcC.append('\xFF'); // 4-byte NAL lengths
    // The low bits hold the SPS count, 0 or 1; the upper bits are reserved ones.
    avcC.append(char(0xE0 | (m_sps.isEmpty() ? 0 : 1)));
    if (!m_sps.isEmpty()) {
        AppendBe16(avcC, quint16(m_sps.size()));
        avcC += m_sps;
    }
    avcC.append(char(m_pps.isEmpty() ? 0 : 1));
    if (!m_pps.isEmpty()) {
        AppendBe16(avcC, quint16(m_pps.size()));
        avcC += m_pps;
    }
    QByteArray avc1 = SampleEntryHead();
    avc1 += QByteArray(16, '\0'); // pre-defined and reserved
    AppendBe16(avc1, quint16(m_video.width));
    AppendBe16(avc1, quint16(m_video.height));
    AppendBe32(avc1, 0x00480000); // 72 dpi
    AppendBe32(avc1, 0x00480000);
    AppendBe32(avc1, 0);
    AppendBe16(avc1, 1); // frames per sample
    avc1 += QByteArray(32, '\0'); // compressor name
    // Depth 24, then pre_defined -1.
    AppendBe16(avc1, 0x0018);
    AppendBe16(avc1, 0xFFFF);
    avc1 += Box("avcC", avcC);
    tracks[0].sampleEntry = Box("avc1", avc1);
    tracks[0].mediaHeader = FullBox("vmhd", 1, QByteArray(8, '\0'));

    QByteArray mp4a = SampleEntryHead();
    mp4a += QByteArray(8, '\0');
    AppendBe16(mp4a, quint16(m_audio.channels));
    AppendBe16(mp4a, 16);
    AppendBe32(mp4a, 0);
    // Sample rate in 16.16 form, capped at 65535 so it fits the integer part.
    AppendBe32(mp4a, quint32(std::min(m_audio.sampleRate, 65535)) << 16);
    mp4a += Esds(m_audio, maxAudio);
    tracks[1].sampleEntry = Box("mp4a", mp4a);
    tracks[1].mediaHeader = FullBox("smhd", 0, QByteArray(4, '\0'));

    // The telemetry sample entry has no fields after the common head.
    tracks[2].sampleEntry = Box("gps ", SampleEntryHead());
    tracks[2].mediaHeader = FullBox("nmhd", 0, QByteArray());

    // The movie duration is the longest track in ms.
    quint64 longest = 0;
    for (const TrackSpec& t : tracks) {
        const quint64 d = std::accumulate(t.durations.begin(), t.durations.end(), quint64(0));
        longest = std::max(longest, d * kMovieTimescale / std::max<quint32>(1, t.timescale));
    }
    QByteArray mvhd;
    AppendBe32(mvhd, 0);
    AppendBe32(mvhd, 0);
    AppendBe32(mvhd, kMovieTimescale);
    AppendBe32(mvhd, quint32(longest));
    AppendBe32(mvhd, 0x00010000); // rate
    AppendBe16(mvhd, 0x0100);     // volume
    mvhd += QByteArray(10, '\0');
    AppendMatrix(mvhd);
    mvhd += QByteArray(24, '\0');
    // Track ids 1 to 3 are in use, so the next one is 4.
    AppendBe32(mvhd, 4); // next track id

    // An empty udta box sits between the audio and telemetry tracks.
    return Box("moov", FullBox("mvhd", 0, mvhd) + Track(tracks[0]) + Track(tracks[1]) + Box("udta", QByteArray())
                           + Track(tracks[2]));
}

bool Mp4RecordingWriter::WriteTo(QIODevice& device) const
{
    QByteArray ftyp;
    // The brand is cut or padded with blanks to exactly four bytes, followed by minor version 0
    // and the compatible brands.
    ftyp += m_majorBrand.leftJustified(4, ' ', true);
    AppendBe32(ftyp, 0);
    ftyp += QByteArray("avc1isommp41", 12);
    const QByteArray head = Box("ftyp", ftyp) + Box("free", QByteArray());

    // Media data in time order; each track's chunk table in the order of the calls.
    QList<int> placement(m_samples.size());
    // placement holds sample indices sorted by time, ties in call order; it decides the mdat order
    // only.
    std::iota(placement.begin(), placement.end(), 0);
    std::stable_sort(placement.begin(), placement.end(),
                     [this](int a, int b) { return m_samples[a].timeUs < m_samples[b].timeUs; });
    // One zero placeholder per sample of each track, so Moov can be sized before the offsets are
    // known.
    QList<quint32> offsets[3];
    for (const Sample& s : m_samples)
        offsets[s.track].append(0);
    const qint64 moovSize = Moov(offsets).size(); // offsets do not change the size
    QList<qint64> position(m_samples.size());
    // The first sample starts after ftyp, free, moov and the 8-byte mdat header.
    qint64 at = head.size() + moovSize + 8;
    for (int i : placement) {
        position[i] = at;
        at += m_samples[i].data.size();
    }
    QList<int> next(3, 0);
    // Offsets are handed out per track in call order, matching the order Moov lists sizes in, even
    // though mdat is in time order.
    for (qsizetype i = 0; i < m_samples.size(); ++i) {
        const int track = m_samples[i].track;
        offsets[track][next[track]++] = quint32(position[i]);
    }

    QByteArray mdatHead;
    // The mdat size is its 8-byte header plus all sample bytes.
    AppendBe32(mdatHead, quint32(at - head.size() - moovSize));
    AppendFourcc(mdatHead, "mdat");
    // Moov is rebuilt with the real offsets. Its size still equals moovSize because each offset is
    // a fixed 32-bit field.
    if (device.write(head + Moov(offsets) + mdatHead) < 0)
        return false;
    for (int i : placement)
        if (device.write(m_samples[i].data) != m_samples[i].data.size())
            return false;
    return true;
}

bool Mp4RecordingWriter::WriteFile(const QString& path) const
{
    // Both output forms hand the byte layout to WriteTo through a callback.
    return SaveFile(path, [this](QIODevice& device) { return WriteTo(device); });
}

QByteArray Mp4RecordingWriter::ToBytes() const
{
    return CollectBytes([this](QIODevice& device) { return WriteTo(device); });
}

} // namespace recordings
