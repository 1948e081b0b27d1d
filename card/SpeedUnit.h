#pragma once
// The unit speeds are shown in: the card's choice (config.bin +164) and the unit a recording's
// own record was written in. Every layer passes this type, so none has to remember which number
// or letter meant what.

#include <cstdint>

class ConfigImage;

enum class SpeedUnit {
    Kmh,
    Mph,
    Unknown, // no card read, or a value the recorders never write
};

// The card's unit: 0 km/h, 1 mph, anything else unknown.
SpeedUnit SpeedUnitOf(const ConfigImage& image);
SpeedUnit SpeedUnitOfWord(std::uint32_t word);
// The unit the editor shows a card's speeds in: an unknown unit shows as km/h.
constexpr SpeedUnit EditedSpeedUnit(SpeedUnit unit) { return unit == SpeedUnit::Mph ? SpeedUnit::Mph : SpeedUnit::Kmh; }
// A record's unit: '9' km/h, '1' mph, anything else unknown.
SpeedUnit SpeedUnitOfRecord(char unit);
