/*
 * Checks the fixed, ascending table of 34 UTC offsets and the functions that map onto it. A bias
 * in minutes west of UTC becomes an offset written as hours times 100 plus minutes, so UTC-4:30 is
 * -430. An offset becomes its table index, or -1 when it is not listed. GetTimeZoneIndex chooses
 * the index from a zone's standard offset and reports daylight saving through pointer outputs.
 */
#include "app/TimeZone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(TimeZoneTable, OffsetsInOrder)
{
    ASSERT_EQ(TimeZoneOffsets.size(), 34u);
    EXPECT_EQ(TimeZoneOffsets[0], -1200);
    EXPECT_EQ(TimeZoneOffsets[8], -430);
    EXPECT_EQ(TimeZoneOffsets[14], 0);
    EXPECT_EQ(TimeZoneOffsets[23], 545);
    EXPECT_EQ(TimeZoneOffsets[28], 900);
    EXPECT_EQ(TimeZoneOffsets[33], 1300);
    // Each offset must be strictly greater than the one before, so no offset appears twice.
    for (std::size_t i = 1; i < TimeZoneOffsets.size(); ++i)
        EXPECT_LT(TimeZoneOffsets[i - 1], TimeZoneOffsets[i]) << i;
}

TEST(TimeZoneIndex, BiasToOffsetToIndex)
{
    struct Case {
        int bias; // minutes west of UTC
        int offset;
        int index;
    };
    // For example, bias 270 minutes is 4 hours 30 minutes west, giving offset -430 and index 8.
    // Bias -525 gives 845, which is not in the table, so the index is -1.
    const Case cases[] = {
        {720, -1200, 0},  {270, -430, 8},  {210, -330, 10}, {570, -930, -1}, {0, 0, 14},
        {-60, 100, 15},   {-330, 530, 22}, {-345, 545, 23}, {-540, 900, 28}, {-570, 930, 29},
        {-780, 1300, 33}, {-840, 1400, -1}, {-525, 845, -1}, {780, -1300, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeZoneOffsetFromBias(c.bias), c.offset) << c.bias;
        EXPECT_EQ(TimeZoneIndexFromOffset(c.offset), c.index) << c.offset;
    }
}

TEST(TimeZoneIndex, SystemZonesByStandardOffset)
{
    struct Case {
        const char* zone;
        int index;
        bool daylight;
    };
    const Case cases[] = {
        {"Asia/Seoul", 28, false},        // UTC+9 never reports daylight saving
        {"Asia/Tokyo", 28, false},
        {"Asia/Kathmandu", 23, false},    // UTC+5:45
        {"Pacific/Tongatapu", 33, true},  // UTC+13 (with daylight-saving years in its history)
        {"Pacific/Kiritimati", -1, false}, // UTC+14 is not listed
        {"America/St_Johns", 10, true},   // UTC-3:30
        {"Pacific/Marquesas", -1, false}, // UTC-9:30 is not listed
        {"UTC", 14, false},
        {"Europe/Berlin", 15, true},
        {"America/New_York", 7, true},
        {"Australia/Adelaide", 29, true}, // UTC+9:30 with daylight saving
    };
    // In summer and in winter alike: the standard offset decides, not the current one.
    const QDateTime moments[] = {QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC),
                                 QDateTime(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC)};
    for (const Case& c : cases) {
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone;
        // Both outputs start at values the right answer must overwrite. The same daylight result
        // is expected in January and July, so it says whether the zone uses daylight saving at
        // all, not whether it is in effect at that moment.
        for (const QDateTime& at : moments) {
            int index = 99;
            bool daylight = !c.daylight;
            EXPECT_EQ(GetTimeZoneIndex(zone, at, &index, &daylight), c.index) << c.zone;
            EXPECT_EQ(index, c.index) << c.zone;
            EXPECT_EQ(daylight, c.daylight) << c.zone;
        }
    }
}

// An invalid zone makes the call return -1 and print a line beginning "GTZI failed (" to stdout.
// The preset outputs, 77 and true, must stay as they were.
TEST(TimeZoneIndex, FailedQueryWritesNeitherOutput)
{
    int index = 77;
    bool daylight = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetTimeZoneIndex(QTimeZone(), QDateTime::currentDateTimeUtc(), &index, &daylight), -1);
    const std::string printed = testing::internal::GetCapturedStdout();
    // An rfind starting at position 0 only matches at the beginning, so this checks the prefix.
    EXPECT_EQ(printed.rfind("GTZI failed (", 0), 0u) << printed;
    EXPECT_EQ(index, 77);
    EXPECT_TRUE(daylight);
}

// The overload without a zone uses the computer's own zone. Since that zone varies between
// machines, only the range -1 to 33 and the match with the written index are checked.
TEST(TimeZoneIndex, TheComputersZoneGivesAListedIndexOrMinusOne)
{
    int index = 99;
    bool daylight = false;
    const int result = GetTimeZoneIndex(&index, &daylight);
    EXPECT_EQ(result, index);
    EXPECT_GE(result, -1);
    EXPECT_LE(result, 33);
}
