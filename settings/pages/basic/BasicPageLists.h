#pragma once
// The value lists of the Basic page: standby seconds, the cut-off voltage and timer lists and
// the cable voltage loss list, with the conversions between list positions and stored values.

#include <QStringList>

#include <array>
#include <cstdint>

// Seconds of radios 3244-3252: not used, 10 s ... 10 min.
const std::array<std::uint32_t, 9>& StandbySeconds();

// Combo 3264: "Not Use" (0), "Auto" (1), "External Power 10v" (10000), 11.5 V to 12.4 V.
constexpr int kCutOffExternalTenVoltPosition = 2;
QStringList CutOffVoltageTexts();
int CutOffVoltagePosition(std::uint32_t millivolts); // -1 for a value the list lacks
std::uint32_t CutOffVoltageValue(int position);

// Combo 3266: hours 0, 3, 6, 9, 12, 24, 36, 48.
QStringList CutOffTimerTexts();
const std::array<std::uint32_t, 8>& CutOffTimerHours();

// Combo 3281: none, 0.1 V ... 0.6 V, stored as position + 1.
QStringList CableVoltageLossTexts();
