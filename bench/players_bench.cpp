// Front 1080p and rear 720p playing together, through each of our players and beside the
// stock players on the same files and window sizes (646 x 363 and 326 x 246), under one X
// server: CPU time and dropped pictures at rate 1 and rate 2.
//
//   players_bench [--seconds 60] [--card FOLDER] [--only gst,playbin,vlc,cvlc]
//
// Without --card it makes a sample card with tavo_samplecard (built beside it). It starts its
// own Xvfb (display :77, no access control, so the stock VLC can run as another user when
// we are root, which VLC refuses). Each player runs in a child process of its own; CPU time
// is counted from one second after the start of playback to the end of the run.

#include "PlaybackBenchSupport.h"

#include "playback/DirectShowPlayer.h"
#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"
#include "playback/VlcPlayer.h"

#include <gst/gst.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// The main window's two view sizes. The playbin sink scales to them, and RunCvlc derives VLC's
// zoom from their widths.
constexpr QSize kFrontView(646, 363);
constexpr QSize kRearView(326, 246);
// Picture widths of the sample card's cameras.
constexpr int kFrontVideoWidth = 1920;
// Divides the view width in RunCvlc's zoom: 326 / 1280 gives 0.254688 for the rear stream.
constexpr int kRearVideoWidth = 1280;
// The first second of playback is left out of every CPU count, in Measure and in RunCvlc. The
// measured span is wallMs minus this, so wallMs must be larger than it.
constexpr int kSettleMs = 1000;

