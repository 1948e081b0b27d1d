// timeset.cfg: the exact text, the search over the cards and safe replacement on the card.

#include "card/TimeSetFile.h"
#include "log_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>


TEST(TimeSetText, ExactBytes)
{
    struct Case {
        QDate date;
        QTime time;
        const char* text;
    };
    const Case cases[] = {
        {QDate(2020, 3, 11), QTime(9, 5, 7), "2020/03/11 09:05:07"},
        {QDate(2021, 12, 31), QTime(0, 0, 0), "2021/12/31 00:00:00"}, // midnight, never 12 AM
        {QDate(2024, 2, 29), QTime(23, 59, 59), "2024/02/29 23:59:59"},
        {QDate(2000, 1, 1), QTime(12, 0, 0), "2000/01/01 12:00:00"},
        {QDate(999, 1, 2), QTime(1, 2, 3), "999/01/02 01:02:03"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeSetFile::FormatText(c.date, c.time), QByteArray(c.text));
}

TEST(TimeSetFind, FirstCardHoldingTheFile)
{
    QTemporaryDir dir;
    const QStringList roots{dir.filePath("a/"), dir.filePath("b/"), dir.filePath("c/")};
    for (const QString& r : roots)
        QDir().mkpath(r);
    EXPECT_TRUE(TimeSetFile::FindTimeSetFile(roots).isEmpty());
    EXPECT_TRUE(TimeSetFile::FindTimeSetFile({}).isEmpty());

    QDir().mkpath(roots[0] + "timeset.cfg"); // a folder of that name is not the file
    WriteFileAt(roots[1] + "timeset.cfg", "x");
    WriteFileAt(roots[2] + "timeset.cfg", "y");
    EXPECT_EQ(TimeSetFile::FindTimeSetFile(roots), QDir(roots[1]).filePath("timeset.cfg"));
}

TEST(TimeSetWrite, CreatesOrTruncates)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("timeset.cfg");
    ASSERT_TRUE(TimeSetFile::Write(path, QDate(2020, 3, 11), QTime(9, 5, 7)).ok);
    EXPECT_EQ(ReadAll(path), QByteArray("2020/03/11 09:05:07"));

    ASSERT_TRUE(WriteFileAt(path, "2019/01/01 00:00:00 and a much longer old text\r\n"));
    ASSERT_TRUE(TimeSetFile::Write(path, QDate(2021, 1, 2), QTime(3, 4, 5)).ok);
    EXPECT_EQ(ReadAll(path), QByteArray("2021/01/02 03:04:05"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"timeset.cfg"});
}

TEST(TimeSetWrite, FailureKeepsTheOldFile)
{
    QTemporaryDir dir;
    ConfigWriteResult missing = TimeSetFile::Write(dir.filePath("gone/timeset.cfg"), QDate(2020, 1, 1), QTime(0, 0));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.writeProtected);
    EXPECT_FALSE(missing.errorText.isEmpty());

    const QString path = dir.filePath("timeset.cfg");
    ASSERT_TRUE(WriteFileAt(path, "2019/01/01 00:00:00"));
    ConfigWriteResult full;
    {
        FileSizeLimit limit(5); // the card fills up during the write
        full = TimeSetFile::Write(path, QDate(2020, 1, 1), QTime(0, 0));
    }
    EXPECT_FALSE(full.ok);
    EXPECT_FALSE(full.writeProtected);
    EXPECT_FALSE(full.errorText.isEmpty());
    EXPECT_EQ(ReadAll(path), QByteArray("2019/01/01 00:00:00"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"timeset.cfg"});
}

// A card whose lock switch is set is mounted read-only. The check runs in a child process
// with its own mount namespace (a read-only tmpfs); without the privilege for that it skips.
TEST(TimeSetWrite, ReadOnlyCardIsWriteProtected)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("timeset.cfg");
    const int rc = RunOnReadOnlyCard(dir.path(), [&] { return WriteFileAt(path, "old"); }, [&] {
        if (!TimeSetFile::Write(path, QDate(2020, 3, 11), QTime(9, 5, 7)).writeProtected)
            return 3;
        if (ReadAll(path) != "old")
            return 4;
        // A missing file on the protected card is protected as well.
        if (!TimeSetFile::Write(dir.filePath("new.cfg"), QDate(2020, 3, 11), QTime(9, 5, 7)).writeProtected)
            return 5;
        return 0;
    });
    if (rc == 77)
        GTEST_SKIP() << "no permission for a private read-only mount";
    EXPECT_EQ(rc, 0);
}

// A full card: the system's reason, and neither a partial nor a temporary file. The card is a
// tmpfs filled up in a child's own mount namespace; skipped without the privilege for it.
TEST(TimeSetWrite, FullCardGivesTheSystemsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("timeset.cfg");
    const int rc = RunWithCardMounted(dir.path(), [&] {
        if (!WriteFileAt(path, "2019/01/01 00:00:00"))
            return 2;
        WriteFileAt(dir.filePath("filler"), QByteArray(1 << 20, 'x')); // stops short: the card is full
        const ConfigWriteResult full = TimeSetFile::Write(path, QDate(2020, 1, 1), QTime(0, 0));
        if (full.ok || full.writeProtected || !full.errorText.endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC))))
            return 3;
        if (ReadAll(path) != "2019/01/01 00:00:00")
            return 4;
        if (QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) != QStringList{"filler", "timeset.cfg"})
            return 5;
        return 0;
    });
    if (rc == 77)
        GTEST_SKIP() << "no permission for a private mount";
    EXPECT_EQ(rc, 0);
}
