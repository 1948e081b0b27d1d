/*
 * Keeps the driver-assistance values in file-scope arrays and wraps each in a ValueList. The
 * ValueList views its array and names the position Find returns for a value it does not hold. The
 * builders below make one padded string per list position, so entry i of a text list shows what
 * position i stores. The km/h and mph lists are paired by reference, so ForUnit only picks one of
 * two views of equal length.
 */
#include "settings/pages/adas/DriverAssistValueLists.h"

#include "app/ResourceManager.h"

namespace {

constexpr int kLdwsSpeedRadio[] = {0, 50, 60, 70, 80, 90, 100};
constexpr int kFcwsSpeedRadio[] = {0, 30, 50, 70, 90};
constexpr int kLdwsSpeedKmh[] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
constexpr int kLdwsSpeedMph[] = {0, 10, 15, 20, 25, 30, 40, 45, 50, 55, 60};
constexpr int kFcwsSpeedKmh[] = {0, 10, 30, 50, 70, 90};
constexpr int kFcwsSpeedMph[] = {0, 10, 20, 30, 45, 55};
constexpr float kHeadwayFactor[] = {1.1f, 1.15f, 1.2f, 1.25f, 1.3f, 1.35f, 1.4f, 1.45f, 1.5f};

// A stored position is read through whichever unit list is current, so lists of unequal length
// would let a position of one point past the end of the other; the build fails instead.
static_assert(std::size(kLdwsSpeedKmh) == std::size(kLdwsSpeedMph), "a speed has one entry per unit");
static_assert(std::size(kFcwsSpeedKmh) == std::size(kFcwsSpeedMph), "a speed has one entry per unit");

constexpr int kNotUseTextId = 353;

// count entries, each the spaces then the text of step i.
template <class Text>
QStringList Entries(int count, Text text)
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries.append(text(i));
    return entries;
}

} // namespace

const SpeedValueList LdwsSpeedRadioValues(kLdwsSpeedRadio, 2);
const SpeedValueList FcwsSpeedRadioValues(kFcwsSpeedRadio, 1);
const SpeedValueList LdwsSpeedKmhValues(kLdwsSpeedKmh, 2);
const SpeedValueList LdwsSpeedMphValues(kLdwsSpeedMph, 2);
const SpeedValueLists LdwsSpeedLists{LdwsSpeedKmhValues, LdwsSpeedMphValues};
const SpeedValueList FcwsSpeedKmhValues(kFcwsSpeedKmh, 2);
const SpeedValueList FcwsSpeedMphValues(kFcwsSpeedMph, 2);
const SpeedValueLists FcwsSpeedLists{FcwsSpeedKmhValues, FcwsSpeedMphValues};
const ValueList<float> HeadwayFactorValues(kHeadwayFactor, int(std::size(kHeadwayFactor)));

namespace DriverAssistOptions {

QStringList SpeedTexts(SpeedUnit speedUnit)
{
    const SpeedValueList& speeds = LdwsSpeedLists.ForUnit(speedUnit);
    const char* unit = speedUnit == SpeedUnit::Mph ? "Mi/h" : "km/h";
    QStringList entries{GetText(kNotUseTextId)};
    // Position 0 shows the catalog text instead of the number 0, so the loop starts at 1; with
    // eleven speeds that makes eleven entries.
    for (int position = 1; position < speeds.Count(); ++position)
        entries.append(QString::asprintf("%13d%s", speeds.At(position), unit));
    return entries;
}

QStringList LdwsSensitivityTexts()
{
    return Entries(21, [](int i) { return QString::asprintf("%12d", i + 1); });
}

QStringList FcwsSensitivityTexts()
{
    // Entry i shows 2 + i / 10 and the tenths digit i % 10: i = 15 gives "3.5", i = 20 gives
    // "4.0".
    return Entries(21, [](int i) { return QString::asprintf("%10s%d.%d", "", 2 + i / 10, i % 10); });
}

QStringList HeadwayFactorTexts()
{
    return Entries(HeadwayFactorValues.Count(),
        [](int i) { return QString(11, QLatin1Char(' ')) + QString::number(HeadwayFactorValues.At(i), 'g', 3); });
}

QStringList HeadwayDistanceTexts()
{
    return Entries(25, [](int i) { return QString::asprintf("%11s%d.%d", "", (i + 6) / 10, (i + 6) % 10); });
}

QStringList LaneWidthTexts()
{
    return Entries(11, [](int i) { return QString::asprintf("%8s%d.%dm", "", 3 + i / 10, i % 10); });
}

float HeadwayDistanceAt(int position)
{
    return float(position + 6) / 10.0f;
}

int HeadwayDistancePosition(float distance)
{
    // The result is truncated, not rounded: 1.5 gives 15 - 6 = 9, and HeadwayDistanceAt turns 9
    // back into 1.5.
    return int(distance * 10.0f - 6.0f);
}

} // namespace DriverAssistOptions
