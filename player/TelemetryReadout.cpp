#include "player/TelemetryReadout.h"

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

QString TelemetryReadout::AviSpeedText(std::uint32_t speed, char recordUnit, int cardSpeedUnit)
{
    // The recorder's field is printed as a signed int, as it always was.
    const std::int64_t raw = static_cast<std::int32_t>(speed);
    if (cardSpeedUnit == 0)
        return KmhText(recordUnit == '1' ? Truncate(double(speed) * kMphToKmh) : raw);
    if (cardSpeedUnit == 1)
        return MphText(recordUnit == '9' ? Truncate(double(speed) * kKmhToMph) : raw);
    return recordUnit == '1' ? MphText(raw) : KmhText(raw);
}

QString TelemetryReadout::Mp4NumericSpeedText(double speed, char unit)
{
    return unit == '1' ? MphText(Truncate(speed)) : KmhText(Truncate(speed));
}

QString TelemetryReadout::Mp4NmeaSpeedText(double knots, char unit)
{
    // The product is taken in single precision before it is cut.
    return unit == '1' ? MphText(Truncate(float(knots * kKnotsToMph))) : KmhText(Truncate(float(knots * kKnotsToKmh)));
}

QString TelemetryReadout::HdopText(double hdop)
{
    return QString::asprintf("%.1f", hdop);
}

QString TelemetryReadout::SatellitesText(int satellites)
{
    return QString::number(satellites);
}

std::optional<std::size_t> TelemetryReadout::SampleIndex(std::int64_t position, std::size_t count, std::int64_t maximum)
{
    if (maximum <= 0 || count == 0 || position < 0)
        return std::nullopt;
    // p * (m - 1) fits 64 bits for any play position of a real recording; wider ones are refused.
    const std::uint64_t span = count - 1;
    if (span != 0 && std::uint64_t(position) > UINT64_MAX / span)
        return std::nullopt;
    const std::uint64_t index = std::uint64_t(position) * span / std::uint64_t(maximum);
    if (index >= count)
        return std::nullopt;
    return std::size_t(index);
}
