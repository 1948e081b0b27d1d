// The readout texts and the sample picked for a play position.

#include "player/TelemetryReadout.h"

#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/Mp4TelemetryReader.h"

#include <gtest/gtest.h>

namespace {

// Unit '9' reads as km/h and '1' as mi/h here, and a record is converted only when the card's unit
// differs: 100 km/h shown in mi/h gives 62, and 50 mi/h shown in km/h gives 80. With an unknown
// card, the record's own unit is shown. An 'x' record is never converted: its number is printed in
// the card's unit, or in km/h when the card is unknown, as with SpeedUnitOfWord(7).
TEST(TelemetryReadoutTest, OlderFamilySpeedByCardUnit)
{
    using enum SpeedUnit;
    struct Case {
        std::uint32_t speed;
        char unit;
        SpeedUnit card;
        const char* text;
    } cases[] = {
        {100, '9', Mph, "62 Mi/h"}, {50, '1', Kmh, "80 Km/h"}, {100, '9', Kmh, "100 Km/h"}, {50, '1', Mph, "50 Mi/h"},
        {100, 'x', Kmh, "100 Km/h"}, {100, 'x', Mph, "100 Mi/h"},
        {100, '9', Unknown, "100 Km/h"}, {50, '1', Unknown, "50 Mi/h"}, {70, 'x', Unknown, "70 Km/h"},
        {70, '1', SpeedUnitOfWord(7), "70 Mi/h"},
        {0xFFFFFFFFu, '1', Kmh, "2147483647 Km/h"}, // a garbled record stays inside the printed range
    };
    // The message prints speed, unit and card as numbers so a failing case can be found;
    // 2147483647 in the last case is the largest signed 32-bit value.
    for (const Case& c : cases)
        EXPECT_EQ(TelemetryReadout::AviSpeedText(c.speed, c.unit, c.card), QString::fromLatin1(c.text))
            << c.speed << " " << c.unit << " " << int(c.card);
}

TEST(TelemetryReadoutTest, NewerFamilySpeedAndLabels)
{
    // 10 knots is 18.52 km/h or about 11.5 mi/h, and both texts drop the fraction; a unit byte of
    // 0 falls back to km/h.
    EXPECT_EQ(TelemetryReadout::Mp4NmeaSpeedText(10.0, '9'), QStringLiteral("18 Km/h"));
    EXPECT_EQ(TelemetryReadout::Mp4NmeaSpeedText(10.0, '1'), QStringLiteral("11 Mi/h"));
    EXPECT_EQ(TelemetryReadout::Mp4NmeaSpeedText(0.0, 0), QStringLiteral("0 Km/h"));
    // A numeric fix's speed is printed in the given unit without conversion, and only its fraction
    // is dropped: 63.9 gives 63.
    EXPECT_EQ(TelemetryReadout::Mp4NumericSpeedText(63.9, '1'), QStringLiteral("63 Mi/h"));
    EXPECT_EQ(TelemetryReadout::Mp4NumericSpeedText(63.9, '9'), QStringLiteral("63 Km/h"));
    // HDOP is rounded to one decimal, so 0.96 gives "1.0" and 12.34 gives "12.3".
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

// Each fix has the same coordinates, so only the hemispheres change the sign of the position.
GpsSample Fix(double hdop, int satellites, char latHemisphere, char lonHemisphere, double knots = 0.0)
{
    GpsSample sample;
    sample.hdop = hdop;
    sample.satellitesUsed = satellites;
    sample.latitude = 3733.4217;
    sample.longitude = 12651.8696;
    sample.latHemisphere = latHemisphere;
    sample.lonHemisphere = lonHemisphere;
    sample.speed = knots;
    return sample;
}

TEST(TelemetryReadoutTest, OlderFamilyTakesTheRecordBeforeTheCursorAndTheSampleOfThePosition)
{
    CAviTelemetryReader reader;
    for (int i = 0; i < 3; ++i) {
        auto record = std::make_unique<AviGpsRecord>();
        record->time = 1000 * (i + 1);
        record->speed = 100 + i;
        record->speedUnit = '9';
        record->latitude = 3733.4217;
        record->longitude = 12651.8696;
        reader.m_gpsRecords.push_back(std::move(record));
        // Sample i has HDOP 0.9 + i and 7 + i satellites; only the third lies south-west.
        reader.m_gpsSamples.push_back(Fix(0.9 + i, 7 + i, i == 2 ? 'S' : 'N', i == 2 ? 'W' : 'E'));
    }
    // Cursor 2: record 1 (101 km/h, shown in mph); position at the end: sample 2, south-west.
    const TelemetryReadout::Values values = TelemetryReadout::AviValues(reader, 3000, 3000, 2, SpeedUnit::Mph);
    EXPECT_EQ(values.speed, QStringLiteral("62 Mi/h"));
    EXPECT_EQ(values.hdop, QStringLiteral("2.9"));
    EXPECT_EQ(values.satellites, QStringLiteral("9"));
    ASSERT_TRUE(values.position);
    // The position is (longitude, latitude), and each is negated for W or S.
    EXPECT_EQ(*values.position, QPointF(-12651.8696, -3733.4217));
    // Nothing without a moment to show: cursor at 0 or past the records, no range, an empty record.
    const std::tuple<std::int64_t, unsigned> nothing[] = {{3000, 0}, {3000, 4}, {0, 2}};
    for (const auto& [maximum, cursor] : nothing) {
        const TelemetryReadout::Values none = TelemetryReadout::AviValues(reader, 0, maximum, cursor, SpeedUnit::Mph);
        EXPECT_FALSE(none.speed || none.hdop || none.position) << maximum << " " << cursor;
    }
    // A record with time 0 counts as empty, so cursor 1 shows no speed.
    reader.m_gpsRecords[0]->time = 0;
    EXPECT_FALSE(TelemetryReadout::AviValues(reader, 0, 3000, 1, SpeedUnit::Mph).speed);
}

TEST(TelemetryReadoutTest, NewerFamilyReadsTextOrNumericFixesAndStopsHdopAtTheEnd)
{
    CMp4TelemetryReader reader;
    for (char unit : {'9', '1'}) {
        auto text = std::make_unique<Mp4NmeaTextBuffer>();
        (*text)[0] = unit;
        reader.m_nmeaTexts.push_back(std::move(text));
        reader.m_gpsSamples.push_back(Fix(1.2, 5, 'N', 'E', 10.0));
    }
    TelemetryReadout::Values values = TelemetryReadout::Mp4Values(reader, 500, 1000, 1);
    EXPECT_EQ(values.speed, QStringLiteral("18 Km/h"));
    EXPECT_EQ(values.hdop, QStringLiteral("1.2"));
    EXPECT_EQ(values.position, QPointF(12651.8696, 3733.4217));
    // At the very end, cursor 2 takes the second text, with '1' giving mi/h, but no HDOP is given.
    values = TelemetryReadout::Mp4Values(reader, 1000, 1000, 2); // at the very end
    EXPECT_EQ(values.speed, QStringLiteral("11 Mi/h"));
    EXPECT_FALSE(values.hdop);
    // Without its text, the record has no speed.
    reader.m_nmeaTexts[1].reset();
    EXPECT_FALSE(TelemetryReadout::Mp4Values(reader, 1000, 1000, 2).speed);

    CMp4TelemetryReader numeric;
    // With m_numericGps set, speed, satellites and position come from m_numericGpsSamples, and the
    // unit comes from the fix itself.
    numeric.m_numericGps = 1;
    auto fix = std::make_unique<GpsSample>(Fix(0.8, 9, 'S', 'E', 63.9));
    fix->speedUnit = '1';
    numeric.m_numericGpsSamples.push_back(std::move(fix));
    values = TelemetryReadout::Mp4Values(numeric, 0, 1000, 1);
    EXPECT_EQ(values.speed, QStringLiteral("63 Mi/h"));
    EXPECT_EQ(values.satellites, QStringLiteral("9"));
    EXPECT_EQ(values.position, QPointF(12651.8696, -3733.4217));
}

} // namespace
