// Time to read the telemetry of a 3-minute older-family recording (1800 G-sensor and 180 GPS
// records among 400 MB of video chunks), beside the time to read the same file end to end
// with a warm cache. Median of repeated runs. The file is generated in /tmp and removed.
//
//   telemetry_read_bench [runs]

#include "playback/telemetry/AviTelemetryReader.h"

#include "tools/recordings/AviRecordingWriter.h"
#include "tools/recordings/NmeaSentences.h"
#include "tools/recordings/TelemetryPayloads.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace recordings;

namespace {

constexpr int kSeconds = 180;
constexpr int kFps = 30;
constexpr qint64 kOtherBytes = 400LL * 1024 * 1024;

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

bool WriteRecording(const QString& path)
{
    AviRecordingWriter avi;
    avi.SetVideoFormat({1920, 1080, kFps});
    const int frames = kSeconds * kFps;
    // One shared frame body: the writer keeps references, not 400 MB of copies.
    QByteArray frame(int(kOtherBytes / frames), '\0');
    for (qsizetype i = 0; i < frame.size(); ++i)
        frame[i] = char((i * 2654435761u) >> 24);
    for (int i = 0; i < frames; ++i)
        avi.AddVideoFrame(frame, i % kFps == 0);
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

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

qint64 ReadWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    std::vector<char> block(1 << 20);
    qint64 total = 0;
    for (qint64 n; (n = file.read(block.data(), qint64(block.size()))) > 0;)
        total += n;
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QTemporaryDir dir("/tmp/tavo_bench_XXXXXX");
    if (!dir.isValid())
        return 1;
    const QString path = dir.filePath("alwa_20240517_120000_F.avi");
    QElapsedTimer timer;
    timer.start();
    if (!WriteRecording(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const double writeMs = double(timer.nsecsElapsed()) / 1e6;
    const qint64 size = QFileInfo(path).size();

    std::vector<double> telemetryMs, wholeMs;
    size_t gsensor = 0, gps = 0, paired = 0;
    ReadWhole(path); // warm the cache
    for (int i = 0; i < runs; ++i) {
        CAviTelemetryReader reader;
        timer.restart();
        const HRESULT hr = reader.Read(path);
        telemetryMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (hr != S_OK)
            return 1;
        gsensor = reader.m_gsensorRecords.size();
        gps = reader.m_gpsSamples.size();
        paired = reader.m_gpsRecords.size();

        timer.restart();
        if (ReadWhole(path) != size)
            return 1;
        wholeMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    const double tMed = Median(telemetryMs), wMed = Median(wholeMs);
    std::printf("recording: %.1f MiB, %zu G-sensor records, %zu GPS samples, %zu paired GPS records "
                "(written in %.0f ms)\n",
                double(size) / (1024 * 1024), gsensor, gps, paired, writeMs);
    std::printf("telemetry read (CAviTelemetryReader::Read), median of %d: %.2f ms\n", runs, tMed);
    std::printf("whole file read (1 MiB blocks, warm cache), median of %d: %.2f ms (%.0f MiB/s)\n", runs, wMed,
                double(size) / (1024 * 1024) / (wMed / 1000));
    std::printf("ratio: telemetry read takes %.2f%% of a whole-file read\n", 100.0 * tMed / wMed);
    return 0;
}
