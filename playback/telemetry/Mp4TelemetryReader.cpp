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

HRESULT CMp4TelemetryReader::ReadFrom(QIODevice& device, bool extraTrakBox, std::stop_token stop, const Sketch& sketch)
{
    return ReadDevice(device, std::move(stop),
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
    auto skipChildren = [&](std::int64_t child, int count) {
        for (int i = 0; i < count && ok; ++i)
            child += word(child);
        return child;
    };

    const std::int64_t ftypSize = word(0);
    if (!is(4, "ftyp") || !is(8, "avc1"))
        return E_FAIL;
    const std::int64_t moov = ftypSize + word(ftypSize);
    word(moov);
    if (!is(moov + 4, "moov"))
        return E_FAIL;
    const std::int64_t track = skipChildren(moov + 8, 4);                   // mvhd and three more
    const std::int64_t media = skipChildren(track + 8, extraTrakBox ? 2 : 1); // tkhd [+ one]
    const std::int64_t mediaInfo = skipChildren(media + 8, 2);              // mdhd, hdlr
    const std::int64_t sampleTable = skipChildren(mediaInfo + 8, 2);        // media header, dinf
    const std::int64_t stco = skipChildren(sampleTable + 8, 4);             // stsd, stts, stsc, stsz
    word(stco);
    if (!is(stco + 4, "stco"))
        return E_FAIL;
    word(stco + 8); // version and flags
    const std::uint32_t count = word(stco + 12);
    if (!ok)
        return E_FAIL;

    // The chunk walk. A table that runs past the end of the file ends it (its entries would be
    // no offsets at all); a chunk whose record is cut short is skipped, and so is one whose
    // record overlaps a record kept before (a recorder's chunks never share bytes). The table
    // is read whole, the records in file order, then taken in the table's order.
    const std::int64_t table = stco + 16;
    TableReader offsets(requests, std::min(fileSize, table + 4 * std::int64_t(count)));
    std::vector<ListedRecord> listed;
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char entry[4];
        if (offsets.ReadAt(table + 4 * std::int64_t(i), entry, 4) != 4)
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
