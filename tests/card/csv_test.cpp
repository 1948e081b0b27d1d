// CSV export: line layout, code page, replacing files and reporting a file that cannot be written.

#include "card/CsvWriter.h"
#include "card/ObdLogFile.h"
#include "card/RouteLogFile.h"
#include "log_fixture.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CsvFormat, TitlesThenRowsWithLineFeeds)
{
    const QStringList titles{"No.", "Order", "Day"};
    const QList<QStringList> rows{{"1", "513", "WED"}, {"2", "514", ""}};
    EXPECT_EQ(CsvWriter::Format(titles, rows, "UTF-8"), QByteArray("No.,Order,Day\n1,513,WED\n2,514,\n"));

    // A row is written with exactly the list's columns, as the list view holds it.
    const QList<QStringList> ragged{{"1"}, {"1", "2", "3", "4"}};
    EXPECT_EQ(CsvWriter::Format(titles, ragged, "UTF-8"), QByteArray("No.,Order,Day\n1,,\n1,2,3\n"));
    // No quoting: a comma in a text splits its cell.
    EXPECT_EQ(CsvWriter::Format({"a,b"}, {{"x"}}, "UTF-8"), QByteArray("a,b\nx\n"));
}

// Two route records give three lines; the first holds the page's titles (15 older, 17 newer).
TEST(CsvFormat, RouteLogOfTwoRows)
{
    for (bool mp4 : {false, true}) {
        QByteArray record(mp4 ? 44 : 40, '\0');
        RouteLogFile log(mp4);
        log.ReadLogData(LogWithRecords(record, 2, 2, 0, false));
        QStringList titles;
        for (int id : log.ColumnTitleIds())
            titles << QStringLiteral("T%1").arg(id);
        const QByteArray csv = CsvWriter::Format(titles, log.AllRowTexts(), "UTF-8");
        const QList<QByteArray> lines = csv.split('\n');
        ASSERT_EQ(lines.size(), 4); // three lines and the empty rest after the last line feed
        EXPECT_TRUE(lines[3].isEmpty());
        EXPECT_EQ(lines[0].count(',') + 1, mp4 ? 17 : 15);
        EXPECT_TRUE(lines[0].startsWith("T247,T248,T243,T249,T244,T250,T251,T245,T253,T246,T252,T318,"));
        EXPECT_TRUE(lines[1].startsWith("1,0,1900/00/00,00:00:00,SUN,0000.0000,00000.0000,0.0,0,0,V,+0.00,"));
        EXPECT_TRUE(lines[2].startsWith("2,1,"));
        EXPECT_FALSE(csv.contains('\r'));
    }
}

TEST(CsvFormat, CodePages)
{
    const QStringList titles{QStringLiteral("날짜"), QStringLiteral("café")};
    struct Case {
        const char* codePage;
        QByteArray expected;
    };
    const Case cases[] = {
        {"UTF-8", QByteArray("\xEB\x82\xA0\xEC\xA7\x9C,caf\xC3\xA9\n")},
        {"ISO-8859-1", QByteArray("??,caf\xE9\n")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvWriter::Format(titles, {}, c.codePage), c.expected) << c.codePage;

    // A Korean legacy locale gets its own code page when Qt can encode it.
    if (QStringEncoder("EUC-KR").isValid()) {
        EXPECT_EQ(CsvWriter::Format({QStringLiteral("날짜")}, {}, "EUC-KR"), QByteArray("\xB3\xAF\xC2\xA5\n"));
    }

    // This test runs on a UTF-8 (or C) locale: the system code page is UTF-8, no BOM.
    EXPECT_EQ(CsvWriter::SystemCodePage(), QByteArray("UTF-8"));
    EXPECT_EQ(CsvWriter::Format(titles, {}), cases[0].expected);
}

TEST(CsvWrite, ReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavo_drv.csv"));
    ASSERT_TRUE(WriteFileAt(path, QByteArray(1000, 'x')));
    const CardFileCall::Replaced written = CsvWriter::WriteCsv(path, {"A", "B"}, {{"1", "2"}});
    ASSERT_EQ(written.outcome, CardFileCall::SaveOutcome::Saved) << written.written.errorText.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("A,B\n1,2\n"));
}

// An export that cannot be written says so, and an existing file keeps its content.
TEST(CsvWrite, FailuresAreReported)
{
    QTemporaryDir dir;
    const CardFileCall::Replaced noFolder = CsvWriter::WriteCsv(dir.filePath(QStringLiteral("no/such/folder/x.csv")), {"A"}, {{"1"}});
    EXPECT_EQ(noFolder.outcome, CardFileCall::SaveOutcome::Failed);
    EXPECT_FALSE(noFolder.written.errorText.isEmpty());

    const QString path = dir.filePath(QStringLiteral("tavo_obd.csv"));
    ASSERT_TRUE(WriteFileAt(path, "old"));
    QList<QStringList> rows;
    for (int i = 0; i < 200; ++i)
        rows.append({QString::number(i), QStringLiteral("some text")});
    CardFileCall::Replaced full;
    {
        FileSizeLimit limit(64); // the card fills up after 64 bytes
        full = CsvWriter::WriteCsv(path, {"A", "B"}, rows);
    }
    EXPECT_EQ(full.outcome, CardFileCall::SaveOutcome::Failed);
    EXPECT_FALSE(full.written.errorText.isEmpty());
    EXPECT_EQ(ReadAll(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"tavo_obd.csv"}); // no temporary left
}

TEST(LogFileDialogs, NamesPerLog)
{
    const LogFileDialog openRoute = RouteLogFile(false).OpenDialog();
    EXPECT_EQ(openRoute.filters, (QStringList{"drv Files (*.drv)", "All Files (*.*)"}));
    EXPECT_EQ(openRoute.defaultSuffix, "bin");
    EXPECT_EQ(openRoute.defaultFileName, "tavo_000.drv");
    const LogFileDialog openObd = ObdLogFile(true).OpenDialog();
    EXPECT_EQ(openObd.filters, (QStringList{"obd Files (*.obd)", "All Files (*.*)"}));
    EXPECT_EQ(openObd.defaultSuffix, "obd");
    EXPECT_EQ(openObd.defaultFileName, "tavo_000.obd");

    const LogFileDialog route = RouteLogFile(true).ExportDialog();
    EXPECT_EQ(route.filters, (QStringList{"csv Files (*.csv)", "All Files (*.*)"}));
    EXPECT_EQ(route.defaultSuffix, "CSV");
    EXPECT_EQ(route.defaultFileName, "tavo_drv.csv");
    const LogFileDialog obd = ObdLogFile(false).ExportDialog();
    EXPECT_EQ(obd.filters, (QStringList{"CSV Files (*.csv)", "All Files (*.*)"}));
    EXPECT_EQ(obd.defaultSuffix, "csv");
    EXPECT_EQ(obd.defaultFileName, "tavo_obd.csv");
}
