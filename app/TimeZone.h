#pragma once
// The computer's time zone as an index of TimeZoneOffsets, the 34 UTC offsets (hours * 100 +
// minutes) that the recorder's time-zone setting stores by index and the settings pages list.

#include <QDateTime>
#include <QTimeZone>

#include <array>

extern const std::array<int, 34> TimeZoneOffsets;

constexpr int kTimeZoneIndexUtc9 = 28; // UTC+9:00, never reported with daylight saving

// Offset (hours * 100 + minutes) of a bias in minutes west of UTC, truncating toward zero:
// 210 gives -330, -345 gives 545.
int TimeZoneOffsetFromBias(int biasMinutes);
// First index of the offset in TimeZoneOffsets; -1 when it is not listed.
int TimeZoneIndexFromOffset(int offset);

// The index of the computer's standard UTC offset (the daylight state does not enter), also
// written to *index; *daylight tells whether the zone uses daylight saving time (never for
// index 28). Prints the zone's name to the standard output. On failure of the time-zone query
// it prints "GTZI failed (n)", returns -1 and writes neither output.
int GetTimeZoneIndex(int* index, bool* daylight);
// The same for a given zone at a given moment.
int GetTimeZoneIndex(const QTimeZone& zone, const QDateTime& at, int* index, bool* daylight);
