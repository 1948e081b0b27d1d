#pragma once
// One record of the driving-route log: 40 bytes as the older recorders write it, 44 bytes
// (two more values in tenths) as the newer ones do. Decoded field by field from the
// little-endian bytes, never by overlaying a struct.

#include <QtGlobal>
#include <cstdint>

struct RouteLogRecord {
    static constexpr int Size = 40;

    std::uint16_t sequence = 0;
    std::uint8_t weekday = 0; // 0 Sunday to 6 Saturday
    std::uint8_t status = 0;  // 1 'A', 2 'F', other 'V'
    std::uint8_t year = 0;    // year - 1900
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint16_t latitude = 0;          // ddmm
    std::uint16_t latitudeFraction = 0;  // 1/10000 minute
    std::uint16_t longitude = 0;         // dddmm
    std::uint16_t longitudeFraction = 0; // 1/10000 minute
    std::uint16_t speed = 0;
    std::uint32_t mileage = 0; // tenths
    std::uint16_t topSpeed = 0;
    char latitudeHemisphere = 0;  // 'N', 'S' or 0
    char longitudeHemisphere = 0; // 'E', 'W' or 0
    std::int16_t gSensorX = 0; // 1/256 g
    std::int16_t gSensorY = 0;
    std::int16_t gSensorZ = 0;
    std::int16_t battery = 0; // 0.1 V

    // Reads Size bytes.
    static RouteLogRecord Parse(const uchar* bytes);
};

struct Mp4RouteLogRecord : RouteLogRecord {
    static constexpr int Size = 44;

    std::uint16_t extraTenths1 = 0; // offset 40
    std::uint16_t extraTenths2 = 0; // offset 42

    // Reads Size bytes.
    static Mp4RouteLogRecord Parse(const uchar* bytes);
};
