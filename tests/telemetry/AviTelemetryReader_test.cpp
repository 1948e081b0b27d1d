// The AVI telemetry reader on recordings made in the recorder's layout: which index entries
// count, how GPS records pair with G-sensor records, and how damaged files end the walk.

#include "TelemetryTestData.h"

#include "playback/telemetry/AviTelemetryReader.h"

#include "tools/recordings/AviRecordingWriter.h"
#include "tools/recordings/TelemetryPayloads.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace recordings;
using namespace telemetry_test;

namespace {

// Every field is fixed, so the pairing test can check any copy against speed 57, latitude
// 3735.1234 and unit '9'. The text defaults to one RMC line, and the tag can be changed to show
// that records of another tag are dropped.
QByteArray GpsRecord(quint32 timeMs, const QByteArray& text = RmcLine(10), std::int32_t tag = kAviGpsTag)
{
    AviGpsFields f;
    f.timeMs = timeMs;
    f.latitude = 3735.1234;
    f.longitude = 12700.5678;
    f.speed = 57;
    f.speedUnit = '9';
    f.nmea = text;
    f.tag = tag;
    return MakeAviGpsRecord(f);
}

QByteArray GSensor(quint32 timeMs, std::int32_t tag = kAviGSensorTag)
{
    return MakeAviGSensorRecord(timeMs, 256, -128, 384, tag);
}

// The first index entry lies at 14148 plus the little-endian word at 14136, which the damage cases
// call the movi size. The tests take each entry as 16 bytes, with the record's offset at +8 and
// its declared size at +12.
qsizetype IndexStart(const QByteArray& avi) { return 14148 + qsizetype(Le32At(avi, 14136)); }

// The times of m_gpsRecords, in order: the pairing output, compared with one vector equality.
std::vector<quint32> Times(const CAviTelemetryReader& r)
{
    std::vector<quint32> t;
    for (const auto& g : r.m_gpsRecords)
        t.push_back(g->time);
    return t;
}

// --- Pairing -----------------------------------------------------------------------------

struct PairingCase {
    const char* name;
    std::vector<quint32> gps;
    std::vector<quint32> gsensor;
    // One time per entry the reader kept, including copies of the same fix.
    std::vector<quint32> paired; // times of m_gpsRecords
};

// Makes gtest print the case's name rather than its bytes when a case fails.
void PrintTo(const PairingCase& c, std::ostream* os) { *os << c.name; }

// The cases compare times in tenths (integer division by 100): 1099 and 1000 both fall in tenth
// 10, while 1100 falls in tenth 11 and 1099 in tenth 10. With no G-sensor records nothing is kept,
// even when there are fixes.
const PairingCase kPairingCases[] = {
    {"RecorderExample", {1000, 2000}, {900, 1000, 1500, 2050, 2100}, {1000, 1000, 2000, 2000}},
    {"TenthsRule1099PairsWith1000", {1099}, {1000}, {1099}},
    {"TenthsRule1100DoesNotPairWith1099", {1100}, {1099}, {1100}},
    {"FixAfterLastGSensorAddsCopiesOnly", {1000, 5000}, {900, 1000, 1100}, {1000, 1000, 5000}},
    // Entry k belongs to G-sensor record k; fixes that no G-sensor record reaches add nothing
    // past the last one.
    {"UntakenFixesAddNothingPastTheLastGSensor", {5000, 6000}, {100, 200}, {5000, 5000}},
    {"TwoFixesInOneTenth", {1000, 1000}, {1000, 1100}, {1000, 1000}},
    {"NoGSensorRecords", {1000}, {}, {}},
    {"NoGpsRecords", {}, {100, 200}, {}},
    {"FixBeforeFirstGSensor", {500}, {1000, 1100}, {500}},
};

class AviPairingTest : public ::testing::TestWithParam<PairingCase> {};

// All G-sensor chunks are written before any GPS chunk, and each chunk's time equals its record's
// time.
TEST_P(AviPairingTest, PairsByTenthsOfASecond)
{
    AviRecordingWriter avi;
    for (quint32 t : GetParam().gsensor)
        avi.AddTelemetryChunk(t, GSensor(t));
    for (quint32 t : GetParam().gps)
        avi.AddTelemetryChunk(t, GpsRecord(t));
    CAviTelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, avi.ToBytes()), S_OK);
    EXPECT_EQ(Times(reader), GetParam().paired);
    // Pairing only copies into m_gpsRecords; the G-sensor records and the parsed GPS samples keep
    // their own counts.
    EXPECT_EQ(reader.m_gsensorRecords.size(), GetParam().gsensor.size());
    EXPECT_EQ(reader.m_gpsSamples.size(), GetParam().gps.size());
    // Copies are whole records, not just their times.
    for (const auto& g : reader.m_gpsRecords) {
        EXPECT_EQ(g->speed, 57u);
        EXPECT_DOUBLE_EQ(g->latitude, 3735.1234);
        EXPECT_EQ(g->speedUnit, '9');
    }
}

