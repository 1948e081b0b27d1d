#include "AviTelemetryReader.h"

#include <algorithm>
#include <cstring>

namespace {

// Chunk data sizes above this are GPS records, the others G-sensor records.
constexpr std::uint32_t kLargestGSensorChunk = 32;
// The index follows the 'movi' list: its size field, the 'movi' code, the list's L bytes
// from that code, then "idx1" and the index size.
constexpr std::int64_t kMoviCodeOffset = AVI_MOVI_SIZE_OFFSET + 4;
constexpr std::int64_t kIndexEntriesOffset = AVI_MOVI_SIZE_OFFSET + 12;
// A chunk's data lies 8 bytes after its id, which the index locates from the 'movi' code.
constexpr std::int64_t kChunkDataOffset = kMoviCodeOffset + 8;

std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

HRESULT CAviTelemetryReader::Read(const QString& path, std::stop_token stop, const Sketch& sketch)
{
    return ReadCardFile(path, std::move(stop), [&](DeviceRequests& requests) { return Walk(requests, sketch); });
}

HRESULT CAviTelemetryReader::ReadFrom(QIODevice& device, std::stop_token stop, const Sketch& sketch,
                                      const StorageTiming& timing)
{
    return ReadDevice(device, std::move(stop), timing, [&](DeviceRequests& requests) { return Walk(requests, sketch); });
}

HRESULT CAviTelemetryReader::Walk(DeviceRequests& requests, const Sketch& sketch)
{
    unsigned char head[12];
    if (requests.ReadAt(0, head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "AVI ", 4) != 0)
        return E_FAIL;
    const std::int64_t riffEnd = std::int64_t(Le32(head + 4)) + 8;
    const std::int64_t fileSize = requests.DeviceSize();

    // A file too short to hold the list size has no index to walk: no telemetry.
    unsigned char moviSize[4];
    if (requests.ReadAt(AVI_MOVI_SIZE_OFFSET, moviSize, 4) != 4)
        return S_OK;
    const std::int64_t indexStart = kIndexEntriesOffset + Le32(moviSize);

    // The walk over the index names the records; they are read in file order in few requests,
    // then taken in the index's order.
    std::vector<ListedRecord> listed;
    // An entry starting at or before the RIFF end is read whole: the index is read up to there.
    TableReader index(requests, std::min(fileSize, riffEnd + 16));
    std::int64_t consumed = 0;
    for (;;) {
        const std::int64_t entry = indexStart + consumed;
        unsigned char id[4];
        std::int64_t last = index.ReadAt(entry, id, 4);
        consumed += last;
        if (last == 4 && std::memcmp(id, "02sb", 4) == 0) {
            consumed += 4; // flags
            unsigned char location[8];
            last = index.ReadAt(entry + 8, location, 8);
            consumed += last;
            if (last == 8) {
                const std::int64_t data = kChunkDataOffset + Le32(location);
                // A record that begins past the end of the file ends the walk.
                if (data >= fileSize)
                    break;
                const bool gps = Le32(location + 4) > kLargestGSensorChunk;
                listed.push_back({data, gps ? std::int64_t(sizeof(AviGpsRecord)) : std::int64_t(sizeof(AviGSensorRecord)), gps});
            } else {
                last = 0; // an entry that cannot be read whole ends the walk
            }
        } else {
            consumed += 12;
        }
        const std::int64_t next = indexStart + consumed;
        if (next >= fileSize || last < 1 || next > riffEnd)
            break;
    }
    ReadRecordsInSteps(requests, listed, *this, sketch);
    return S_OK;
}

void CAviTelemetryReader::Build(const std::vector<ListedRecord>& listed, const std::vector<bool>& taken,
                                const RecordReader& records)
{
    std::vector<std::unique_ptr<AviGpsRecord>> gpsRecords;
    // Records that overlap one kept before (an index that lists a chunk again) are skipped.
    ReadRanges gpsRanges;
    ReadRanges gsensorRanges;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::int64_t data = listed[i].start;
        const bool gps = listed[i].gps;
        if (!taken[i] || (gps ? !gpsRanges.IsFree(data, sizeof(AviGpsRecord)) : !gsensorRanges.IsFree(data, sizeof(AviGSensorRecord))))
            continue; // not read yet, or read before: nothing new here
        if (gps) {
            auto record = std::make_unique<AviGpsRecord>();
            if (records.ReadAt(data, record.get(), sizeof(AviGpsRecord)) == std::int64_t(sizeof(AviGpsRecord))
                && record->tag == AVI_GPS_RECORD_TAG && record->time != 0) {
                // A length beyond the text area would run past the record: cut it there.
                const auto length = unsigned(std::min<std::uint32_t>(record->length, AVI_GPS_TEXT_SIZE));
                FeedNmeaText(record->nmea, length);
                gpsRecords.push_back(std::move(record));
                gpsRanges.Take(data, sizeof(AviGpsRecord));
            }
        } else {
            auto record = std::make_unique<AviGSensorRecord>();
            if (records.ReadAt(data, record.get(), sizeof(AviGSensorRecord)) == std::int64_t(sizeof(AviGSensorRecord))
                && record->tag == AVI_GSENSOR_RECORD_TAG && record->time != 0) {
                AddGSensorRecord(record.get(), int(sizeof(AviGSensorRecord)));
                m_gsensorRecords.push_back(std::move(record));
                gsensorRanges.Take(data, sizeof(AviGSensorRecord));
            }
        }
    }
    PairGpsRecords(std::move(gpsRecords));
}

bool CAviTelemetryReader::AddGSensorRecord(const AviGSensorRecord* record, int /*size*/)
{
    AppendGSensorSample(record->x, record->y, record->z);
    return true;
}

void CAviTelemetryReader::ClearRecords()
{
    m_gsensorRecords.clear();
    m_gpsRecords.clear();
}

// Each fix covers the G-sensor records from the one after the previous fix's taker up to the
// first one whose time (in tenths of a second) reaches the fix: those before it get copies,
// that one gets the fix itself. A fix that no remaining G-sensor record reaches is dropped.
//
// Entry k belongs to G-sensor record k, and nothing reads an entry past the last G-sensor
// record. Pairing stops there: every fix that no G-sensor record reaches would otherwise add
// copies for the same G-sensor records again, so a recording whose G-sensor clock stood still
// would need memory growing with the product of the two record counts.
void CAviTelemetryReader::PairGpsRecords(std::vector<std::unique_ptr<AviGpsRecord>> gpsRecords)
{
    const std::size_t limit = m_gsensorRecords.size();
    std::size_t start = 0;
    for (auto& gps : gpsRecords) {
        const std::uint32_t tenths = gps->time / 100;
        for (std::size_t k = start; k < m_gsensorRecords.size(); ++k) {
            if (m_gpsRecords.size() >= limit)
                return;
            if (m_gsensorRecords[k]->time / 100 >= tenths) {
                m_gpsRecords.push_back(std::move(gps));
                start = k + 1;
                break;
            }
            m_gpsRecords.push_back(std::make_unique<AviGpsRecord>(*gps));
        }
    }
}
