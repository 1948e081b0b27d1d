// The Information tab's route log page over a day's log (one 44-byte record a second: 86,400
// records, 3.6 MB) and shorter ones: the time to find and read the log on the card, to fill
// the list until it is drawn (the first time the tab is shown), to show the tab again, and to
// export the list as CSV; and the memory the page holds with its list drawn, against the
// file's size. Median of repeated runs, offscreen.
//
//   log_page_bench [runs] [records...]      (default: 5 runs of 10000 43200 86400 records)

#include "settings/pages/logs/LogPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kHeaderSize = 12;
constexpr int kRecordSize = 44;

QByteArray DayLog(int records)
{
    QByteArray log(kHeaderSize + qsizetype(records) * kRecordSize, '\0');
    auto* bytes = reinterpret_cast<uchar*>(log.data());
    qToLittleEndian<quint32>(quint32(records), bytes);
    for (int i = 0; i < records; ++i) {
        uchar* r = bytes + kHeaderSize + qsizetype(i) * kRecordSize;
        qToLittleEndian<quint16>(quint16(i), r);
        r[4] = 124, r[5] = 3, r[6] = 9, r[7] = uchar(i / 3600), r[8] = uchar(i / 60 % 60), r[9] = uchar(i % 60);
        qToLittleEndian<quint16>(3733, r + 10);
        qToLittleEndian<quint16>(quint16(i % 10000), r + 12);
        qToLittleEndian<quint16>(12701, r + 14);
        qToLittleEndian<quint16>(quint16(i % 10000), r + 16);
        qToLittleEndian<quint32>(quint32(i), r + 20);
        r[30] = 'N', r[31] = 'E';
        qToLittleEndian<qint16>(125, r + 38);
    }
    return log;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Bytes the heap has handed out and not taken back, mapped blocks included.
double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

double Ms(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

struct Figures {
    double read = 0;
    double fill = 0;
    double showAgain = 0;
    double exportCsv = 0;
    double heldBytes = 0; // the page with its records and its list
    double listBytes = 0; // the list alone
};

Figures RunOnce(const QString& cardRoot)
{
    Figures figures;
    const double heapBefore = HeapInUse();
    {
        QWidget host;
        host.resize(634, 522);
        host.show();
        PageContext context;
        context.model = 13;
        context.uiLanguage = 1;
        context.drives = [cardRoot] { return QList<RemovableDrive>{{cardRoot, QStringLiteral("TAVO"), QString()}}; };
        std::unique_ptr<TemplatePage> made = FindPageFactory(QStringLiteral("CMp4RouteLogPage"))(context);
        auto* page = static_cast<CLogPage*>(made.get());
        const QString csv = cardRoot + QStringLiteral("tavo_drv.csv");
        page->chooseExportFile = [csv](QWidget*, const LogFileDialog&) { return csv; };

        QElapsedTimer timer;
        timer.start();
        page->Create(&host);
        page->setGeometry(4, 24, 626, 494);
        figures.read = Ms(timer);
        const double heapBeforeFill = HeapInUse();

        // Filled, laid out and drawn, as when the tab is first shown.
        timer.restart();
        page->FillList();
        page->grab();
        figures.fill = Ms(timer);
        figures.heldBytes = HeapInUse() - heapBefore;
        figures.listBytes = HeapInUse() - heapBeforeFill;

        timer.restart();
        page->FillList();
        page->grab();
        figures.showAgain = Ms(timer);

        timer.restart();
        page->Item<QPushButton>(CLogPage::IDC_EXPORT)->click();
        figures.exportCsv = Ms(timer);
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::max(1, atoi(argv[i])));
    if (counts.empty())
        counts = {10000, 43200, 86400};

    for (int records : counts) {
        QTemporaryDir card;
        QDir().mkpath(card.filePath("DrvInfo"));
        QFile log(card.filePath("DrvInfo/tavo_000.drv"));
        const QByteArray bytes = DayLog(records);
        if (!log.open(QIODevice::WriteOnly) || log.write(bytes) != bytes.size())
            return 1;
        log.close();

        std::vector<double> reads, fills, again, exports, held, listHeld;
        for (int run = 0; run < runs; ++run) {
            const Figures f = RunOnce(card.path() + QLatin1Char('/'));
            reads.push_back(f.read);
            fills.push_back(f.fill);
            again.push_back(f.showAgain);
            exports.push_back(f.exportCsv);
            held.push_back(f.heldBytes);
            listHeld.push_back(f.listBytes);
        }
        const double fileMb = bytes.size() / 1e6;
        const double heldMb = Median(held) / 1e6;
        std::printf("%6d records (%.2f MB file), median of %d runs: find and read %.1f ms, fill and draw %.1f ms, "
                    "show again %.2f ms, export CSV %.1f ms; page holds %.2f MB = %.2fx the file (list %.2f MB)\n",
            records, fileMb, runs, Median(reads), Median(fills), Median(again), Median(exports), heldMb, heldMb / fileMb,
            Median(listHeld) / 1e6);
    }
    return 0;
}
