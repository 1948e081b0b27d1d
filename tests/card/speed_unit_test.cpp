// The two spellings of a speed unit: the card's word at +164 and a record's letter.

#include "card/AviConfigImage.h"
#include "card/ConfigField.h"
#include "card/Mp4ConfigImage.h"
#include "card/SpeedUnit.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Only words 0 and 1 name a unit; 2, 0x100 and 0xFFFFFFFF are Unknown in both image layouts.
// EditedSpeedUnit turns Unknown into Kmh.
TEST(SpeedUnit, OfTheCardWordAndAsEdited)
{
    const struct {
        std::uint32_t word;
        SpeedUnit unit;
        SpeedUnit edited; // the editor has only the two radios
    } cases[] = { { 0, SpeedUnit::Kmh, SpeedUnit::Kmh }, { 1, SpeedUnit::Mph, SpeedUnit::Mph },
        { 2, SpeedUnit::Unknown, SpeedUnit::Kmh }, { 0x100, SpeedUnit::Unknown, SpeedUnit::Kmh },
        { 0xFFFFFFFFu, SpeedUnit::Unknown, SpeedUnit::Kmh } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        AviConfigImage avi;
        // SpeedUnitOf on either image must agree with SpeedUnitOfWord on the raw word.
        avi.SetU32(ConfigField::SpeedUnit, c.word);
        EXPECT_EQ(SpeedUnitOf(avi), c.unit);
        Mp4ConfigImage mp4;
        mp4.SetU32(ConfigField::SpeedUnit, c.word);
        EXPECT_EQ(SpeedUnitOf(mp4), c.unit);
        EXPECT_EQ(SpeedUnitOfWord(c.word), c.unit);
        EXPECT_EQ(EditedSpeedUnit(c.unit), c.edited);
    }
}

// In a record only '9' gives Kmh and '1' gives Mph. The digit '0', a letter, NUL and a high byte
// all give Unknown.
TEST(SpeedUnit, OfTheRecordLetter)
{
    const struct {
        char letter;
        SpeedUnit unit;
    } cases[] = { { '9', SpeedUnit::Kmh }, { '1', SpeedUnit::Mph }, { '0', SpeedUnit::Unknown },
        { 'K', SpeedUnit::Unknown }, { '\0', SpeedUnit::Unknown }, { char(0xB9), SpeedUnit::Unknown } };
    for (const auto& c : cases) {
        // The cast through unsigned char traces char(0xB9) as 185 rather than a negative number.
        SCOPED_TRACE(int(static_cast<unsigned char>(c.letter)));
        EXPECT_EQ(SpeedUnitOfRecord(c.letter), c.unit);
    }
}

} // namespace
