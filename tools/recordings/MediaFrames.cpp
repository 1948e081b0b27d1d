/*
 * Splits stock encoder output into the units the writers store. SplitNalUnits cuts an Annex B
 * buffer at 3-byte start codes. SplitH264AnnexB regroups those NAL units into pictures, each unit
 * with a fresh 4-byte start code. SplitAdts strips ADTS headers and checks that every frame shares
 * the first one's profile, rate and channels. AacLcConfig and SplitAdts both pack a two-byte
 * AudioSpecificConfig using the same rate table.
 */
#include "MediaFrames.h"

#include <array>

namespace recordings {
namespace {

// The position in this array is the sampling-frequency index written into ADTS headers and
// configs.
constexpr std::array<int, 13> kAacRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                           22050, 16000, 12000, 11025, 8000, 7350};

// The low five bits of the first byte are nal_unit_type; -1 for an empty unit.
int NalType(const QByteArray& nal) { return nal.isEmpty() ? -1 : (nal[0] & 0x1F); }

// Types 1 to 5 are coded slices, 5 being an IDR slice.
bool IsSlice(int type) { return type >= 1 && type <= 5; }

// first_mb_in_slice is the first ue(v) of the slice header; it is 0 (a new picture) exactly
// when the first bit after the NAL header is 1.
bool StartsPicture(const QByteArray& nal) { return nal.size() > 1 && (nal[1] & 0x80) != 0; }

} // namespace

// Scans for 00 00 01. Zeros just before a start code are trimmed from the previous unit, which
// removes the extra zero of a 4-byte code. Bytes before the first start code are dropped, and a
// buffer with no start code yields an empty list.
QList<QByteArray> SplitNalUnits(const QByteArray& annexB)
{
    QList<QByteArray> nals;
    const qsizetype n = annexB.size();
    qsizetype start = -1;
    qsizetype i = 0;
    while (i + 2 < n) {
        if (annexB[i] == 0 && annexB[i + 1] == 0 && annexB[i + 2] == 1) {
            if (start >= 0) {
                qsizetype end = i;
                while (end > start && annexB[end - 1] == 0) // trailing zero of a 4-byte start code
                    --end;
                nals.append(annexB.mid(start, end - start));
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    // The last unit runs to the end of the buffer, and its trailing zeros are kept.
    if (start >= 0 && start < n)
        nals.append(annexB.mid(start));
    return nals;
}

QList<H264AccessUnit> SplitH264AnnexB(const QByteArray& stream)
{
    static const QByteArray kStartCode("\0\0\0\1", 4);
    QList<H264AccessUnit> units;
    H264AccessUnit current;
    bool hasSlice = false;
    for (const QByteArray& nal : SplitNalUnits(stream)) {
        const int type = NalType(nal);
        // A new unit opens on an access unit delimiter (9), on SEI/SPS/PPS (6, 7, 8) once the
        // current unit has a slice, or on a new-picture slice after a slice. For example, SPS,
        // PPS, IDR, slice, then a slice with first_mb 0 gives two units: [SPS PPS IDR slice] and
        // [slice].
        const bool opensUnit = type == 9 || ((type == 6 || type == 7 || type == 8) && hasSlice)
            || (IsSlice(type) && hasSlice && StartsPicture(nal));
        // The emptiness check keeps a leading delimiter from emitting an empty unit.
        if (opensUnit && !current.data.isEmpty()) {
            units.append(current);
            current = H264AccessUnit();
            hasSlice = false;
        }
        // Each NAL unit gets a 4-byte start code, whatever start code it had.
        current.data += kStartCode;
        current.data += nal;
        if (IsSlice(type))
            hasSlice = true;
        if (type == 5)
            current.keyFrame = true;
    }
    if (!current.data.isEmpty())
        units.append(current);
    return units;
}

QByteArray AacLcConfig(int sampleRate, int channels)
{
    int index = 4; // 44100 when the rate is not in the table
    for (int i = 0; i < int(kAacRates.size()); ++i)
        if (kAacRates[i] == sampleRate)
            index = i;
    const int objectType = 2; // AAC-LC
    // Two bytes: 5 bits object type, 4 bits rate index, 4 bits channel configuration, 3 zero bits.
    // For 44100 Hz stereo that is (2<<11)|(4<<7)|(2<<3) = 0x1210.
    const unsigned v = (objectType << 11) | (index << 7) | ((channels & 0xF) << 3);
    QByteArray config;
    config.append(char(v >> 8));
    config.append(char(v & 0xFF));
    return config;
}

// Walks frame by frame using each header's frame length; the first header sets the format and
// later ones must match it. frames is cleared first, so after a failure it holds the frames read
// so far.
bool SplitAdts(const QByteArray& adts, AacStream* out)
{
    out->frames.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(adts.constData());
    const qsizetype n = adts.size();
    qsizetype pos = 0;
    int firstKey = -1;
    while (pos + 7 <= n) {
        if (p[pos] != 0xFF || (p[pos + 1] & 0xF0) != 0xF0)
            return false;
        // protection_absent 0 means a 2-byte CRC follows, making the header 9 bytes instead of 7.
        const bool hasCrc = (p[pos + 1] & 0x01) == 0;
        const int profile = (p[pos + 2] >> 6) & 0x3;
        const int rateIndex = (p[pos + 2] >> 2) & 0xF;
        const int channels = ((p[pos + 2] & 0x1) << 2) | ((p[pos + 3] >> 6) & 0x3);
        // aac_frame_length spans three bytes and includes the header itself.
        const qsizetype length = ((p[pos + 3] & 0x3) << 11) | (p[pos + 4] << 3) | (p[pos + 5] >> 5);
        const qsizetype header = hasCrc ? 9 : 7;
        // Rejects a reserved rate index, a length shorter than its header (which would also keep
        // pos from advancing), or a frame running past the data.
        if (rateIndex >= int(kAacRates.size()) || length < header || pos + length > n)
            return false;
        const int key = (profile << 8) | (rateIndex << 4) | channels;
        if (firstKey < 0) {
            firstKey = key;
            out->format.sampleRate = kAacRates[rateIndex];
            out->format.channels = channels;
            // ADTS stores the object type minus 1 as profile, hence profile + 1.
            const unsigned v = ((profile + 1) << 11) | (rateIndex << 7) | (channels << 3);
            out->format.audioSpecificConfig = QByteArray();
            out->format.audioSpecificConfig.append(char(v >> 8));
            out->format.audioSpecificConfig.append(char(v & 0xFF));
        } else if (key != firstKey) {
            return false;
        }
        out->frames.append(adts.mid(pos + header, length - header));
        pos += length;
    }
    // True only when the frames end exactly at the data's end and there was at least one; trailing
    // bytes shorter than a header make it fail.
    return pos == n && !out->frames.isEmpty();
}

} // namespace recordings
