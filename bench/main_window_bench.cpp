// The main window with its real players under Xvfb, per family:
//  - PageDown to the first new picture on both views: median (and spread) of 20 switches on a
//    card of 21 short pairs;
//  - CPU of front 1080p + rear 720p playing in the window for 60 s at rate 1 and 2, with the
//    pictures shown and lost, to set beside players_bench's figures for the bare players on
//    the same files (players_bench --only gst,vlc).
//
//   main_window_bench [--seconds 60] [--switches 20] [--card FOLDER] [--switch-card FOLDER]
//
// Without cards it makes them with tavo_samplecard (built beside it); the playing card is the
// one players_bench makes, so both benchmarks play the same files. It starts its own Xvfb
// (display :78); each run is a child process of its own.

#include "PlaybackBenchSupport.h"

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

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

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
    options.lookUpCardSpeedUnit = [](const MainWindowStart&) { return -1; };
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

int RunSwitches(const QString& family, int switches, const QString& card)
{
    auto window = MakeWindow(family);
    if (!window || !OpenFirstPair(*window, card))
        return 1;
    Spin(1500);
    CRecordingList* list = window->RecordingList();
    QList<double> times;
    for (int i = 0; i < switches; ++i) {
        QElapsedTimer clock;
        clock.start();
        const int row = list->CurrentRow();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &press);
        if (list->CurrentRow() == row)
            break; // the end of the list
        // Pictures presented after the key was handled belong to the new pair: the old one
        // was halted inside it.
        const std::uint64_t front = Presented(window->FrontView()), rear = Presented(window->RearView());
        while ((Presented(window->FrontView()) == front || Presented(window->RearView()) == rear) && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        times << clock.nsecsElapsed() / 1e6;
        Spin(700); // let it play a little, as a viewer would
    }
    std::sort(times.begin(), times.end());
    if (times.isEmpty())
        return 1;
    std::printf("RESULT switches=%lld median=%.1f min=%.1f max=%.1f\n", static_cast<long long>(times.size()),
                times[times.size() / 2], times.front(), times.back());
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

QString RunChild(const QStringList& args)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", ":78");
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
    int seconds = 60, switches = 20;
    QString card = "/tmp/tavo-players-bench-card", switchCard = "/tmp/tavo-main-window-bench-switch-card";
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--seconds")
            seconds = args[i + 1].toInt();
        else if (args[i] == "--switches")
            switches = args[i + 1].toInt();
        else if (args[i] == "--card")
            card = args[i + 1];
        else if (args[i] == "--switch-card")
            switchCard = args[i + 1];
    }
    // The playing card as players_bench makes it; the switch card with one more pair than switches.
    if (!MakeSampleCard(card, {"--count", "1", "--seconds", QString::number(seconds + 4)})
        || !MakeSampleCard(switchCard, {"--count", QString::number(switches + 1), "--seconds", "3"})) {
        std::fprintf(stderr, "cannot make the sample cards (is tavo_samplecard built?)\n");
        return 1;
    }
    QProcess xvfb;
    xvfb.start("Xvfb", {":78", "-ac", "-nolisten", "tcp", "-screen", "0", "1920x1080x24"});
    if (!xvfb.waitForStarted()) {
        std::fprintf(stderr, "Xvfb is needed\n");
        return 1;
    }
    Spin(1500);
    for (const char* family : {"avi", "mp4"}) {
        std::printf("%s PageDown to new pictures on both views: %s\n", family,
                    qPrintable(RunChild({"--switch", family, QString::number(switches), switchCard})));
        std::fflush(stdout);
        for (const double rate : {1.0, 2.0}) {
            const QString result = RunChild({"--cpu", family, QString::number(rate), QString::number(int(seconds * 1000 / rate)), card});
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
        QApplication app(argc, argv);
        if (args.value(1) == "--switch")
            return RunSwitches(args.value(2), args.value(3).toInt(), args.value(4));
        return RunCpu(args.value(2), args.value(3).toDouble(), args.value(4).toInt(), args.value(5));
    }
    QCoreApplication app(argc, argv);
    return Orchestrate(args);
}
