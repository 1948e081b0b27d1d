#pragma once
// Builders of the recorder's telemetry records, byte for byte as the recorders write them.
// They are deliberately independent of the viewer's own record structs, so that tests check
// the readers against the layout, not against themselves.

#include <QByteArray>

#include <cstdint>

namespace recordings {

// AVI G-sensor record: the data of a small "02sb" chunk (24 bytes).
constexpr int kAviGSensorRecordSize = 24;
constexpr std::int32_t kAviGSensorTag = 171;
// AVI GPS record: the data of a large "02sb" chunk (552 bytes).
constexpr int kAviGpsRecordSize = 552;
constexpr std::int32_t kAviGpsTag = 205;
constexpr int kAviGpsTextOffset = 44;
constexpr int kAviGpsTextCapacity = kAviGpsRecordSize - kAviGpsTextOffset; // 508
// MP4 telemetry record (216 bytes), stored 2 bytes into each telemetry chunk.
constexpr int kMp4TelemetryRecordSize = 216;
constexpr int kMp4NmeaTextCapacity = 128;

// x, y, z in 1/256 g.
QByteArray MakeAviGSensorRecord(std::uint32_t timeMs, std::int32_t x, std::int32_t y, std::int32_t z,
                                std::int32_t tag = kAviGSensorTag);

struct AviGpsFields {
    std::uint32_t timeMs = 0;
    double latitude = 0;  // NMEA ddmm.mmmm, unsigned
    double longitude = 0; // NMEA dddmm.mmmm, unsigned
    std::uint32_t speed = 0;
    char speedUnit = '9'; // '9' km/h, '1' mph
    QByteArray nmea;      // text at offset 44, cut to 508 bytes
    // Value of the length field; -1 writes the text's own length. Larger values than the text
    // model damaged records.
    std::int64_t lengthField = -1;
    std::int32_t tag = kAviGpsTag;
};
QByteArray MakeAviGpsRecord(const AviGpsFields& fields);

struct Mp4TelemetryFields {
    std::int32_t timeMs = 0;
    std::int32_t x = 0, y = 0, z = 0; // 1/256 g
    char nmeaSpeedUnit = '9';         // offset 24
    QByteArray nmea;                  // offset 25, cut to 128 bytes
    std::int32_t gpsKind = 0;         // 1 = numeric fix below
    double latitude = 0, longitude = 0;
    char status = 'A';
    std::int32_t speed = 0;
    float course = 0;
    double hdop = 0;
    double satellites = 0;
    char latHemisphere = 'N', lonHemisphere = 'E';
    char numericSpeedUnit = '9'; // offset 210
};
QByteArray MakeMp4TelemetryRecord(const Mp4TelemetryFields& fields);

} // namespace recordings