// The lambda names each instance after the table's name field, so a failure reads as, e.g.,
// Table/AviPairingTest.TenthsRule1099PairsWith1000.
INSTANTIATE_TEST_SUITE_P(Table, AviPairingTest, ::testing::ValuesIn(kPairingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fixes later than every G-sensor record, in a recording whose G-sensor clock stood still:
// each would add copies for all the G-sensor records again, so memory would grow with the
// product of the two counts (here 160 000 copies of 552 bytes; a few thousand of each in a
// damaged file exhaust the machine). Only the entries that belong to a G-sensor record are kept.
TEST(AviTelemetryReader, PairingNeverOutgrowsTheGSensorRecords)
{
    constexpr int kRecords = 400;
    AviRecordingWriter avi;
    // Every G-sensor record carries time 1 while the chunk times still step by one: the clock that
    // stood still.
    for (int i = 0; i < kRecords; ++i)
        avi.AddTelemetryChunk(i, GSensor(1));
    for (int i = 0; i < kRecords; ++i)
        avi.AddTelemetryChunk(kRecords + i, GpsRecord(quint32(100000 + 1000 * i)));
    CAviTelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, avi.ToBytes()), S_OK);
    // The G-sensor records themselves are all kept; only the GPS side is bounded.
    ASSERT_EQ(reader.m_gsensorRecords.size(), size_t(kRecords));
    // Copies of the first fix, as for any fix that no G-sensor record reaches.
    EXPECT_EQ(Times(reader), std::vector<quint32>(kRecords, 100000u));
}

// --- Which index entries are read --------------------------------------------------------

enum class Payload { GSensor24, GSensor32, Gps };

struct EntryCase {
    const char* name;
    Payload payload;
    // Overwrites the size at +12 of the first index entry, after the writer has built the file.
    quint32 declaredSize; // size written into the index entry
    std::int32_t tag;
    quint32 time;
    // Expected counts from the first chunk only; the test adds one more for the ordinary record
    // after it.
    size_t gsensorSamples;
    size_t gpsSamples;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

// Across these cases a declared size of 0 to 32 reads the entry as a G-sensor record and 33 or
// more as a GPS record, whatever bytes it holds. A mismatched payload yields no sample. Another
// tag or a time of zero drops the record.
const EntryCase kEntryCases[] = {
    {"GSensorSize24", Payload::GSensor24, 24, kAviGSensorTag, 100, 1, 0},
    {"GSensorSize32", Payload::GSensor32, 32, kAviGSensorTag, 100, 1, 0},
    {"GSensorSizeZero", Payload::GSensor24, 0, kAviGSensorTag, 100, 1, 0},
    {"GSensorDeclared33ReadAsGps", Payload::GSensor32, 33, kAviGSensorTag, 100, 0, 0},
    {"GSensorOtherTagDropped", Payload::GSensor24, 24, 170, 100, 0, 0},
    {"GSensorTimeZeroDropped", Payload::GSensor24, 24, kAviGSensorTag, 0, 0, 0},
    {"GpsSize552", Payload::Gps, 552, kAviGpsTag, 100, 0, 1},
    {"GpsDeclared33", Payload::Gps, 33, kAviGpsTag, 100, 0, 1},
    {"GpsDeclaredLarger", Payload::Gps, 4000, kAviGpsTag, 100, 0, 1},
    {"GpsDeclared32ReadAsGSensor", Payload::Gps, 32, kAviGpsTag, 100, 0, 0},
    {"GpsOtherTagDropped", Payload::Gps, 552, 204, 100, 0, 0},
    {"GpsTimeZeroDropped", Payload::Gps, 552, kAviGpsTag, 0, 0, 0},
};

class AviEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(AviEntryTest, SizeDecidesTheRecordKind)
{
    const EntryCase& c = GetParam();
    QByteArray data;
    if (c.payload == Payload::Gps)
        data = GpsRecord(c.time, RmcLine(10), c.tag);
    else
        data = MakeAviGSensorRecord(c.time, 256, 0, 0, c.tag) + QByteArray(c.payload == Payload::GSensor32 ? 8 : 0, '\0');
    AviRecordingWriter avi;
    avi.AddTelemetryChunk(100, data);
    // A second, ordinary record after it shows that the walk goes on.
    avi.AddTelemetryChunk(200, GSensor(200));
    QByteArray bytes = avi.ToBytes();
    // The first entry is the chunk at 100; its declared size is replaced before the read.
    PutLe32(bytes, IndexStart(bytes) + 12, c.declaredSize);

    CAviTelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, bytes), S_OK);
    // The +1 is the G-sensor record at 200, read whatever the first entry turned into.
    EXPECT_EQ(reader.m_gsensorSamples.size(), c.gsensorSamples + 1);
    EXPECT_EQ(reader.m_gsensorRecords.size(), c.gsensorSamples + 1);
    EXPECT_EQ(reader.m_gpsSamples.size(), c.gpsSamples);
}

INSTANTIATE_TEST_SUITE_P(Table, AviEntryTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AviTelemetryReader, SkipsVideoAndAudioEntriesAndKeepsValues)
{
    AviRecordingWriter avi;
    avi.SetVideoFormat({320, 240, 10});
    for (int i = 0; i < 5; ++i) {
        avi.AddVideoFrame(QByteArray(100 + i, char(0x41)), i == 0);
        avi.AddAudioFrame(QByteArray(33, char(0x21)));
    }
    avi.AddTelemetryChunk(100, MakeAviGSensorRecord(100, 256, -128, 384));
    avi.AddTelemetryChunk(200, MakeAviGSensorRecord(200, -256, 1, 0));
    // An index entry with a video chunk id and an offset far past the end of the file; reading it
    // would fail, so passing shows non-telemetry entries are skipped.
    avi.AddRawIndexEntry("00dc", 0x10, 0xFFFFFF00u, 552); // not telemetry: never followed
    avi.AddTelemetryChunk(300, MakeAviGSensorRecord(300, 0, 0, 256));
    CAviTelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, avi.ToBytes()), S_OK);
    ASSERT_EQ(reader.m_gsensorSamples.size(), 3u);
    EXPECT_FLOAT_EQ(reader.m_gsensorSamples[0].x, 1.0f);
    EXPECT_FLOAT_EQ(reader.m_gsensorSamples[0].y, -0.5f);
    EXPECT_FLOAT_EQ(reader.m_gsensorSamples[0].z, 1.5f);
    EXPECT_FLOAT_EQ(reader.m_gsensorSamples[1].x, -1.0f);
    // y was 1 raw, so the scale is exactly 1/256.
    EXPECT_FLOAT_EQ(reader.m_gsensorSamples[1].y, 1.0f / 256.0f);
    EXPECT_EQ(reader.m_gsensorRecords[2]->time, 300u);
    EXPECT_EQ(reader.m_gsensorRecords[0]->z, 384);
}

// --- NMEA text of the GPS records ----------------------------------------------------------

