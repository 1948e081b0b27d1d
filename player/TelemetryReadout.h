#pragma once
// The texts of the live readout under the videos (speed, HDOP, satellites in use) and the
// arithmetic that picks the telemetry sample of the play position.

#include "card/SpeedUnit.h"

#include <QPointF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

class CAviTelemetryReader;
class CMp4TelemetryReader;
struct GpsSample;

class TelemetryReadout {
public:
    // What one tick of the readout shows; each part only when the telemetry gives it.
    struct Values {
        std::optional<QString> speed;
        std::optional<QString> hdop;       // set together with satellites
        std::optional<QString> satellites;
        std::optional<QPointF> position;   // (longitude, latitude): NMEA ddmm.mmmm, negative south and west
    };
    // The moment is the play position p of a position bar up to maximum, and the G-sensor
    // graph's cursor: the GPS record of the moment is the one before the cursor (none while
    // the cursor is at 0), the GPS sample the one at SampleIndex.
    static Values AviValues(const CAviTelemetryReader& reader, std::int64_t position, std::int64_t maximum,
                            unsigned cursor, SpeedUnit cardSpeedUnit);
    // HDOP and satellites only while the position is before the end.
    static Values Mp4Values(const CMp4TelemetryReader& reader, std::int64_t position, std::int64_t maximum,
                            unsigned cursor);

    // Older family: the record's speed in its own unit ('9' km/h, '1' mph) shown in the
    // card's unit; without a card's unit each record shows in its own unit (km/h unless mph).
    static QString AviSpeedText(std::uint32_t speed, char recordUnit, SpeedUnit cardSpeedUnit);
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
    static void SetSample(Values* values, const GpsSample& sample);
    static std::optional<QPointF> SignedPosition(double longitude, double latitude, bool west, bool south);
    static QString KmhText(std::int64_t value);
    static QString MphText(std::int64_t value);
    // A product truncated toward zero, held inside the int range the texts print.
    static std::int64_t Truncate(double value);
};
