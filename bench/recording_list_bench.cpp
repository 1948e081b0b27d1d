// A card of 20,000 recordings (recorder names in the recorder's folders, empty files): the
// folder scan alone, and the whole Open (scan, fill, sort, first paint of the list), beside
// `find DIR -type f | sort` on the same tree. Median of several runs, warm file-system cache.
//
//   recording_list_bench [--recordings 20000] [--runs 7]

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

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The recorder writes pairs (front and rear) of one-minute recordings into a folder per kind.
void MakeCard(const QString& root, int recordings)
{
    const char* folders[] = {"DCIM/NORMAL", "DCIM/EVENT", "DCIM/PARKING", "DCIM/MANUAL"};
    const char* prefixes[] = {"alwa_", "event_", "motion_", "user_"};
    for (const char* folder : folders)
        QDir().mkpath(root + '/' + folder);
    QDateTime time(QDate(2024, 5, 1), QTime(8, 0));
    for (int i = 0; i < recordings / 2; ++i) {
        // Mostly continuous recording, every tenth an event, a few parking and manual ones.
        const int kind = i % 10 == 9 ? 1 : i % 50 == 7 ? 2 : i % 97 == 5 ? 3 : 0;
        const QString stamp = time.toString(QStringLiteral("yyyyMMdd_HHmmss"));
        for (char camera : {'F', 'R'}) {
            QFile f(QStringLiteral("%1/%2/%3%4_%5.avi").arg(root, folders[kind], prefixes[kind], stamp).arg(camera));
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(f.fileName()));
        }
        time = time.addSecs(60);
    }
}

double MedianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int recordings = 20000, runs = 7;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--recordings"))
            recordings = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir card;
    MakeCard(card.path(), recordings);

    std::size_t found = 0;
    const double findMs = MedianMs(runs, [&] {
        QProcess find;
        find.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("find \"$1\" -type f | sort | wc -l"), QStringLiteral("sh"), card.path()});
        find.waitForFinished(-1);
        found = find.readAllStandardOutput().trimmed().toULongLong();
    });

    std::size_t scanned = 0;
    const double scanMs = MedianMs(runs, [&] {
        const CExtensionFilter filter(QStringLiteral("avi"));
        CFileEntry root;
        CFileEntry::Open(card.path(), &root);
        root.Scan(false, &filter);
        scanned = root.m_children.size();
    });

    CRecordingList list(ModelK210);
    list.resize(322, 298);
    list.show();
    QApplication::processEvents();
    const double listMs = MedianMs(runs, [&] {
        list.LoadRecordingFolder(card.path());
        list.viewport()->repaint(); // the first rows on the screen
    });

    std::printf("recordings on the card        %zu (find saw %zu files)\n", scanned, found);
    std::printf("find | sort                   %8.1f ms\n", findMs);
    std::printf("scan (CFileEntry)             %8.1f ms  (%.2fx find)\n", scanMs, scanMs / findMs);
    std::printf("open: scan + fill + paint     %8.1f ms  (%.2fx find)  rows %d\n", listMs, listMs / findMs, list.RowCount());
    return scanned == std::size_t(recordings) && list.RowCount() == recordings ? 0 : 1;
}
