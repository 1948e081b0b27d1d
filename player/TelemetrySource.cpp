#include "TelemetrySource.h"

namespace {

// The family reader's sketches, each handed on in a fresh reader of its own.
template <class FamilyReader>
typename FamilyReader::Sketch HandedOn(const TelemetrySource::Sketch& sketch)
{
    if (!sketch)
        return {};
    return [&sketch](FamilyReader&& sketched) { sketch(std::make_shared<FamilyReader>(std::move(sketched))); };
}

// What a read brought: the reader, unless the card did not answer.
TelemetrySource::Fresh Read(TelemetrySource::Fresh reader, HRESULT result)
{
    return result == HRESULT_DEVICE_NOT_READY ? nullptr : std::move(reader);
}

} // namespace

TelemetrySource::ReadFunction AviTelemetrySource::Reading() const
{
    return [](const QString& path, std::stop_token stop, const Sketch& sketch) -> Fresh {
        auto reader = std::make_shared<CAviTelemetryReader>();
        // A recording without telemetry leaves the vectors empty.
        const HRESULT result = reader->Read(path, std::move(stop), HandedOn<CAviTelemetryReader>(sketch));
        return Read(std::move(reader), result);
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
    return [extraTrakBox = m_extraTrakBox](const QString& path, std::stop_token stop, const Sketch& sketch) -> Fresh {
        auto reader = std::make_shared<CMp4TelemetryReader>();
        const HRESULT result = reader->Read(path, extraTrakBox, std::move(stop), HandedOn<CMp4TelemetryReader>(sketch));
        return Read(std::move(reader), result);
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
