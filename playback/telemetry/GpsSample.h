#pragma once
// One GPS fix as the viewer works with it: filled sentence by sentence by the NMEA parser, or
// in one go from a numeric fix of an MP4 telemetry record.

#include "platform/Win32Types.h"

#include <array>
#include <cstdint>

struct GpsSample {
    SYSTEMTIME utc;                   // from RMC; all zero until a full time and date was read
    std::uint8_t gnsSeen = 0;         // a $GNGNS was parsed: GNS alone gives satellites and HDOP
    std::uint8_t gsaSeen = 0;         // a $GNGSA was parsed: GGA no longer gives the satellite count
    std::int32_t gpsSatellitesUsed = 0;
    std::int32_t glonassSatellitesUsed = 0;
    std::int32_t satellitesUsed = 0;  // the count the main window shows
    std::array<std::uint8_t, 12> usedPrns{}; // from the last GSA; 0 = empty slot
    double hdop = 0.0;
    double latitude = 0.0;            // NMEA ddmm.mmmm, unsigned
    char latHemisphere = 'N';
    double longitude = 0.0;           // NMEA dddmm.mmmm, unsigned
    char lonHemisphere = 'E';
    double speed = 0.0;               // knots from NMEA; numeric MP4 fixes: the unit in speedUnit
    double course = 0.0;              // degrees
    std::uint8_t valid = 0;           // RMC status "A" / numeric status 'A'
    char speedUnit = 0;               // numeric MP4 fix: '1' mph, anything else km/h

    // Back to the state of a freshly constructed sample.
    void Reset() { *this = GpsSample(); }

    // Field by field: the padding between fields holds nothing.
    friend bool operator==(const GpsSample&, const GpsSample&) = default;
};
