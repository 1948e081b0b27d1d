// The MP4 telemetry reader on recordings made in the recorder's layout: the fixed box path,
// numeric and NMEA fixes, and truncated or damaged files.

#include "TelemetryTestData.h"

#include "playback/telemetry/Mp4TelemetryReader.h"

#include "tools/recordings/Mp4RecordingWriter.h"
#include "tools/recordings/TelemetryPayloads.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace recordings;
using namespace telemetry_test;

namespace {

// Builds an NMEA-kind record (gpsKind 0) whose G-sensor axes are the raw values 256, -512 and 128;
// the NMEA record test expects them back as 1.0, -2.0 and 0.5, a scale of 1/256. The speed unit
// '1' becomes the first byte of each kept text buffer, which is why other tests check that byte of
// m_nmeaTexts[i] for '1'.
Mp4TelemetryFields NmeaFields(qint32 timeMs, const QByteArray& text)
{
    Mp4TelemetryFields f;
    f.timeMs = timeMs;
    f.x = 256;
    f.y = -512;
    f.z = 128;
    f.nmeaSpeedUnit = '1';
    f.nmea = text;
    f.gpsKind = 0;
    return f;
}

// Builds a numeric-kind record (gpsKind 1). Hemispheres 'S'/'W' and speed unit '9' differ from
// both the GpsSample defaults 'N'/'E' and the NMEA records' unit '1', so a test can tell whether
// the reader copied them. Satellites is a double so the numeric cases can test truncation, NaN and
// saturation.
Mp4TelemetryFields NumericFields(qint32 timeMs, char status, double satellites)
{
    Mp4TelemetryFields f;
    f.timeMs = timeMs;
    f.gpsKind = 1;
    f.latitude = 3735.1234;
    f.longitude = 12700.5678;
    f.status = status;
    f.speed = 87;
    f.course = 181.5f;
    f.hdop = 0.9;
    f.satellites = satellites;
    f.latHemisphere = 'S';
    f.lonHemisphere = 'W';
    f.numericSpeedUnit = '9';
    return f;
}

// Three NMEA records at 100, 200 and 300 ms whose RMC text carries the speeds 10, 20 and 30 (t /
// 10.0). Tests use those speeds to check that records come back in table order.
QByteArray ThreeNmeaRecords(bool extraTrakBox = false)
{
    Mp4RecordingWriter mp4;
    mp4.SetExtraTrakBox(extraTrakBox);
    for (qint32 t = 100; t <= 300; t += 100)
        mp4.AddTelemetryRecord(t, MakeMp4TelemetryRecord(NmeaFields(t, RmcLine(t / 10.0))));
    return mp4.ToBytes();
}

// Offset of the telemetry track's chunk table box: the last "stco" in the file, minus 4 to reach
// its size field. As in any MP4 stco box, the size is at +0, the type at +4, version and flags at
// +8, the entry count at +12 and 4-byte chunk offsets from +16.
qsizetype StcoAt(const QByteArray& mp4) { return mp4.lastIndexOf("stco") - 4; }

void ExpectNothingAdded(const CMp4TelemetryReader& r)
{
    // Checks every container the reader fills. It is used after a failed read and after
    // ClearRecords, where a partly filled container would show that a read added records before it
    // failed.
    EXPECT_TRUE(r.m_gsensorRecords.empty());
    EXPECT_TRUE(r.m_gsensorSamples.empty());
    EXPECT_TRUE(r.m_nmeaTexts.empty());
    EXPECT_TRUE(r.m_numericGpsSamples.empty());
    EXPECT_TRUE(r.m_gpsSamples.empty());
}

// --- The box path --------------------------------------------------------------------------

struct PathCase {
    const char* name;
    // Major brand written into the ftyp box.
    QByteArray brand;
    // Whether the writer puts the extra box into the track.
    bool fileHasExtraBox;
    // The flag passed to the reader, saying whether to expect that extra box.
    bool readWithExtraBox;
    HRESULT result;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// Only "avc1", compared case-sensitively, with a file and a reader that agree about the extra box,
// reaches the table. Each other brand or a mismatch in either direction is an E_FAIL.
const PathCase kPathCases[] = {
    {"Avc1Plain", "avc1", false, false, S_OK, },
    {"Avc1WithExtraBox", "avc1", true, true, S_OK},
    {"IsoBrand", "isom", false, false, E_FAIL},
    {"Mp42Brand", "mp42", false, false, E_FAIL},
    {"UpperCaseBrand", "AVC1", false, false, E_FAIL},
    {"ExtraBoxNotExpected", "avc1", true, false, E_FAIL},
    {"ExtraBoxExpectedButMissing", "avc1", false, true, E_FAIL},
};

class Mp4PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(Mp4PathTest, FindsTheTelemetryChunkTable)
{
    const PathCase& c = GetParam();
    Mp4RecordingWriter mp4;
    mp4.SetMajorBrand(c.brand);
    mp4.SetExtraTrakBox(c.fileHasExtraBox);
    // One NMEA and one numeric record, so a successful read must give two G-sensor records but
    // only one text and one numeric sample.
    mp4.AddTelemetryRecord(100, MakeMp4TelemetryRecord(NmeaFields(100, RmcLine(1))));
    mp4.AddTelemetryRecord(200, MakeMp4TelemetryRecord(NumericFields(200, 'A', 7)));
    CMp4TelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, mp4.ToBytes(), c.readWithExtraBox), c.result);
    if (c.result == S_OK) {
        EXPECT_EQ(reader.m_gsensorRecords.size(), 2u);
        EXPECT_EQ(reader.m_nmeaTexts.size(), 1u);
        EXPECT_EQ(reader.m_numericGpsSamples.size(), 1u);
    } else {
        // A rejected path must leave the reader empty, not half filled.
        ExpectNothingAdded(reader);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Mp4PathTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A way to damage ThreeNmeaRecords, with the expected result and record count.
struct Mp4DamageCase {
    const char* name;
    std::function<void(QByteArray&)> damage;
    HRESULT result;
    // Expected size of m_gsensorRecords, m_gsensorSamples and m_nmeaTexts alike, since each record
    // adds one to each.
    size_t records;
};

void PrintTo(const Mp4DamageCase& c, std::ostream* os) { *os << c.name; }

// Damage before the chunk table (brand, box sizes, box types, a co64 table, truncation inside moov
// or inside the entry count at +12..+15) fails with nothing read. Once the table is read, the
// result is S_OK and bad entries are only skipped. A zero count gives S_OK with no records, and a
// first offset past or near the end drops just that record. SecondBoxRunsPastTheEnd writes at
// Be32At(b, 0), the ftyp size, so it overwrites the size field of the box that follows ftyp.
const Mp4DamageCase kMp4DamageCases[] = {
    {"Intact", [](QByteArray&) {}, S_OK, 3},
    {"Empty", [](QByteArray& b) { b.clear(); }, E_FAIL, 0},
    {"EndsInsideBrand", [](QByteArray& b) { b.truncate(10); }, E_FAIL, 0},
    {"NotFtyp", [](QByteArray& b) { b.replace(4, 4, "styp"); }, E_FAIL, 0},
    {"SecondBoxRunsPastTheEnd", [](QByteArray& b) { PutBe32(b, Be32At(b, 0), 0xFFFFFFF0u); }, E_FAIL, 0},
    {"ThirdBoxNotMoov", [](QByteArray& b) { b.replace(b.indexOf("moov"), 4, "mdat"); }, E_FAIL, 0},
    {"ChunkTableIs64Bit", [](QByteArray& b) { b.replace(StcoAt(b) + 4, 4, "co64"); }, E_FAIL, 0},
    {"EndsInsideMoov", [](QByteArray& b) { b.truncate(StcoAt(b) - 20); }, E_FAIL, 0},
    {"EndsBeforeEntryCount", [](QByteArray& b) { b.truncate(StcoAt(b) + 14); }, E_FAIL, 0},
    {"NoEntries", [](QByteArray& b) { PutBe32(b, StcoAt(b) + 12, 0); }, S_OK, 0},
    {"FirstChunkBeyondTheEnd", [](QByteArray& b) { PutBe32(b, StcoAt(b) + 16, 0x7FFFFFF0u); }, S_OK, 2},
    {"FirstChunkCutShortAtTheEnd", [](QByteArray& b) { PutBe32(b, StcoAt(b) + 16, quint32(b.size() - 217)); }, S_OK, 2},
    // The recorder stopped mid-write: the last chunk lies partly beyond the end of the file.
    {"LastChunkTruncated", [](QByteArray& b) { b.chop(1); }, S_OK, 2},
    {"LastChunkMissing", [](QByteArray& b) { b.chop(218); }, S_OK, 2},
    {"LastTwoChunksMissing", [](QByteArray& b) { b.chop(218 + 100); }, S_OK, 1},
};

class Mp4DamageTest : public ::testing::TestWithParam<Mp4DamageCase> {};

TEST_P(Mp4DamageTest, ClearResultNoCrash)
{
    // Fresh bytes for each case, because damage edits the array in place.
    QByteArray bytes = ThreeNmeaRecords();
    GetParam().damage(bytes);
    CMp4TelemetryReader reader;
    EXPECT_EQ(ReadBytes(reader, bytes, false), GetParam().result);
    EXPECT_EQ(reader.m_gsensorRecords.size(), GetParam().records);
    EXPECT_EQ(reader.m_gsensorSamples.size(), GetParam().records);
    EXPECT_EQ(reader.m_nmeaTexts.size(), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(Table, Mp4DamageTest, ::testing::ValuesIn(kMp4DamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry count far beyond the table: the walk stops where the file ends instead of reading
// billions of entries, and the real records come first.
TEST(Mp4TelemetryReader, EntryCountBeyondTheFileStopsAtItsEnd)
{
    QByteArray bytes = ThreeNmeaRecords();
    // The largest possible count, far more entries than the file holds.
    PutBe32(bytes, StcoAt(bytes) + 12, 0xFFFFFFFFu);
    CMp4TelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, bytes, false), S_OK);
    ASSERT_GE(reader.m_gsensorRecords.size(), 3u);
    // Each entry takes 4 bytes, so the file can never supply more than size / 4 entries; the bound
    // shows the walk stopped at the file's end.
    EXPECT_LE(reader.m_gsensorRecords.size(), size_t(bytes.size() / 4));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((*reader.m_nmeaTexts[i])[0], '1');
}

// The chunk table holds as many entries as its box has room for, and a box ends at its
// parent's end at the latest: a damaged count or size reads nothing beyond the table as an
// entry (after it come the records themselves, the G-sensor data and text, which would list
// chunks that are none).
struct TableDamageCase {
    const char* name;
    std::function<void(QByteArray&)> damage;
    // The expected count, always a prefix of the three real records.
    std::size_t records; // the first ones of the table
};

void PrintTo(const TableDamageCase& c, std::ostream* os) { *os << c.name; }

// The telemetry track's box of the given type: the last one in the file.
qsizetype TelemetryBoxAt(const QByteArray& mp4, const char* type) { return mp4.lastIndexOf(type) - 4; }

// Overwrites the table's entry count at +12.
void SetCount(QByteArray& mp4, quint32 count) { PutBe32(mp4, StcoAt(mp4) + 12, count); }

// Changes the size field of the telemetry track's last box of each type by a signed amount; the
// sum is cut to 32 bits before it is written.
void ResizeBoxes(QByteArray& mp4, std::initializer_list<const char*> types, qint64 by)
{
    for (const char* type : types) {
        const qsizetype at = TelemetryBoxAt(mp4, type);
        PutBe32(mp4, at, quint32(Be32At(mp4, at) + by));
    }
}

// INT32_MAX, a size or count far larger than any test file.
constexpr quint32 kFarBeyond = 0x7FFFFFFF;

// The three-entry table is 16 + 3 * 4 = 28 bytes. Shrinking stco by 4 leaves room for two entries,
// so two records. The same cut to stbl gives two, because the table's end is bounded by its
// parent's end. Cutting trak by 8 gives one, and cutting moov by 12 removes all three 4-byte
// entries, so none.
const TableDamageCase kTableDamageCases[] = {
    {"CountFarBeyondItsBox", [](QByteArray& b) { SetCount(b, kFarBeyond); }, 3},
    {"CountAndBoxFarBeyondTheSampleTable",
     [](QByteArray& b) {
         SetCount(b, kFarBeyond);
         // The table box's size is also huge, so the bound must come from stbl's end.
         PutBe32(b, StcoAt(b), kFarBeyond);
     },
     3},
    {"CountAndEveryBoxOfTheTrackFarBeyondMoov",
     [](QByteArray& b) {
         SetCount(b, kFarBeyond);
         // Every box of the track is huge, so only moov's end bounds the table.
         for (const char* type : {"stco", "stbl", "minf", "mdia", "trak"})
             PutBe32(b, TelemetryBoxAt(b, type), kFarBeyond);
     },
     3},
    {"BoxEndsBeforeItsLastEntry", [](QByteArray& b) { ResizeBoxes(b, {"stco"}, -4); }, 2},
    {"SampleTableEndsInsideTheTable", [](QByteArray& b) { ResizeBoxes(b, {"stbl"}, -4); }, 2},
    {"TrackEndsInsideTheTable", [](QByteArray& b) { ResizeBoxes(b, {"trak"}, -8); }, 1},
    {"MoovEndsWhereTheTableBegins", [](QByteArray& b) { ResizeBoxes(b, {"moov"}, -12); }, 0},
};

class Mp4TableDamageTest : public ::testing::TestWithParam<TableDamageCase> {};

TEST_P(Mp4TableDamageTest, NothingBeyondTheTableIsAnEntry)
{
    QByteArray bytes = ThreeNmeaRecords();
    GetParam().damage(bytes);
    CMp4TelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, bytes, false), S_OK);
    const std::size_t records = GetParam().records;
    EXPECT_EQ(reader.m_gsensorRecords.size(), records);
    // Asserted, not expected, so the loop below never indexes past a shorter container.
    ASSERT_EQ(reader.m_nmeaTexts.size(), records);
    ASSERT_EQ(reader.m_gpsSamples.size(), records);
    for (std::size_t i = 0; i < records; ++i) {
        EXPECT_EQ((*reader.m_nmeaTexts[i])[0], '1');
        // Speeds 10, 20, 30 confirm that the kept records are the first ones, in table order.
        EXPECT_DOUBLE_EQ(reader.m_gpsSamples[i].speed, 10.0 * double(i + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Mp4TableDamageTest, ::testing::ValuesIn(kTableDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Records -------------------------------------------------------------------------------

struct NumericCase {
    const char* name;
    char status;
    double satellites;
    int valid;
    int satellitesUsed;
};

void PrintTo(const NumericCase& c, std::ostream* os) { *os << c.name; }

// Only status 'A' (case-sensitive) gives valid 1, and an invalid fix zeroes the satellite count
// whatever it was. The double is truncated toward zero (9.7 to 9, -1.5 to -1); NaN gives 0, and
// values beyond int saturate to INT_MAX or INT_MIN.
const NumericCase kNumericCases[] = {
    {"ValidTruncates", 'A', 9.7, 1, 9},
    {"InvalidGivesZero", 'V', 9.7, 0, 0},
    {"OtherStatusInvalid", 'a', 9.7, 0, 0},
    {"NegativeTruncatesTowardZero", 'A', -1.5, 1, -1},
    {"NotANumberGivesZero", 'A', std::numeric_limits<double>::quiet_NaN(), 1, 0},
    {"HugeSaturates", 'A', 1e12, 1, INT_MAX},
    {"HugeNegativeSaturates", 'A', -1e12, 1, INT_MIN},
};

class Mp4NumericTest : public ::testing::TestWithParam<NumericCase> {};

TEST_P(Mp4NumericTest, FillsSampleFromNumbers)
{
    const NumericCase& c = GetParam();
    Mp4RecordingWriter mp4;
    mp4.AddTelemetryRecord(100, MakeMp4TelemetryRecord(NumericFields(100, c.status, c.satellites)));
    CMp4TelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, mp4.ToBytes(), false), S_OK);
    ASSERT_EQ(reader.m_numericGpsSamples.size(), 1u);
    // A numeric record adds no text and no parsed NMEA samples.
    EXPECT_TRUE(reader.m_nmeaTexts.empty());
    EXPECT_TRUE(reader.m_gpsSamples.empty());
    // m_numericGps is 1 after a file whose last record is numeric.
    EXPECT_EQ(reader.m_numericGps, 1);
    const GpsSample& s = *reader.m_numericGpsSamples[0];
    EXPECT_EQ(s.valid, c.valid);
    EXPECT_EQ(s.satellitesUsed, c.satellitesUsed);
    EXPECT_DOUBLE_EQ(s.latitude, 3735.1234);
    EXPECT_DOUBLE_EQ(s.longitude, 12700.5678);
    EXPECT_DOUBLE_EQ(s.speed, 87.0);
    EXPECT_DOUBLE_EQ(s.course, 181.5);
    EXPECT_DOUBLE_EQ(s.hdop, 0.9);
    EXPECT_EQ(s.latHemisphere, 'S');
    EXPECT_EQ(s.lonHemisphere, 'W');
    EXPECT_EQ(s.speedUnit, '9');
    // The numeric path sets no time and no NMEA-only counts; they keep their defaults.
    EXPECT_EQ(s.utc, SYSTEMTIME());
    EXPECT_EQ(s.gnsSeen, 0);
    EXPECT_EQ(s.gpsSatellitesUsed, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Mp4NumericTest, ::testing::ValuesIn(kNumericCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mp4TelemetryReader, NmeaRecordKeepsUnitAndTextAndParsesEachLine)
{
    Mp4RecordingWriter mp4;
    // Short sentences, as the recorder fits them into its 128 bytes.
    const QByteArray rmc = "$GNRMC,123519.000,A,,,,,022.4,084.4,230394*00\r\n";
    const QByteArray gga = "$GNGGA,123519,3735.12,S,12700.56,W,1,09,0.8*00\r\n";
    const QByteArray text = rmc + gga;
    // The text must fit the record's text area, or the writer's truncation would change what this
    // test reads.
    ASSERT_LE(text.size(), kMp4NmeaTextCapacity);
    mp4.AddTelemetryRecord(100, MakeMp4TelemetryRecord(NmeaFields(100, text)));
    CMp4TelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, mp4.ToBytes(), false), S_OK);
    ASSERT_EQ(reader.m_nmeaTexts.size(), 1u);
    // One sample per parsed line, RMC then GGA. Their "*00" checksums are not compared, as the
    // parser tests show.
    ASSERT_EQ(reader.m_gpsSamples.size(), 2u);
    EXPECT_EQ(reader.m_numericGps, 0);
    EXPECT_TRUE(reader.m_numericGpsSamples.empty());
    EXPECT_DOUBLE_EQ(reader.m_gpsSamples[0].speed, 22.4);
    EXPECT_EQ(reader.m_gpsSamples[1].satellitesUsed, 9);
    EXPECT_EQ(reader.m_gpsSamples[1].latHemisphere, 'S');
    const Mp4NmeaTextBuffer& buffer = *reader.m_nmeaTexts[0];
    // The buffer starts with the speed unit, and the text follows from index 1.
    EXPECT_EQ(buffer[0], '1');
    EXPECT_EQ(QByteArray(buffer.data() + 1), rmc.chopped(2));
    // Line ends are overwritten with NUL, so each line becomes its own C string; the GGA line then
    // starts at 1 + rmc.size().
    EXPECT_EQ(buffer[rmc.size() - 1], '\0'); // CR became NUL
    EXPECT_EQ(buffer[rmc.size()], '\0');     // and LF
    EXPECT_EQ(QByteArray(buffer.data() + 1 + rmc.size()), gga.chopped(2));
    // Byte 128 lies after both lines and stays zero.
    EXPECT_EQ(buffer[128], '\0');

    ASSERT_EQ(reader.m_gsensorSamples.size(), 1u);
    EXPECT_FLOAT_EQ(reader.m_gsensorSamples[0].x, 1.0f);
    EXPECT_FLOAT_EQ(reader.m_gsensorSamples[0].y, -2.0f);
    EXPECT_FLOAT_EQ(reader.m_gsensorSamples[0].z, 0.5f);
}

// A text that fills all 128 bytes: its last line has no end within the record and is not
// parsed; nothing after the text area is read as text.
TEST(Mp4TelemetryReader, FullTextAreaStopsAtItsEnd)
{
    QByteArray text = "$GNRMC,1,A,,,,,3,0,010100*00\r\n";
    // Fills the area to exactly its capacity with an RMC sentence that has no CR/LF, so the area
    // ends mid-line.
    text += QByteArray("$GNRMC,1,A,,,,,99,0,010100,,*00").repeated(5).left(kMp4NmeaTextCapacity - text.size());
    Mp4TelemetryFields f = NmeaFields(100, text);
    QByteArray record = MakeMp4TelemetryRecord(f);
    // A line end placed just after the text area: if the reader scanned past the area, it would
    // find this end and parse the filler line with speed 99.
    record[25 + 128] = '\n'; // a line end right after the text area
    Mp4RecordingWriter mp4;
    mp4.AddTelemetryRecord(100, record);
    CMp4TelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, mp4.ToBytes(), false), S_OK);
    ASSERT_EQ(reader.m_gpsSamples.size(), 1u);
    // Only the first, terminated line is parsed, giving speed 3.
    EXPECT_DOUBLE_EQ(reader.m_gpsSamples[0].speed, 3);
}

TEST(Mp4TelemetryReader, GSensorBlockKeepsAllSixteenBytes)
{
    QByteArray record = MakeMp4TelemetryRecord(NmeaFields(100, QByteArray()));
    // Overwrites the record's fourth 32-bit G-sensor value (offset 20, little-endian) with a
    // pattern that a reader truncating the block would lose.
    PutLe32(record, 20, 0xA1B2C3D4u);
    Mp4RecordingWriter mp4;
    mp4.AddTelemetryRecord(100, record);
    CMp4TelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, mp4.ToBytes(), false), S_OK);
    ASSERT_EQ(reader.m_gsensorRecords.size(), 1u);
    const Mp4GSensorBlock& block = *reader.m_gsensorRecords[0];
    EXPECT_EQ(block[0], 256);
    EXPECT_EQ(block[1], -512);
    EXPECT_EQ(block[2], 128);
    // The fourth value is kept as raw bits, not scaled like the axes.
    EXPECT_EQ(quint32(block[3]), 0xA1B2C3D4u);
    EXPECT_TRUE(reader.m_gpsSamples.empty()); // no text, no "$G" line
    // An empty text is still kept as one text buffer, but it gives no samples.
    EXPECT_EQ(reader.m_nmeaTexts.size(), 1u);
}

class Mp4KindsTest : public ::testing::TestWithParam<std::vector<int>> {};

TEST_P(Mp4KindsTest, LastRecordDecidesTheSource)
{
    Mp4RecordingWriter mp4;
    size_t numeric = 0;
    qint32 t = 100;
    for (int kind : GetParam()) {
        // Each kind other than 1 is written as an NMEA record, so kind 2 counts as text below.
        Mp4TelemetryFields f = kind == 1 ? NumericFields(t, 'A', 5) : NmeaFields(t, RmcLine(1));
        f.gpsKind = kind;
        numeric += kind == 1;
        mp4.AddTelemetryRecord(t, MakeMp4TelemetryRecord(f));
        t += 100;
    }
    CMp4TelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, mp4.ToBytes(), false), S_OK);
    // Only the last record's kind sets m_numericGps; earlier records of the other kind are still
    // kept in their own containers.
    EXPECT_EQ(reader.m_numericGps, GetParam().back() == 1 ? 1 : 0);
    EXPECT_EQ(reader.m_numericGpsSamples.size(), numeric);
    EXPECT_EQ(reader.m_nmeaTexts.size(), GetParam().size() - numeric);
    EXPECT_EQ(reader.m_gpsSamples.size(), GetParam().size() - numeric);
    EXPECT_EQ(reader.m_gsensorRecords.size(), GetParam().size());
}

