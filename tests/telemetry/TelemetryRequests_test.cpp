// What the telemetry readers ask of the storage: on a card every read request costs a wait, so
// the index or chunk table comes in one request and records close together share one, read in
// file order; records far apart are read apart rather than reading the video between them. The
// samples still come in the order the index or table lists the records.

#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/Mp4TelemetryReader.h"

#include "tools/recordings/AviRecordingWriter.h"
#include "tools/recordings/Mp4RecordingWriter.h"
#include "tools/recordings/TelemetryPayloads.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace recordings;

namespace {

// A recording in memory that notes where each read request starts.
class CountingDevice : public QBuffer {
public:
    explicit CountingDevice(const QByteArray& bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    std::vector<qint64> requests;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        requests.push_back(pos());
        return QBuffer::readData(data, maxSize);
    }
};

constexpr int kRecords = 120; // twelve seconds, a G-sensor record every 100 ms
constexpr int kFps = 30;

// A coded picture of about `bytes` (one NAL unit in Annex B form).
QByteArray Frame(int bytes)
{
    return QByteArray("\0\0\0\1\x41", 5) + QByteArray(bytes, '\x55');
}

// Video frames of frameBytes between the records; a GPS record each second (AVI) or a record
// each 100 ms (MP4), `ascending` or with the table listing them from the last to the first.
QByteArray AviRecording(int frameBytes)
{
    AviRecordingWriter avi;
    avi.SetVideoFormat({1280, 720, kFps});
    for (int i = 0; i < kRecords * kFps / 10; ++i)
        avi.AddVideoFrame(Frame(frameBytes), i % kFps == 0);
    for (int i = 1; i <= kRecords; ++i) {
        avi.AddTelemetryChunk(i * 100, MakeAviGSensorRecord(quint32(i * 100), i, -i, 256));
        if (i % 10 == 0) {
            AviGpsFields gps;
            gps.timeMs = quint32(i * 100);
            gps.nmea = "$GPGSV,1,1,00*79\r\n";
            avi.AddTelemetryChunk(i * 100, MakeAviGpsRecord(gps));
        }
    }
    return avi.ToBytes();
}

QByteArray Mp4Recording(int frameBytes, bool ascending)
{
    Mp4RecordingWriter mp4;
    mp4.SetVideoFormat({1280, 720, kFps});
    for (int i = 0; i < kRecords * kFps / 10; ++i)
        mp4.AddVideoFrame(Frame(frameBytes), i % kFps == 0);
    for (int n = 1; n <= kRecords; ++n) {
        const int i = ascending ? n : kRecords + 1 - n;
        Mp4TelemetryFields f;
        f.timeMs = i * 100;
        f.x = i;
        mp4.AddTelemetryRecord(i * 100, MakeMp4TelemetryRecord(f));
    }
    return mp4.ToBytes();
}

struct RequestCase {
    const char* name;
    std::function<QByteArray()> make;
    std::function<std::vector<float>(CountingDevice&)> read; // the G-sensor x values
    std::size_t headerRequests; // the headers and the table, before the records
    std::size_t mostRequests;
    std::size_t fewestRequests;
};

std::vector<float> ReadAvi(CountingDevice& device)
{
    CAviTelemetryReader reader;
    EXPECT_EQ(reader.ReadFrom(device), S_OK);
    EXPECT_EQ(reader.m_gpsSamples.size(), std::size_t(kRecords / 10));
    std::vector<float> x;
    for (const GSensorSample& s : reader.m_gsensorSamples)
        x.push_back(s.x * 256.0f);
    return x;
}

std::vector<float> ReadMp4(CountingDevice& device)
{
    CMp4TelemetryReader reader;
    EXPECT_EQ(reader.ReadFrom(device, false), S_OK);
    std::vector<float> x;
    for (const GSensorSample& s : reader.m_gsensorSamples)
        x.push_back(s.x * 256.0f);
    return x;
}

// Small frames: every record lies within a few kilobytes of the next. Large frames (three of
// 40 KB between records): each record is a request of its own.
const RequestCase kRequestCases[] = {
    {"avi records close together", [] { return AviRecording(1000); }, ReadAvi, 3, 6, 4},
    {"avi records far apart", [] { return AviRecording(40'000); }, ReadAvi, 3, kRecords + 3, kRecords + 3},
    {"mp4 records close together", [] { return Mp4Recording(1000, true); }, ReadMp4, 2, 4, 3},
    {"mp4 records far apart", [] { return Mp4Recording(40'000, true); }, ReadMp4, 2, kRecords + 2, kRecords + 2},
};

TEST(TelemetryRequests, FewRequestsInFileOrderAndSamplesInTheRecordingsOrder)
{
    for (const RequestCase& c : kRequestCases) {
        SCOPED_TRACE(c.name);
        CountingDevice device(c.make());
        const std::vector<float> x = c.read(device);
        EXPECT_LE(device.requests.size(), c.mostRequests);
        EXPECT_GE(device.requests.size(), c.fewestRequests);
        // After the headers and the table, the records are read front to back.
        ASSERT_GE(device.requests.size(), c.headerRequests);
        EXPECT_TRUE(std::is_sorted(device.requests.begin() + std::ptrdiff_t(c.headerRequests), device.requests.end()));
        ASSERT_EQ(x.size(), std::size_t(kRecords));
        for (int i = 0; i < kRecords; ++i)
            EXPECT_EQ(x[std::size_t(i)], float(i + 1)) << i;
    }
}

TEST(TelemetryRequests, TableListingRecordsBackwardsGivesSamplesInItsOrder)
{
    // The chunk table lists the records from the last to the first; they are read front to
    // back all the same.
    CountingDevice device(Mp4Recording(1000, false));
    const std::vector<float> x = ReadMp4(device);
    ASSERT_EQ(x.size(), std::size_t(kRecords));
    for (int i = 0; i < kRecords; ++i)
        EXPECT_EQ(x[std::size_t(i)], float(kRecords - i)) << i;
    EXPECT_LE(device.requests.size(), 4u);
}

} // namespace
