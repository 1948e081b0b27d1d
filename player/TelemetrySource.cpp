#include "TelemetrySource.h"

TelemetrySource::ReadFunction AviTelemetrySource::Reading() const
{
    return [](const QString& path, std::stop_token stop) -> Fresh {
        auto reader = std::make_shared<CAviTelemetryReader>();
        reader->Read(path, std::move(stop)); // a recording without telemetry leaves the vectors empty
        return reader;
    };
}

bool AviTelemetrySource::HasGps() const
{
    return !m_reader.m_gpsRecords.empty();
}

TelemetryReadout::Values AviTelemetrySource::ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor,
                                                       SpeedUnit cardSpeedUnit) const
{
    return TelemetryReadout::AviValues(m_reader, position, maximum, cursor, cardSpeedUnit);
}

TelemetrySource::ReadFunction Mp4TelemetrySource::Reading() const
{
    return [extraTrakBox = m_extraTrakBox](const QString& path, std::stop_token stop) -> Fresh {
        auto reader = std::make_shared<CMp4TelemetryReader>();
        reader->Read(path, extraTrakBox, std::move(stop));
        return reader;
    };
}

bool Mp4TelemetrySource::HasGps() const
{
    return !m_reader.m_nmeaTexts.empty() || !m_reader.m_numericGpsSamples.empty();
}

TelemetryReadout::Values Mp4TelemetrySource::ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor,
                                                       SpeedUnit) const
{
    return TelemetryReadout::Mp4Values(m_reader, position, maximum, cursor);
}
