// A card of 20,000 recordings (recorder names in nested folders, empty files): the folder
// scan alone, and the whole Open (scan, fill, sort, first paint of the list) into an empty
// list and again over the rows of the previous Open, beside `find DIR | sort` on the same
// tree. Medians of several runs (the ratios per run, against that run's find), warm
// file-system cache.
//
//   recording_list_bench [--recordings 20000] [--runs 11]

#include "player/ExtensionFilter.h"
#include "player/FileEntry.h"
#include "player/RecordingList.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The recorder writes pairs (front and rear) of one-minute recordings into a folder per kind,
// and within it a folder per day.
void MakeCard(const QString& root, int recordings)
{
    const char* folders[] = {"DCIM/NORMAL", "DCIM/EVENT", "DCIM/PARKING", "DCIM/MANUAL"};
    const char* prefixes[] = {"alwa_", "event_", "motion_", "user_"};
    QDateTime time(QDate(2024, 5, 1), QTime(8, 0));
    for (int i = 0; i < recordings / 2; ++i) {
        // Mostly continuous recording, every tenth an event, a few parking and manual ones.
        const int kind = i % 10 == 9 ? 1 : i % 50 == 7 ? 2 : i % 97 == 5 ? 3 : 0;
        const QString folder = QStringLiteral("%1/%2/%3").arg(root, folders[kind], time.toString(QStringLiteral("yyyyMMdd")));
        QDir().mkpath(folder);
        const QString stamp = time.toString(QStringLiteral("yyyyMMdd_HHmmss"));
        for (char camera : {'F', 'R'}) {
            QFile f(QStringLiteral("%1/%2%3_%4.avi").arg(folder, prefixes[kind], stamp).arg(camera));
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(f.fileName()));
        }
        time = time.addSecs(60);
    }
}

// CPU milliseconds used so far by this process and by its children that have ended.
double CpuMs()
{
    rusage self {}, children {};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) + ms(children.ru_stime);
}

// Wall-clock and CPU milliseconds of one step.
struct Cost {
    std::vector<double> wall, cpu;

    void Measure(const std::function<void()>& work)
    {
        const double cpuBefore = CpuMs();
        QElapsedTimer timer;
        timer.start();
        work();
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(CpuMs() - cpuBefore);
    }
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the user waits for after choosing the folder: the scan, the rows and the first rows
// on the screen.
void OpenAndPaint(CRecordingList& list, const QString& folder)
{
    list.LoadRecordingFolder(folder);
    list.viewport()->repaint();
}

std::unique_ptr<CRecordingList> ShownList()
{
    auto list = std::make_unique<CRecordingList>(ModelK210);
    list->resize(322, 298);
    list->show();
    QApplication::processEvents();
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int recordings = 20000, runs = 11;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--recordings"))
            recordings = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir card;
    MakeCard(card.path(), recordings);

    // The steps take turns within each run, so that a busy machine weighs on all of them alike.
    std::size_t found = 0, scanned = 0;
    std::unique_ptr<CRecordingList> list = ShownList();
    OpenAndPaint(*list, card.path());
    Cost find, scan, firstOpen, reopen;
    for (int run = 0; run < runs; ++run) {
        find.Measure([&] {
            QProcess process;
            process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("find \"$1\" | sort | wc -l"), QStringLiteral("sh"), card.path()});
            process.waitForFinished(-1);
            found = process.readAllStandardOutput().trimmed().toULongLong();
        });
        scan.Measure([&] {
            const CExtensionFilter filter(QStringLiteral("avi"));
            CFileEntry root;
            CFileEntry::Open(card.path(), &root);
            root.Scan(false, &filter);
            scanned = root.m_children.size();
        });
        const std::unique_ptr<CRecordingList> empty = ShownList();
        firstOpen.Measure([&] { OpenAndPaint(*empty, card.path()); });
        reopen.Measure([&] { OpenAndPaint(*list, card.path()); });
    }
    // Each run's step against the same run's find.
    const auto ratio = [&](const std::vector<double>& step, const std::vector<double>& base) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < step.size(); ++i)
            ratios.push_back(step[i] / std::max(base[i], 1e-3));
        return Median(ratios);
    };
    const auto print = [&](const char* what, const Cost& cost) {
        std::printf("%-30s %7.1f ms (%.2fx find)   CPU %7.1f ms (%.2fx find)\n", what, Median(cost.wall),
                    ratio(cost.wall, find.wall), Median(cost.cpu), ratio(cost.cpu, find.cpu));
    };

    std::printf("recordings on the card: %zu (find saw %zu entries), median of %d runs\n", scanned, found, runs);
    print("find DIR | sort", find);
    print("scan (CFileEntry)", scan);
    print("open into an empty list", firstOpen);
    print("open over the previous rows", reopen);
    std::printf("(open: scan + fill + first paint; rows %d)\n", list->RowCount());
    return scanned == std::size_t(recordings) && list->RowCount() == recordings ? 0 : 1;
}
