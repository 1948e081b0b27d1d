#pragma once
// How the Information pages show the fields of the route and OBD log records. The same
// texts go into the list cells and, through the list, into the CSV export, so they are
// printf-formatted independently of the locale.

#include <QString>

namespace LogText {

// "SUN" to "SAT" for 0-6; any other value has no name and shows empty.
QString Weekday(int weekday);
// "%4d/%02d/%02d" of year + 1900, month, day.
QString Date(int yearSince1900, int month, int day);
// "%02d:%02d:%02d".
QString Time(int hour, int minute, int second);
// "%04d.%04d" (latitude, ddmm and fraction) and "%05d.%04d" (longitude, dddmm and fraction).
QString Latitude(int ddmm, int fraction);
QString Longitude(int dddmm, int fraction);
// "%+.2f" of value / 256 (G-sensor axes).
QString GSensor(int value);
// "%2d.%1d" of value / 10 and value % 10 (values kept in tenths).
QString Tenths(int value);
// "%d".
QString Number(long long value);
// 1 "ON", 0 "OFF", anything else "-".
QString OnOff(int value);

// The map position of a record: ddmm + fraction / 10000 in the NMEA form ddmm.mmmm, negative
// when the hemisphere is neither the positive letter ('N' or 'E') nor 0.
double MapCoordinate(int ddmm, int fraction, char hemisphere, char positive);

} // namespace LogText