// Reads the CPU time of another process from /proc/PID/stat. The text is cut after the last ')'
// because the command name in parentheses may itself hold spaces or parentheses, and the +2 skips
// ") ". That leaves field 3 (state) at index 0, so index 11 is utime and index 12 is stime, both
// in clock ticks. Returns -1 when the file cannot be opened or holds too few fields.
double ProcCpuSeconds(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The main window's two views, at the sizes and places the main window gives them.
struct Views {
    // Owns both panels as their parent, so they go with the window when Views goes out of scope.
    QWidget window;
    CVideoPanel* front = nullptr;
    CVideoPanel* rear = nullptr;
    // Places the front view at (15, 56) and the rear view at (678, 384) in a 1024 x 700 window,
    // then shows it, so both panels exist on screen before a player is attached.
    Views()
    {
        window.resize(1024, 700);
        front = new CVideoPanel(&window);
        front->setGeometry(QRect(QPoint(15, 56), kFrontView));
        rear = new CVideoPanel(&window);
        rear->setGeometry(QRect(QPoint(678, 384), kRearView));
        window.show();
    }
};

// cpu is CPU seconds spent over the span in seconds. shown and dropped are already formatted as
// "front+rear" text, so each player can report what it has in its own form.
struct Result {
    double cpu = 0;
    double seconds = 0;
    QString shown, dropped;
};

// Writes the one line that Orchestrate's regular expression parses from the child's stdout. The
// field order must stay as it is, and dropped comes last because it may hold spaces. The flush
// makes the line reach the parent before the child exits.
void Print(const QString& mode, double rate, const Result& r)
{
    std::printf("RESULT mode=%s rate=%g cpu=%.3f seconds=%.3f shown=%s dropped=%s\n", qPrintable(mode), rate, r.cpu,
                r.seconds, qPrintable(r.shown), qPrintable(r.dropped));
    std::fflush(stdout);
}

// Runs playback for `wallMs`, measuring CPU after the settling second.
Result Measure(int wallMs)
{
    // For example, wallMs 60000 spins 1 s, then counts CPU over 59 s and reports seconds = 59.0.
    Spin(kSettleMs);
    const double start = ProcessCpuSeconds();
    Spin(wallMs - kSettleMs);
    return {ProcessCpuSeconds() - start, (wallMs - kSettleMs) / 1000.0, {}, {}};
}

int RunGst(const QString& front, const QString& rear, double rate, int wallMs)
{
    Views views;
    CDirectShowPlayer f(views.front), r(views.rear);
    if (f.BuildGraph(true) != S_OK || r.BuildGraph(false) != S_OK || f.OpenFile(front, true) != S_OK
        || r.OpenFile(rear, false) != S_OK)
        return 1;
    f.SetRate(rate);
    r.SetRate(rate);
    f.Play();
    r.Play();
    Result result = Measure(wallMs);
    std::uint64_t fr = 0, fd = 0, rr = 0, rd = 0;
    f.GetVideoStatistics(&fr, &fd);
    r.GetVideoStatistics(&rr, &rd);
    // superseded counts pictures that a newer one replaced before they were painted. It is
    // reported beside the player's own dropped count.
    const auto fs = views.front->FrameSink()->Stats(), rs = views.rear->FrameSink()->Stats();
    result.shown = QString("%1+%2").arg(fr).arg(rr);
    result.dropped = QString("%1+%2 (unpainted %3+%4)").arg(fd).arg(rd).arg(fs.superseded).arg(rs.superseded);
    Print("ours-gstreamer", rate, result);
    f.Close();
    r.Close();
    return 0;
}

int RunVlc(const QString& front, const QString& rear, double rate, int wallMs)
{
    // Set before the players are created: dummy audio output and quiet logging for the libVLC run.
    CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"});
    Views views;
    CVlcPlayer f, r;
    f.SetHwnd(views.front);
    r.SetHwnd(views.rear);
    if (f.OpenFile(front, true) != 0 || r.OpenFile(rear, false) != 0)
        return 1;
    // The rear is muted so only the front is heard. The rate is set after Play.
    r.SetMute(true);
    f.Play();
    r.Play();
    f.SetRate(float(rate));
    r.SetRate(float(rate));
    Result result = Measure(wallMs);
    int fShown = 0, fLost = 0, rShown = 0, rLost = 0;
    f.Engine()->GetPictureStatistics(&fShown, &fLost);
    r.Engine()->GetPictureStatistics(&rShown, &rLost);
    const auto fs = views.front->FrameSink()->Stats(), rs = views.rear->FrameSink()->Stats();
    result.shown = QString("%1+%2").arg(fShown).arg(rShown);
    result.dropped = QString("%1+%2 (unpainted %3+%4)").arg(fLost).arg(rLost).arg(fs.superseded).arg(rs.superseded);
    Print("ours-libvlc", rate, result);
    return 0;
}

// GStreamer's stock player element, as gst-launch-1.0 playbin runs it, with an X window of the
// view's size (no XVideo under Xvfb: scaled in YUV, then converted) and silent audio.
GstElement* MakePlaybin(const QString& path, const QSize& size)
{
    // Scales in YUV to the view's size first and converts colour afterwards. The X sink is named
    // xsink so that RunPlaybin can find it later for its statistics.
    const QString sink = QString("videoscale ! video/x-raw,width=%1,height=%2 ! videoconvert ! ximagesink name=xsink")
                             .arg(size.width())
                             .arg(size.height());
    const QString launch = QString("playbin uri=\"file://%1\" video-sink=\"%2\" audio-sink=\"fakesink sync=true\"")
                               .arg(QFileInfo(path).absoluteFilePath(), sink);
    GError* error = nullptr;
    GstElement* playbin = gst_parse_launch(launch.toUtf8().constData(), &error);
    // Only the error is freed; a null playbin is caught by the caller.
    if (error)
        g_error_free(error);
    return playbin;
}

int RunPlaybin(const QString& front, const QString& rear, double rate, int wallMs)
{
    QCoreApplication::processEvents();
    GstElement* players[2] = {MakePlaybin(front, kFrontView), MakePlaybin(rear, kRearView)};
    for (GstElement* p : players) {
        if (!p)
            return 1;
        // Each player prerolls in PAUSED, waiting up to 10 s. A rate other than 1 is applied as a
        // flushing, accurate seek from 0, and the second wait lets that seek finish.
        gst_element_set_state(p, GST_STATE_PAUSED);
        gst_element_get_state(p, nullptr, nullptr, 10 * GST_SECOND);
        if (rate != 1.0)
            gst_element_seek(p, rate, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                             GST_SEEK_TYPE_SET, 0, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
        gst_element_get_state(p, nullptr, nullptr, 10 * GST_SECOND);
    }
    // Both go to PLAYING only after both have prerolled, so they start together.
    for (GstElement* p : players)
        gst_element_set_state(p, GST_STATE_PLAYING);
    Result result = Measure(wallMs);
    QStringList shown, dropped;
    for (GstElement* p : players) {
        guint64 rendered = 0, lost = 0;
        GstElement* videoSink = nullptr;
        // Both video-sink and gst_bin_get_by_name hand back references, and each is released
        // below. The rendered and dropped counts come from the sink's stats structure.
        g_object_get(p, "video-sink", &videoSink, nullptr);
        if (GstElement* x = videoSink ? gst_bin_get_by_name(GST_BIN(videoSink), "xsink") : nullptr) {
            GstStructure* stats = nullptr;
            g_object_get(x, "stats", &stats, nullptr);
            if (stats) {
                gst_structure_get_uint64(stats, "rendered", &rendered);
                gst_structure_get_uint64(stats, "dropped", &lost);
                gst_structure_free(stats);
            }
            gst_object_unref(x);
        }
        if (videoSink)
            gst_object_unref(videoSink);
        shown << QString::number(rendered);
        dropped << QString::number(lost);
        // Each pipeline is set to NULL before its last reference is dropped.
        gst_element_set_state(p, GST_STATE_NULL);
        gst_object_unref(p);
    }
    result.shown = shown.join('+');
    result.dropped = dropped.join('+');
    Print("gst-launch-playbin", rate, result);
    return 0;
}

// args[1] is "--run". An unknown mode returns 2 without a RESULT line, and Orchestrate reports
// that as a failure.
int RunChild(const QStringList& args)
{
    // --run MODE RATE WALL_MS FRONT REAR
    const QString mode = args.value(2);
    const double rate = args.value(3).toDouble();
    const int wallMs = args.value(4).toInt();
    const QString front = args.value(5), rear = args.value(6);
    if (mode == "gst")
        return RunGst(front, rear, rate, wallMs);
    if (mode == "vlc")
        return RunVlc(front, rear, rate, wallMs);
    if (mode == "playbin")
        return RunPlaybin(front, rear, rate, wallMs);
    return 2;
}

// The stock VLC, one process per file, as another user when we are root.
Result RunCvlc(const QString& front, const QString& rear, double rate, int wallMs)
{
    // Owned here and deleted after each process is terminated.
    QList<QProcess*> players;
    // VLC sizes its window from the picture: the zoom that makes the picture as wide as the
    // view gives the view's window (--width and --height do not size the window).
    struct Stream {
        QString path;
        double zoom;
    };
    // Zoom is view width over picture width: 646 / 1920 gives 0.336458 for the front stream and
    // 326 / 1280 gives 0.254688 for the rear.
    for (const Stream& stream : {Stream {front, double(kFrontView.width()) / kFrontVideoWidth},
                                 Stream {rear, double(kRearView.width()) / kRearVideoWidth}}) {
        const QString& path = stream.path;
        auto* p = new QProcess;
        // Plain X11 output: without a GPU, VLC's OpenGL output would run in a software GL and
        // cost it far more than the X server's own pictures.
        QStringList args {"--vout=xcb_x11", "--aout=dummy", "--no-video-title-show", "--no-osd", "--verbose=1",
                          "--no-autoscale", QString("--zoom=%1").arg(stream.zoom, 0, 'f', 6),
                          QString("--rate=%1").arg(rate), path};
        // Only the front stream keeps an audio track.
        if (path == rear)
            args.prepend("--no-audio");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QDir::tempPath());
        p->setProcessEnvironment(env);
        // When running as root, cvlc is started through setpriv as nobody/nogroup with no extra
        // groups.
        if (geteuid() == 0)
            p->start("setpriv", QStringList {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "cvlc"} + args);
        else
            p->start("cvlc", args);
        p->waitForStarted();
        players << p;
    }
    // The CPU window matches Measure's. The result sums both processes' times, each read from
    // /proc.
    Spin(kSettleMs);
    double start = 0;
    for (QProcess* p : players)
        start += ProcCpuSeconds(p->processId());
    Spin(wallMs - kSettleMs);
    double end = 0;
    for (QProcess* p : players)
        end += ProcCpuSeconds(p->processId());
    // With no shown count available, the dropped column becomes the number of "too late" messages
    // in both processes' stderr and stdout (--verbose=1).
    int late = 0;
    for (QProcess* p : players) {
        p->terminate();
        p->waitForFinished(5000);
        const QByteArray log = p->readAllStandardError() + p->readAllStandardOutput();
        late += log.count("too late");
        delete p;
    }
    return {end - start, (wallMs - kSettleMs) / 1000.0, "n/a", QString("%1 late-picture messages").arg(late)};
}

int Orchestrate(const QStringList& args)
{
    int seconds = 60;
    QString card;
    QStringList only; // players to run, all when empty: gst, playbin, vlc, cvlc
    // Stops one short of the end because each option takes the following argument as its value.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--seconds")
            seconds = args[i + 1].toInt();
        else if (args[i] == "--card")
            card = args[i + 1];
        else if (args[i] == "--only")
            only = args[i + 1].split(',');
    }
    const auto wanted = [&only](const QString& mode) { return only.isEmpty() || only.contains(mode); };
    if (card.isEmpty()) {
        card = "/tmp/tavo-players-bench-card";
        // Recordings are 4 s longer than the run so that playback never reaches their end.
        if (!MakeSampleCard(card, {"--count", "1", "--seconds", QString::number(seconds + 4)})) {
            std::fprintf(stderr, "cannot make the sample card (is tavo_samplecard built?)\n");
            return 1;
        }
    }
    // Other users get read and search rights on the card and DCIM, so cvlc running as nobody can
    // reach the files.
    QFile::setPermissions(card, QFile::permissions(card) | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(card + "/DCIM", QFile::permissions(card + "/DCIM") | QFile::ReadOther | QFile::ExeOther);
    const QDir dcim(card + "/DCIM");
    // Returns the first matching name in alphabetical order, or an empty string when nothing
    // matches.
    const auto pick = [&](const char* pattern) {
        const QStringList names = dcim.entryList({pattern}, QDir::Files, QDir::Name);
        return names.isEmpty() ? QString() : dcim.filePath(names.front());
    };

    QProcess xvfb;
    // waitForStarted only confirms that the process was launched, so the 1.5 s spin gives the
    // server time to accept clients.
    xvfb.start("Xvfb", {":77", "-ac", "-nolisten", "tcp", "-screen", "0", "1920x1080x24"});
    if (!xvfb.waitForStarted()) {
        std::fprintf(stderr, "Xvfb is needed\n");
        return 1;
    }
    Spin(1500);
    // Set in this process as well, since the cvlc processes inherit the system environment.
    qputenv("DISPLAY", ":77");

    struct Row {
        QString mode;
        double rate;
        Result result;
    };
    QList<Row> rows;
    for (const double rate : {1.0, 2.0}) {
        // Keeps the same stretch of recording at every rate: 60 s at rate 2 gives 30000 ms.
        const int wallMs = int(seconds * 1000 / rate);
        for (const char* family : {"avi", "mp4"}) {
            const QString front = pick(qPrintable(QString("alwa_*_F.%1").arg(family)));
            const QString rear = pick(qPrintable(QString("alwa_*_R.%1").arg(family)));
            QFile::setPermissions(front, QFile::permissions(front) | QFile::ReadOther);
            QFile::setPermissions(rear, QFile::permissions(rear) | QFile::ReadOther);
            // The avi files run through the GStreamer player and playbin, and the mp4 files
            // through the libVLC player. cvlc runs afterwards in this process.
            const QStringList modes = QString(family) == "avi" ? QStringList {"gst", "playbin"} : QStringList {"vlc"};
            for (const QString& mode : modes) {
                if (!wanted(mode))
                    continue;
                QProcess child;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert("QT_QPA_PLATFORM", "xcb");
                env.insert("DISPLAY", ":77");
                env.insert("GST_AUDIOSINK", "fakesink");
                child.setProcessEnvironment(env);
                child.start(QCoreApplication::applicationFilePath(),
                            {"--run", mode, QString::number(rate), QString::number(wallMs), front, rear});
                child.waitForFinished(-1);
                // A child without a RESULT line has its stdout and stderr printed and gets no row.
                const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
                const auto match = QRegularExpression("RESULT mode=(\\S+) rate=\\S+ cpu=(\\S+) seconds=(\\S+) shown=(\\S+) "
                                                      "dropped=(.*)")
                                       .match(out);
                if (!match.hasMatch()) {
                    std::fprintf(stderr, "%s failed:\n%s\n%s\n", qPrintable(mode), qPrintable(out),
                                 child.readAllStandardError().constData());
                    continue;
                }
                // captured(1) is the name the child printed, such as "ours-gstreamer", and the
                // ratio table below looks rows up by these names.
                rows.append({match.captured(1), rate,
                             {match.captured(2).toDouble(), match.captured(3).toDouble(), match.captured(4),
                              match.captured(5).trimmed()}});
            }
            if (QString(family) == "mp4" && wanted("cvlc"))
                rows.append({"cvlc", rate, RunCvlc(front, rear, rate, wallMs)});
        }
    }
    xvfb.terminate();
    xvfb.waitForFinished(3000);

    std::printf("\n%-20s %4s %9s %8s  %-12s %s\n", "player", "rate", "cpu s", "cpu %", "shown", "dropped");
    // Keyed by (player name, rate). For example, 29.5 CPU seconds over 59 s is stored as 50.0 %.
    std::map<std::pair<QString, double>, double> load;
    for (const Row& row : rows) {
        const double percent = 100.0 * row.result.cpu / row.result.seconds;
        load[{row.mode, row.rate}] = percent;
        std::printf("%-20s %4g %9.2f %7.1f%%  %-12s %s\n", qPrintable(row.mode), row.rate, row.result.cpu, percent,
                    qPrintable(row.result.shown), qPrintable(row.result.dropped));
    }
    std::printf("\nCPU ratios (ours / stock):\n");
    for (const double rate : {1.0, 2.0}) {
        // operator[] gives 0 for a missing stock row, and the ratio is then reported as 0.
        const auto ratio = [&](const char* ours, const char* stock) {
            const double s = load[{stock, rate}];
            return s > 0 ? load[{ours, rate}] / s : 0.0;
        };
        std::printf("  rate %g: GStreamer player / playbin %.2f, libVLC player / cvlc %.2f\n", rate,
                    ratio("ours-gstreamer", "gst-launch-playbin"), ratio("ours-libvlc", "cvlc"));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = CommandLine(argc, argv);
    // Only the child initialises GStreamer and a GUI application; the orchestrating parent stays a
    // core application.
    if (args.value(1) == "--run") {
        QApplication app(argc, argv);
        gst_init(nullptr, nullptr);
        return RunChild(args);
    }
    QCoreApplication app(argc, argv);
    return Orchestrate(args);
}
