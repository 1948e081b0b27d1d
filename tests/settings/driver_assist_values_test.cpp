// The driver-assistance value lists: every list's entries, the positions of absent values, the
// exact float lookup and the texts of the drop-down lists.

#include "app/ResourceManager.h"
#include "settings/pages/adas/DriverAssistValueLists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A row gives the list, its exact entries in order, and the position Find must return for any
// value the list lacks.
struct IntListCase {
    const char* name;
    const SpeedValueList& list;
    std::vector<int> entries;
    int absent;
};

// Reads every entry by position 0..Count()-1, so a whole list can be compared with one EXPECT_EQ
// against a vector.
std::vector<int> Entries(const SpeedValueList& list)
{
    std::vector<int> entries;
    for (int p = 0; p < list.Count(); ++p)
        entries.push_back(list.At(p));
    return entries;
}

} // namespace

TEST(DriverAssistValueLists, EntriesAndAbsentPositions)
{
    // The absent position is a position inside the list, not Count(): 1 for the FCWS radio list
    // and 2 for every other speed list. A missing value therefore selects a real entry, e.g. 60 in
    // LdwsSpeedRadioValues.
    const IntListCase cases[] = {
        {"LdwsSpeedRadioValues", LdwsSpeedRadioValues, {0, 50, 60, 70, 80, 90, 100}, 2},
        {"FcwsSpeedRadioValues", FcwsSpeedRadioValues, {0, 30, 50, 70, 90}, 1},
        {"LdwsSpeedKmhValues", LdwsSpeedKmhValues, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 2},
        {"LdwsSpeedMphValues", LdwsSpeedMphValues, {0, 10, 15, 20, 25, 30, 40, 45, 50, 55, 60}, 2},
        {"FcwsSpeedKmhValues", FcwsSpeedKmhValues, {0, 10, 30, 50, 70, 90}, 2},
        {"FcwsSpeedMphValues", FcwsSpeedMphValues, {0, 10, 20, 30, 45, 55}, 2},
    };
    for (const IntListCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Entries(c.list), c.entries);
        EXPECT_EQ(c.list.AbsentPosition(), c.absent);
        // Every entry finds its own position; 0 is "Not Use" at position 0.
        for (int p = 0; p < c.list.Count(); ++p)
            EXPECT_EQ(c.list.Find(c.list.At(p)), p);
        // These values are in none of the lists: negative, below the first step, between two
        // entries (35) and far above the last. Each must give the absent position, never the
        // nearest entry.
        for (int missing : {-1, 1, 35, 255, 1000})
            EXPECT_EQ(c.list.Find(missing), c.absent) << missing;
    }
}

