/*
 * Decodes OBD log records from raw bytes. Each field is read at a fixed offset, and multi-byte
 * fields are read little-endian, so the result does not depend on host byte order or struct
 * padding. The 72-byte parse reuses the 68-byte one and then reads its two extra values.
 */
#include "card/ObdLogRecord.h"

#include <QtEndian>

namespace {
// These read a signed or an unsigned 16-bit value at a byte offset. The caller must supply at
// least offset + 2 bytes.
std::int16_t S16(const uchar* b, int offset) { return qFromLittleEndian<qint16>(b + offset); }
std::uint16_t U16(const uchar* b, int offset) { return qFromLittleEndian<quint16>(b + offset); }
} // namespace

// Fields follow the 68-byte layout. Byte 4 and bytes 56 to 59 are not read, so whatever they hold
// never reaches the record.
ObdLogRecord ObdLogRecord::Parse(const uchar* b)
{
    ObdLogRecord r;
    r.sequence = qFromLittleEndian<quint32>(b + 0);
    r.year = b[5];
    r.month = b[6];
    r.day = b[7];
    r.hour = b[8];
    r.minute = b[9];
    r.second = b[10];
    r.weekday = b[11];
    r.latitude = U16(b, 12);
    r.latitudeFraction = U16(b, 14);
    r.longitude = U16(b, 16);
    r.longitudeFraction = U16(b, 18);
    r.gpsSpeed = S16(b, 20);
    r.latitudeHemisphere = static_cast<char>(b[22]);
    r.longitudeHemisphere = static_cast<char>(b[23]);
    r.vehicleSpeed = S16(b, 24);
    r.rpm = S16(b, 26);
    r.mileage = qFromLittleEndian<qint32>(b + 28);
    r.batteryMillivolts = S16(b, 32);
    r.acceleratorPedal = S16(b, 34);
    r.footBrake = S16(b, 36);
    r.rightTurnSignal = S16(b, 38);
    r.leftTurnSignal = S16(b, 40);
    r.steeringAngle = S16(b, 42);
    r.seatBelt = S16(b, 44);
    r.gearLevel = S16(b, 46);
    r.gearPosition = S16(b, 48);
    r.parkingBrake = S16(b, 50);
    r.throttlePosition = S16(b, 52);
    r.outdoorTemperature = S16(b, 54);
    r.gSensorX = S16(b, 60);
    r.gSensorY = S16(b, 62);
    r.gSensorZ = S16(b, 64);
    return r;
}

Mp4ObdLogRecord Mp4ObdLogRecord::Parse(const uchar* b)
{
    Mp4ObdLogRecord r;
    // Assigning through the base reference fills only the inherited fields, which leaves the two
    // extra fields to the lines that follow.
    static_cast<ObdLogRecord&>(r) = ObdLogRecord::Parse(b);
    r.extraTenths1 = U16(b, 68);
    r.extraTenths2 = U16(b, 70);
    return r;
}
