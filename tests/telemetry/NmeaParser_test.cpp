// The NMEA parser: splitting, sentence dispatch and the precedence rules for the satellite
// count and HDOP within one recording.

#include "playback/telemetry/NmeaParser.h"
#include "playback/telemetry/SplitString.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

struct SplitCase {
    // Input text.
    std::string text;
    // Each character in this string is a delimiter on its own.
    std::string delimiters;
    // Expected fields, empty ones included.
    std::vector<std::string> parts;
};

class SplitStringTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitStringTest, KeepsEmptyFields)
{
    EXPECT_EQ(SplitString(GetParam().text, GetParam().delimiters), GetParam().parts);
}

// An empty input gives no fields, but a lone delimiter gives two empty ones, and a trailing
// delimiter adds an empty last field.
INSTANTIATE_TEST_SUITE_P(Table, SplitStringTest,
                         ::testing::Values(SplitCase{"a,,b", ",", {"a", "", "b"}}, SplitCase{"a,", ",", {"a", ""}},
                                           SplitCase{"abc", ",", {"abc"}}, SplitCase{"", ",", {}},
                                           SplitCase{",", ",", {"", ""}}, SplitCase{"a*b,c", "*,", {"a", "b", "c"}},
                                           SplitCase{"$GNRMC*", "*", {"$GNRMC", ""}}));

// Expected values after a run of sentences; unset members are not checked.
struct Expect {
    // Result of Parse for the final sentence only.
    std::optional<bool> lastResult = std::nullopt;
    std::optional<double> speed = std::nullopt, course = std::nullopt, hdop = std::nullopt,
                          latitude = std::nullopt, longitude = std::nullopt;
    std::optional<int> valid = std::nullopt, satellites = std::nullopt, gpsSatellites = std::nullopt,
                       glonassSatellites = std::nullopt, gnsSeen = std::nullopt, gsaSeen = std::nullopt;
    std::optional<char> latHemisphere = std::nullopt;
    std::optional<SYSTEMTIME> utc = std::nullopt;
    // Only as many leading usedPrns slots as listed are compared.
    std::optional<std::vector<int>> prns = std::nullopt; // leading slots
};

