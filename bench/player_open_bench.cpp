// What opening pair after pair costs in memory and file descriptors, per family: a front and a
// rear player, as the main window holds them, open 200 pairs in a row (two pairs taken in
// turn) and play each a moment. Heap in use (mallinfo2), resident size and open descriptors
// are printed before the first open, after the first ten pairs and at the end.
//
// With --stderr it measures instead what playing writes to the terminal: one pair plays for the
// given seconds with the sound output the program chooses itself, and the bytes and lines the
// player's process wrote to stderr are counted (and scaled to six minutes). --no-sound-device
// hides the machine's sound devices from it: an empty ALSA configuration and no sound server.
//
//   player_open_bench [--pairs 200] [--card FOLDER] [--family avi|mp4|both]
//                     [--stderr SECONDS [--no-sound-device]]
//
// Without --card it makes a small card with tavo_samplecard (built beside it). Each family runs
// in a child process of its own, on the offscreen platform.

#include "PlaybackBenchSupport.h"

#include "playback/DirectShowPlayer.h"
#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"
#include "playback/VlcPlayer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int kPlayMs = 60;

struct Footprint {
    double heapMb = 0;
    double residentMb = 0;
    int descriptors = 0;
};

Footprint Measure()
{
    const struct mallinfo2 heap = mallinfo2();
    Footprint f;
    f.heapMb = double(heap.uordblks + heap.hblkhd) / (1024 * 1024);
    QFile statm("/proc/self/statm");
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        f.residentMb = fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
    }
    f.descriptors = int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
    return f;
}

void Print(const char* when, const Footprint& f)
{
    std::printf("  %-16s heap %7.1f MB  resident %7.1f MB  descriptors %d\n", when, f.heapMb, f.residentMb, f.descriptors);
    std::fflush(stdout);
}

// Opens pair i (of the two given, in turn) in both players and lets it play a moment.
using OpenPair = std::function<bool(const QStringList& pair)>;

int Run(int pairs, const QList<QStringList>& recordings, const OpenPair& open)
{
    Print("before", Measure());
    for (int i = 0; i < pairs; ++i) {
        if (!open(recordings[i % recordings.size()])) {
            std::fprintf(stderr, "pair %d did not open\n", i);
            return 1;
        }
        Spin(kPlayMs);
        if (i + 1 == 10)
            Print("after 10 pairs", Measure());
    }
    Print(qPrintable(QString("after %1 pairs").arg(pairs)), Measure());
    return 0;
}

// Plays the first pair for the given time, as the window plays it (the rear muted), with the
// sound output the players choose themselves.
int PlayWithOwnSound(const QString& family, int seconds, const QStringList& pair)
{
    CVideoPanel frontPanel, rearPanel;
    frontPanel.resize(646, 363);
    rearPanel.resize(326, 246);
    if (family == "avi") {
        CDirectShowPlayer front(&frontPanel), rear(&rearPanel);
        if (front.BuildGraph(true) != S_OK || rear.BuildGraph(false) != S_OK || front.OpenFile(pair[0], true) != S_OK
            || rear.OpenFile(pair[1], false) != S_OK)
            return 1;
        front.Play();
        rear.Play();
        Spin(seconds * 1000);
        front.Close();
        rear.Close();
        return 0;
    }
    CVlcPlayer front, rear;
    front.SetHwnd(&frontPanel);
    rear.SetHwnd(&rearPanel);
    if (front.OpenFile(pair[0], true) != 0 || rear.OpenFile(pair[1], false) != 0)
        return 1;
    rear.SetMute(true);
    front.Play();
    rear.Play();
    Spin(seconds * 1000);
    front.Stop();
    rear.Stop();
    return 0;
}

int RunFamily(const QString& family, int pairs, const QList<QStringList>& recordings)
{
    CVideoPanel frontPanel, rearPanel;
    frontPanel.resize(646, 363);
    rearPanel.resize(326, 246);
    if (family == "avi") {
        CDirectShowPlayer front(&frontPanel), rear(&rearPanel);
        if (front.BuildGraph(true) != S_OK || rear.BuildGraph(false) != S_OK)
            return 1;
        return Run(pairs, recordings, [&](const QStringList& pair) {
            const bool opened = front.OpenFile(pair[0], true) == S_OK && rear.OpenFile(pair[1], false) == S_OK;
            front.Play();
            rear.Play();
            return opened;
        });
    }
    CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"});
    CVlcPlayer front, rear;
    front.SetHwnd(&frontPanel);
    rear.SetHwnd(&rearPanel);
    return Run(pairs, recordings, [&](const QStringList& pair) {
        const bool opened = front.OpenFile(pair[0], true) == 0 && rear.OpenFile(pair[1], false) == 0;
        front.Play();
        rear.Play();
        return opened;
    });
}

