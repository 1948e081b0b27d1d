// What reading the telemetry of a one-minute recording asks of the card, for both families:
// a recording of about 32 MB (30 pictures a second, a G-sensor record every 100 ms, a GPS fix
// every second) is read with the family's reader, counting the read requests and the bytes
// they bring; then, when slow_card_fs can mount, the same read over a card answering each
// request after 0.5 ms and 2 ms, timed (median of the runs). slow_card_fs has no bandwidth
// limit: the time a 25 MB/s card adds is estimated from the bytes read.
//
// Then quick switches as PageDown held down makes them: 30 reads asked of the window's
// telemetry read thread 100 ms apart (the two recordings in turn) on a card answering after
// 2 ms and 20 ms: how long after the last one was asked for its result is in, and what the
// card served in that time (a stale read stops within one request).
//
// Last, a card that stops answering while a recording's telemetry is read from it, and then a
// recording of a local folder asked for: how long until the local one's telemetry is in.
//
//   telemetry_read_bench [runs]
//
// With --peak, one recording of a card is read once with its family's reader instead, and what
// that cost is told: the records, the bytes read and the peak resident memory of the process
// (run it once per recording: the peak is the process's own):
//
//   telemetry_read_bench --peak RECORDING [--extra-trak-box]

#include "SlowCard.h"

#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/Mp4TelemetryReader.h"
#include "player/TelemetryReadThread.h"
#include "player/TelemetrySource.h"

#include "tools/recordings/AviRecordingWriter.h"
#include "tools/recordings/Mp4RecordingWriter.h"
#include "tools/recordings/NmeaSentences.h"
#include "tools/recordings/TelemetryPayloads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/resource.h>

using namespace recordings;