TEST(DriverAssistValueLists, LookupsOfStoredSpeeds)
{
    struct Case {
        const SpeedValueList& list;
        int stored;
        int position;
    };
    // Values stored under another unit or list fall to the absent position. Examples: 35 in the
    // km/h list and 100 in the mph list, which ends at 60, both give 2. 45 mph is found at 7, and
    // 45 in FcwsSpeedMphValues is found at 4.
    const Case cases[] = {
        {LdwsSpeedKmhValues, 35, 2},
        {LdwsSpeedMphValues, 100, 2},
        {LdwsSpeedMphValues, 45, 7},
        {FcwsSpeedKmhValues, 45, 2},
        {FcwsSpeedMphValues, 45, 4},
        {LdwsSpeedRadioValues, 40, 2},
        {FcwsSpeedRadioValues, 60, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.list.Find(c.stored), c.position) << c.stored;
}

// Both units of a speed setting have one entry per choice; an unknown unit is km/h.
TEST(DriverAssistValueLists, UnitPairs)
{
    // Equal counts let one drop-down position mean the same choice in either unit. ForUnit is
    // checked by address, so it must return the pair's own member list.
    for (const SpeedValueLists* pair : {&LdwsSpeedLists, &FcwsSpeedLists}) {
        EXPECT_EQ(pair->kmh.Count(), pair->mph.Count());
        EXPECT_EQ(&pair->ForUnit(SpeedUnit::Mph), &pair->mph);
        for (SpeedUnit unit : {SpeedUnit::Kmh, SpeedUnit::Unknown})
            EXPECT_EQ(&pair->ForUnit(unit), &pair->kmh) << int(unit);
    }
    // The pairs refer to the named lists themselves, not to copies.
    EXPECT_EQ(&FcwsSpeedLists.mph, &FcwsSpeedMphValues);
    EXPECT_EQ(&LdwsSpeedLists.kmh, &LdwsSpeedKmhValues);
}

// Only the nine stored single-precision factors are found; anything else selects nothing.
TEST(DriverAssistValueLists, HeadwayFactorMatchesExactly)
{
    struct Case {
        float stored;
        int position;
    };
    // Positions 0..8 are the nine factors, stepping by 0.05 from 1.1 to 1.5. 9 is Count(), used
    // here as the absent position.
    const Case cases[] = {
        {1.1f, 0}, {1.15f, 1}, {1.3f, 4}, {1.5f, 8},
        {1.33f, 9}, {0.0f, 9}, {1.6f, 9},
        {float(1.3), 4},            // the float nearest to 1.3, however it was made
        {std::nextafter(1.3f, 2.0f), 9}, // one step off is not the same factor
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeadwayFactorValues.Find(c.stored), c.position) << c.stored;
    EXPECT_EQ(HeadwayFactorValues.Count(), 9);
    // Unlike the speed lists, the factor list's absent position lies one past its last entry.
    EXPECT_EQ(HeadwayFactorValues.AbsentPosition(), HeadwayFactorValues.Count());
}

TEST(DriverAssistOptions, SpeedTexts)
{
    // Text 353 is padded to 17 characters like the generated speed texts, because the width check
    // below covers the first entry too.
    GetResourceManager()->SetText(353, QStringLiteral("          Not Use"));
    const QStringList kmh = DriverAssistOptions::SpeedTexts(SpeedUnit::Kmh);
    const QStringList mph = DriverAssistOptions::SpeedTexts(SpeedUnit::Mph);
    // Eleven texts per unit, one per entry of LdwsSpeedKmhValues and LdwsSpeedMphValues, with text
    // 353 in place of 0.
    ASSERT_EQ(kmh.size(), 11);
    ASSERT_EQ(mph.size(), 11);
    EXPECT_EQ(kmh.first(), "          Not Use");
    EXPECT_EQ(mph.first(), "          Not Use");
    // Speeds are right-aligned to 17 characters with the unit appended: "10km/h" gets 11 spaces
    // and "100km/h" gets 10.
    EXPECT_EQ(kmh[1], "           10km/h");
    EXPECT_EQ(kmh[10], "          100km/h");
    EXPECT_EQ(mph[2], "           15Mi/h");
    EXPECT_EQ(mph[6], "           40Mi/h");
    EXPECT_EQ(mph[10], "           60Mi/h");
    for (const QString& text : kmh + mph)
        EXPECT_EQ(text.size(), 17) << text.toStdString();
    // An unknown unit is km/h.
    EXPECT_EQ(DriverAssistOptions::SpeedTexts(SpeedUnit::Unknown), kmh);
    // The first entry is whatever the language gives UI text 353.
    GetResourceManager()->SetText(353, QStringLiteral("              Off"));
    // The first text is read again on each call, so a language change shows up in the next list.
    EXPECT_EQ(DriverAssistOptions::SpeedTexts(SpeedUnit::Mph).first(), "              Off");
}

TEST(DriverAssistOptions, FixedListTexts)
{
    struct Case {
        const char* name;
        QStringList texts;
        int count;
        const char* first;
        const char* second;
        const char* last;
    };
    // Padding differs per list. Headway factors keep eleven leading spaces whatever their digits,
    // so "1.1" and "1.15" differ in length. The ranges step by 0.1, or by 1 for LDWS sensitivity.
    const Case cases[] = {
        {"LDWS sensitivity", DriverAssistOptions::LdwsSensitivityTexts(), 21, "           1", "           2", "          21"},
        {"FCWS sensitivity", DriverAssistOptions::FcwsSensitivityTexts(), 21, "          2.0", "          2.1", "          4.0"},
        {"headway factor", DriverAssistOptions::HeadwayFactorTexts(), 9, "           1.1", "           1.15", "           1.5"},
        {"headway distance", DriverAssistOptions::HeadwayDistanceTexts(), 25, "           0.6", "           0.7", "           3.0"},
        {"lane width", DriverAssistOptions::LaneWidthTexts(), 11, "        3.0m", "        3.1m", "        4.0m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.texts.size(), c.count);
        EXPECT_EQ(c.texts.first(), c.first);
        EXPECT_EQ(c.texts[1], c.second);
        EXPECT_EQ(c.texts.last(), c.last);
    }
    // Mid-list checks: LDWS sensitivity is position + 1, FCWS sensitivity is 2.0 + 0.1 × position,
    // and headway factor 7 is 1.1 + 7 × 0.05.
    EXPECT_EQ(DriverAssistOptions::LdwsSensitivityTexts()[9], "          10");
    EXPECT_EQ(DriverAssistOptions::FcwsSensitivityTexts()[10], "          3.0");
    EXPECT_EQ(DriverAssistOptions::HeadwayFactorTexts()[7], "           1.45");
    EXPECT_EQ(DriverAssistOptions::HeadwayDistanceTexts()[14], "           2.0");
}

// The safe distance of list position p is (p + 6) / 10 in single precision, and every such
// distance shows its own position again.
TEST(DriverAssistOptions, HeadwayDistancePositions)
{
    // The endpoints are compared exactly: 6/10 gives 0.6f and 30/10 gives 3.0f.
    EXPECT_EQ(DriverAssistOptions::HeadwayDistanceAt(0), 0.6f);
    EXPECT_EQ(DriverAssistOptions::HeadwayDistanceAt(24), 3.0f);
    // Every one of the 25 distances must map back to its own position with no float drift. For
    // example, position 1 gives 0.7f, which gives 1 again.
    for (int p = 0; p < 25; ++p)
        EXPECT_EQ(DriverAssistOptions::HeadwayDistancePosition(DriverAssistOptions::HeadwayDistanceAt(p)), p) << p;
}
