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
// With --silent-card it measures a card that stops answering: the main window plays a pair of
// one-minute recordings from storage that answers like an SD card (slow_card_fs, the given
// request time), the card stops answering, and once the window says "The SD card does not
// answer." (or 15 s later) it opens a pair from the local disk. Printed: the time from that
// open to the first new picture on both views, and the threads left waiting in a read of the
// card (by name: a pipeline's streaming thread, or a card file's own thread).
//
//   player_open_bench [--pairs 200] [--card FOLDER] [--family avi|mp4|both]
//                     [--stderr SECONDS [--no-sound-device]] [--silent-card [--delay-us 2000]]
//
// Without --card it makes a small card with tavo_samplecard (built beside it). Each family runs
// in a child process of its own, on the offscreen platform (--silent-card: on the display the
// environment names, if any).

#include "PlaybackBenchSupport.h"
#include "SlowCard.h"

#include "playback/DirectShowPlayer.h"
#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"
#include "playback/VlcPlayer.h"
#include "player/MainDlgBase.h"
#include "player/RecordingList.h"
#include "player/VideoViewBase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/syscall.h>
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

// The names of this process's threads waiting in a positioned read (of the card, here).
QStringList ThreadsInARead()
{
    QStringList names;
    const QDir tasks("/proc/self/task");
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile call(tasks.filePath(task + "/syscall")), name(tasks.filePath(task + "/comm"));
        if (call.open(QIODevice::ReadOnly) && name.open(QIODevice::ReadOnly)
            && call.readAll().split(' ').value(0).toLong() == SYS_pread64)
            names << QString::fromLocal8Bit(name.readAll().trimmed());
    }
    return names;
}

// Pictures a view presents from now on.
class ViewPictures {
public:
    explicit ViewPictures(const CVideoViewBase* view) : m_view(view), m_before(Count()) {}
    bool Arrived() const { return Count() > m_before; }

private:
    std::uint64_t Count() const { return m_view->FrameSink()->Stats().presented; }
    const CVideoViewBase* m_view;
    std::uint64_t m_before;
};

// Lists folder in the window and opens its first pair, as a double-click does.
bool OpenFirstPair(CMainDlgBase& window, const QString& folder)
{
    CRecordingList* list = window.RecordingList();
    if (!window.LoadRecordingFolder(folder) || list->RowCount() == 0)
        return false;
    window.OpenRecording(list->RowPath(0), list->RowIsFront(0));
    return true;
}

// The main window plays the card's first pair, the card stops answering, and once the window
// has said so (or some time after) a pair of the local folder opens.
constexpr int kNoticeWaitMs = 15000;
int RunSilentCard(const QString& family, const QString& card, const QString& local, int delayUs)
{
    CSlowCard slowCard(card, delayUs);
    if (slowCard.Path().isEmpty()) {
        std::fprintf(stderr, "cannot mount the card-like storage (slow_card_fs, /dev/fuse, fusermount3)\n");
        return 1;
    }
    MainWindowStart start;
    start.model = family == "mp4" ? ModelK260 : ModelK240;
    start.obdMode = ObdModeNormal;
    start.language = LanguageEnglish;
    start.family = family == "mp4" ? 1 : 0;
    std::unique_ptr<QWidget> shown = CMainDlgBase::CreateForStart(start);
    auto* window = qobject_cast<CMainDlgBase*>(shown.get());
    if (!window)
        return 1;
    window->show();
    if (!OpenFirstPair(*window, slowCard.Path() + "/DCIM"))
        return 1;
    Spin(3000); // it plays a while
    slowCard.StopAnswering();
    QElapsedTimer clock;
    clock.start();
    while (!window->CannotPlayNotice().IsShown() && clock.elapsed() < kNoticeWaitMs)
        Spin(20);
    const QString notice = window->CannotPlayNotice().IsShown()
        ? QString("\"%1\" %2 s after the card stopped").arg(window->CannotPlayNotice().Text()).arg(clock.elapsed() / 1000.0, 0, 'f', 1)
        : QString("no notice within %1 s of the card stopping").arg(kNoticeWaitMs / 1000);
    const ViewPictures front(window->FrontView()), rear(window->RearView());
    clock.restart();
    if (!OpenFirstPair(*window, local)) {
        std::fprintf(stderr, "%s: the local pair cannot be listed\n", qPrintable(family));
        return 1;
    }
    double picturesMs = -1;
    while (clock.elapsed() < 20000 && picturesMs < 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (front.Arrived() && rear.Arrived())
            picturesMs = clock.nsecsElapsed() / 1e6;
    }
    Spin(500);
    std::printf("%s: %s; local pair's first pictures on both views %s; threads in a read of the card: %s\n",
                qPrintable(family), qPrintable(notice),
                picturesMs < 0 ? "never came (20 s)" : qPrintable(QString("after %1 ms").arg(picturesMs, 0, 'f', 0)),
                qPrintable(ThreadsInARead().join(", ")));
    std::fflush(stdout);
    // The card answers the reads left on it, so that the window can go and the card be unmounted.
    slowCard.AnswerAgain();
    shown.reset();
    return picturesMs < 0 ? 2 : 0;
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

// Each family's silent-card run in a child process of its own: one-minute recordings on the card,
// the card's second pair copied to the local disk.
int OrchestrateSilentCard(const QString& families, int delayUs)
{
    const QString card = OneMinuteCard();
    if (!MakeOneMinuteCard(card)) {
        std::fprintf(stderr, "cannot make the sample card (is tavo_samplecard built?)\n");
        return 1;
    }
    QTemporaryDir local;
    int failed = 0;
    for (const QString family : {"avi", "mp4"}) {
        if (families != "both" && families != family)
            continue;
        const QList<QStringList> pairs = Pairs(card, family);
        const QString folder = local.filePath(family);
        QDir().mkpath(folder);
        for (const QString& path : pairs.value(1))
            QFile::copy(path, folder + "/" + QFileInfo(path).fileName());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains("DISPLAY"))
            env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("GST_AUDIOSINK", "fakesink");
        env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
        env.insert("XDG_CONFIG_HOME", local.filePath("config")); // the user's settings stay as they are
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--silent", family, card, folder, QString::number(delayUs)});
        child.waitForFinished(-1);
        failed += child.exitCode() != 0;
    }
    return failed ? 1 : 0;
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
    if (args.contains("--silent-card")) {
        const int at = args.indexOf("--delay-us");
        return OrchestrateSilentCard(families, at > 0 ? args.value(at + 1).toInt() : 2000);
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
    if (args.value(1) == "--silent") {
        QApplication app(argc, argv);
        return RunSilentCard(args.value(2), args.value(3), args.value(4), args.value(5).toInt());
    }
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
