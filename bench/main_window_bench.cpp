// The main window with its real players under Xvfb, per family:
//  - PageDown to the first new picture on both views: median (and spread) of 10 switches on a
//    card of 11 one-minute pairs, on the local disk and on storage that answers like an SD card
//    (slow_card_fs: every read request waits 0.5 ms or 2 ms, then its bytes at 25 MB/s, one
//    request at a time), with the longest the event loop went without running a 10 ms timer
//    during a switch, the time until a sketch of the new recording's telemetry is shown and
//    until the whole is, and the card's read requests and bytes per switch (both recordings
//    opening and the telemetry read, from the key until both pictures and the whole telemetry
//    are in);
//  - CPU of front 1080p + rear 720p playing in the window for 60 s at rate 1 and 2, with the
//    pictures shown and lost, to set beside players_bench's figures for the bare players on
//    the same files (players_bench --only gst,vlc).
//
//   main_window_bench [--seconds 60] [--switches 10] [--card FOLDER] [--switch-card FOLDER]
//                     [--storage local,500,2000] [--mb-per-s 25] [--no-cpu]
//
// --storage lists where the switch card is read from: "local", or a request time in
// microseconds for the card-like storage; --mb-per-s is that storage's transfer rate. Without cards it makes them with tavo_samplecard
// (built beside it; kept in /tmp for the next run); the playing card is the one players_bench
// makes, so both benchmarks play the same files. It starts its own Xvfb (on the first free display from :78); each run
// is a child process of its own.

#include "PlaybackBenchSupport.h"
#include "SlowCard.h"

#include "app/MemoryAllocator.h"
#include "app/XTrackBarCtrl.h"
#include "playback/VlcEngine.h"
#include "player/AviMainDlg.h"
#include "player/Mp4MainDlg.h"
#include "player/RecordingList.h"
#include "player/VideoViewBase.h"
#include "player/VlcMediaPlayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int kSettleMs = 1000;

std::unique_ptr<CMainDlgBase> MakeWindow(const QString& family)
{
    CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"});
    MainWindowStart start;
    start.model = family == "mp4" ? ModelK260 : ModelK240;
    start.obdMode = ObdModeNormal;
    start.language = LanguageEnglish;
    start.family = family == "mp4" ? 1 : 0;
    MainDlgOptions options;
    options.lookUpCardSpeedUnit = [](const MainWindowStart&) { return SpeedUnit::Unknown; };
    std::unique_ptr<CMainDlgBase> window;
    if (start.family == 1)
        window = std::make_unique<CMp4MainDlg>(start, options);
    else
        window = std::make_unique<CAviMainDlg>(start, options);
    if (!window->Create())
        return nullptr;
    window->move(0, 0);
    window->show();
    return window;
}

std::uint64_t Presented(const CVideoViewBase* view)
{
    return view->FrameSink()->Stats().presented;
}

// Whether a view presented a picture after its player opened a new recording.
class NewPictures {
public:
    NewPictures(CMediaPlayer* player, const CVideoViewBase* view) : m_view(view)
    {
        m_opened = QObject::connect(player, &CMediaPlayer::Opened, [this] {
            if (!m_openedAt)
                m_openedAt = Presented(m_view);
        });
    }
    ~NewPictures() { QObject::disconnect(m_opened); }
    bool Arrived() const { return m_openedAt && Presented(m_view) > *m_openedAt; }

private:
    const CVideoViewBase* m_view;
    QMetaObject::Connection m_opened;
    std::optional<std::uint64_t> m_openedAt;
};

// Opens the first pair of the card's listed family the way a double-click does.
bool OpenFirstPair(CMainDlgBase& window, const QString& card)
{
    CRecordingList* list = window.RecordingList();
    if (!window.LoadRecordingFolder(card + "/DCIM") || list->RowCount() == 0)
        return false;
    list->selectRow(0);
    window.OpenRecording(list->RowPath(0), list->RowIsFront(0));
    list->SetPlayingPair(0, window.GetPairState() == PAIR_BOTH);
    return true;
}

// The longest the event loop goes without running a 10 ms timer, from Start to Stop: a switch
// that blocks the loop shows here whatever the pictures do.
class CTimerGaps {
public:
    CTimerGaps()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(10);
        m_clock.start();
    }
    void Start()
    {
        m_measuring = true;
        m_longest = 0;
    }
    double Stop()
    {
        Tick(); // a gap still open at the end counts too
        m_measuring = false;
        return m_longest / 1e6;
    }

private:
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (m_measuring)
            m_longest = std::max(m_longest, now - m_lastTick);
        m_lastTick = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_longest = 0;
    bool m_measuring = false;
};

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values[values.size() / 2];
}

