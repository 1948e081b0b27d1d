#include "Mp4TelemetryReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

std::uint32_t Be32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// Truncation toward zero; a count that does not fit an int (or is not a number) cannot be a
// satellite count, and converting it would be undefined, so it saturates (NaN gives 0).
std::int32_t TruncateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return std::int32_t(v);
}

// The record follows a 2-byte prefix at the start of its chunk.
constexpr std::int64_t kRecordOffsetInChunk = 2;
// The boxes up to the chunk offset table are read ahead in blocks of this size.
constexpr std::int64_t kBoxBlockSize = 64 * 1024;

} // namespace

HRESULT CMp4TelemetryReader::Read(const QString& path, bool extraTrakBox, std::stop_token stop, const Sketch& sketch)
{
    return ReadCardFile(path, std::move(stop),
                        [&](DeviceRequests& requests) { return Walk(requests, extraTrakBox, sketch); });
}

HRESULT CMp4TelemetryReader::ReadFrom(QIODevice& device, bool extraTrakBox, std::stop_token stop, const Sketch& sketch,
                                      const StorageTiming& timing)
{
    return ReadDevice(device, std::move(stop), timing,
                      [&](DeviceRequests& requests) { return Walk(requests, extraTrakBox, sketch); });
}

HRESULT CMp4TelemetryReader::Walk(DeviceRequests& requests, bool extraTrakBox, const Sketch& sketch)
{
    // The box walk: every read is of 4 bytes, and a short one fails the whole read. Box sizes
    // are added to their box's start unchanged; only the types named here are compared. The
    // boxes walked lie close together at the front of the file: they are read in blocks.
    const std::int64_t fileSize = requests.DeviceSize();
    TableReader boxes(requests, fileSize, kBoxBlockSize);
    bool ok = true;
    auto word = [&](std::int64_t pos) -> std::uint32_t {
        unsigned char b[4] = {};
        if (ok && boxes.ReadAt(pos, b, 4) != 4)
            ok = false;
        return Be32(b);
    };
    auto is = [&](std::int64_t pos, const char* code) {
        unsigned char b[4] = {};
        if (ok && boxes.ReadAt(pos, b, 4) != 4)
            ok = false;
        return ok && std::memcmp(b, code, 4) == 0;
    };
    // A box ends where its size says, but never past its parent's end: a damaged size makes
    // neither the box nor a table in it reach into what follows.
    struct Box {
        std::int64_t start;
        std::int64_t end;
    };
    auto boxAt = [&](std::int64_t start, const Box& parent) {
        return Box {start, std::min(start + word(start), parent.end)};
    };
    // The child of parent after `skipped` children, which are skipped by their sizes.
    auto child = [&](const Box& parent, int skipped) {
        std::int64_t at = parent.start + 8;
        for (int i = 0; i < skipped && ok; ++i)
            at += word(at);
        return boxAt(at, parent);
    };

    const std::int64_t ftypSize = word(0);
    if (!is(4, "ftyp") || !is(8, "avc1"))
        return E_FAIL;
    const Box moov = boxAt(ftypSize + word(ftypSize), Box {0, fileSize});
    if (!is(moov.start + 4, "moov"))
        return E_FAIL;
    const Box track = child(moov, 4);                     // mvhd and three more
    const Box media = child(track, extraTrakBox ? 2 : 1); // tkhd [+ one]
    const Box mediaInfo = child(media, 2);                // mdhd, hdlr
    const Box sampleTable = child(mediaInfo, 2);          // media header, dinf
    const Box stco = child(sampleTable, 4);               // stsd, stts, stsc, stsz
    if (!is(stco.start + 4, "stco"))
        return E_FAIL;
    word(stco.start + 8); // version and flags
    const std::uint32_t count = word(stco.start + 12);
    if (!ok)
        return E_FAIL;

    // The chunk walk. The table holds as many entries as its box, bounded as above, has room
    // for, whatever count it gives: the bytes after it are no offsets at all. A chunk whose
    // record is cut short is skipped, and so is one whose record overlaps a record kept before
    // (a recorder's chunks never share bytes). The table is read whole, the records in file
    // order, then taken in the table's order.
    const std::int64_t table = stco.start + 16;
    const std::int64_t entries = std::clamp<std::int64_t>((stco.end - table) / 4, 0, count);
    TableReader offsets(requests, table + 4 * entries);
    std::vector<ListedRecord> listed;
    for (std::int64_t i = 0; i < entries; ++i) {
        unsigned char entry[4];
        if (offsets.ReadAt(table + 4 * i, entry, 4) != 4)
            break;
        listed.push_back({std::int64_t(Be32(entry)) + kRecordOffsetInChunk, std::int64_t(sizeof(Mp4TelemetryRecord)), false});
    }
    ReadRecordsInSteps(requests, listed, *this, sketch);
    return S_OK;
}

void CMp4TelemetryReader::Build(const std::vector<ListedRecord>& listed, const std::vector<bool>& taken,
                                const RecordReader& records)
{
    ReadRanges kept;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::int64_t at = listed[i].start;
        Mp4TelemetryRecord record{};
        if (!taken[i] || !kept.IsFree(at, sizeof record)
            || records.ReadAt(at, &record, sizeof record) != std::int64_t(sizeof record))
            continue;
        kept.Take(at, sizeof record);
        AddRecord(record);
    }
}

void CMp4TelemetryReader::AddRecord(const Mp4TelemetryRecord& record)
{
    auto block = std::make_unique<Mp4GSensorBlock>();
    std::memcpy(block->data(), record.gsensor, sizeof record.gsensor);
    AddGSensorRecord(block->data(), int(sizeof record.gsensor));
    m_gsensorRecords.push_back(std::move(block));

    if (record.gpsKind == MP4_NUMERIC_GPS_KIND) {
        m_numericGps = 1;
        auto sample = std::make_unique<GpsSample>();
        sample->latitude = record.latitude;
        sample->longitude = record.longitude;
        sample->valid = record.status == 'A' ? 1 : 0;
        sample->speed = double(record.speed);
        sample->course = double(record.course);
        sample->hdop = record.hdop;
        sample->satellitesUsed = sample->valid ? TruncateToInt(record.satellites) : 0;
        sample->latHemisphere = record.latHemisphere;
        sample->lonHemisphere = record.lonHemisphere;
        sample->speedUnit = record.numericSpeedUnit;
        m_numericGpsSamples.push_back(std::move(sample));
    } else {
        m_numericGps = 0;
        auto text = std::make_unique<Mp4NmeaTextBuffer>();
        (*text)[0] = record.nmeaSpeedUnit;
        std::memcpy(text->data() + 1, record.nmea, sizeof record.nmea);
        FeedNmeaText(text->data() + 1, unsigned(sizeof record.nmea));
        m_nmeaTexts.push_back(std::move(text));
    }
}

bool CMp4TelemetryReader::AddGSensorRecord(const std::int32_t* block, int /*size*/)
{
    AppendGSensorSample(block[0], block[1], block[2]);
    return true;
}

void CMp4TelemetryReader::ClearRecords()
{
    m_gsensorRecords.clear();
    m_nmeaTexts.clear();
    m_numericGpsSamples.clear();
}