// The card's first two pairs of the family, front then rear.
QList<QStringList> Pairs(const QString& card, const QString& family)
{
    const QDir dcim(card + "/DCIM");
    const QStringList fronts = dcim.entryList({"*_F." + family}, QDir::Files, QDir::Name);
    const QStringList rears = dcim.entryList({"*_R." + family}, QDir::Files, QDir::Name);
    QList<QStringList> pairs;
    for (int i = 0; i < 2 && i < fronts.size() && i < rears.size(); ++i)
        pairs.append({dcim.filePath(fronts[i]), dcim.filePath(rears[i])});
    return pairs;
}

// The environment of a machine whose sound devices cannot be reached: ALSA reads an empty
// configuration (so it knows no device) and no sound server is named or found.
void HideSoundDevices(QProcessEnvironment& env, const QTemporaryDir& folder)
{
    QFile emptyConfig(folder.filePath("empty-alsa.conf"));
    emptyConfig.open(QIODevice::WriteOnly);
    env.insert("ALSA_CONFIG_PATH", emptyConfig.fileName());
    env.remove("PULSE_SERVER");
    env.insert("XDG_RUNTIME_DIR", folder.path());
}

int Orchestrate(const QStringList& args)
{
    int pairs = 200, stderrSeconds = 0;
    QString card = "/tmp/tavo-player-open-bench-card";
    QString families = "both";
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--pairs")
            pairs = args[i + 1].toInt();
        else if (args[i] == "--card")
            card = args[i + 1];
        else if (args[i] == "--family")
            families = args[i + 1];
        else if (args[i] == "--stderr")
            stderrSeconds = args[i + 1].toInt();
    }
    const bool noSoundDevice = args.contains("--no-sound-device");
    // Playing for a while wants recordings longer than the small card's.
    if (stderrSeconds > 0 && !args.contains("--card"))
        card = OneMinuteCard();
    if (!(stderrSeconds > 0 ? MakeOneMinuteCard(card) : MakeSampleCard(card, {"--small", "--count", "2", "--seconds", "5"}))) {
        std::fprintf(stderr, "cannot make the sample card (is tavo_samplecard built?)\n");
        return 1;
    }
    QTemporaryDir soundless;
    int failed = 0;
    for (const QString family : {"avi", "mp4"}) {
        if (families != "both" && families != family)
            continue;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains("QT_QPA_PLATFORM"))
            env.insert("QT_QPA_PLATFORM", "offscreen");
        if (stderrSeconds > 0) {
            if (noSoundDevice)
                HideSoundDevices(env, soundless);
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::SeparateChannels);
            child.start(QCoreApplication::applicationFilePath(), {"--play", family, QString::number(stderrSeconds), card});
            child.waitForFinished(-1);
            const QByteArray written = child.readAllStandardError();
            std::printf("%s: %d s played%s: %lld bytes, %lld lines on stderr (%.0f bytes in 6 minutes at that rate)\n",
                        qPrintable(family), stderrSeconds, noSoundDevice ? " without sound device" : "",
                        static_cast<long long>(written.size()), static_cast<long long>(written.count('\n')),
                        written.size() * 360.0 / stderrSeconds);
            constexpr int kLinesShown = 20;
            const QList<QByteArray> lines = written.split('\n');
            for (int line = 0; line < kLinesShown && line < lines.size(); ++line)
                if (!lines[line].isEmpty())
                    std::printf("    %s\n", lines[line].constData());
            std::fflush(stdout);
        } else {
            std::printf("%s: %d pairs opened in a row\n", qPrintable(family), pairs);
            std::fflush(stdout);
            env.insert("GST_AUDIOSINK", "fakesink");
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), {"--run", family, QString::number(pairs), card});
            child.waitForFinished(-1);
        }
        failed += child.exitCode() != 0;
    }
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = CommandLine(argc, argv);
    if (args.value(1) == "--run" || args.value(1) == "--play") {
        QApplication app(argc, argv);
        const QList<QStringList> recordings = Pairs(args.value(4), args.value(2));
        if (recordings.isEmpty()) {
            std::fprintf(stderr, "no %s pairs in %s\n", qPrintable(args.value(2)), qPrintable(args.value(4)));
            return 1;
        }
        if (args.value(1) == "--play")
            return PlayWithOwnSound(args.value(2), args.value(3).toInt(), recordings.front());
        return RunFamily(args.value(2), args.value(3).toInt(), recordings);
    }
    QCoreApplication app(argc, argv);
    return Orchestrate(args);
}
