#pragma once
// One record of the OBD log: 68 bytes as the older recorders write it, 72 bytes (two more
// values in tenths) as the newer ones do. Negative values and a few markers (9999, -2) mean
// that the car gave no data. Decoded field by field from the little-endian bytes.

#include <QtGlobal>
#include <cstdint>

struct ObdLogRecord {
    static constexpr int Size = 68;

    std::uint32_t sequence = 0;
    std::uint8_t year = 0; // year - 1900
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t weekday = 0; // 0 Sunday to 6 Saturday
    std::uint16_t latitude = 0;          // ddmm
    std::uint16_t latitudeFraction = 0;  // 1/10000 minute
    std::uint16_t longitude = 0;         // dddmm
    std::uint16_t longitudeFraction = 0; // 1/10000 minute
    std::int16_t gpsSpeed = 0;
    char latitudeHemisphere = 0;  // 'N', 'S' or 0
    char longitudeHemisphere = 0; // 'E', 'W' or 0
    std::int16_t vehicleSpeed = 0;
    std::int16_t rpm = 0;         // -2 electric drive
    std::int32_t mileage = 0;     // 1/1000
    std::int16_t batteryMillivolts = 0;
    std::int16_t acceleratorPedal = 0;
    std::int16_t footBrake = 0;
    std::int16_t rightTurnSignal = 0;
    std::int16_t leftTurnSignal = 0;
    std::int16_t steeringAngle = 0; // 9999 no data
    std::int16_t seatBelt = 0;
    std::int16_t gearLevel = 0;
    std::int16_t gearPosition = 0; // 1 P, 2 R, 3 N, 4 D
    std::int16_t parkingBrake = 0;
    std::int16_t throttlePosition = 0;
    std::int16_t outdoorTemperature = 0; // 0.01 degree; 9999 no data
    std::int16_t gSensorX = 0; // 1/256 g
    std::int16_t gSensorY = 0;
    std::int16_t gSensorZ = 0;

    // Reads Size bytes.
    static ObdLogRecord Parse(const uchar* bytes);
};

struct Mp4ObdLogRecord : ObdLogRecord {
    static constexpr int Size = 72;

    std::uint16_t extraTenths1 = 0; // offset 68
    std::uint16_t extraTenths2 = 0; // offset 70

    // Reads Size bytes.
    static Mp4ObdLogRecord Parse(const uchar* bytes);
};
