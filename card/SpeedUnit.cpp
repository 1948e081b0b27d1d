/*
 * Maps the card's speed-unit word and a record's unit letter to SpeedUnit. Each mapping accepts
 * exactly two values and turns any other into Unknown.
 */
#include "card/SpeedUnit.h"

#include "card/ConfigField.h"
#include "card/ConfigImage.h"

SpeedUnit SpeedUnitOf(const ConfigImage& image)
{
    return SpeedUnitOfWord(image.U32(ConfigField::SpeedUnit));
}

SpeedUnit SpeedUnitOfWord(std::uint32_t word)
{
    switch (word) {
    case 0:
        return SpeedUnit::Kmh;
    case 1:
        return SpeedUnit::Mph;
    default:
        return SpeedUnit::Unknown;
    }
}

SpeedUnit SpeedUnitOfRecord(char unit)
{
    // These letters differ from the card's word: the char '1' means mph, as the word 1 does.
    switch (unit) {
    case '9':
        return SpeedUnit::Kmh;
    case '1':
        return SpeedUnit::Mph;
    default:
        return SpeedUnit::Unknown;
    }
}