struct TextCase {
    const char* name;
    QByteArray text;
    // -1 lets the writer use the text's real length; any other value goes into the record's length
    // field unchanged.
    qint64 lengthField; // -1: the text's length
    size_t samples;
    double lastSpeedKnots;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

QByteArray TwoSentences() { return RmcLine(22.4) + GgaLine(9); }

// Per these cases, each line that starts with "$G" appends the current sample, whether the line
// updated it or not, so a GSV line or a rejected RMC repeats the last speed. Lines end at a line
// end or a NUL. A length ending two bytes before the first CRLF leaves that line unended, so
// nothing is parsed.
const TextCase kTextCases[] = {
    {"RmcAndGgaEndedByCrLf", TwoSentences(), -1, 2, 22.4},
    {"WithoutFinalCrLfOnlyFirst", TwoSentences().chopped(2), -1, 1, 22.4},
    {"LengthCutsTheText", TwoSentences(), RmcLine(22.4).size(), 1, 22.4},
    {"LengthEndingBeforeLineEndParsesNothing", TwoSentences(), RmcLine(22.4).size() - 2, 0, 0},
    {"GsvLineAddsUnchangedSample", RmcLine(5) + "$GPGSV,3,1,11,03,03,111,00*74\r\n", -1, 2, 5},
    {"LinesNotStartingWithDollarGAddNothing", "$PMTK001,1*00\r\nhello\r\n" + RmcLine(7), -1, 1, 7},
    {"DollarMidLineStartsLineAnew", "garbage$GP" + RmcLine(3), -1, 1, 3},
    {"NulSeparatedLines", RmcLine(4).chopped(2) + '\0' + RmcLine(6).chopped(2) + '\0', -1, 2, 6},
    {"RejectedLineRepeatsSample", RmcLine(8) + "$GNRMC,no star\n", -1, 2, 8},
    {"LengthZeroFeedsNothing", RmcLine(8), 0, 0, 0},
};

class AviTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(AviTextTest, FeedsLinesToTheParser)
{
    const TextCase& c = GetParam();
    AviGpsFields f;
    f.timeMs = 1000;
    f.nmea = c.text;
    f.lengthField = c.lengthField;
    AviRecordingWriter avi;
    avi.AddTelemetryChunk(1000, MakeAviGpsRecord(f));
    CAviTelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, avi.ToBytes()), S_OK);
    ASSERT_EQ(reader.m_gpsSamples.size(), c.samples);
    // With no sample there is no last speed, and the table's 0 is not checked.
    if (c.samples > 0) {
        EXPECT_DOUBLE_EQ(reader.m_gpsSamples.back().speed, c.lastSpeedKnots);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AviTextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AviTelemetryReader, SamplesAccumulateAcrossRecords)
{
    AviRecordingWriter avi;
    avi.AddTelemetryChunk(1000, GpsRecord(1000, GgaLine(7)));
    avi.AddTelemetryChunk(2000, GpsRecord(2000, RmcLine(30)));
    CAviTelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, avi.ToBytes()), S_OK);
    ASSERT_EQ(reader.m_gpsSamples.size(), 2u);
    // The satellite count comes from the first record's GGA line, yet it is in the second sample:
    // the current sample carries over between records.
    EXPECT_EQ(reader.m_gpsSamples[1].satellitesUsed, 7);
    EXPECT_EQ(reader.m_gpsSamples[1].latHemisphere, 'S');
    EXPECT_DOUBLE_EQ(reader.m_gpsSamples[1].speed, 30);
    EXPECT_EQ(reader.m_gpsSamples[1].utc.wYear, 2024);
}

TEST(AviTelemetryReader, KeptRecordHoldsNulWhereLinesEnded)
{
    AviRecordingWriter avi;
    avi.AddTelemetryChunk(1000, GSensor(1000));
    avi.AddTelemetryChunk(1000, GpsRecord(1000, TwoSentences()));
    CAviTelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, avi.ToBytes()), S_OK);
    ASSERT_EQ(reader.m_gpsRecords.size(), 1u);
    const AviGpsRecord& r = *reader.m_gpsRecords[0];
    // Where the first line's "\r\n" began.
    const qsizetype firstEnd = RmcLine(22.4).size() - 2;
    // Both bytes of the line end are overwritten with NUL, so the kept text reads as the first
    // line alone.
    EXPECT_EQ(r.nmea[firstEnd], '\0');
    EXPECT_EQ(r.nmea[firstEnd + 1], '\0');
    EXPECT_EQ(QByteArray(r.nmea), RmcLine(22.4).chopped(2));
    // The length field keeps the full text size even after line ends are replaced.
    EXPECT_EQ(r.length, quint32(TwoSentences().size()));
}

// A length field beyond the 508-byte text area must not take the feeder past the record:
// the text is cut at the end of the record.
TEST(AviTelemetryReader, LengthBeyondTextAreaIsCutAtTheRecordEnd)
{
    QByteArray text;
    // Whole RMC lines, as many as fit in the text area.
    while (text.size() + RmcLine(1).size() <= kAviGpsTextCapacity)
        text += RmcLine(1);
    const int lines = int(text.size() / RmcLine(1).size());
    // Fill the rest with a '$G' line that only the bytes after the record would end.
    text += QByteArray("$GNRMC,1,A,,,,,99,0,010100,,*00").left(kAviGpsTextCapacity - text.size());
    ASSERT_EQ(text.size(), kAviGpsTextCapacity);
    // One byte past the area, far past it, and the largest 32-bit value.
    for (const qint64 length : {qint64(509), qint64(100000), qint64(0xFFFFFFFF)}) {
        AviGpsFields f;
        f.timeMs = 1000;
        f.nmea = text;
        f.lengthField = length;
        AviRecordingWriter avi;
        avi.AddTelemetryChunk(1000, MakeAviGpsRecord(f));
        // The next chunk starts with line ends right after the GPS record. A feeder that read on
        // would end the unfinished line there and parse one sample more.
        avi.AddTelemetryChunk(1100, QByteArray("\n\n\n\n", 4)); // line ends right after the record
        CAviTelemetryReader reader;
        ASSERT_EQ(ReadBytes(reader, avi.ToBytes()), S_OK);
        // Only the whole lines count; the unfinished one never ends.
        EXPECT_EQ(reader.m_gpsSamples.size(), size_t(lines)) << length;
    }
}

