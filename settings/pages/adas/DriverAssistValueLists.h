#pragma once
// The fixed value lists of the driver-assistance pages: which stored number each radio or list
// position stands for, the way back from a stored number to a position, and the texts of the
// drop-down lists' entries.
//
// Every speed setting has a km/h list and an mph list of equal length, position i of one
// standing for position i of the other; position 0 is 0, "Not Use". A page takes the list of
// the unit in the image's speed-unit field (+164) at the time of the lookup or the choice:
// 1 is mph, any other value km/h.

#include "card/SpeedUnit.h"

#include <QString>
#include <QStringList>

#include <span>

template <class T>
class ValueList {
public:
    constexpr ValueList(std::span<const T> values, int absentPosition)
        : m_values(values), m_absentPosition(absentPosition)
    {
    }

    int Count() const { return int(m_values.size()); }
    // The entry at a position from 0 to Count() - 1.
    T At(int position) const { return m_values[std::size_t(position)]; }
    // The position of the first entry equal to value (floats compare exactly), or the list's
    // position for a value it does not hold.
    int Find(T value) const
    {
        for (int position = 0; position < Count(); ++position)
            if (m_values[std::size_t(position)] == value)
                return position;
        return m_absentPosition;
    }
    int AbsentPosition() const { return m_absentPosition; }

private:
    std::span<const T> m_values;
    int m_absentPosition;
};

using SpeedValueList = ValueList<int>;

// The km/h and mph lists of one speed setting.
struct SpeedValueLists {
    const SpeedValueList& kmh;
    const SpeedValueList& mph;

    // The list of a unit; an unknown unit is km/h.
    const SpeedValueList& ForUnit(SpeedUnit speedUnit) const { return speedUnit == SpeedUnit::Mph ? mph : kmh; }
};

// Speed radios of the first ADAS page, km/h in every unit.
extern const SpeedValueList LdwsSpeedRadioValues;     // 0, 50 ... 100; absent: 2 ("60Km/h")
extern const SpeedValueList FcwsSpeedRadioValues;     // 0, 30, 50, 70, 90; absent: 1 ("30Km/h")
// The LDWS speed list (and the FCWS speed list of the four-model page) in both units.
extern const SpeedValueList LdwsSpeedKmhValues;       // 0, 10, 20 ... 100; absent: 2
extern const SpeedValueList LdwsSpeedMphValues;       // 0, 10, 15, 20, 25, 30, 40 ... 60; absent: 2
extern const SpeedValueLists LdwsSpeedLists;
// The six FCWS speed radios of the vibrator page in both units.
extern const SpeedValueList FcwsSpeedKmhValues;       // 0, 10, 30, 50, 70, 90; absent: 2
extern const SpeedValueList FcwsSpeedMphValues;       // 0, 10, 20, 30, 45, 55; absent: 2
extern const SpeedValueLists FcwsSpeedLists;
// Headway factors 1.1 to 1.5 as single-precision floats; a factor not in the list finds 9, one
// past the last entry, so the list selects nothing.
extern const ValueList<float> HeadwayFactorValues;

namespace DriverAssistOptions {

// A speed list's entries in the unit: UI text 353 ("Not Use") first, then the ten speeds
// right-aligned in 17 characters ("           10km/h", "           45Mi/h").
QStringList SpeedTexts(SpeedUnit speedUnit);
// LDWS sensitivity: "1" to "21", right-aligned in 12 characters (21 entries).
QStringList LdwsSensitivityTexts();
// FCWS sensitivity: "2.0" to "4.0" after 10 spaces (21 entries).
QStringList FcwsSensitivityTexts();
// Headway factor: the nine factors after 11 spaces ("           1.15").
QStringList HeadwayFactorTexts();
// Headway safe distance: "0.6" to "3.0" after 11 spaces (25 entries).
QStringList HeadwayDistanceTexts();
// Lane width: "3.0m" to "4.0m" after 8 spaces (11 entries).
QStringList LaneWidthTexts();

// The headway safe distance that list position p stands for, (p + 6) / 10 in single precision,
// and the position that shows a stored distance: the integer part of distance x 10 - 6.
float HeadwayDistanceAt(int position);
int HeadwayDistancePosition(float distance);

} // namespace DriverAssistOptions
