// Time for the Information tab's route log page to read a day's log (one 44-byte record a
// second: 86,400 records, 3.6 MB) from the card, to fill its list (each time the tab is
// selected) and to export the list as CSV. Median of repeated runs, offscreen.
//
//   log_page_bench [runs] [records]

#include "settings/pages/logs/Mp4RouteLogPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray DayLog(int records)
{
    QByteArray log(12 + qsizetype(records) * 44, '\0');
    auto* bytes = reinterpret_cast<uchar*>(log.data());
    qToLittleEndian<quint32>(quint32(records), bytes);
    for (int i = 0; i < records; ++i) {
        uchar* r = bytes + 12 + qsizetype(i) * 44;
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int records = argc > 2 ? std::max(1, atoi(argv[2])) : 86400;

    QTemporaryDir card;
    QDir().mkpath(card.filePath("DrvInfo"));
    QFile log(card.filePath("DrvInfo/tavo_000.drv"));
    if (!log.open(QIODevice::WriteOnly) || log.write(DayLog(records)) < 0)
        return 1;
    log.close();

    std::vector<double> reads, fills, exports;
    for (int run = 0; run < runs; ++run) {
        QWidget host;
        CMp4RouteLogPage page(13, 1);
        page.driveRoots = [root = card.path()] { return QStringList{root}; };
        const QString csv = card.filePath("tavo_drv.csv");
        page.chooseExportFile = [csv](QWidget*, const LogFileDialog&) { return csv; };
        QElapsedTimer timer;
        timer.start();
        page.Create(&host);
        reads.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        page.FillList();
        fills.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        page.Item<QPushButton>(CLogPage::IDC_EXPORT)->click();
        exports.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("%d records, median of %d runs: find and read %.1f ms, fill the list %.1f ms, export CSV %.1f ms\n",
        records, runs, Median(reads), Median(fills), Median(exports));
    return 0;
}
