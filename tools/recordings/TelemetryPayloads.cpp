/*
 * Lays out telemetry records in zero-filled byte arrays, with each field at its fixed offset.
 * Bytes not written, such as 12 to 15 of the GPS record, stay zero.
 */
#include "TelemetryPayloads.h"

#include "ByteWriter.h"

#include <bit>

namespace recordings {

// Fields are copied in host order, so the build stops on any host that is not little-endian.
static_assert(std::endian::native == std::endian::little, "records are written in host order");

QByteArray MakeAviGSensorRecord(std::uint32_t timeMs, std::int32_t x, std::int32_t y, std::int32_t z,
                                std::int32_t tag)
{
    QByteArray r(kAviGSensorRecordSize, '\0');
    PutRaw(r, 0, tag);
    PutRaw(r, 4, timeMs);
    PutRaw(r, 8, x);
    PutRaw(r, 12, y);
    PutRaw(r, 16, z);
    return r;
}

QByteArray MakeAviGpsRecord(const AviGpsFields& f)
{
    QByteArray r(kAviGpsRecordSize, '\0');
    const QByteArray text = f.nmea.left(kAviGpsTextCapacity);
    // A lengthField of -1 stores the cut text's length. A 300-byte text stores 300 with -1, and
    // 600 with a lengthField of 600.
    const std::uint32_t length = f.lengthField < 0 ? std::uint32_t(text.size()) : std::uint32_t(f.lengthField);
    PutRaw(r, 0, f.tag);
    PutRaw(r, 4, f.timeMs);
    PutRaw(r, 8, length);
    PutRaw(r, 16, f.latitude);
    PutRaw(r, 24, f.longitude);
    PutRaw(r, 32, f.speed);
    r[42] = f.speedUnit;
    r.replace(kAviGpsTextOffset, text.size(), text);
    return r;
}

QByteArray MakeMp4TelemetryRecord(const Mp4TelemetryFields& f)
{
    QByteArray r(kMp4TelemetryRecordSize, '\0');
    const QByteArray text = f.nmea.left(kMp4NmeaTextCapacity);
    PutRaw(r, 0, f.timeMs);
    PutRaw(r, 8, f.x);
    PutRaw(r, 12, f.y);
    PutRaw(r, 16, f.z);
    r[24] = f.nmeaSpeedUnit;
    // A 128-byte text ends at offset 152 with no terminating zero. Shorter text leaves zeros up to
    // offset 155.
    r.replace(25, text.size(), text);
    PutRaw(r, 156, f.gpsKind);
    PutRaw(r, 160, f.latitude);
    PutRaw(r, 168, f.longitude);
    r[176] = f.status;
    PutRaw(r, 180, f.speed);
    PutRaw(r, 184, f.course);
    PutRaw(r, 192, f.hdop);
    PutRaw(r, 200, f.satellites);
    r[208] = f.latHemisphere;
    r[209] = f.lonHemisphere;
    r[210] = f.numericSpeedUnit;
    return r;
}

} // namespace recordings
