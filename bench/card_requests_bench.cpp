// Read requests and time, on storage that answers like an SD card, for what opening a
// one-minute pair asks of the card, per family: reading the front recording's telemetry, and
// opening both players until each shows its first picture.
//
//   card_requests_bench [--card FOLDER] [--delay-us 500]
//
// Without --card it uses (and makes, with tavo_samplecard) the one-minute card of
// main_window_bench. The card is served through slow_card_fs; runs on the offscreen platform.

#include "PlaybackBenchSupport.h"
#include "SlowCard.h"

#include "playback/DirectShowPlayer.h"
#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"
#include "playback/VlcPlayer.h"
#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/Mp4TelemetryReader.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <functional>

namespace {

void Measure(const char* what, const CSlowCard& card, const std::function<bool()>& run)
{
    const CSlowCard::Served before = card.Requests();
    QElapsedTimer clock;
    clock.start();
    const bool ok = run();
    const double ms = clock.nsecsElapsed() / 1e6;
    const CSlowCard::Served served = card.Requests() - before;
    std::printf("  %-34s %6lld requests %9.1f KB %8.1f ms%s\n", what, served.reads, served.bytes / 1024.0, ms,
                ok ? "" : "  (failed)");
    std::fflush(stdout);
}

bool BothShowAPicture(const CVideoPanel& front, const CVideoPanel& rear)
{
    QElapsedTimer waited;
    waited.start();
    while ((!front.HasPicture() || !rear.HasPicture()) && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return front.HasPicture() && rear.HasPicture();
}

void RunFamily(const QString& family, const CSlowCard& card)
{
    const QDir dcim(card.Path() + "/DCIM");
    const QStringList fronts = dcim.entryList({"*_F." + family}, QDir::Files, QDir::Name);
    const QStringList rears = dcim.entryList({"*_R." + family}, QDir::Files, QDir::Name);
    if (fronts.isEmpty() || rears.isEmpty()) {
        std::printf("  no %s pair on the card\n", qPrintable(family));
        return;
    }
    const QString front = dcim.filePath(fronts.front()), rear = dcim.filePath(rears.front());
    CVideoPanel frontPanel, rearPanel;
    frontPanel.resize(646, 363);
    rearPanel.resize(326, 246);
    frontPanel.show();
    rearPanel.show();
    if (family == "avi") {
        Measure("telemetry of the front recording", card, [&] { return SUCCEEDED(CAviTelemetryReader().Read(front)); });
        CDirectShowPlayer f(&frontPanel), r(&rearPanel);
        f.BuildGraph(true);
        r.BuildGraph(false);
        Measure("pair open to both first pictures", card, [&] {
            const bool opened = f.OpenFile(front, true) == S_OK && r.OpenFile(rear, false) == S_OK;
            return opened && BothShowAPicture(frontPanel, rearPanel);
        });
        f.Close();
        r.Close();
        return;
    }
    Measure("telemetry of the front recording", card, [&] { return SUCCEEDED(CMp4TelemetryReader().Read(front, false)); });
    CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"});
    CVlcPlayer f, r;
    f.SetHwnd(&frontPanel);
    r.SetHwnd(&rearPanel);
    Measure("pair open to both first pictures", card, [&] {
        const bool opened = f.OpenFile(front, true) == 0 && r.OpenFile(rear, false) == 0;
        f.Play();
        r.Play();
        return opened && BothShowAPicture(frontPanel, rearPanel);
    });
    f.Stop();
    r.Stop();
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = CommandLine(argc, argv);
    QString folder = OneMinuteCard();
    int delayUs = 500;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--card")
            folder = args[i + 1];
        else if (args[i] == "--delay-us")
            delayUs = args[i + 1].toInt();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("GST_AUDIOSINK", "fakesink");
    QApplication app(argc, argv);
    if (!MakeOneMinuteCard(folder)) {
        std::fprintf(stderr, "cannot make the sample card (is tavo_samplecard built?)\n");
        return 1;
    }
    const CSlowCard card(folder, delayUs);
    if (card.Path().isEmpty()) {
        std::fprintf(stderr, "cannot mount the card through slow_card_fs (needs /dev/fuse and fusermount3)\n");
        return 1;
    }
    for (const QString family : {"avi", "mp4"}) {
        std::printf("%s, one-minute pair, every request %.1f ms:\n", qPrintable(family), delayUs / 1000.0);
        RunFamily(family, card);
    }
    return 0;
}
