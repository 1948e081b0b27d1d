#pragma once
// What a telemetry reader keeps after a read, in bytes of samples and records (not counting
// the vectors' spare room). Tests and fuzz targets hold it against the file's size: however a
// file is made, a reader keeps no more than a small multiple of it.

#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/Mp4TelemetryReader.h"

#include <cstddef>

namespace telemetry_footprint {

// Bytes kept per byte of file that no real recording comes near and no crafted one may pass.
constexpr std::size_t kKeptPerFileByte = 8;

inline std::size_t SampleBytes(const CTelemetryReaderBase& r)
{
    return r.m_gpsSamples.size() * sizeof(GpsSample) + r.m_gsensorSamples.size() * sizeof(GSensorSample);
}

inline std::size_t KeptBytes(const CMp4TelemetryReader& r)
{
    return SampleBytes(r) + r.m_gsensorRecords.size() * sizeof(Mp4GSensorBlock)
        + r.m_nmeaTexts.size() * sizeof(Mp4NmeaTextBuffer) + r.m_numericGpsSamples.size() * sizeof(GpsSample);
}

inline std::size_t KeptBytes(const CAviTelemetryReader& r)
{
    return SampleBytes(r) + r.m_gsensorRecords.size() * sizeof(AviGSensorRecord)
        + r.m_gpsRecords.size() * sizeof(AviGpsRecord);
}

// Whether what the reader keeps stays within the bound for a file of fileSize bytes.
template <typename Reader>
bool KeepsWithinBound(const Reader& r, std::size_t fileSize)
{
    return KeptBytes(r) <= kKeptPerFileByte * fileSize;
}

} // namespace telemetry_footprint
