/*
 * Turns a recording's telemetry at one play moment into the readout's texts and map position.
 * AviValues and Mp4Values check the G-sensor cursor against the family's records, pick a GPS
 * sample with SampleIndex, and fill speed, HDOP with satellites, and a signed position through the
 * shared text helpers. Each speed passes through Truncate before it is printed. Nothing is kept
 * between calls: each call builds a fresh Values.
 */
#include "player/TelemetryReadout.h"

#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/Mp4TelemetryReader.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kMphToKmh = 1.609344;
constexpr double kKmhToMph = 0.621371192;
constexpr double kKnotsToKmh = 1.852;
constexpr double kKnotsToMph = 1.150779;

} // namespace

std::int64_t TelemetryReadout::Truncate(double value)
{
    // A NaN reads 0. The clamp keeps a huge or infinite product inside int before the cast, so
    // 1e12 prints as INT_MAX; trunc cuts toward zero, so -3.7 gives -3.
    if (std::isnan(value))
        return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

QString TelemetryReadout::KmhText(std::int64_t value)
{
    return QStringLiteral("%1 Km/h").arg(value);
}

QString TelemetryReadout::MphText(std::int64_t value)
{
    return QStringLiteral("%1 Mi/h").arg(value);
}

QString TelemetryReadout::AviSpeedText(std::uint32_t speed, char recordUnit, SpeedUnit cardSpeedUnit)
{
    // The recorder's field is printed as a signed int, as it always was.
    const std::int64_t raw = static_cast<std::int32_t>(speed);
    const SpeedUnit recorded = SpeedUnitOfRecord(recordUnit);
    switch (cardSpeedUnit) {
    case SpeedUnit::Kmh:
        // A record of 50 in mph on a km/h card: 50 * 1.609344 = 80.47, shown as "80 Km/h"; a
        // record already in km/h prints its raw number unconverted.
        return KmhText(recorded == SpeedUnit::Mph ? Truncate(double(speed) * kMphToKmh) : raw);
    case SpeedUnit::Mph:
        return MphText(recorded == SpeedUnit::Kmh ? Truncate(double(speed) * kKmhToMph) : raw);
    case SpeedUnit::Unknown:
        break;
    }
    // Without a card unit, only a record in mph shows in mph; any other record unit shows km/h.
    return recorded == SpeedUnit::Mph ? MphText(raw) : KmhText(raw);
}

QString TelemetryReadout::Mp4NumericSpeedText(double speed, char unit)
{
    return SpeedUnitOfRecord(unit) == SpeedUnit::Mph ? MphText(Truncate(speed)) : KmhText(Truncate(speed));
}

// For example 10 knots in km/h: 10 * 1.852 = 18.52, shown as "18 Km/h".
QString TelemetryReadout::Mp4NmeaSpeedText(double knots, char unit)
{
    // The product is taken in single precision before it is cut.
    return SpeedUnitOfRecord(unit) == SpeedUnit::Mph ? MphText(Truncate(float(knots * kKnotsToMph)))
                                                     : KmhText(Truncate(float(knots * kKnotsToKmh)));
}

QString TelemetryReadout::HdopText(double hdop)
{
    // One decimal, so 1.26 shows as "1.3".
    return QString::asprintf("%.1f", hdop);
}

QString TelemetryReadout::SatellitesText(int satellites)
{
    return QString::number(satellites);
}

std::optional<std::size_t> TelemetryReadout::SampleIndex(std::int64_t position, std::size_t count, std::int64_t maximum)
{
    // Example: p 30000 of M 60000 over 101 samples gives 30000 * 100 / 60000 = 50.
    if (maximum <= 0 || count == 0 || position < 0)
        return std::nullopt;
    // p * (m - 1) fits 64 bits for any play position of a real recording; wider ones are refused.
    const std::uint64_t span = count - 1;
    // With a single sample the span is 0 and every position from 0 on gives index 0.
    if (span != 0 && std::uint64_t(position) > UINT64_MAX / span)
        return std::nullopt;
    const std::uint64_t index = std::uint64_t(position) * span / std::uint64_t(maximum);
    // A position past the maximum can give an index at or past the end, e.g. p = 2M with 3 samples
    // gives 4.
    if (index >= count)
        return std::nullopt;
    return std::size_t(index);
}

void TelemetryReadout::SetSample(Values* values, const GpsSample& sample)
{
    values->hdop = HdopText(sample.hdop);
    values->satellites = SatellitesText(sample.satellitesUsed);
}

std::optional<QPointF> TelemetryReadout::SignedPosition(double longitude, double latitude, bool west, bool south)
{
    // A zero on either axis counts as no fix. The flags force the sign with fabs, so a stored
    // value that is already negative stays negative.
    if (longitude == 0.0 || latitude == 0.0)
        return std::nullopt;
    return QPointF(west ? -std::fabs(longitude) : longitude, south ? -std::fabs(latitude) : latitude);
}

TelemetryReadout::Values TelemetryReadout::AviValues(const CAviTelemetryReader& reader, std::int64_t position,
                                                     std::int64_t maximum, unsigned cursor, SpeedUnit cardSpeedUnit)
{
    Values values;
    // The cursor is one-based: cursor 3 reads record 2, and cursor 0 shows nothing.
    if (reader.m_gpsRecords.empty() || maximum == 0 || cursor == 0 || cursor - 1 >= reader.m_gpsRecords.size())
        return values;
    const AviGpsRecord* record = reader.m_gpsRecords[cursor - 1].get();
    if (!record || record->time == 0)
        return values;
    values.speed = AviSpeedText(record->speed, record->speedUnit, cardSpeedUnit);
    GpsSample sample;
    if (const auto index = SampleIndex(position, reader.m_gpsSamples.size(), maximum)) {
        sample = reader.m_gpsSamples[*index];
        SetSample(&values, sample);
    }
    // The record holds the numbers, the sample the hemispheres.
    values.position = SignedPosition(record->longitude, record->latitude, sample.lonHemisphere != 'E',
                                     sample.latHemisphere != 'N');
    return values;
}

TelemetryReadout::Values TelemetryReadout::Mp4Values(const CMp4TelemetryReader& reader, std::int64_t position,
                                                     std::int64_t maximum, unsigned cursor)
{
    Values values;
    // A value of 1 selects the numeric samples; otherwise the NMEA texts are used, and the chosen
    // vector's size bounds the cursor.
    const bool numeric = reader.m_numericGps == 1;
    const std::size_t count = numeric ? reader.m_numericGpsSamples.size() : reader.m_nmeaTexts.size();
    if (count == 0 || maximum == 0 || cursor == 0 || cursor - 1 >= count)
        return values;
    GpsSample sample;
    if (numeric) {
        // A null slot leaves the default sample, from which the speed text is still built.
        if (const auto index = SampleIndex(position, count, maximum); index && reader.m_numericGpsSamples[*index])
            sample = *reader.m_numericGpsSamples[*index];
        values.speed = Mp4NumericSpeedText(sample.speed, sample.speedUnit);
    } else {
        const Mp4NmeaTextBuffer* text = reader.m_nmeaTexts[cursor - 1].get();
        if (!text)
            return values;
        if (const auto index = SampleIndex(position, reader.m_gpsSamples.size(), maximum))
            sample = reader.m_gpsSamples[*index];
        // The unit is the first character of the record's NMEA text.
        values.speed = Mp4NmeaSpeedText(sample.speed, (*text)[0]);
    }
    if (position >= 0 && position < maximum)
        SetSample(&values, sample);
    // Here only 'W' or 'S' make a number negative, so a sample without hemispheres keeps positive
    // values.
    values.position = SignedPosition(sample.longitude, sample.latitude, sample.lonHemisphere == 'W',
                                     sample.latHemisphere == 'S');
    return values;
}
