#pragma once
// NMEA 0183 sentence builders with correct "*hh" checksums, for filling GPS records.
// Positions are in the recorder's NMEA form (ddmm.mmmm / dddmm.mmmm, unsigned) with
// hemisphere letters; times are UTC.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QTime>

namespace recordings {

// "$" + body + "*" + two upper-case hex digits of the XOR of the body's bytes.
QByteArray NmeaSentence(const QByteArray& body);

struct NmeaFix {
    QTime utc;               // written as hhmmss.sss
    QDate date;              // written as ddmmyy
    bool valid = true;       // RMC status A / V
    double latitude = 0;     // ddmm.mmmm
    char latHemisphere = 'N';
    double longitude = 0;    // dddmm.mmmm
    char lonHemisphere = 'E';
    double speedKnots = 0;
    double course = 0;
    int satellites = 0;
    double hdop = 0;
    double altitude = 0;
};

// talker is "GN" or "GP".
QByteArray NmeaRmc(const NmeaFix& fix, const char* talker = "GN");
QByteArray NmeaGga(const NmeaFix& fix, const char* talker = "GN");
QByteArray NmeaGns(const NmeaFix& fix, const char* talker = "GN");
// Satellites used (up to 12 PRN slots; 0 leaves a slot empty).
QByteArray NmeaGsa(const QList<int>& prns, double hdop, const char* talker = "GN");

// Sentences joined the way the recorder stores them: each one ended by CR LF.
QByteArray NmeaLines(const QList<QByteArray>& sentences);

} // namespace recordings
