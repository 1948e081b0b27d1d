/*
 * Builds the value lists of the Basic page and converts between list positions and stored values.
 * Fixed entries come from the resource manager by text id, and numeric entries are formatted here.
 * The positions used by the conversions follow the order of these lists.
 */
#include "settings/pages/basic/BasicPageLists.h"

#include "app/ResourceManager.h"

namespace {

// Listed voltages run from 11500 to 12499 mV in 100 mV steps at positions 3 to 12: 12100 gives 600
// / 100 + 3 = 9, and 12499 gives 12.
constexpr std::uint32_t kFirstVoltage = 11500;
constexpr std::uint32_t kLastVoltage = 12499;
constexpr int kFirstVoltagePosition = 3;
constexpr std::array<std::uint32_t, 3> kSpecialVoltages = { 0, 1, 10000 };

} // namespace

const std::array<std::uint32_t, 9>& StandbySeconds()
{
    static constexpr std::array<std::uint32_t, 9> seconds = { 0, 10, 30, 60, 120, 180, 300, 420, 600 };
    return seconds;
}

QStringList CutOffVoltageTexts()
{
    QStringList texts { GetText(353), GetText(367), GetText(369) };
    for (int step = 0; step < 10; ++step) {
        // tenths 115 to 124 show the value and its double: step 0 reads "   11.5v / 23.0v".
        const int tenths = 115 + step;
        texts << QStringLiteral("   %1.%2v / %3.%4v").arg(tenths / 10).arg(tenths % 10).arg(tenths * 2 / 10).arg(tenths * 2 % 10);
    }
    return texts;
}

int CutOffVoltagePosition(std::uint32_t millivolts)
{
    for (std::size_t i = 0; i < kSpecialVoltages.size(); ++i)
        if (kSpecialVoltages[i] == millivolts)
            return static_cast<int>(i);
    if (millivolts >= kFirstVoltage && millivolts <= kLastVoltage)
        return static_cast<int>((millivolts - kFirstVoltage) / 100) + kFirstVoltagePosition;
    return -1;
}

std::uint32_t CutOffVoltageValue(int position)
{
    if (position >= 0 && position < kFirstVoltagePosition)
        return kSpecialVoltages[static_cast<std::size_t>(position)];
    // Inverse for the listed voltages: position 9 gives 900 + 11200 = 12100, which
    // CutOffVoltagePosition maps back to 9.
    return static_cast<std::uint32_t>(position) * 100 + 11200;
}

QStringList CutOffTimerTexts()
{
    QStringList texts;
    // Text ids 354 to 361 give eight entries, in the order of CutOffTimerHours.
    for (int id = 354; id <= 361; ++id)
        texts << GetText(id);
    return texts;
}

const std::array<std::uint32_t, 8>& CutOffTimerHours()
{
    static constexpr std::array<std::uint32_t, 8> hours = { 0, 3, 6, 9, 12, 24, 36, 48 };
    return hours;
}

QStringList CableVoltageLossTexts()
{
    QStringList texts { GetText(366) };
    // Position 0 is text 366; positions 1 to 6 read 0.1 V to 0.6 V.
    for (int tenths = 1; tenths <= 6; ++tenths)
        texts << QStringLiteral("       0.%1v").arg(tenths);
    return texts;
}
