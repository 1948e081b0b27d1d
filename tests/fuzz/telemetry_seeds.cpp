// Writes the seed inputs of the telemetry fuzz targets into <folder>/<target>/: recordings
// and NMEA text made by the recording writers, in the input forms of FuzzInput.h.

#include "FuzzInput.h"

#include "tools/recordings/AviRecordingWriter.h"
#include "tools/recordings/Mp4RecordingWriter.h"
#include "tools/recordings/NmeaSentences.h"
#include "tools/recordings/TelemetryPayloads.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace recordings;

namespace {

// Stays false once any Save fails, so main can exit with 1 while the remaining seeds are still
// written.
bool g_ok = true;

void Save(const QString& folder, const QString& target, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder + "/" + target);
    QFile file(folder + "/" + target + "/" + name);
    // open and write are evaluated before g_ok, so a failure in an earlier Save does not skip
    // writing this one.
    g_ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && g_ok;
}

NmeaFix Fix(int second)
{
    NmeaFix fix;
    // The modulo keeps the QTime valid for any second. Latitude moves 0.001 per second, so Fix(3)
    // has latitude 3735.1264.
    fix.utc = QTime(12, 0, second % 60, 250);
    fix.date = QDate(2024, 5, 17);
    fix.latitude = 3735.1234 + second * 0.001;
    fix.longitude = 12700.5678;
    fix.speedKnots = 30.5;
    fix.course = 84.4;
    fix.satellites = 9;
    fix.hdop = 0.8;
    return fix;
}

QByteArray FullText(int second)
{
    const NmeaFix fix = Fix(second);
    return NmeaLines({NmeaRmc(fix), NmeaGga(fix), NmeaGsa({4, 5, 9, 12}, 0.8), NmeaGsa({65, 70}, 0.8),
                      NmeaGns(fix), "$GPGSV,3,1,11,03,03,111,00*74"});
}

QByteArray ShortText(int second)
{
    return "$GNRMC," + QTime(12, 0, second % 60).toString("hhmmss.zzz").toLatin1() + ",A,,,,,22.4,84.4,170524*00\r\n"
        + "$GNGGA,1,3735.12,S,12700.56,W,1,09,0.8*00\r\n";
}

QByteArray Avi(bool withGaps)
{
    AviRecordingWriter avi;
    // Twenty G-sensor chunks (t = 100 to 2000). A GPS chunk is added only at t = 1000 and 2000,
    // carrying FullText(1) and FullText(2).
    for (quint32 t = 100; t <= 2000; t += 100) {
        avi.AddTelemetryChunk(t, MakeAviGSensorRecord(t, 10, -256, 300));
        if (t % 1000 == 0) {
            AviGpsFields gps;
            // With gaps, the GPS times become 1099 and 2099, so they no longer match their chunk
            // times.
            gps.timeMs = t + (withGaps ? 99 : 0);
            gps.latitude = 3735.1234;
            gps.longitude = 12700.5678;
            gps.speed = 57;
            gps.nmea = FullText(int(t / 1000));
            avi.AddTelemetryChunk(t, MakeAviGpsRecord(gps));
        }
        // Video frames at t = 500, 1000, 1500 and 2000 put non-telemetry chunks between the
        // telemetry ones.
        if (withGaps && t % 500 == 0)
            avi.AddVideoFrame(QByteArray("\0\0\0\1\x65\x88\x84", 7), true);
    }
    if (withGaps)
        avi.AddRawIndexEntry("02sb", 0, 4, 600);
    return avi.ToBytes();
}

QByteArray Mp4(bool extraTrakBox, bool numeric)
{
    Mp4RecordingWriter mp4;
    mp4.SetExtraTrakBox(extraTrakBox);
    // Ten records, with ShortText seconds 1 to 10. When numeric, the five even hundreds also carry
    // numeric GPS fields; status is 'A' at 400 and 800 and 'V' at 200, 600 and 1000.
    for (qint32 t = 100; t <= 1000; t += 100) {
        Mp4TelemetryFields f;
        f.timeMs = t;
        f.x = t;
        f.y = -256;
        f.z = 512;
        f.nmea = ShortText(t / 100);
        if (numeric && t % 200 == 0) {
            f.gpsKind = 1;
            f.latitude = 3735.1234;
            f.longitude = 12700.5678;
            f.status = t % 400 == 0 ? 'A' : 'V';
            f.speed = 80;
            f.satellites = 9.7;
            f.hdop = 0.9;
        }
        mp4.AddTelemetryRecord(t, MakeMp4TelemetryRecord(f));
    }
    // The leading byte is the option byte that mp4_telemetry_fuzz reads with fuzz_input::Flag as
    // extraTrakBox.
    return (extraTrakBox ? QByteArray(1, '\1') : QByteArray(1, '\0')) + mp4.ToBytes();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);

    Save(folder, "nmea_parser_fuzz", "full.txt", FullText(1));
    Save(folder, "nmea_parser_fuzz", "short.txt", ShortText(2));
    Save(folder, "nmea_parser_fuzz", "rmc.txt", NmeaRmc(Fix(3)));
    // The explicit length of 44 keeps both embedded NULs, including the final one. A QByteArray
    // built from the literal alone would stop at the first NUL.
    Save(folder, "nmea_parser_fuzz", "nul_separated.txt", QByteArray("$GNGNS,1,,,,,AA,17,0.7*00\0$GNGSA,A,3,300*00\0", 44));

    const QByteArray avi = Avi(false), aviGaps = Avi(true);
    // Option byte 0 clears the flag, so AviFile hands the whole file to the reader unchanged. The
    // compact seeds start with byte 1 instead.
    Save(folder, "avi_telemetry_fuzz", "full.bin", QByteArray(1, '\0') + avi);
    Save(folder, "avi_telemetry_fuzz", "compact.bin", fuzz_input::CompactAvi(avi));
    Save(folder, "avi_telemetry_fuzz", "compact_gaps.bin", fuzz_input::CompactAvi(aviGaps));

    Save(folder, "mp4_telemetry_fuzz", "nmea.bin", Mp4(false, false));
    Save(folder, "mp4_telemetry_fuzz", "extra_box_mixed.bin", Mp4(true, true));

    return g_ok ? 0 : 1;
}
