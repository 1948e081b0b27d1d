// Read requests and time, on the local disk and on storage that answers like an SD card, for
// what opening a one-minute pair asks of the storage, per family: reading the front
// recording's telemetry, and opening both players until each shows a new picture, pair after
// pair (median, fastest and slowest of the opens; requests and bytes per open from the card's
// own count, or from the newer family's file source on the local disk).
//
//   card_requests_bench [--card FOLDER] [--storage local,500,2000] [--opens 10]
//                       [--audio own|dummy] [--family avi|mp4|both] [--vlc-options "..."]
//
// --storage lists where the card is read from: "local", or a request time in microseconds for
// the card-like storage (slow_card_fs). --audio own lets the newer family's players choose
// their sound output as the program does; dummy gives them the tests' silent output.
// --vlc-options adds options of the media library's own (space-separated) to its instances,
// for trying them out. Without
// --card it uses (and makes, with tavo_samplecard) the one-minute card of main_window_bench.
// Runs on the offscreen platform.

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

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Requests and bytes read: the card-like storage counts them itself, from its start; on the
// local disk only the newer family's players can tell theirs, counted from the last open.
struct Served {
    qint64 reads = 0;
    qint64 bytes = 0;
};
struct CountServed {
    std::function<Served()> total;
    bool sinceOpen = false;
};

struct Open {
    double ms = 0;
    Served served;
    bool ok = false;
};

