/*
 * Decodes route log records from fixed byte offsets, reading multi-byte values little-endian. The
 * 44-byte parse fills the inherited fields with the 40-byte parse and then reads two unsigned
 * values at offsets 40 and 42.
 */
#include "card/RouteLogRecord.h"

#include <QtEndian>

RouteLogRecord RouteLogRecord::Parse(const uchar* b)
{
    RouteLogRecord r;
    r.sequence = qFromLittleEndian<quint16>(b + 0);
    r.weekday = b[2];
    r.status = b[3];
    r.year = b[4];
    r.month = b[5];
    r.day = b[6];
    r.hour = b[7];
    r.minute = b[8];
    r.second = b[9];
    r.latitude = qFromLittleEndian<quint16>(b + 10);
    r.latitudeFraction = qFromLittleEndian<quint16>(b + 12);
    r.longitude = qFromLittleEndian<quint16>(b + 14);
    r.longitudeFraction = qFromLittleEndian<quint16>(b + 16);
    r.speed = qFromLittleEndian<quint16>(b + 18);
    // This is the raw count in tenths. RouteLogFile divides it by 10 for display, so 12345 shows
    // as 1234.5.
    r.mileage = qFromLittleEndian<quint32>(b + 20);
    // Offsets 24 to 27 are not read.
    r.topSpeed = qFromLittleEndian<quint16>(b + 28);
    r.latitudeHemisphere = static_cast<char>(b[30]);
    r.longitudeHemisphere = static_cast<char>(b[31]);
    r.gSensorX = qFromLittleEndian<qint16>(b + 32);
    r.gSensorY = qFromLittleEndian<qint16>(b + 34);
    r.gSensorZ = qFromLittleEndian<qint16>(b + 36);
    r.battery = qFromLittleEndian<qint16>(b + 38);
    return r;
}

Mp4RouteLogRecord Mp4RouteLogRecord::Parse(const uchar* b)
{
    Mp4RouteLogRecord r;
    static_cast<RouteLogRecord&>(r) = RouteLogRecord::Parse(b);
    r.extraTenths1 = qFromLittleEndian<quint16>(b + 40);
    r.extraTenths2 = qFromLittleEndian<quint16>(b + 42);
    return r;
}
