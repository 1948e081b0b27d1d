#pragma once
// The texts of the live readout under the videos (speed, HDOP, satellites in use) and the
// arithmetic that picks the telemetry sample of the play position.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

class TelemetryReadout {
public:
    // Older family: the record's speed in its own unit ('9' km/h, '1' mph) shown in the
    // card's unit (0 km/h, 1 mph); without a card read (-1, or any other value) each record
    // shows in its own unit.
    static QString AviSpeedText(std::uint32_t speed, char recordUnit, int cardSpeedUnit);
    // Newer family, numeric fix: the stored speed in the record's unit ('1' mph, else km/h).
    static QString Mp4NumericSpeedText(double speed, char unit);
    // Newer family, NMEA text: speed in knots, shown in the record's unit ('1' mph, else km/h).
    static QString Mp4NmeaSpeedText(double knots, char unit);
    static QString HdopText(double hdop);
    static QString SatellitesText(int satellites);

    // Index of the sample for play position p of a bar whose maximum is M, in a vector of m
    // samples: p * (m - 1) / M in 64 bits; none when M or m is 0, p is negative, or the
    // index falls outside the vector.
    static std::optional<std::size_t> SampleIndex(std::int64_t position, std::size_t count, std::int64_t maximum);

private:
    static QString KmhText(std::int64_t value);
    static QString MphText(std::int64_t value);
    // A product truncated toward zero, held inside the int range the texts print.
    static std::int64_t Truncate(double value);
};