Open Measure(const CountServed& count, const std::function<bool()>& run)
{
    const Served before = count.sinceOpen || !count.total ? Served {} : count.total();
    QElapsedTimer clock;
    clock.start();
    Open open;
    open.ok = run();
    open.ms = clock.nsecsElapsed() / 1e6;
    const Served after = count.total ? count.total() : Served {};
    open.served = {after.reads - before.reads, after.bytes - before.bytes};
    return open;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void Report(const char* what, const std::vector<Open>& opens)
{
    std::vector<double> ms, reads, kb;
    int failed = 0;
    for (const Open& open : opens) {
        ms.push_back(open.ms);
        reads.push_back(double(open.served.reads));
        kb.push_back(open.served.bytes / 1024.0);
        failed += !open.ok;
    }
    std::printf("  %-36s %3zu x  median %7.1f ms (%.1f-%.1f)  %6.0f requests %9.1f KB%s\n", what, opens.size(),
                Median(ms), *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                Median(reads), Median(kb), failed ? qPrintable(QString("  (%1 failed)").arg(failed)) : "");
    std::fflush(stdout);
}

// Waits until both panels have presented more pictures than they had before the open.
bool BothShowANewPicture(const CVideoPanel& front, std::uint64_t frontBefore, const CVideoPanel& rear,
                         std::uint64_t rearBefore)
{
    const auto arrived = [&] {
        return front.FrameSink()->Stats().presented > frontBefore && rear.FrameSink()->Stats().presented > rearBefore;
    };
    QElapsedTimer waited;
    waited.start();
    while (!arrived() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return arrived();
}

// Opens pair after pair in two players, as the window does, and lets each play a moment.
using OpenPair = std::function<bool(const QString& front, const QString& rear)>;

std::vector<Open> OpenPairs(int opens, const QStringList& fronts, const QStringList& rears, CVideoPanel& frontPanel,
                            CVideoPanel& rearPanel, const CountServed& count, const OpenPair& open)
{
    std::vector<Open> results;
    for (int i = 0; i < opens; ++i) {
        const int pair = i % int(std::min(fronts.size(), rears.size()));
        const std::uint64_t frontBefore = frontPanel.FrameSink()->Stats().presented;
        const std::uint64_t rearBefore = rearPanel.FrameSink()->Stats().presented;
        results.push_back(Measure(count, [&] {
            return open(fronts[pair], rears[pair]) && BothShowANewPicture(frontPanel, frontBefore, rearPanel, rearBefore);
        }));
        Spin(500);
    }
    return results;
}

void RunFamily(const QString& family, const QString& folder, const CSlowCard* card, int opens)
{
    const QDir dcim(folder + "/DCIM");
    QStringList fronts = dcim.entryList({"*_F." + family}, QDir::Files, QDir::Name);
    QStringList rears = dcim.entryList({"*_R." + family}, QDir::Files, QDir::Name);
    if (fronts.isEmpty() || rears.isEmpty()) {
        std::printf("  no %s pair on the card\n", qPrintable(family));
        return;
    }
    for (QString& name : fronts)
        name = dcim.filePath(name);
    for (QString& name : rears)
        name = dcim.filePath(name);
    CountServed cardCount;
    if (card)
        cardCount.total = [card] {
            const CSlowCard::Served served = card->Requests();
            return Served {served.reads, served.bytes};
        };
    CVideoPanel frontPanel, rearPanel;
    frontPanel.resize(646, 363);
    rearPanel.resize(326, 246);
    frontPanel.show();
    rearPanel.show();
    if (family == "avi") {
        Report("telemetry of the front recording",
               {Measure(cardCount, [&] { return SUCCEEDED(CAviTelemetryReader().Read(fronts.front())); })});
        CDirectShowPlayer f(&frontPanel), r(&rearPanel);
        f.BuildGraph(true);
        r.BuildGraph(false);
        Report("pair open to both new pictures",
               OpenPairs(opens, fronts, rears, frontPanel, rearPanel, cardCount, [&](const QString& front, const QString& rear) {
                   return f.OpenFile(front, true) == S_OK && r.OpenFile(rear, false) == S_OK;
               }));
        f.Close();
        r.Close();
        return;
    }
    Report("telemetry of the front recording",
           {Measure(cardCount, [&] { return SUCCEEDED(CMp4TelemetryReader().Read(fronts.front(), false)); })});
    CVlcPlayer f, r;
    f.SetHwnd(&frontPanel);
    r.SetHwnd(&rearPanel);
    // On the local disk the players' own file sources count the requests (each open starts a
    // new count).
    const CountServed count = card ? cardCount : CountServed {[&] {
        const CVlcFileSource::Served front = f.Engine()->Reads(), rear = r.Engine()->Reads();
        return Served {front.reads + rear.reads, front.bytes + rear.bytes};
    }, true};
    Report("pair open to both new pictures",
           OpenPairs(opens, fronts, rears, frontPanel, rearPanel, count, [&](const QString& front, const QString& rear) {
               // As the window opens a pair: both halted first.
               f.Stop();
               r.Stop();
               const bool opened = f.OpenFile(front, true) == 0 && r.OpenFile(rear, false) == 0;
               r.SetMute(true);
               f.Play();
               r.Play();
               return opened;
           }));
    f.Stop();
    r.Stop();
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = CommandLine(argc, argv);
    QString folder = OneMinuteCard();
    QStringList storages {"local", "500", "2000"};
    QString audio = "own", families = "both";
    std::vector<std::string> vlcOptions;
    int opens = 10;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--card")
            folder = args[i + 1];
        else if (args[i] == "--storage")
            storages = args[i + 1].split(',');
        else if (args[i] == "--opens")
            opens = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--audio")
            audio = args[i + 1];
        else if (args[i] == "--family")
            families = args[i + 1];
        else if (args[i] == "--vlc-options")
            for (const QString& option : args[i + 1].split(' ', Qt::SkipEmptyParts))
                vlcOptions.push_back(option.toStdString());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("GST_AUDIOSINK", "fakesink");
    QApplication app(argc, argv);
    if (!MakeOneMinuteCard(folder)) {
        std::fprintf(stderr, "cannot make the sample card (is tavo_samplecard built?)\n");
        return 1;
    }
    if (audio == "dummy")
        vlcOptions.insert(vlcOptions.begin(), "--aout=dummy");
    CVlcEngine::SetExtraOptions(vlcOptions);
    for (const QString& storage : storages) {
        std::unique_ptr<CSlowCard> card;
        QString where = "local disk", path = folder;
        if (storage != "local") {
            card = std::make_unique<CSlowCard>(folder, storage.toInt());
            path = card->Path();
            where = QString("every request %1 ms").arg(storage.toInt() / 1000.0);
            if (path.isEmpty()) {
                std::fprintf(stderr, "cannot mount the card through slow_card_fs (needs /dev/fuse and fusermount3)\n");
                return 1;
            }
        }
        for (const QString family : {"avi", "mp4"}) {
            if (families != "both" && families != family)
                continue;
            std::printf("%s, one-minute pairs, %s:\n", qPrintable(family), qPrintable(where));
            RunFamily(family, path, card.get(), opens);
        }
    }
    return 0;
}
