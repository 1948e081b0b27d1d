#pragma once
// Reads the telemetry of a newer-family MP4 recording: one 216-byte record per chunk of the
// telemetry track, whose chunk offset table is found by the fixed box path that the
// recorder's files share (ftyp "avc1", a second box, moov; the fifth child of moov is the
// telemetry track). Each record carries a G-sensor reading and the GPS fix either as NMEA
// text or as numbers.
//
// The reader owns the raw blocks it keeps (std::unique_ptr); its holder clears them with
// ClearRecords before reading the next recording.

#include "GpsSample.h"
#include "Mp4TelemetryRecord.h"
#include "TelemetryReaderBase.h"

#include "platform/Win32Types.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

class QIODevice;

// x, y, z (1/256 g) and the 4 bytes the recorder keeps with them.
using Mp4GSensorBlock = std::array<std::int32_t, 4>;
// Byte 0: the record's speed-unit character; bytes 1-128: its NMEA text, with NUL bytes where
// the feeder ended lines.
using Mp4NmeaTextBuffer = std::array<char, 129>;

class CMp4TelemetryReader final : public CTelemetryReaderBase {
public:
    // A sparser reading of the recording, handed over while the read goes on (see
    // ReadRecordsInSteps): a reader like this one, built from some of the records.
    using Sketch = std::function<void(CMp4TelemetryReader&& sketch)>;

    // S_OK when the box path was found and the chunks were walked (also when no record could
    // be read); E_FAIL when the file cannot be opened or the path is not as expected (nothing
    // is added then); E_ABORT when `stop` was requested before the read was done (what it
    // added is incomplete); HRESULT_DEVICE_NOT_READY when the card did not answer (incomplete
    // as well); a stop abandons a request the card holds (see ReadCardFile). extraTrakBox: the telemetry track has one more box after its header. Appends to the
    // vectors: call ClearRecords and Reset first. With `sketch`, sparser readings come first,
    // on the reading thread.
    HRESULT Read(const QString& path, bool extraTrakBox, std::stop_token stop = {}, const Sketch& sketch = {});
    // The same on an open, seekable device, timed by `timing`.
    HRESULT ReadFrom(QIODevice& device, bool extraTrakBox, std::stop_token stop = {}, const Sketch& sketch = {},
                     const StorageTiming& timing = {});

    // Appends the sample built from block[0..2]; the size is not used.
    bool AddGSensorRecord(const std::int32_t* block, int size);

    // Releases the raw blocks (m_gsensorRecords, m_nmeaTexts, m_numericGpsSamples).
    void ClearRecords();

    std::vector<std::unique_ptr<Mp4GSensorBlock>> m_gsensorRecords;
    std::vector<std::unique_ptr<Mp4NmeaTextBuffer>> m_nmeaTexts; // records with NMEA text
    std::vector<std::unique_ptr<GpsSample>> m_numericGpsSamples; // records with a numeric fix
    // 1 when the last record read carried a numeric fix, 0 when it carried NMEA text. Reset
    // leaves it alone.
    std::int32_t m_numericGps = 0;

private:
    friend class CTelemetryReaderBase; // builds the sketches

    HRESULT Walk(DeviceRequests& requests, bool extraTrakBox, const Sketch& sketch);
    // Adds the taken records, read into `records`, in the table's order.
    void Build(const std::vector<ListedRecord>& listed, const std::vector<bool>& taken, const RecordReader& records);
    void AddRecord(const Mp4TelemetryRecord& record);
};
