/*
 * Maps a zone's standard UTC offset to an index of the fixed offset list: seconds east become a
 * bias in minutes west, the bias becomes hours * 100 + minutes, and a linear search finds the
 * index.
 */
#include "TimeZone.h"

#include <cerrno>
#include <cstdio>

const std::array<int, 34> TimeZoneOffsets = {
    -1200, -1100, -1000, -900, -800, -700, -600, -500, -430, -400, -330, -300,
    -200,  -100,  0,     100,  200,  300,  330,  400,  430,  500,  530,  545,
    600,   630,   700,   800,  900,  930,  1000, 1100, 1200, 1300,
};

int TimeZoneOffsetFromBias(int biasMinutes)
{
    // C++ division and remainder truncate toward zero, as required.
    return (-biasMinutes / 60) * 100 + (-biasMinutes % 60);
}

int TimeZoneIndexFromOffset(int offset)
{
    for (int i = 0; i < static_cast<int>(TimeZoneOffsets.size()); ++i) {
        // The first match wins; 530 is found at index 22.
        if (TimeZoneOffsets[i] == offset)
            return i;
    }
    return -1;
}

int GetTimeZoneIndex(const QTimeZone& zone, const QDateTime& at, int* index, bool* daylight)
{
    if (!zone.isValid()) {
        std::printf("GTZI failed (%d)\n", errno);
        std::fflush(stdout);
        return -1;
    }
    const bool inDaylight = zone.isDaylightTime(at);
    const QString name = zone.displayName(inDaylight ? QTimeZone::DaylightTime : QTimeZone::StandardTime);
    std::printf("%s\n", name.toLocal8Bit().constData());
    std::fflush(stdout);

    // UTC+9 gives 32400 s, bias -540, offset 900, index 28.
    const int biasMinutes = -zone.standardTimeOffset(at) / 60;
    const int found = TimeZoneIndexFromOffset(TimeZoneOffsetFromBias(biasMinutes));
    if (index)
        *index = found;
    if (daylight)
        *daylight = found != kTimeZoneIndexUtc9 && zone.hasDaylightTime();
    return found;
}

int GetTimeZoneIndex(int* index, bool* daylight)
{
    return GetTimeZoneIndex(QTimeZone::systemTimeZone(), QDateTime::currentDateTimeUtc(), index, daylight);
}
