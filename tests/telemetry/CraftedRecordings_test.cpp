// Recordings crafted to make the telemetry readers hoard memory: tables that list the same
// record thousands of times, and records whose text is nothing but "$G" lines. What a reader
// keeps must stay a small multiple of the file, however the file is made.

#include "TelemetryTestData.h"

#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/Mp4TelemetryReader.h"

#include "tests/support/TelemetryFootprint.h"
#include "tools/recordings/AviRecordingWriter.h"
#include "tools/recordings/Mp4RecordingWriter.h"
#include "tools/recordings/TelemetryPayloads.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace recordings;
using namespace telemetry_test;
using namespace telemetry_footprint;

namespace {

QByteArray GLines(qsizetype textSize) { return QByteArray("$G\n").repeated(textSize / 3); }


QByteArray Mp4Record(qint32 timeMs, const QByteArray& text)
{
    Mp4TelemetryFields f;
    f.timeMs = timeMs;
    f.x = 256;
    f.nmea = text;
    return MakeMp4TelemetryRecord(f);
}

QByteArray AviGps(quint32 timeMs, const QByteArray& text)
{
    AviGpsFields f;
    f.timeMs = timeMs;
    f.nmea = text;
    return MakeAviGpsRecord(f);
}

// One telemetry chunk whose offset the chunk table lists `entries` times: the table grows in
// place and the chunk moves behind it.
QByteArray Mp4ListingOneChunk(int entries)
{
    Mp4RecordingWriter mp4;
    mp4.AddTelemetryRecord(100, Mp4Record(100, GLines(MP4_NMEA_TEXT_SIZE)));
    QByteArray bytes = mp4.ToBytes();
    const qsizetype stco = bytes.lastIndexOf("stco") - 4;
    // The chunk moves by the entries added before it.
    const quint32 moved = Be32At(bytes, stco + 16) + quint32(4 * (entries - 1));
    bytes.insert(stco + 20, QByteArray(4 * (entries - 1), '\0'));
    for (int i = 0; i < entries; ++i)
        PutBe32(bytes, stco + 16 + 4 * i, moved);
    PutBe32(bytes, stco + 12, quint32(entries));
    // The table's box and the boxes around it grow by the entries added.
    for (const char* type : {"stco", "stbl", "minf", "mdia", "trak", "moov"}) {
        const qsizetype box = bytes.lastIndexOf(type) - 4;
        PutBe32(bytes, box, Be32At(bytes, box) + quint32(4 * (entries - 1)));
    }
    return bytes;
}

QByteArray Mp4ManyChunks(int records)
{
    Mp4RecordingWriter mp4;
    for (int i = 0; i < records; ++i)
        mp4.AddTelemetryRecord(100 * i, Mp4Record(100 * i, GLines(MP4_NMEA_TEXT_SIZE)));
    return mp4.ToBytes();
}

// One GPS and one G-sensor record, each listed `entries` times by the index.
QByteArray AviListingTwoChunks(int entries)
{
    AviRecordingWriter avi;
    avi.AddTelemetryChunk(1000, MakeAviGSensorRecord(1000, 256, 0, 0));
    avi.AddTelemetryChunk(2000, AviGps(2000, GLines(AVI_GPS_TEXT_SIZE)));
    for (int i = 0; i < entries; ++i) {
        avi.AddRawIndexEntry("02sb", 0x10, quint32(avi.ChunkOffset(0)), 24);
        avi.AddRawIndexEntry("02sb", 0x10, quint32(avi.ChunkOffset(1)), 552);
    }
    return avi.ToBytes();
}

QByteArray AviManyChunks(int records)
{
    AviRecordingWriter avi;
    for (int i = 0; i < records; ++i)
        avi.AddTelemetryChunk(1000 * (i + 1), AviGps(1000 * (i + 1), GLines(AVI_GPS_TEXT_SIZE)));
    return avi.ToBytes();
}

struct CraftedCase {
    const char* name;
    std::function<QByteArray()> make;
    std::function<std::size_t(const QByteArray&)> read; // bytes kept
};

void PrintTo(const CraftedCase& c, std::ostream* os) { *os << c.name; }

template <typename Reader, typename... Args>
std::function<std::size_t(const QByteArray&)> Keeping(Args... args)
{
    return [=](const QByteArray& bytes) {
        Reader reader;
        EXPECT_EQ(ReadBytes(reader, bytes, args...), S_OK);
        return KeptBytes(reader);
    };
}

const CraftedCase kCraftedCases[] = {
    {"Mp4TableListsOneChunk", [] { return Mp4ListingOneChunk(20000); }, Keeping<CMp4TelemetryReader>(false)},
    {"Mp4ChunksFullOfGLines", [] { return Mp4ManyChunks(300); }, Keeping<CMp4TelemetryReader>(false)},
    {"AviIndexListsTwoChunks", [] { return AviListingTwoChunks(5000); }, Keeping<CAviTelemetryReader>()},
    {"AviChunksFullOfGLines", [] { return AviManyChunks(200); }, Keeping<CAviTelemetryReader>()},
};

class CraftedRecordingTest : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(CraftedRecordingTest, KeepsASmallMultipleOfTheFile)
{
    const QByteArray bytes = GetParam().make();
    const std::size_t kept = GetParam().read(bytes);
    EXPECT_LE(kept, std::size_t(kKeptPerFileByte * bytes.size())) << bytes.size() << " bytes of file";
}

INSTANTIATE_TEST_SUITE_P(Table, CraftedRecordingTest, ::testing::ValuesIn(kCraftedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A record listed again is the record already read: it adds nothing.
TEST(CraftedRecordings, RecordListedAgainIsReadOnce)
{
    CMp4TelemetryReader mp4;
    ASSERT_EQ(ReadBytes(mp4, Mp4ListingOneChunk(3), false), S_OK);
    EXPECT_EQ(mp4.m_gsensorRecords.size(), 1u);
    EXPECT_EQ(mp4.m_nmeaTexts.size(), 1u);

    CAviTelemetryReader avi;
    ASSERT_EQ(ReadBytes(avi, AviListingTwoChunks(3)), S_OK);
    EXPECT_EQ(avi.m_gsensorRecords.size(), 1u);
    EXPECT_EQ(avi.m_gpsRecords.size(), 1u); // the copy for the one G-sensor record
}

// A record that starts inside an earlier one is the same bytes seen again.
TEST(CraftedRecordings, OverlappingRecordIsNotRead)
{
    Mp4RecordingWriter writer;
    writer.AddTelemetryRecord(100, Mp4Record(100, telemetry_test::RmcLine(1)));
    writer.AddTelemetryRecord(200, Mp4Record(200, telemetry_test::RmcLine(2)));
    QByteArray bytes = writer.ToBytes();
    const qsizetype stco = bytes.lastIndexOf("stco") - 4;
    const quint32 first = Be32At(bytes, stco + 16);
    PutBe32(bytes, stco + 20, first + 100);
    CMp4TelemetryReader reader;
    ASSERT_EQ(ReadBytes(reader, bytes, false), S_OK);
    EXPECT_EQ(reader.m_gsensorRecords.size(), 1u);
}

// Text packed with "$G" lines adds no more samples than whole sentences could fill it.
TEST(CraftedRecordings, LinesPerTextAreBoundedBySentencesThatFit)
{
    CMp4TelemetryReader reader;
    QByteArray text = GLines(MP4_NMEA_TEXT_SIZE);
    EXPECT_TRUE(reader.FeedNmeaText(text.data(), unsigned(text.size())));
    EXPECT_LE(reader.m_gpsSamples.size(), MP4_NMEA_TEXT_SIZE / 16);
    EXPECT_GE(reader.m_gpsSamples.size(), 2u); // two real sentences still fit

    // Real sentences as a recorder writes them are all parsed.
    reader.Reset();
    QByteArray real = telemetry_test::RmcLine(1) + "$GPGSV,1,1,00*79\r\n";
    real.resize(MP4_NMEA_TEXT_SIZE, '\0');
    EXPECT_TRUE(reader.FeedNmeaText(real.data(), unsigned(real.size())));
    EXPECT_EQ(reader.m_gpsSamples.size(), 2u);
}

} // namespace
