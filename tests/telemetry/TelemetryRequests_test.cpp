// What the telemetry readers ask of the storage: on a card every read request costs a wait, so
// the index or chunk table comes in one request and records close together share one, read in
// file order; records further apart than a request is worth are read apart rather than reading
// the video between them, and no read reads through more than a bounded amount of video. The
// samples still come in the order the index or table lists the records. A read that is no
// longer wanted makes no request after it is stopped. A read asked for sketches hands over a
// few records spread over the recording first, then more, then all, each read only once.

#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/Mp4TelemetryReader.h"

#include "tools/recordings/AviRecordingWriter.h"
#include "tools/recordings/Mp4RecordingWriter.h"
#include "tools/recordings/TelemetryPayloads.h"

#include <QBuffer>

#include <stop_token>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <type_traits>
#include <vector>

using namespace recordings;

namespace {

// A recording in memory that notes where each read request starts and how many bytes it
// brought; it asks the read to stop after a number of requests, if told to. It stands for a
// card on a clock of its own (Timing, the one the reads are timed by, with the card's transfer
// rate as the players' reads would measure it): each request takes answer, then the bytes'
// time at bytesPerSecond. By default the card we plan for, which answers in 1 ms and reads
// 25 MB/s: what a request is worth never hangs on how fast the machine runs the test.
class CountingDevice : public QBuffer {
public:
    explicit CountingDevice(const QByteArray& bytes, std::size_t stopAfter = SIZE_MAX,
                            std::chrono::nanoseconds answer = std::chrono::milliseconds(1),
                            std::int64_t bytesPerSecond = 25'000'000)
        : m_stopAfter(stopAfter), m_answer(answer), m_bytesPerSecond(bytesPerSecond)
    {
        setData(bytes);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    std::vector<qint64> requests;
    std::vector<qint64> requestBytes;
    std::stop_source stop;

    CTelemetryReaderBase::StorageTiming Timing()
    {
        return {[this] { return m_now; }, [this] { return m_bytesPerSecond; }};
    }

    qint64 BytesRead(std::size_t fromRequest = 0) const
    {
        qint64 total = 0;
        for (std::size_t i = fromRequest; i < requestBytes.size(); ++i)
            total += requestBytes[i];
        return total;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        requests.push_back(pos());
        const qint64 n = QBuffer::readData(data, maxSize);
        requestBytes.push_back(n);
        m_now += m_answer + std::chrono::nanoseconds(std::max<qint64>(n, 0) * 1'000'000'000 / m_bytesPerSecond);
        if (requests.size() >= m_stopAfter)
            stop.request_stop();
        return n;
    }

private:
    std::size_t m_stopAfter;
    std::chrono::nanoseconds m_answer;
    std::int64_t m_bytesPerSecond;
    std::chrono::steady_clock::time_point m_now;
};

constexpr int kRecords = 120; // twelve seconds, a G-sensor record every 100 ms
constexpr int kFps = 30;
// Records are placed half way between two pictures' times, so that three pictures lie between
// any two records, the last two included.
constexpr int kBetweenPictures = 50;

// A coded picture of about `bytes` (one NAL unit in Annex B form).
QByteArray Frame(int bytes)
{
    return QByteArray("\0\0\0\1\x41", 5) + QByteArray(bytes, '\x55');
}

// Video frames of frameBytes between the records; a GPS record each second (AVI) or a record
// each 100 ms (MP4), `ascending` or with the table listing them from the last to the first.
QByteArray AviRecording(int frameBytes, int records = kRecords)
{
    AviRecordingWriter avi;
    avi.SetVideoFormat({1280, 720, kFps});
    for (int i = 0; i < records * kFps / 10; ++i)
        avi.AddVideoFrame(Frame(frameBytes), i % kFps == 0);
    for (int i = 1; i <= records; ++i) {
        avi.AddTelemetryChunk(i * 100 - kBetweenPictures, MakeAviGSensorRecord(quint32(i * 100), i, -i, 256));
        if (i % 10 == 0) {
            AviGpsFields gps;
            gps.timeMs = quint32(i * 100);
            gps.nmea = "$GPGSV,1,1,00*79\r\n";
            avi.AddTelemetryChunk(i * 100 - kBetweenPictures, MakeAviGpsRecord(gps));
        }
    }
    return avi.ToBytes();
}

QByteArray Mp4Recording(int frameBytes, bool ascending, int records = kRecords)
{
    Mp4RecordingWriter mp4;
    mp4.SetVideoFormat({1280, 720, kFps});
    for (int i = 0; i < records * kFps / 10; ++i)
        mp4.AddVideoFrame(Frame(frameBytes), i % kFps == 0);
    for (int n = 1; n <= records; ++n) {
        const int i = ascending ? n : records + 1 - n;
        Mp4TelemetryFields f;
        f.timeMs = i * 100;
        f.x = i;
        mp4.AddTelemetryRecord(i * 100 - kBetweenPictures, MakeMp4TelemetryRecord(f));
    }
    return mp4.ToBytes();
}

// The G-sensor x values of a recording's records, in their order: record i has x = i, from 1.
std::vector<float> EveryRecordInOrder()
{
    std::vector<float> x;
    for (int i = 1; i <= kRecords; ++i)
        x.push_back(float(i));
    return x;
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
    EXPECT_EQ(reader.ReadFrom(device, {}, {}, device.Timing()), S_OK);
    EXPECT_EQ(reader.m_gpsSamples.size(), std::size_t(kRecords / 10));
    std::vector<float> x;
    for (const GSensorSample& s : reader.m_gsensorSamples)
        x.push_back(s.x * 256.0f);
    return x;
}

std::vector<float> ReadMp4(CountingDevice& device)
{
    CMp4TelemetryReader reader;
    EXPECT_EQ(reader.ReadFrom(device, false, {}, {}, device.Timing()), S_OK);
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
        EXPECT_EQ(x, EveryRecordInOrder());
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

namespace {

// The file bytes between one record's end and the next record's start, for pictures of
// frameBytes: three pictures (each with its chunk or length header) every 100 ms.
struct GapCase {
    const char* name;
    int frameBytes;
    enum Joined { All, UntilTheReadThroughIsSpent, None } joined; // records share requests across the gap
};

// About 3 KB, just under and just over what a request costs on the card we plan for, and far
// more. The 24 KB gaps of all records add up to more video than a read may read through.
const GapCase kGapCases[] = {
    {"3 KB gaps", 1000, GapCase::All},
    {"24 KB gaps", 8000, GapCase::UntilTheReadThroughIsSpent},
    {"25.5 KB gaps", 8500, GapCase::None},
    {"120 KB gaps", 40'000, GapCase::None},
};

struct FamilyCase {
    const char* name;
    std::function<QByteArray(int frameBytes)> make;
    std::function<std::vector<float>(CountingDevice&)> read;
    std::function<HRESULT(CountingDevice&)> readStopping; // heeding the device's stop
    std::size_t headerRequests;
    std::int64_t recordBytes; // all records' bytes, with their chunk headers
};

const FamilyCase kFamilyCases[] = {
    {"avi", [](int frameBytes) { return AviRecording(frameBytes); }, ReadAvi,
     [](CountingDevice& d) { return CAviTelemetryReader().ReadFrom(d, d.stop.get_token(), {}, d.Timing()); }, 3,
     kRecords * 24 + (kRecords / 10) * (552 + 8)},
    {"mp4", [](int frameBytes) { return Mp4Recording(frameBytes, true); }, ReadMp4,
     [](CountingDevice& d) { return CMp4TelemetryReader().ReadFrom(d, false, d.stop.get_token(), {}, d.Timing()); }, 2,
     kRecords * 216},
};

} // namespace

TEST(TelemetryRequests, RecordsShareARequestOnlyAcrossGapsCheaperThanARequest)
{
    for (const FamilyCase& family : kFamilyCases) {
        for (const GapCase& gap : kGapCases) {
            SCOPED_TRACE(std::string(family.name) + ", " + gap.name);
            CountingDevice device(family.make(gap.frameBytes));
            const std::vector<float> x = family.read(device);
            // The same samples however the records were read.
            EXPECT_EQ(x, EveryRecordInOrder());

            ASSERT_GT(device.requests.size(), family.headerRequests);
            const std::size_t recordRequests = device.requests.size() - family.headerRequests;
            const qint64 recordBytesRead = device.BytesRead(family.headerRequests);
            EXPECT_LE(recordBytesRead, family.recordBytes + CTelemetryReaderBase::kLargestReadThrough);
            switch (gap.joined) {
            case GapCase::All:
                // Ten records or more to a request.
                EXPECT_LE(recordRequests, std::size_t(kRecords / 10));
                break;
            case GapCase::UntilTheReadThroughIsSpent:
                // The records of the first seconds share requests, the later ones have their own.
                EXPECT_LT(recordRequests, std::size_t(kRecords * 3 / 4));
                EXPECT_GT(recordRequests, std::size_t(kRecords / 10));
                EXPECT_GT(recordBytesRead, CTelemetryReaderBase::kLargestReadThrough * 9 / 10);
                break;
            case GapCase::None:
                // Nothing between the records is read: a request per record (a GPS record
                // shares one with the G-sensor record just before it), and no more bytes than
                // the records and the chunk header between two that lie side by side.
                EXPECT_EQ(recordRequests, std::size_t(kRecords));
                EXPECT_LE(recordBytesRead, family.recordBytes);
                break;
            }
        }
    }
}

TEST(TelemetryRequests, AStoppedReadMakesNoFurtherRequest)
{
    const std::size_t stopAfter[] = {1, 2, 3, 4, 10, 50};
    for (const FamilyCase& family : kFamilyCases) {
        const QByteArray recording = family.make(40'000); // a request per record
        for (const std::size_t n : stopAfter) {
            SCOPED_TRACE(std::string(family.name) + ", stop after request " + std::to_string(n));
            CountingDevice device(recording, n);
            EXPECT_EQ(family.readStopping(device), E_ABORT);
            EXPECT_EQ(device.requests.size(), n);
        }
    }
}

TEST(TelemetryRequests, AReadStoppedBeforeItStartsOpensNothing)
{
    std::stop_source stop;
    stop.request_stop();
    const QString missing = QStringLiteral("/nonexistent/alwa_20240517_120000_F.avi");
    // A missing file would fail as E_FAIL if it were opened.
    EXPECT_EQ(CAviTelemetryReader().Read(missing, stop.get_token()), E_ABORT);
    EXPECT_EQ(CMp4TelemetryReader().Read(missing, false, stop.get_token()), E_ABORT);
}

TEST(TelemetryRequests, OnACardThatAnswersSlowlyRecordsFarApartShareRequestsUntilTheReadThroughIsSpent)
{
    using namespace std::chrono_literals;
    const std::int64_t readThrough = CTelemetryReaderBase::kLargestReadThrough;
    const struct {
        const char* name;
        std::chrono::nanoseconds answer;
        std::int64_t bytesPerSecond;
        std::int64_t mostReadThrough; // bytes of video between records
        std::size_t mostRecordRequests;
    } cases[] = {
        // 20 ms an answer is worth some 500 KB at the planned card speed: reading the 120 KB of
        // video between two records costs less than waiting for a request of their own, as
        // long as the read has not read through all the video it may.
        {"answers slowly, reads fast", 20ms, 25'000'000, readThrough, std::size_t(kRecords - readThrough / 130'000)},
        // A 1.5 MB/s card whose answers seem slow because the players' reads go first: the
        // 80 ms that reading through may cost bring 120 KB, not one whole gap.
        {"brings its bytes slowly", 90ms, 1'500'000, 0, std::size_t(kRecords)},
    };
    for (const FamilyCase& family : kFamilyCases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(family.name) + ", " + c.name);
            CountingDevice device(family.make(40'000), SIZE_MAX, c.answer, c.bytesPerSecond);
            EXPECT_EQ(family.read(device), EveryRecordInOrder());
            ASSERT_GT(device.requests.size(), family.headerRequests);
            const std::size_t recordRequests = device.requests.size() - family.headerRequests;
            // Each joined gap spares a request; some 120 KB gaps fit in what may be read through.
            EXPECT_LE(recordRequests, c.mostRecordRequests);
            EXPECT_LE(device.BytesRead(family.headerRequests), family.recordBytes + c.mostReadThrough);
        }
    }
}

namespace {

// What one sketch or the whole read brought: the G-sensor x values and, for the older family,
// whether every G-sensor record has the fix of its own moment beside it.
struct Reading {
    std::vector<float> x;
    std::size_t requestsBefore = 0; // the device's requests when it was handed over
    bool fixesBesideReadings = true;
};

template <class Family>
Reading ReadingOf(const Family& reader, const CountingDevice& device)
{
    Reading reading;
    for (const GSensorSample& s : reader.m_gsensorSamples)
        reading.x.push_back(s.x * 256.0f);
    reading.requestsBefore = device.requests.size();
    if constexpr (std::is_same_v<Family, CAviTelemetryReader>) {
        reading.fixesBesideReadings = reader.m_gpsRecords.size() == reader.m_gsensorRecords.size();
        for (std::size_t k = 0; reading.fixesBesideReadings && k < reader.m_gpsRecords.size(); ++k)
            reading.fixesBesideReadings = reader.m_gpsRecords[k]->time == reader.m_gsensorRecords[k]->time;
    }
    return reading;
}

// The sketches and then the whole read of a recording.
template <class Family, class... ReadArgs>
std::vector<Reading> ReadWithSketches(CountingDevice& device, ReadArgs... args)
{
    std::vector<Reading> readings;
    Family reader;
    EXPECT_EQ(reader.ReadFrom(device, args..., std::stop_token {},
                              [&](Family&& sketch) { readings.push_back(ReadingOf(sketch, device)); }, device.Timing()),
              S_OK);
    readings.push_back(ReadingOf(reader, device));
    return readings;
}

struct SketchCase {
    const char* name;
    std::function<std::vector<Reading>(CountingDevice&)> read;
    std::function<QByteArray()> make;
    int records;
    std::size_t headerRequests;
    // The records of each sketch (their x values: the record's number, from 1), then all.
    std::vector<std::vector<int>> expected;
};

std::vector<int> Numbers(int first, int step, int last, std::vector<int> more = {})
{
    for (int n = first; n <= last; n += step)
        more.push_back(n);
    std::sort(more.begin(), more.end());
    more.erase(std::unique(more.begin(), more.end()), more.end());
    return more;
}

// 120 records: the older family's 12 fixes, each with the reading of its moment, then all;
// the newer family's every 8th record, then all. 600 records: every 4th fix with its reading,
// then every fix, then all; every 38th record, then every 5th as well, then all.
const SketchCase kSketchCases[] = {
    {"avi 12 s", [](CountingDevice& d) { return ReadWithSketches<CAviTelemetryReader>(d); },
     [] { return AviRecording(40'000); }, kRecords, 3, {Numbers(10, 10, 120), Numbers(1, 1, 120)}},
    {"mp4 12 s", [](CountingDevice& d) { return ReadWithSketches<CMp4TelemetryReader>(d, false); },
     [] { return Mp4Recording(40'000, true); }, kRecords, 2, {Numbers(1, 8, 120), Numbers(1, 1, 120)}},
    {"avi 60 s", [](CountingDevice& d) { return ReadWithSketches<CAviTelemetryReader>(d); },
     [] { return AviRecording(3000, 600); }, 600, 3,
     {Numbers(10, 40, 600), Numbers(10, 10, 600), Numbers(1, 1, 600)}},
    {"mp4 60 s", [](CountingDevice& d) { return ReadWithSketches<CMp4TelemetryReader>(d, false); },
     [] { return Mp4Recording(3000, true, 600); }, 600, 2,
     {Numbers(1, 38, 600), Numbers(1, 5, 600, Numbers(1, 38, 600)), Numbers(1, 1, 600)}},
};

} // namespace

TEST(TelemetryRequests, SketchesSpreadOverTheRecordingComeFirstAndNoRecordIsReadTwice)
{
    for (const SketchCase& c : kSketchCases) {
        SCOPED_TRACE(c.name);
        const QByteArray recording = c.make();
        CountingDevice plain(recording);
        const std::vector<Reading> whole = c.read(plain); // to compare with: no sketches asked for
        CountingDevice device(recording);
        const std::vector<Reading> readings = c.read(device);
        ASSERT_EQ(readings.size(), c.expected.size());
        for (std::size_t step = 0; step < readings.size(); ++step) {
            SCOPED_TRACE(step);
            std::vector<float> expected;
            for (const int n : c.expected[step])
                expected.push_back(float(n));
            EXPECT_EQ(readings[step].x, expected);
            // A sketch's readings each have the fix of their own moment (the whole read gives
            // the readings before a fix copies of it).
            if (step + 1 < readings.size()) {
                EXPECT_TRUE(readings[step].fixesBesideReadings);
            }
        }
        // The first sketch costs a request per record it shows (a fix and its reading share
        // one), whatever the card.
        EXPECT_LE(readings.front().requestsBefore - c.headerRequests, c.expected.front().size());
        // The sketches are built from records read once, and the video read through between
        // records stays within what one read may spend.
        EXPECT_EQ(readings.back().x, whole.back().x);
        EXPECT_LE(device.BytesRead(c.headerRequests), qint64(c.records) * 600 + CTelemetryReaderBase::kLargestReadThrough);
    }
}

namespace {

// Requests to a card whose every answer takes a given time, on a clock of the test's own: what
// a request is worth after a few such answers.
class AnswerTimes : public CTelemetryReaderBase {
public:
    static constexpr std::int64_t kLargestRequest = DeviceRequests::kLargestRequest;

    static std::int64_t BytesWorthARequestAfter(std::chrono::nanoseconds answer)
    {
        // 25 bytes take the planned card 1 us, which the timing leaves out.
        constexpr std::int64_t kBytes = 25;
        std::chrono::steady_clock::time_point now;
        const auto request = [&](std::int64_t, char*, std::int64_t) {
            now += answer + std::chrono::microseconds(1);
            return kBytes;
        };
        DeviceRequests requests(request, 1'000'000, {}, {[&] { return now; }});
        char buffer[kBytes];
        for (int i = 0; i < 5; ++i)
            requests.ReadAt(0, buffer, kBytes);
        return requests.BytesWorthARequest();
    }
};

} // namespace

// An answer that took the card minutes (it hung, then answered) makes the largest request
// worth it, as any answer slower than some 42 ms does.
TEST(TelemetryRequests, ARequestIsWorthTheBytesOfItsAnswerTimeUpToTheLargestRequest)
{
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        std::chrono::nanoseconds answer;
        std::int64_t worth;
    } cases[] = {
        {"quicker than the planned card", 200us, 25'000},
        {"four times the planned card", 4ms, 100'000},
        {"a second", 1s, AnswerTimes::kLargestRequest},
        {"hung for seven minutes", 7min, AnswerTimes::kLargestRequest},
        {"hung for a day", 24h, AnswerTimes::kLargestRequest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnswerTimes::BytesWorthARequestAfter(c.answer), c.worth);
    }
}
