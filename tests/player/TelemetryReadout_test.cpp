// The readout texts and the sample picked for a play position.

#include "player/TelemetryReadout.h"

#include <gtest/gtest.h>

namespace {

TEST(TelemetryReadoutTest, OlderFamilySpeedByCardUnit)
{
    struct Case {
        std::uint32_t speed;
        char unit;
        int card;
        const char* text;
    } cases[] = {
        {100, '9', 1, "62 Mi/h"}, {50, '1', 0, "80 Km/h"}, {100, '9', 0, "100 Km/h"}, {50, '1', 1, "50 Mi/h"},
        {100, 'x', 0, "100 Km/h"}, {100, 'x', 1, "100 Mi/h"},
        {100, '9', -1, "100 Km/h"}, {50, '1', -1, "50 Mi/h"}, {70, 'x', -1, "70 Km/h"}, {70, '1', 7, "70 Mi/h"},
        {0xFFFFFFFFu, '1', 0, "2147483647 Km/h"}, // a garbled record stays inside the printed range
    };
    for (const Case& c : cases)
        EXPECT_EQ(TelemetryReadout::AviSpeedText(c.speed, c.unit, c.card), QString::fromLatin1(c.text))
            << c.speed << " " << c.unit << " " << c.card;
}

TEST(TelemetryReadoutTest, NewerFamilySpeedAndLabels)
{
    EXPECT_EQ(TelemetryReadout::Mp4NmeaSpeedText(10.0, '9'), QStringLiteral("18 Km/h"));
    EXPECT_EQ(TelemetryReadout::Mp4NmeaSpeedText(10.0, '1'), QStringLiteral("11 Mi/h"));
    EXPECT_EQ(TelemetryReadout::Mp4NmeaSpeedText(0.0, 0), QStringLiteral("0 Km/h"));
    EXPECT_EQ(TelemetryReadout::Mp4NumericSpeedText(63.9, '1'), QStringLiteral("63 Mi/h"));
    EXPECT_EQ(TelemetryReadout::Mp4NumericSpeedText(63.9, '9'), QStringLiteral("63 Km/h"));
    EXPECT_EQ(TelemetryReadout::HdopText(1.0), QStringLiteral("1.0"));
    EXPECT_EQ(TelemetryReadout::HdopText(0.96), QStringLiteral("1.0"));
    EXPECT_EQ(TelemetryReadout::HdopText(12.34), QStringLiteral("12.3"));
    EXPECT_EQ(TelemetryReadout::SatellitesText(0), QStringLiteral("0"));
    EXPECT_EQ(TelemetryReadout::SatellitesText(11), QStringLiteral("11"));
}

TEST(TelemetryReadoutTest, SampleIndexOfAPlayPosition)
{
    EXPECT_EQ(TelemetryReadout::SampleIndex(0, 10, 1000), 0u);
    EXPECT_EQ(TelemetryReadout::SampleIndex(500, 10, 1000), 4u);
    EXPECT_EQ(TelemetryReadout::SampleIndex(1000, 10, 1000), 9u);
    EXPECT_EQ(TelemetryReadout::SampleIndex(6000000000LL, 600, 6000000000LL), 599u);
    EXPECT_FALSE(TelemetryReadout::SampleIndex(500, 10, 0)) << "no range yet";
    EXPECT_FALSE(TelemetryReadout::SampleIndex(500, 0, 1000)) << "no samples";
    EXPECT_FALSE(TelemetryReadout::SampleIndex(-1, 10, 1000));
    EXPECT_FALSE(TelemetryReadout::SampleIndex(5000, 10, 1000)) << "past the end of the bar";
}

} // namespace