namespace {

constexpr int kSeconds = 60;
constexpr int kFps = 30;
constexpr qint64 kRecordingBytes = 32LL * 1024 * 1024;
constexpr double kCardBytesPerSecond = 25e6;

QByteArray GpsText(int second)
{
    NmeaFix fix;
    fix.utc = QTime(12, second / 60, second % 60);
    fix.date = QDate(2024, 5, 17);
    fix.latitude = 3735.1234 + second * 0.0005;
    fix.longitude = 12700.5678;
    fix.speedKnots = 32.1;
    fix.course = 84.4;
    fix.satellites = 9;
    fix.hdop = 0.8;
    return NmeaLines({NmeaRmc(fix), NmeaGga(fix), NmeaGsa({4, 5, 9, 12, 24, 25}, 0.8)});
}

// One shared coded picture (a NAL unit in Annex B form): the writers keep references, not
// 32 MB of copies.
QByteArray Picture()
{
    QByteArray frame(int(kRecordingBytes / (kSeconds * kFps)), '\x55');
    for (qsizetype i = 0; i < frame.size(); ++i)
        frame[i] = char(((i * 2654435761u) >> 24) | 1); // never a start code
    return QByteArray("\0\0\0\1\x41", 5) + frame;
}

// A minute of pictures, into the writer of either family.
template <class Writer>
void AddPictures(Writer& writer)
{
    writer.SetVideoFormat({1920, 1080, kFps});
    const QByteArray frame = Picture();
    for (int i = 0; i < kSeconds * kFps; ++i)
        writer.AddVideoFrame(frame, i % kFps == 0);
}

bool WriteAvi(const QString& path)
{
    AviRecordingWriter avi;
    AddPictures(avi);
    for (int i = 1; i <= kSeconds * 10; ++i) {
        const quint32 t = quint32(i * 100);
        avi.AddTelemetryChunk(t, MakeAviGSensorRecord(t, i % 50, -256 + i % 7, 256));
        if (i % 10 == 0) {
            AviGpsFields gps;
            gps.timeMs = t;
            gps.latitude = 3735.1234;
            gps.longitude = 12700.5678;
            gps.speed = 60;
            gps.nmea = GpsText(i / 10);
            avi.AddTelemetryChunk(t, MakeAviGpsRecord(gps));
        }
    }
    return avi.WriteFile(path);
}

bool WriteMp4(const QString& path)
{
    Mp4RecordingWriter mp4;
    AddPictures(mp4);
    for (int i = 1; i <= kSeconds * 10; ++i) {
        Mp4TelemetryFields f;
        f.timeMs = i * 100;
        f.x = i % 50;
        f.nmeaSpeedUnit = '9';
        if (i % 10 == 0)
            f.nmea = NmeaLines({NmeaRmc(NmeaFix {})});
        mp4.AddTelemetryRecord(i * 100, MakeMp4TelemetryRecord(f));
    }
    return mp4.WriteFile(path);
}

// A file whose read requests are counted: each readData is one request to the storage.
class CountedFile : public QIODevice {
public:
    explicit CountedFile(const QString& path) : m_file(path)
    {
        if (m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_file.size(); }
    qint64 requests = 0;
    qint64 bytes = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        ++requests;
        if (!m_file.seek(pos()))
            return -1;
        const qint64 n = m_file.read(data, maxSize);
        bytes += std::max<qint64>(n, 0);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile m_file;
};

struct Family {
    const char* name;
    const char* fileName;
    std::function<bool(const QString&)> write;
    std::function<HRESULT(QIODevice&)> readFrom;
    std::function<HRESULT(const QString&)> read;
    const TelemetrySource& source;
};

const AviTelemetrySource kAviSource;
const Mp4TelemetrySource kMp4Source(false);

const Family kFamilies[] = {
    {"older (AVI)", "alwa_20240517_120000_F.avi", WriteAvi,
     [](QIODevice& d) { return CAviTelemetryReader().ReadFrom(d); },
     [](const QString& p) { return CAviTelemetryReader().Read(p); }, kAviSource},
    {"newer (MP4)", "alwa_20240517_120000_F.mp4", WriteMp4,
     [](QIODevice& d) { return CMp4TelemetryReader().ReadFrom(d, false); },
     [](const QString& p) { return CMp4TelemetryReader().Read(p, false); }, kMp4Source},
};

// The resident memory of this process, in MiB.
double ResidentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? double(pages[1].toLongLong()) * 4096 / (1024 * 1024) : 0;
}

void RunEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// `switches` reads asked for 100 ms apart, the families' recordings in turn; the time from the
// last one asked for to its result, and the requests the card served in that time.
void SwitchBurst(CSlowCard& card, int switches, double cardMs)
{
    const double residentBefore = ResidentMiB();
    QObject receiver;
    TelemetryReadThread thread(&receiver);
    int handedBack = 0;
    bool lastIn = false;
    QElapsedTimer sinceLast;
    CSlowCard::Served before;
    for (int i = 0; i < switches; ++i) {
        const bool last = i == switches - 1;
        const Family& family = kFamilies[i % 2];
        if (last) {
            before = card.Requests();
            sinceLast.start();
        }
        thread.Read(family.source.Reading(), card.Path() + '/' + family.fileName,
                    [&, last](const TelemetrySource::Fresh&, bool complete) {
                        ++handedBack;
                        lastIn = last && complete;
                    });
        if (!last)
            RunEventsFor(100);
    }
    while (!lastIn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    const double ms = double(sinceLast.nsecsElapsed()) / 1e6;
    const CSlowCard::Served served = card.Requests() - before;
    std::printf("%d switches 100 ms apart on a %.0f ms card: the last read in %.0f ms after it was asked "
                "for (with 25 MB/s about %.0f ms); %lld requests, %.0f KiB after it was asked for; %d "
                "result(s) handed back; resident memory %.1f MiB before, %.1f MiB after\n",
                switches, cardMs, ms, ms + 1000.0 * double(served.bytes) / kCardBytesPerSecond, served.reads,
                double(served.bytes) / 1024, handedBack, residentBefore, ResidentMiB());
}

// A read of the card that the card stopped answering, then a read of the same recording in the
// card's source folder, which is local.
void LocalReadWhileTheCardHolds(CSlowCard& card, const QString& localFolder)
{
    constexpr int kPatienceMs = 10'000;
    const Family& family = kFamilies[1];
    QObject receiver;
    TelemetryReadThread thread(&receiver);
    const CSlowCard::Served before = card.Requests();
    thread.Read(family.source.Reading(), card.Path() + '/' + family.fileName, [](const TelemetrySource::Fresh&, bool) {});
    // Events, for the card's server to count as started and take signals.
    while (card.Requests().reads == before.reads)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    card.StopAnswering();
    RunEventsFor(200); // the read now waits for the card
    QElapsedTimer timer;
    timer.start();
    bool in = false;
    thread.Read(family.source.Reading(), localFolder + '/' + family.fileName,
                [&](const TelemetrySource::Fresh&, bool complete) { in = in || complete; });
    while (!in && timer.elapsed() < kPatienceMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    if (in)
        std::printf("a local recording's telemetry asked for while the card holds a read: in after %.0f ms\n",
                    double(timer.nsecsElapsed()) / 1e6);
    else
        std::printf("a local recording's telemetry asked for while the card holds a read: not in after %d ms\n",
                    kPatienceMs);
    card.AnswerAgain();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The bytes this process has read so far through read calls.
qint64 BytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    const auto m = QRegularExpression("rchar: (\\d+)").match(QString::fromLatin1(io.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// Reads one recording and tells its records, the bytes read and the peak resident memory.
int ReadOnceForPeak(const QString& path, bool extraTrakBox)
{
    const qint64 fileBytes = QFileInfo(path).size();
    const qint64 readBefore = BytesReadSoFar();
    QElapsedTimer timer;
    timer.start();
    HRESULT result = E_FAIL;
    std::size_t records = 0;
    if (path.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive)) {
        CAviTelemetryReader reader;
        result = reader.Read(path);
        records = reader.m_gsensorRecords.size() + reader.m_gpsRecords.size();
    } else {
        CMp4TelemetryReader reader;
        result = reader.Read(path, extraTrakBox);
        records = reader.m_gsensorRecords.size();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const qint64 read = BytesReadSoFar() - readBefore;
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s (%.1f MiB): result %#x, %zu records kept in %.0f ms, %.1f MiB read, peak resident memory %.1f MiB\n",
                qPrintable(path), double(fileBytes) / (1024 * 1024), unsigned(result), records, ms,
                double(read) / (1024 * 1024), double(usage.ru_maxrss) / 1024);
    return SUCCEEDED(result) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the slow card's server is found beside the program
    if (argc > 2 && std::strcmp(argv[1], "--peak") == 0)
        return ReadOnceForPeak(QString::fromLocal8Bit(argv[2]), argc > 3 && std::strcmp(argv[3], "--extra-trak-box") == 0);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir("/tmp/tavo_bench_XXXXXX");
    if (!dir.isValid())
        return 1;
    for (const Family& family : kFamilies) {
        const QString path = dir.filePath(family.fileName);
        if (!family.write(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        CountedFile counted(path);
        if (family.readFrom(counted) != S_OK)
            return 1;
        std::printf("%s, one minute, %.1f MiB: %lld requests, %.0f KiB read; on a 25 MB/s card the bytes "
                    "alone take %.0f ms\n",
                    family.name, double(counted.size()) / (1024 * 1024), counted.requests,
                    double(counted.bytes) / 1024, 1000.0 * double(counted.bytes) / kCardBytesPerSecond);
    }

    for (const int delayUs : {500, 2000}) {
        CSlowCard card(dir.path(), delayUs);
        if (card.Path().isEmpty()) {
            std::printf("slow_card_fs could not mount: no card timings\n");
            break;
        }
        for (const Family& family : kFamilies) {
            const QString path = card.Path() + '/' + family.fileName;
            std::vector<double> ms;
            CSlowCard::Served served;
            for (int i = 0; i < runs; ++i) {
                const CSlowCard::Served before = card.Requests();
                QElapsedTimer timer;
                timer.start();
                if (family.read(path) != S_OK)
                    return 1;
                ms.push_back(double(timer.nsecsElapsed()) / 1e6);
                served = card.Requests() - before;
            }
            const double median = Median(ms);
            std::printf("%s on a %.1f ms card, median of %d: %.0f ms, %lld requests, %.0f KiB; "
                        "with 25 MB/s about %.0f ms\n",
                        family.name, delayUs / 1000.0, runs, median, served.reads, double(served.bytes) / 1024,
                        median + 1000.0 * double(served.bytes) / kCardBytesPerSecond);
        }
    }
    for (const int delayUs : {2000, 20000}) {
        CSlowCard card(dir.path(), delayUs);
        if (card.Path().isEmpty())
            break;
        SwitchBurst(card, 30, delayUs / 1000.0);
    }
    if (CSlowCard card(dir.path(), 20000); !card.Path().isEmpty())
        LocalReadWhileTheCardHolds(card, dir.path());
    return 0;
}