struct ParseCase {
    const char* name;
    std::vector<std::string> sentences;
    Expect expect;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// Builds the expected SYSTEMTIME from plain ints, truncating each to 16 bits.
SYSTEMTIME Utc(int y, int mo, int d, int h, int mi, int s, int ms)
{
    SYSTEMTIME t;
    t.wYear = std::uint16_t(y);
    t.wMonth = std::uint16_t(mo);
    t.wDay = std::uint16_t(d);
    t.wHour = std::uint16_t(h);
    t.wMinute = std::uint16_t(mi);
    t.wSecond = std::uint16_t(s);
    t.wMilliseconds = std::uint16_t(ms);
    return t;
}

// Time with milliseconds and date 230394; the parser turns the two-digit year 94 into 2094.
const std::string kRmc = "$GNRMC,123519.000,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
// GGA with 8 satellites, HDOP 0.9 and position 3735.5 N, 12700.25 E.
const std::string kGga = "$GPGGA,123519,3735.5,N,12700.25,E,1,08,0.9,545.4,M,46.9,M,,*47";
// GN-talker GSA with eight PRNs in the GPS range.
const std::string kGpsGsa8 = "$GNGSA,A,3,04,05,09,12,24,25,29,31,,,,,1.8,1.0,1.5*33";
// GN-talker GSA with five PRNs from 65 upward, counted as GLONASS.
const std::string kGlonassGsa5 = "$GNGSA,A,3,65,66,72,80,81,,,,,,,,1.8,1.0,1.5*2E";
// GNS with 17 satellites and HDOP 0.7, which later GGA and GSA sentences do not override.
const std::string kGns = "$GNGNS,123519.00,3735.5,N,12700.25,E,AA,17,0.7,545.4,46.9,,*5C";

// RMC sets UTC only when the time has a fraction and every character is a digit. A sentence needs
// exactly one '*', but the checksum after it is never compared, and names are case-sensitive. GSA
// and GNS are read only with the GN talker, and GSV is rejected. GGA does not lower a GSA count,
// while GPS and GLONASS GSA counts add up (8 + 5 = 13). A PRN keeps its low 8 bits (300 - 256 =
// 44), and huge integers saturate to 2147483647.
const ParseCase kParseCases[] = {
    {"RmcFullTimeSetsUtcWithYearPlus2000", {kRmc},
     {.lastResult = true, .speed = 22.4, .course = 84.4, .valid = 1, .utc = Utc(2094, 3, 23, 12, 35, 19, 0)}},
    {"RmcMillisecondsKept", {"$GNRMC,235959.250,A,,,,,0,0,010100,,*00"},
     {.lastResult = true, .utc = Utc(2000, 1, 1, 23, 59, 59, 250)}},
    {"RmcSixCharacterTimeLeavesUtc", {"$GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A"},
     {.lastResult = true, .speed = 22.4, .course = 84.4, .valid = 1, .utc = SYSTEMTIME()}},
    {"RmcSixCharacterTimeKeepsEarlierUtc", {kRmc, "$GPRMC,000000,A,,,,,1,2,010101*00"},
     {.speed = 1, .course = 2, .utc = Utc(2094, 3, 23, 12, 35, 19, 0)}},
    {"RmcStatusVStillSetsSpeedAndCourse", {kRmc, "$GNRMC,123520.000,V,,,,,5.5,90.0,230394,,*00"},
     {.lastResult = true, .speed = 5.5, .course = 90.0, .valid = 0}},
    {"RmcStatusMustBeExactlyA", {"$GNRMC,123520.000,AA,,,,,5.5,90.0,230394,,*00"}, {.valid = 0}},
    {"RmcEmptySpeedReadsZero", {kRmc, "$GNRMC,123520.000,A,,,,,,,230394,,*00"}, {.speed = 0, .course = 0}},
    {"RmcNonDigitTimeKeepsUtc", {kRmc, "$GNRMC,12a519.000,A,,,,,1,1,230394,,*00"},
     {.lastResult = true, .utc = Utc(2094, 3, 23, 12, 35, 19, 0)}},
    {"RmcTooFewFieldsRejected", {"$GNRMC,123519.000,A,4807.038,N,01131.000,E,022.4,084.4*00"},
     {.lastResult = false, .speed = 0, .valid = 0}},
    {"NoStarRejected", {"$GNRMC,123519.000,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"},
     {.lastResult = false, .speed = 0, .valid = 0}},
    {"TwoStarsRejected", {"$GNRMC,123519.000,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A*6A"},
     {.lastResult = false, .speed = 0}},
    {"StarWithoutChecksumAccepted", {"$GNRMC,123519.000,A,,,,,3.0,0,230394,,*"}, {.lastResult = true, .speed = 3}},
    {"WrongChecksumNotCompared", {"$GNRMC,123519.000,A,,,,,3.0,0,230394,,*FF"}, {.lastResult = true, .speed = 3}},
    {"NameIsCaseSensitive", {"$gnrmc,123519.000,A,,,,,3.0,0,230394,,*00"}, {.lastResult = false, .speed = 0}},
    {"GgaSetsPositionSatellitesHdop", {kGga},
     {.lastResult = true, .hdop = 0.9, .latitude = 3735.5, .longitude = 12700.25, .satellites = 8, .latHemisphere = 'N'}},
    {"GgaEmptyLatitudeLeavesIt", {kGga, "$GPGGA,123520,,S,,,1,07,1.1,545.4,M,46.9,M,,*00"},
     {.hdop = 1.1, .latitude = 3735.5, .longitude = 12700.25, .satellites = 7, .latHemisphere = 'S'}},
    {"GgaEmptyHdopLeavesIt", {kGga, "$GNGGA,123520,,,,,1,,,545.4,M,46.9,M,,*00"}, {.hdop = 0.9, .satellites = 0}},
    {"GgaAfterGsaKeepsSatellites", {kGpsGsa8, kGga}, {.hdop = 0.9, .satellites = 8, .gsaSeen = 1}},
    {"GgaAfterGsaKeepsSatellitesEvenWhenDifferent", {kGlonassGsa5, kGga}, {.hdop = 0.9, .satellites = 5}},
    {"GgaAndGsaAfterGnsChangeNeither", {kGns, kGga, kGpsGsa8},
     {.lastResult = true, .hdop = 0.7, .latitude = 3735.5, .satellites = 17, .gnsSeen = 1, .gsaSeen = 1,
      .prns = std::vector<int>{0}}},
    {"GnsEmptyHdopLeavesIt", {kGga, "$GNGNS,123519.00,,,,,AA,11,,545.4,46.9,,*00"}, {.hdop = 0.9, .satellites = 11}},
    {"GpsThenGlonassGsaAddUp", {kGpsGsa8, kGlonassGsa5},
     {.satellites = 13, .gpsSatellites = 8, .glonassSatellites = 5, .prns = std::vector<int>{65, 66, 72, 80, 81, 0}}},
    {"GlonassGsaAloneGivesItsCount", {kGlonassGsa5}, {.satellites = 5, .gpsSatellites = 0, .glonassSatellites = 5}},
    {"GpsGsaAloneGivesItsCount", {kGpsGsa8}, {.satellites = 8, .gpsSatellites = 8, .prns = std::vector<int>{4, 5, 9}}},
    {"GsaEmptyFirstPrnInvalidFixZeroes", {kGga, "$GNGSA,A,3,,05,09,12,,,,,,,,,1.8,1.0,1.5*00"},
     {.satellites = 0, .gpsSatellites = 0, .prns = std::vector<int>{0, 5, 9, 12}}},
    {"GsaEmptyFirstPrnValidFixKeeps", {kRmc, kGga, "$GNGSA,A,3,,05,09,12,,,,,,,,,1.8,1.0,1.5*00"}, {.satellites = 8}},
    {"GsaPrnKeepsLow8Bits", {"$GNGSA,A,3,300,,,,,,,,,,,,1.8,1.0,1.5*00"},
     {.satellites = 1, .gpsSatellites = 1, .prns = std::vector<int>{44}}},
    {"GpGsaRejected", {kGga, "$GPGSA,A,3,04,05,,,,,,,,,,,1.8,1.0,1.5*00"},
     {.lastResult = false, .satellites = 8, .gsaSeen = 0}},
    {"GpGnsRejected", {kGga, "$GPGNS,123519.00,,,,,AA,17,0.7,545.4,46.9,,*00"},
     {.lastResult = false, .hdop = 0.9, .satellites = 8, .gnsSeen = 0}},
    {"GsvRejected", {kGga, "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74"},
     {.lastResult = false, .satellites = 8}},
    // Short sentences: the fields they lack count as empty, never read past the end.
    {"ShortGgaReadsMissingAsEmpty", {kGga, "$GNGGA,1*00"},
     {.lastResult = true, .hdop = 0.9, .latitude = 3735.5, .satellites = 0}},
    {"ShortGsaClearsPrns", {kGpsGsa8, "$GNGSA,A*00"}, {.lastResult = true, .satellites = 0, .prns = std::vector<int>{0, 0}}},
    {"ShortGnsReadsMissingAsEmpty", {kGga, "$GNGNS*00"}, {.lastResult = true, .hdop = 0.9, .satellites = 0}},
    {"HugeIntegerSaturates", {"$GNGGA,,,,,,1,99999999999999999999,1.0*00"}, {.satellites = 2147483647}},
    {"NameOnly", {"$GNRMC*00"}, {.lastResult = false}},
};

template <typename T>
void Check(const std::optional<T>& expected, const T& actual, const char* what)
{
    if (!expected)
        return;
    // Floating values are compared to within a few ULPs, so 22.4 parsed from text matches the
    // literal.
    if constexpr (std::is_floating_point_v<T>)
        EXPECT_DOUBLE_EQ(actual, *expected) << what;
    else
        EXPECT_EQ(actual, *expected) << what;
}

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, UpdatesCurrentSample)
{
    CNmeaParser parser;
    // Every sentence of the case is fed into the same parser in order, so later sentences see the
    // state earlier ones left.
    bool last = false;
    for (const std::string& s : GetParam().sentences)
        last = parser.Parse(s);
    const GpsSample& g = parser.m_currentSample;
    const Expect& e = GetParam().expect;
    Check(e.lastResult, last, "result");
    Check(e.speed, g.speed, "speed");
    Check(e.course, g.course, "course");
    Check(e.hdop, g.hdop, "hdop");
    Check(e.latitude, g.latitude, "latitude");
    Check(e.longitude, g.longitude, "longitude");
    Check(e.valid, int(g.valid), "valid");
    Check(e.satellites, g.satellitesUsed, "satellitesUsed");
    Check(e.gpsSatellites, g.gpsSatellitesUsed, "gpsSatellitesUsed");
    Check(e.glonassSatellites, g.glonassSatellitesUsed, "glonassSatellitesUsed");
    Check(e.gnsSeen, int(g.gnsSeen), "gnsSeen");
    Check(e.gsaSeen, int(g.gsaSeen), "gsaSeen");
    Check(e.latHemisphere, g.latHemisphere, "latHemisphere");
    Check(e.utc, g.utc, "utc");
    if (e.prns) {
        for (std::size_t i = 0; i < e.prns->size(); ++i)
            EXPECT_EQ(g.usedPrns[i], (*e.prns)[i]) << "slot " << i;
    }
    // Never set by the parser, in every case.
    EXPECT_EQ(g.utc.wDayOfWeek, 0);
}

