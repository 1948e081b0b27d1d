#include "TelemetrySource.h"

bool AviTelemetrySource::Read(const QString& path)
{
    m_reader.ClearRecords();
    m_reader.Reset();
    return SUCCEEDED(m_reader.Read(path));
}

bool AviTelemetrySource::HasGps() const
{
    return !m_reader.m_gpsRecords.empty();
}

TelemetryReadout::Values AviTelemetrySource::ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor,
                                                       int cardSpeedUnit) const
{
    return TelemetryReadout::AviValues(m_reader, position, maximum, cursor, cardSpeedUnit);
}

bool Mp4TelemetrySource::Read(const QString& path)
{
    m_reader.ClearRecords();
    m_reader.Reset();
    return SUCCEEDED(m_reader.Read(path, m_extraTrakBox));
}

bool Mp4TelemetrySource::HasGps() const
{
    return !m_reader.m_nmeaTexts.empty() || !m_reader.m_numericGpsSamples.empty();
}

TelemetryReadout::Values Mp4TelemetrySource::ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor,
                                                       int) const
{
    return TelemetryReadout::Mp4Values(m_reader, position, maximum, cursor);
}