// No name generator, so cases are named by index.
INSTANTIATE_TEST_SUITE_P(Table, Mp4KindsTest,
                         ::testing::Values(std::vector<int>{1, 0}, std::vector<int>{0, 1}, std::vector<int>{1, 0, 1},
                                           std::vector<int>{2, 0}, std::vector<int>{0, 1, 2}));

// --- The holder's cycle --------------------------------------------------------------------

TEST(Mp4TelemetryReader, ReadsFromPathAndFailsOnMissingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("alwa_20240517_120000_F.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file has the extra track box, matched by passing true to Read.
    file.write(ThreeNmeaRecords(true));
    file.close();

    CMp4TelemetryReader reader;
    EXPECT_EQ(reader.Read(path, true), S_OK);
    EXPECT_EQ(reader.m_gsensorRecords.size(), 3u);
    // For these three records the span reads 2.
    EXPECT_EQ(reader.GetSampleSpan(), 2u);
    // A missing file fails rather than leaving an empty success.
    EXPECT_EQ(reader.Read(dir.filePath("missing.mp4"), true), E_FAIL);
}

TEST(Mp4TelemetryReader, ResetKeepsRecordsAndKind)
{
    Mp4RecordingWriter mp4;
    mp4.AddTelemetryRecord(100, MakeMp4TelemetryRecord(NumericFields(100, 'A', 5)));
    mp4.AddTelemetryRecord(200, MakeMp4TelemetryRecord(NmeaFields(200, GgaLine(4))));
    mp4.AddTelemetryRecord(300, MakeMp4TelemetryRecord(NumericFields(300, 'A', 5)));
    CMp4TelemetryReader reader;
    // m_numericGps starts at 0 before any read.
    EXPECT_EQ(reader.m_numericGps, 0);
    ASSERT_EQ(ReadBytes(reader, mp4.ToBytes(), false), S_OK);
    // The GGA record set 4 satellites, and the later numeric record does not overwrite the current
    // parsed sample.
    EXPECT_EQ(reader.m_currentSample.satellitesUsed, 4);
    reader.Reset();
    // Reset keeps the kind set by the last, numeric record.
    EXPECT_EQ(reader.m_numericGps, 1);
    EXPECT_EQ(reader.m_currentSample.satellitesUsed, 0);
    EXPECT_TRUE(reader.m_gpsSamples.empty());
    EXPECT_TRUE(reader.m_gsensorSamples.empty());
    // Reset clears parsed samples and the current sample but keeps the records and numeric
    // samples; only ClearRecords empties those.
    EXPECT_EQ(reader.m_gsensorRecords.size(), 3u);
    EXPECT_EQ(reader.m_nmeaTexts.size(), 1u);
    EXPECT_EQ(reader.m_numericGpsSamples.size(), 2u);
    reader.ClearRecords();
    ExpectNothingAdded(reader);
}

} // namespace