int RunSwitches(const QString& family, int switches, const QString& card)
{
    auto window = MakeWindow(family);
    if (!window || !OpenFirstPair(*window, card))
        return 1;
    Spin(1500);
    CRecordingList* list = window->RecordingList();
    CTimerGaps gaps;
    const CSlowCardCounters counters(card); // read nothing on the local disk
    QList<double> times, telemetryTimes, wholeTelemetryTimes, stalls, requests, megabytes;
    for (int i = 0; i < switches; ++i) {
        const SlowCardServed servedBefore = counters.Read();
        QElapsedTimer clock;
        clock.start();
        gaps.Start();
        const int row = list->CurrentRow();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &press);
        if (list->CurrentRow() == row)
            break; // the end of the list
        // A picture presented once a player has told that its new recording is in belongs to
        // that recording (the last one's may still arrive a moment after the key: the players
        // open on threads of their own). Counted from the opening, which comes before the
        // first picture or, for the older family, with it: then the next picture counts.
        NewPictures front(window->FrontPlayer(), window->FrontView()), rear(window->RearPlayer(), window->RearView());
        double picturesMs = 0, telemetryMs = 0, wholeTelemetryMs = 0;
        while ((picturesMs == 0 || wholeTelemetryMs == 0) && clock.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (picturesMs == 0 && front.Arrived() && rear.Arrived())
                picturesMs = clock.nsecsElapsed() / 1e6;
            if (telemetryMs == 0 && window->IsTelemetryShown()) // a sketch, handed to the graph, readout and map
                telemetryMs = clock.nsecsElapsed() / 1e6;
            if (wholeTelemetryMs == 0 && !window->IsReadingTelemetry())
                wholeTelemetryMs = clock.nsecsElapsed() / 1e6;
        }
        times << (picturesMs == 0 ? clock.nsecsElapsed() / 1e6 : picturesMs);
        telemetryTimes << (telemetryMs == 0 ? clock.nsecsElapsed() / 1e6 : telemetryMs);
        wholeTelemetryTimes << (wholeTelemetryMs == 0 ? clock.nsecsElapsed() / 1e6 : wholeTelemetryMs);
        stalls << gaps.Stop();
        const SlowCardServed served = counters.Read() - servedBefore;
        requests << double(served.reads);
        megabytes << served.bytes / 1e6;
        Spin(700); // let it play a little, as a viewer would
    }
    if (times.isEmpty())
        return 1;
    std::printf("RESULT switches=%lld median=%.1f min=%.1f max=%.1f  longest-stall median=%.1f max=%.1f  "
                "telemetry-shown median=%.1f max=%.1f  telemetry-whole median=%.1f max=%.1f  card-requests median=%.0f  "
                "card-MB median=%.1f max=%.1f\n",
                static_cast<long long>(times.size()), Median(times), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), Median(stalls),
                *std::max_element(stalls.begin(), stalls.end()), Median(telemetryTimes),
                *std::max_element(telemetryTimes.begin(), telemetryTimes.end()), Median(wholeTelemetryTimes),
                *std::max_element(wholeTelemetryTimes.begin(), wholeTelemetryTimes.end()), Median(requests), Median(megabytes),
                *std::max_element(megabytes.begin(), megabytes.end()));
    return 0;
}

int RunCpu(const QString& family, double rate, int wallMs, const QString& card)
{
    auto window = MakeWindow(family);
    if (!window || !OpenFirstPair(*window, card))
        return 1;
    if (rate == 2.0)
        window->OnSpeedUp();
    Spin(kSettleMs);
    const double start = ProcessCpuSeconds();
    Spin(wallMs - kSettleMs);
    const double cpu = ProcessCpuSeconds() - start;
    const auto fs = window->FrontView()->FrameSink()->Stats(), rs = window->RearView()->FrameSink()->Stats();
    QString lost = QStringLiteral("n/a");
    if (auto* front = qobject_cast<CVlcMediaPlayer*>(window->FrontPlayer())) {
        auto* rear = qobject_cast<CVlcMediaPlayer*>(window->RearPlayer());
        int fShown = 0, fLost = 0, rShown = 0, rLost = 0;
        front->Engine().Engine()->GetPictureStatistics(&fShown, &fLost);
        rear->Engine().Engine()->GetPictureStatistics(&rShown, &rLost);
        lost = QString("%1+%2").arg(fLost).arg(rLost);
    }
    std::printf("RESULT cpu=%.3f seconds=%.3f presented=%llu+%llu unpainted=%llu+%llu lost=%s\n", cpu,
                (wallMs - kSettleMs) / 1000.0, static_cast<unsigned long long>(fs.presented),
                static_cast<unsigned long long>(rs.presented), static_cast<unsigned long long>(fs.superseded),
                static_cast<unsigned long long>(rs.superseded), qPrintable(lost));
    return 0;
}

