#pragma once
// Small builders shared by the telemetry reader tests: NMEA lines with known values, and
// reading a recording held in memory through the readers' device entry.

#include "tools/recordings/ByteWriter.h"
#include "tools/recordings/NmeaSentences.h"

#include <QBuffer>
#include <QByteArray>

namespace telemetry_test {

// "$GNRMC" with the given speed in knots, ended by CR LF.
inline QByteArray RmcLine(double knots)
{
    recordings::NmeaFix fix;
    fix.utc = QTime(12, 0, 0);
    fix.date = QDate(2024, 5, 17);
    fix.latitude = 3735.1234;
    fix.longitude = 12700.5678;
    fix.speedKnots = knots;
    return recordings::NmeaRmc(fix) + "\r\n";
}

// "$GNGGA" with the given satellite count, ended by CR LF.
inline QByteArray GgaLine(int satellites)
{
    recordings::NmeaFix fix;
    fix.utc = QTime(12, 0, 0);
    fix.latitude = 3735.1234;
    fix.latHemisphere = 'S';
    fix.longitude = 12700.5678;
    fix.lonHemisphere = 'W';
    fix.satellites = satellites;
    fix.hdop = 0.8;
    return recordings::NmeaGga(fix) + "\r\n";
}

template <typename Reader, typename... Args>
auto ReadBytes(Reader& reader, QByteArray bytes, Args... args)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return reader.ReadFrom(buffer, args...);
}

inline quint32 Le32At(const QByteArray& b, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

inline quint32 Be32At(const QByteArray& b, qsizetype at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

} // namespace telemetry_test
