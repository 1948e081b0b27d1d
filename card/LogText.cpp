/*
 * Formats the log records' fields as fixed printf texts and converts a stored position into a
 * signed ddmm.mmmm number.
 */
#include "card/LogText.h"

namespace LogText {

QString Weekday(int weekday)
{
    static const char* const names[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    // The bound check keeps an out-of-range weekday from indexing past the seven names.
    if (weekday < 0 || weekday > 6)
        return QString();
    return QString::fromLatin1(names[weekday]);
}

QString Date(int yearSince1900, int month, int day)
{
    return QString::asprintf("%4d/%02d/%02d", yearSince1900 + 1900, month, day);
}

QString Time(int hour, int minute, int second)
{
    return QString::asprintf("%02d:%02d:%02d", hour, minute, second);
}

QString Latitude(int ddmm, int fraction)
{
    return QString::asprintf("%04d.%04d", ddmm, fraction);
}

QString Longitude(int dddmm, int fraction)
{
    return QString::asprintf("%05d.%04d", dddmm, fraction);
}

QString GSensor(int value)
{
    // For example, 384 gives "+1.50" and -128 gives "-0.50".
    return QString::asprintf("%+.2f", value / 256.0);
}

QString Tenths(int value)
{
    // For example, 123 gives "12.3" and 5 gives " 0.5".
    return QString::asprintf("%2d.%1d", value / 10, value % 10);
}

QString Number(long long value)
{
    return QString::number(value);
}

QString OnOff(int value)
{
    if (value == 1)
        return QStringLiteral("ON");
    if (value == 0)
        return QStringLiteral("OFF");
    return QStringLiteral("-");
}

double MapCoordinate(int ddmm, int fraction, char hemisphere, char positive)
{
    // For example, ddmm 3540 with fraction 1234 gives 3540.1234, and hemisphere 'S' against
    // positive 'N' turns it into -3540.1234.
    const double value = ddmm + fraction * 0.0001;
    return (hemisphere == positive || hemisphere == 0) ? value : -value;
}

} // namespace LogText