INSTANTIATE_TEST_SUITE_P(Sentences, ParseTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NmeaParser, RejectedSentenceChangesNothing)
{
    CNmeaParser parser;
    parser.Parse(kRmc);
    parser.Parse(kGga);
    const GpsSample before = parser.m_currentSample;
    // A sentence with two stars, an unsupported GSV, an unknown VTG and an RMC with too few
    // fields.
    for (const char* s : {"$GNRMC,1,2*3*4", "$GPGSV,1,1,00*79", "$GNVTG,084.4,T,,M,022.4,N*00", "$GPRMC,1,A*00"})
        EXPECT_FALSE(parser.Parse(s)) << s;
    // The whole sample is compared, so a rejected sentence may not change any field at all.
    EXPECT_TRUE(before == parser.m_currentSample);
}

// Switches LC_NUMERIC to a locale with a decimal comma, compiling one into a temporary
// folder when none is installed. False when that is impossible here.
bool UseDecimalCommaLocale(QTemporaryDir& dir)
{
    // An installed locale is used first.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name))
            return true;
    if (QStandardPaths::findExecutable("localedef").isEmpty() || !dir.isValid())
        return false;
    // Compiles the de_DE definition into the temporary folder. The exit code is not checked;
    // setlocale below decides success.
    QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", dir.filePath("de_DE.UTF-8")});
    // glibc looks for locales under LOCPATH, so this makes the compiled one findable.
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(NmeaParser, NumbersIgnoreTheProcessLocale)
{
    // Qt applications adopt the user's locale; a decimal comma there must not change the
    // reading of the recorder's text.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    // A null array means LOCPATH was unset, which is restored differently from an empty value.
    const QByteArray oldLocPath = qgetenv("LOCPATH");
    QTemporaryDir dir;
    if (!UseDecimalCommaLocale(dir))
        GTEST_SKIP() << "no locale with a decimal comma available";
    // Confirms that the switch really changed the decimal point before the parser is tested.
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    CNmeaParser parser;
    parser.Parse(kRmc);
    parser.Parse(kGga);
    // Restored before the expectations, so the rest of the run goes on under the original locale.
    std::setlocale(LC_NUMERIC, old.c_str());
    if (oldLocPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldLocPath);
    // With locale-dependent parsing, "22.4" would stop at the point and read as 22.
    EXPECT_DOUBLE_EQ(parser.m_currentSample.speed, 22.4);
    EXPECT_DOUBLE_EQ(parser.m_currentSample.latitude, 3735.5);
    EXPECT_DOUBLE_EQ(parser.m_currentSample.hdop, 0.9);
}

TEST(GpsSample, ResetRestoresDefaults)
{
    GpsSample s;
    // Defaults are 'N', 'E' and speed unit 0, and Reset must return to them.
    EXPECT_EQ(s.latHemisphere, 'N');
    EXPECT_EQ(s.lonHemisphere, 'E');
    EXPECT_EQ(s.speedUnit, 0);
    CNmeaParser parser;
    parser.Parse(kRmc);
    parser.Parse(kGns);
    // Sets hemispheres 'S' and 'W', so the reset has non-default values to undo.
    parser.Parse("$GNGGA,1,1,S,1,W,1,1,1*00");
    parser.m_currentSample.Reset();
    // After Reset the sample equals a freshly constructed one in every field.
    EXPECT_TRUE(s == parser.m_currentSample);
}

} // namespace
