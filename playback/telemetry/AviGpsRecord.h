#pragma once
// The data of a large "02sb" chunk of an AVI recording: a GPS fix as numbers followed by its
// NMEA text (552 bytes read, whatever the chunk size says).

#include <cstddef>
#include <cstdint>

constexpr std::int32_t AVI_GPS_RECORD_TAG = 205;
constexpr std::size_t AVI_GPS_TEXT_SIZE = 508;

struct AviGpsRecord {
    std::int32_t tag = 0;     // AVI_GPS_RECORD_TAG
    std::uint32_t time = 0;   // ms since the start of the recording; 0 marks an empty record
    std::uint32_t length = 0; // bytes of NMEA text at nmea
    std::uint8_t reserved1[4] = {};
    double latitude = 0.0;    // NMEA ddmm.mmmm, unsigned
    double longitude = 0.0;   // NMEA dddmm.mmmm, unsigned
    std::uint32_t speed = 0;  // in the unit of speedUnit
    std::uint8_t reserved2[6] = {};
    char speedUnit = 0;       // '9' km/h, '1' mph
    std::uint8_t reserved3 = 0;
    char nmea[AVI_GPS_TEXT_SIZE] = {}; // sentences separated by CR, LF or NUL
};
static_assert(sizeof(AviGpsRecord) == 552);
static_assert(offsetof(AviGpsRecord, latitude) == 16);
static_assert(offsetof(AviGpsRecord, speed) == 32);
static_assert(offsetof(AviGpsRecord, speedUnit) == 42);
static_assert(offsetof(AviGpsRecord, nmea) == 44);