// Starts Xvfb on the first display from :78 that no other server holds; the display's name,
// empty when none started.
QString StartXvfb(QProcess& xvfb)
{
    for (int number = 78; number < 178; ++number) {
        if (QFile::exists(QString("/tmp/.X%1-lock").arg(number)))
            continue;
        const QString display = QString(":%1").arg(number);
        xvfb.start("Xvfb", {display, "-ac", "-nolisten", "tcp", "-screen", "0", "1920x1080x24"});
        if (xvfb.waitForStarted() && !xvfb.waitForFinished(1500)) // one that lost the display ends at once
            return display;
    }
    return QString();
}

QString RunChild(const QString& display, const QStringList& args)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
    env.insert("GST_AUDIOSINK", "fakesink");
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const auto match = QRegularExpression("RESULT (.*)").match(out);
    if (!match.hasMatch()) {
        std::fprintf(stderr, "%s failed:\n%s\n%s\n", qPrintable(args.join(' ')), qPrintable(out),
                     child.readAllStandardError().constData());
        return QString();
    }
    return match.captured(1).trimmed();
}

int Orchestrate(const QStringList& args)
{
    int seconds = 60, switches = kOneMinuteCardPairs - 1;
    bool cpu = true;
    QString card = "/tmp/tavo-players-bench-card", switchCard;
    QStringList storages {"local", "500", "2000"};
    double megabytesPerSecond = CSlowCard::kMegabytesPerSecond;
    for (int i = 1; i < args.size(); ++i) {
        const QString value = args.value(i + 1);
        if (args[i] == "--seconds")
            seconds = value.toInt();
        else if (args[i] == "--switches")
            switches = value.toInt();
        else if (args[i] == "--card")
            card = value;
        else if (args[i] == "--switch-card")
            switchCard = value;
        else if (args[i] == "--storage")
            storages = value.split(',');
        else if (args[i] == "--mb-per-s")
            megabytesPerSecond = value.toDouble();
        else if (args[i] == "--no-cpu")
            cpu = false;
    }
    // The playing card as players_bench makes it; the switch card of one-minute pairs, as a
    // recorder writes them, with one more pair than switches.
    if (switchCard.isEmpty())
        switchCard = OneMinuteCard(switches + 1);
    if ((cpu && !MakeSampleCard(card, {"--count", "1", "--seconds", QString::number(seconds + 4)}))
        || !MakeOneMinuteCard(switchCard, switches + 1)) {
        std::fprintf(stderr, "cannot make the sample cards (is tavo_samplecard built?)\n");
        return 1;
    }
    QProcess xvfb;
    const QString display = StartXvfb(xvfb);
    if (display.isEmpty()) {
        std::fprintf(stderr, "Xvfb is needed\n");
        return 1;
    }
    for (const QString& storage : storages) {
        std::unique_ptr<CSlowCard> slowCard;
        QString folder = switchCard;
        if (storage != "local") {
            slowCard = std::make_unique<CSlowCard>(switchCard, storage.toInt(), megabytesPerSecond);
            folder = slowCard->Path();
            if (folder.isEmpty()) {
                std::fprintf(stderr, "cannot mount the card-like storage (slow_card_fs, /dev/fuse, fusermount3)\n");
                continue;
            }
        }
        const QString where = storage == "local" ? QString("local disk") : QString("card, %1 ms a request + %2 MB/s").arg(storage.toInt() / 1000.0).arg(megabytesPerSecond);
        for (const char* family : {"avi", "mp4"}) {
            std::printf("%s PageDown to new pictures on both views, %s: %s\n", family, qPrintable(where),
                        qPrintable(RunChild(display, {"--switch", family, QString::number(switches), folder})));
            std::fflush(stdout);
        }
    }
    for (const char* family : {"avi", "mp4"}) {
        for (const double rate : {1.0, 2.0}) {
            if (!cpu)
                break;
            const QString result = RunChild(display, {"--cpu", family, QString::number(rate), QString::number(int(seconds * 1000 / rate)), card});
            const auto m = QRegularExpression("cpu=(\\S+) seconds=(\\S+)").match(result);
            const double percent = m.hasMatch() ? 100.0 * m.captured(1).toDouble() / m.captured(2).toDouble() : 0.0;
            std::printf("%s rate %g in the main window: cpu %.1f%%  %s\n", family, rate, percent, qPrintable(result));
            std::fflush(stdout);
        }
    }
    xvfb.terminate();
    xvfb.waitForFinished(3000);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = CommandLine(argc, argv);
    if (args.value(1) == "--switch" || args.value(1) == "--cpu") {
        TuneMemoryAllocator(); // plays as the program does
        QApplication app(argc, argv);
        if (args.value(1) == "--switch")
            return RunSwitches(args.value(2), args.value(3).toInt(), args.value(4));
        return RunCpu(args.value(2), args.value(3).toDouble(), args.value(4).toInt(), args.value(5));
    }
    QCoreApplication app(argc, argv);
    return Orchestrate(args);
}
