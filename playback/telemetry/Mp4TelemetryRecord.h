#pragma once
// One telemetry record of a newer-family MP4 recording (216 bytes, little-endian), stored
// 2 bytes after the start of each chunk of the telemetry track.

#include <cstddef>
#include <cstdint>

constexpr std::int32_t MP4_NUMERIC_GPS_KIND = 1;
constexpr std::size_t MP4_NMEA_TEXT_SIZE = 128;

struct Mp4TelemetryRecord {
    std::int32_t time;             // ms since the start of the recording
    std::uint8_t reserved1[4];
    std::int32_t gsensor[4];       // x, y, z in 1/256 g, and 4 bytes kept with them
    char nmeaSpeedUnit;            // '1' mph, anything else km/h
    char nmea[MP4_NMEA_TEXT_SIZE]; // sentences separated by CR, LF or NUL
    std::uint8_t reserved2[3];
    std::int32_t gpsKind;          // MP4_NUMERIC_GPS_KIND: the numeric fix below is used
    double latitude;               // NMEA ddmm.mmmm, unsigned
    double longitude;              // NMEA dddmm.mmmm, unsigned
    char status;                   // 'A' valid
    std::uint8_t reserved3[3];
    std::int32_t speed;            // in the unit of numericSpeedUnit
    float course;                  // degrees
    std::uint8_t reserved4[4];
    double hdop;
    double satellites;
    char latHemisphere;            // 'N' or 'S'
    char lonHemisphere;            // 'E' or 'W'
    char numericSpeedUnit;         // '1' mph, anything else km/h
    std::uint8_t reserved5[5];
};
static_assert(sizeof(Mp4TelemetryRecord) == 216);
static_assert(offsetof(Mp4TelemetryRecord, gsensor) == 8);
static_assert(offsetof(Mp4TelemetryRecord, nmeaSpeedUnit) == 24);
static_assert(offsetof(Mp4TelemetryRecord, gpsKind) == 156);
static_assert(offsetof(Mp4TelemetryRecord, latitude) == 160);
static_assert(offsetof(Mp4TelemetryRecord, status) == 176);
static_assert(offsetof(Mp4TelemetryRecord, speed) == 180);
static_assert(offsetof(Mp4TelemetryRecord, course) == 184);
static_assert(offsetof(Mp4TelemetryRecord, hdop) == 192);
static_assert(offsetof(Mp4TelemetryRecord, satellites) == 200);
static_assert(offsetof(Mp4TelemetryRecord, latHemisphere) == 208);
static_assert(offsetof(Mp4TelemetryRecord, numericSpeedUnit) == 210);
