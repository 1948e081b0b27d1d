#pragma once
// Reads the telemetry of an older-family AVI recording: the "02sb" chunks listed in the
// recording's idx1 index, small ones being G-sensor records and large ones GPS records with
// NMEA text. The recorder always puts the 'movi' list's size at byte 14136, so the index is
// found without walking the header lists.
//
// The reader owns the raw records it keeps (std::unique_ptr); its holder clears them with
// ClearRecords before reading the next recording.

#include "AviGSensorRecord.h"
#include "AviGpsRecord.h"
#include "TelemetryReaderBase.h"

#include "platform/Win32Types.h"

#include <QString>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

class QIODevice;

constexpr std::int64_t AVI_MOVI_SIZE_OFFSET = 14136;

class CAviTelemetryReader final : public CTelemetryReaderBase {
public:
    // A sparser reading of the recording, handed over while the read goes on (see
    // ReadRecordsInSteps): a reader like this one, built from some of the records.
    using Sketch = std::function<void(CAviTelemetryReader&& sketch)>;

    // S_OK when the index walk ran (also when it found nothing); E_FAIL when the file cannot
    // be opened or does not start with a RIFF "AVI " header (nothing is added then); E_ABORT
    // when `stop` was requested before the read was done (what it added is incomplete);
    // HRESULT_DEVICE_NOT_READY when the card did not answer (incomplete as well); a stop
    // abandons a request the card holds (see ReadCardFile). Appends to the vectors: call
    // ClearRecords and Reset first. With `sketch`, sparser readings come first, on the reading
    // thread.
    HRESULT Read(const QString& path, std::stop_token stop = {}, const Sketch& sketch = {});
    // The same on an open, seekable device, timed by `timing`.
    HRESULT ReadFrom(QIODevice& device, std::stop_token stop = {}, const Sketch& sketch = {},
                     const StorageTiming& timing = {});

    // Appends the sample built from the record's x, y and z; the size is not used.
    bool AddGSensorRecord(const AviGSensorRecord* record, int size);

    // Releases the raw records (m_gsensorRecords, m_gpsRecords).
    void ClearRecords();

    // Accepted G-sensor records, in file order (as many as m_gsensorSamples).
    std::vector<std::unique_ptr<AviGSensorRecord>> m_gsensorRecords;
    // GPS records paired with the G-sensor records by time: entry k belongs to G-sensor
    // record k while every fix finds a G-sensor record at or after its time. Never more
    // entries than G-sensor records.
    std::vector<std::unique_ptr<AviGpsRecord>> m_gpsRecords;

private:
    friend class CTelemetryReaderBase; // builds the sketches

    HRESULT Walk(DeviceRequests& requests, const Sketch& sketch);
    // Adds the taken records, read into `records`, in the index's order, and pairs the fixes.
    void Build(const std::vector<ListedRecord>& listed, const std::vector<bool>& taken, const RecordReader& records);
    void PairGpsRecords(std::vector<std::unique_ptr<AviGpsRecord>> gpsRecords);
};
