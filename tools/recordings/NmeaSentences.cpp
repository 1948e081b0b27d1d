/*
 * Builds NMEA 0183 sentences from a fix. Each builder joins its comma-separated fields into a
 * body, and NmeaSentence wraps that body in '$' and the checksum. Empty fields keep their commas,
 * so the field count stays fixed.
 */
#include "NmeaSentences.h"

namespace recordings {
namespace {

// Writes fixed-point text and pads it on the left with zeros up to width. Width 0 adds no padding,
// and longer text is not cut. Example: 537.5 with 4 decimals and width 9 gives "0537.5000".
QByteArray Number(double v, int decimals, int width = 0)
{
    return QByteArray::number(v, 'f', decimals).rightJustified(width, '0');
}

QByteArray TimeField(const QTime& t)
{
    return t.isValid() ? t.toString("hhmmss.zzz").toLatin1() : QByteArray();
}

QByteArray Position(const NmeaFix& f)
{
    return Number(f.latitude, 4, 9) + ',' + f.latHemisphere + ',' + Number(f.longitude, 4, 10) + ','
        + f.lonHemisphere;
}

} // namespace

QByteArray NmeaSentence(const QByteArray& body)
{
    unsigned char sum = 0;
    // The checksum covers only the body between '$' and '*'. A sum of 10 prints as "a", then "A",
    // then "0A".
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    return '$' + body + '*' + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

QByteArray NmeaRmc(const NmeaFix& f, const char* talker)
{
    const QByteArray date = f.date.isValid() ? f.date.toString("ddMMyy").toLatin1() : QByteArray();
    // An invalid time or date leaves its field empty. Speed and course get width 5, so 5.4 knots
    // reads "005.4".
    return NmeaSentence(QByteArray(talker) + "RMC," + TimeField(f.utc) + ',' + (f.valid ? 'A' : 'V') + ','
                        + Position(f) + ',' + Number(f.speedKnots, 1, 5) + ',' + Number(f.course, 1, 5) + ','
                        + date + ",,,A");
}

QByteArray NmeaGga(const NmeaFix& f, const char* talker)
{
    return NmeaSentence(QByteArray(talker) + "GGA," + TimeField(f.utc) + ',' + Position(f) + ','
                        + (f.valid ? '1' : '0') + ',' + QByteArray::number(f.satellites).rightJustified(2, '0')
                        + ',' + Number(f.hdop, 2) + ',' + Number(f.altitude, 1) + ",M,0.0,M,,");
}

QByteArray NmeaGns(const NmeaFix& f, const char* talker)
{
    return NmeaSentence(QByteArray(talker) + "GNS," + TimeField(f.utc) + ',' + Position(f) + ','
                        + (f.valid ? "AA" : "NN") + ',' + QByteArray::number(f.satellites).rightJustified(2, '0')
                        + ',' + Number(f.hdop, 2) + ',' + Number(f.altitude, 1) + ",0.0,,");
}

QByteArray NmeaGsa(const QList<int>& prns, double hdop, const char* talker)
{
    QByteArray body = QByteArray(talker) + "GSA,A,3";
    for (int i = 0; i < 12; ++i) {
        body += ',';
        if (i < prns.size() && prns[i] != 0)
            body += QByteArray::number(prns[i]).rightJustified(2, '0');
    }
    // The slots are followed by PDOP, HDOP and VDOP, in that order. PDOP and VDOP are fixed
    // multiples of hdop, 1.5 and 1.2.
    body += ',' + Number(hdop * 1.5, 2) + ',' + Number(hdop, 2) + ',' + Number(hdop * 1.2, 2);
    return NmeaSentence(body);
}

QByteArray NmeaLines(const QList<QByteArray>& sentences)
{
    QByteArray text;
    for (const QByteArray& s : sentences)
        text += s + "\r\n";
    return text;
}

} // namespace recordings