// --- Sample span ---------------------------------------------------------------------------

class AviSpanTest : public ::testing::TestWithParam<std::pair<int, unsigned>> {};

// The span is the record count minus one, but at least one: 0, 1 and 2 records give 1, and 3 gives
// 2.
TEST_P(AviSpanTest, CountMinusOneAtLeastOne)
{
    AviRecordingWriter avi;
    for (int i = 1; i <= GetParam().first; ++i)
        avi.AddTelemetryChunk(i * 100, GSensor(quint32(i * 100)));
    CAviTelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, avi.ToBytes()), S_OK);
    EXPECT_EQ(reader.GetSampleSpan(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Table, AviSpanTest,
                         ::testing::Values(std::pair(0, 1u), std::pair(1, 1u), std::pair(2, 1u), std::pair(3, 2u),
                                           std::pair(600, 599u)));

// --- Bad files -----------------------------------------------------------------------------

QByteArray FourGSensorRecords()
{
    // Four G-sensor records at 100, 200, 300 and 400: each damage case starts from these bytes.
    AviRecordingWriter avi;
    for (quint32 t = 100; t <= 400; t += 100)
        avi.AddTelemetryChunk(t, GSensor(t));
    return avi.ToBytes();
}

struct DamageCase {
    const char* name;
    std::function<void(QByteArray&)> damage;
    HRESULT result;
    size_t gsensorSamples;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// The RIFF size at byte 4 counts from byte 8, so IndexStart + 32 - 8 puts the RIFF end right after
// the second entry. Because the walk goes on while the next entry starts at or before that end,
// three entries are read. A cut inside the third entry, or right after its id, leaves two.
const DamageCase kDamageCases[] = {
    {"Intact", [](QByteArray&) {}, S_OK, 4},
    {"NotRiff", [](QByteArray& b) { b.replace(0, 4, "RIFX"); }, E_FAIL, 0},
    {"NotAvi", [](QByteArray& b) { b.replace(8, 4, "AVIX"); }, E_FAIL, 0},
    {"ShorterThanHeader", [](QByteArray& b) { b.truncate(11); }, E_FAIL, 0},
    {"Empty", [](QByteArray& b) { b.clear(); }, E_FAIL, 0},
    {"EndsBeforeMoviSize", [](QByteArray& b) { b.truncate(14136); }, S_OK, 0},
    {"EndsInsideMoviSize", [](QByteArray& b) { b.truncate(14138); }, S_OK, 0},
    {"MoviSizePointsPastTheEnd", [](QByteArray& b) { PutLe32(b, 14136, 0xFFFFFFF0u); }, S_OK, 0},
    // The walk goes on while the next entry starts at or before the RIFF end.
    {"RiffEndsAfterTwoEntries", [](QByteArray& b) { PutLe32(b, 4, quint32(IndexStart(b) + 32 - 8)); }, S_OK, 3},
    {"RiffEndsInsideFirstEntry", [](QByteArray& b) { PutLe32(b, 4, quint32(IndexStart(b) + 8 - 8)); }, S_OK, 1},
    {"FileEndsInsideThirdEntry", [](QByteArray& b) { b.truncate(IndexStart(b) + 40); }, S_OK, 2},
    {"FileEndsAfterThirdEntryId", [](QByteArray& b) { b.truncate(IndexStart(b) + 36); }, S_OK, 2},
    {"FileEndsAfterTwoEntries", [](QByteArray& b) { b.truncate(IndexStart(b) + 32); }, S_OK, 2},
    // A record of which nothing can be read ends the walk; one cut short is dropped.
    {"SecondRecordBeyondTheEnd", [](QByteArray& b) { PutLe32(b, IndexStart(b) + 16 + 8, 0x7FFFFFFFu); }, S_OK, 1},
    {"SecondRecordCutShort",
     [](QByteArray& b) { PutLe32(b, IndexStart(b) + 16 + 8, quint32(b.size() - 10 - 14148)); }, S_OK, 3},
};

class AviDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(AviDamageTest, ClearResultNoCrash)
{
    QByteArray bytes = FourGSensorRecords();
    GetParam().damage(bytes);
    CAviTelemetryReader reader;
    EXPECT_EQ(ReadBytes(reader, bytes), GetParam().result);
    // A failed or cut walk never leaves a sample without its record, or a record without its
    // sample.
    EXPECT_EQ(reader.m_gsensorSamples.size(), GetParam().gsensorSamples);
    EXPECT_EQ(reader.m_gsensorRecords.size(), GetParam().gsensorSamples);
}

INSTANTIATE_TEST_SUITE_P(Table, AviDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Files and the holder's cycle ------------------------------------------------------------

TEST(AviTelemetryReader, ReadsFromPathAndFailsOnMissingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AviRecordingWriter avi;
    avi.AddTelemetryChunk(100, GSensor(100));
    avi.AddTelemetryChunk(1000, GSensor(1000));
    avi.AddTelemetryChunk(1000, GpsRecord(1000));
    // A name in the recorder's naming; the read goes by the bytes, not the name.
    const QString path = dir.filePath("alwa_20240517_120000_F.avi");
    ASSERT_TRUE(avi.WriteFile(path));

    CAviTelemetryReader reader;
    EXPECT_EQ(reader.Read(path), S_OK);
    EXPECT_EQ(reader.m_gsensorSamples.size(), 2u);
    // One fix, paired with two G-sensor records, gives two entries.
    EXPECT_EQ(reader.m_gpsRecords.size(), 2u);
    EXPECT_EQ(reader.Read(dir.filePath("missing.avi")), E_FAIL);
    // A folder opens as a path but holds no AVI data, so the read fails just as a missing file
    // does.
    EXPECT_EQ(reader.Read(dir.path()), E_FAIL); // a folder is no recording
}

TEST(AviTelemetryReader, ResetKeepsRecordsUntilTheHolderClearsThem)
{
    AviRecordingWriter avi;
    avi.AddTelemetryChunk(1000, GSensor(1000));
    avi.AddTelemetryChunk(1000, GpsRecord(1000, GgaLine(6)));
    const QByteArray bytes = avi.ToBytes();
    CAviTelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, bytes), S_OK);
    // Reset empties the samples and the current sample but leaves the records, which the holder
    // clears with ClearRecords.
    reader.Reset();
    EXPECT_TRUE(reader.m_gpsSamples.empty());
    EXPECT_TRUE(reader.m_gsensorSamples.empty());
    EXPECT_EQ(reader.m_currentSample.satellitesUsed, 0);
    EXPECT_EQ(reader.m_gsensorRecords.size(), 1u);
    EXPECT_EQ(reader.m_gpsRecords.size(), 1u);

    // The holder's cycle for the next recording: clear the records, Reset, Read.
    reader.ClearRecords();
    EXPECT_TRUE(reader.m_gsensorRecords.empty());
    EXPECT_TRUE(reader.m_gpsRecords.empty());
    ASSERT_EQ(ReadBytes(reader, bytes), S_OK);
    EXPECT_EQ(reader.m_gsensorRecords.size(), 1u);
    EXPECT_EQ(reader.m_gpsRecords.size(), 1u);
    EXPECT_EQ(reader.m_gpsSamples.size(), 1u);

    // A failed read leaves the vectors as Reset left them.
    reader.ClearRecords();
    reader.Reset();
    // Four bytes that do not start with "RIFF" fail the read before anything is kept.
    EXPECT_EQ(ReadBytes(reader, QByteArray("RIFX")), E_FAIL);
    EXPECT_TRUE(reader.m_gpsSamples.empty());
    EXPECT_TRUE(reader.m_gsensorSamples.empty());
    EXPECT_TRUE(reader.m_gpsRecords.empty());
}

TEST(AviTelemetryReader, FeedNmeaTextRejectsNullAndEmpty)
{
    CAviTelemetryReader reader;
    char text[] = "$GNRMC,1*0\n";
    EXPECT_FALSE(reader.FeedNmeaText(nullptr, 5));
    EXPECT_FALSE(reader.FeedNmeaText(text, 0));
    EXPECT_TRUE(reader.m_gpsSamples.empty());
    // The length leaves out the string's terminating NUL; the line is accepted even though the
    // sentence is not valid, as a rejected line is in the text cases.
    EXPECT_TRUE(reader.FeedNmeaText(text, sizeof text - 1));
    EXPECT_EQ(reader.m_gpsSamples.size(), 1u);
    // The '\n' was overwritten with NUL in the caller's own buffer.
    EXPECT_EQ(text[sizeof text - 2], '\0');
}

} // namespace
