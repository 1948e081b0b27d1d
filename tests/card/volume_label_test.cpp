// The "TAVO" label written into FAT file systems made by mkfs.fat, checked with fsck.fat and
// mtools, and refused where writing it would damage something.

#include "card/FatVolumeLabel.h"
#include "log_fixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

class VolumeLabelTest : public ::testing::Test {
protected:
    // The whole test is skipped when any of the six tools is missing, since GTEST_SKIP in SetUp
    // keeps the body from running.
    void SetUp() override
    {
        for (const char* tool : { "mkfs.fat", "fsck.fat", "fatlabel", "mlabel", "mdir", "mcopy" })
            if (ToolPath(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(dir.isValid());
    }

    // A fresh image of `kib` KiB formatted with the given FAT size and extra mkfs options.
    QString MakeImage(int fatBits, int kib, const QStringList& extra = {})
    {
        // The counter gives each call a new file name, so every case in a loop formats its own
        // image.
        const QString path = dir.filePath(QStringLiteral("fat%1_%2.img").arg(fatBits).arg(counter++));
        // The -C option makes mkfs.fat create the image file itself, kib KiB long, and -F picks a
        // FAT size of 12, 16 or 32.
        QStringList args { "-C", "-F", QString::number(fatBits) };
        args << extra << path << QString::number(kib);
        const ToolRun r = RunTool("mkfs.fat", args);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        return path;
    }

    // mtools cannot read volumes with sectors larger than 512 bytes; fatlabel and fsck can.
    void ExpectCleanWithLabel(const QString& image, const QString& label, bool mtoolsReadable = true)
    {
        // The -n option checks without repairing, so exit 0 means the label write left the file
        // system consistent.
        const ToolRun fsck = RunTool("fsck.fat", { "-n", image });
        EXPECT_EQ(fsck.exitCode, 0) << fsck.output.toStdString();
        const ToolRun fatlabel = RunTool("fatlabel", { image });
        // fatlabel prints the label on its last output line; that trimmed line is compared.
        EXPECT_EQ(fatlabel.output.trimmed().split(QLatin1Char('\n')).last().trimmed(), label) << fatlabel.output.toStdString();
        if (!mtoolsReadable)
            return;
        // mlabel -s only shows the label, and mdir must show the same name in its header.
        const ToolRun mlabel = RunTool("mlabel", { "-i", image, "-s", "::" });
        EXPECT_EQ(mlabel.output.trimmed(), QStringLiteral("Volume label is %1").arg(label)) << mlabel.output.toStdString();
        const ToolRun mdir = RunTool("mdir", { "-i", image, "::" });
        EXPECT_TRUE(mdir.output.contains(QStringLiteral("Volume in drive : is %1").arg(label))) << mdir.output.toStdString();
    }

    QTemporaryDir dir;
    int counter = 0;
};

TEST_F(VolumeLabelTest, WritesLabelOnEveryFatSizeWithAndWithoutOldLabel)
{
    struct Case {
        int fatBits;
        int kib;
        QStringList extra;
    };
    // The cases cover every FAT size, with and without an old label, including "NO NAME", an
    // 11-character label, and 4096-byte sectors.
    const Case cases[] = {
        { 12, 1440, {} },
        { 12, 1440, { "-n", "OLDNAME" } },
        { 16, 32 * 1024, {} },
        { 16, 32 * 1024, { "-n", "CARD" } },
        { 32, 64 * 1024, {} },
        { 32, 64 * 1024, { "-n", "NO NAME" } },
        { 32, 64 * 1024, { "-n", "LONGERLABEL" } },
        { 32, 64 * 1024, { "-S", "4096", "-s", "1" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("FAT%1 %2").arg(c.fatBits).arg(c.extra.join(' ')).toStdString());
        const QString image = MakeImage(c.fatBits, c.kib, c.extra);
        QString error;
        EXPECT_EQ(FatVolumeLabel::Write(image, "TAVO", &error), 0) << error.toStdString();
        const bool mtoolsReadable = !c.extra.contains("4096");
        ExpectCleanWithLabel(image, "TAVO", mtoolsReadable);
        // Read returns the label without its padding spaces. The "?" fallback makes a missing
        // label fail the comparison.
        EXPECT_EQ(FatVolumeLabel::Read(image).value_or("?"), QByteArray("TAVO"));
        // Writing it again finds the entry it made rather than adding a second one.
        EXPECT_EQ(FatVolumeLabel::Write(image, "tavo"), 0);
        ExpectCleanWithLabel(image, "TAVO", mtoolsReadable);
    }
}

TEST_F(VolumeLabelTest, KeepsFilesAndReusesTheLabelEntry)
{
    const QString image = MakeImage(32, 64 * 1024, { "-n", "OLD" });
    const QString payload = dir.filePath("config.bin");
    QFile f(payload);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(500, '\x5A'));
    f.close();
    // A 500-byte file is copied in before the label write and compared byte for byte after it.
    ASSERT_EQ(RunTool("mcopy", { "-i", image, payload, "::config.bin" }).exitCode, 0);
    EXPECT_EQ(FatVolumeLabel::Read(image).value_or("?"), QByteArray("OLD"));

    ASSERT_EQ(FatVolumeLabel::Write(image, "TAVO"), 0);
    ExpectCleanWithLabel(image, "TAVO");
    const QString back = dir.filePath("back.bin");
    ASSERT_EQ(RunTool("mcopy", { "-i", image, "::config.bin", back }).exitCode, 0);
    EXPECT_EQ(ReadAll(back), QByteArray(500, '\x5A'));
}

TEST_F(VolumeLabelTest, FollowsAFat32RootDirectoryAcrossClusters)
{
    // One 512-byte sector per cluster: 20 files spill the root directory into a second cluster,
    // where the label entry then has to go.
    const QString image = MakeImage(32, 64 * 1024, { "-s", "1" });
    QDir(dir.path()).mkdir("many");
    QStringList args { "-i", image };
    for (int i = 0; i < 20; ++i) {
        const QString payload = dir.filePath(QStringLiteral("many/FILE%1.BIN").arg(i));
        QFile f(payload);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, char('a' + i)));
        args << payload;
    }
    args << "::";
    ASSERT_EQ(RunTool("mcopy", args).exitCode, 0);
    ASSERT_EQ(FatVolumeLabel::Write(image, "TAVO"), 0);
    ExpectCleanWithLabel(image, "TAVO");
    const ToolRun mdir = RunTool("mdir", { "-i", image, "::" });
    // All 20 files still listed shows the label took a free slot in the second cluster rather than
    // one of theirs.
    EXPECT_TRUE(mdir.output.contains("20 files")) << mdir.output.toStdString();
}

TEST_F(VolumeLabelTest, DamagedFat32RootChainIsRefused)
{
    // The FAT entry of the root cluster points back at itself, or off the volume.
    struct Case {
        const char* name;
        quint32 next;
    };
    for (const Case& c : { Case { "loop", 2 }, { "free", 0 }, { "past the end", 0x0FFFFFF0 } }) {
        SCOPED_TRACE(c.name);
        const QString image = MakeImage(32, 64 * 1024, { "-s", "1" });
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray boot = f.read(512);
        // The reserved sector count is the little-endian u16 at boot offset 14. The FAT follows
        // it, with 4 bytes per entry, so the seek goes to the entry of cluster 2, taking sectors
        // as 512 bytes.
        const int reserved = quint8(boot[14]) | (quint8(boot[15]) << 8);
        ASSERT_TRUE(f.seek(qint64(reserved) * 512 + 2 * 4));
        // The entry is written little-endian, lowest byte first.
        const char entry[4] = { char(c.next & 0xFF), char((c.next >> 8) & 0xFF), char((c.next >> 16) & 0xFF),
            char(c.next >> 24) };
        f.write(entry, 4);
        f.close();
        const QByteArray before = ReadAll(image);
        QString error;
        // Each damaged chain must give EIO and leave every byte of the image as it was.
        EXPECT_EQ(FatVolumeLabel::Write(image, "TAVO", &error), EIO) << error.toStdString();
        EXPECT_EQ(ReadAll(image), before);
    }
}

TEST_F(VolumeLabelTest, RefusesWhatIsNotFatAndLeavesItUntouched)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // This is 64 KiB of zeros with a jump byte at 0 and 0x55, 0xAA at 510 and 511.
    QByteArray bootOnly(64 * 1024, '\0');
    bootOnly[0] = '\xEB';
    bootOnly[510] = '\x55';
    bootOnly[511] = '\xAA'; // a signature but no sensible parameter block
    const Case cases[] = {
        { "zeros", QByteArray(64 * 1024, '\0') },
        { "short", QByteArray(100, '\x11') },
        { "signature only", bootOnly },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        QString error;
        // Any nonzero error code passes, as long as it comes with a message, leaves the file
        // unchanged and Read finds no label.
        EXPECT_NE(FatVolumeLabel::Write(path, "TAVO", &error), 0);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadAll(path), c.bytes);
        EXPECT_FALSE(FatVolumeLabel::Read(path).has_value());
    }
    QString error;
    EXPECT_EQ(FatVolumeLabel::Write(dir.filePath("missing.img"), "TAVO", &error), ENOENT);
}

TEST_F(VolumeLabelTest, FullRootDirectoryIsReportedNotOverrun)
{
    // FAT16 with the smallest root directory mkfs.fat makes, every entry taken by a file.
    const QString image = MakeImage(16, 32 * 1024, { "-r", "16" });
    const QByteArray boot = ReadAll(image).left(32);
    // The root entry count is the little-endian u16 at boot offsets 17 and 18.
    const int rootEntries = quint8(boot[17]) | (quint8(boot[18]) << 8);
    ASSERT_GT(rootEntries, 0);
    QDir(dir.path()).mkdir("files");
    QStringList args { "-i", image };
    // One file per root slot leaves no free entry for the label.
    for (int i = 0; i < rootEntries; ++i) {
        const QString payload = dir.filePath(QStringLiteral("files/F%1.TXT").arg(i));
        QFile f(payload);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        args << payload;
    }
    args << "::";
    ASSERT_EQ(RunTool("mcopy", args).exitCode, 0);
    const QByteArray before = ReadAll(image);
    QString error;
    // A full root directory must give ENOSPC without writing anything.
    EXPECT_EQ(FatVolumeLabel::Write(image, "TAVO", &error), ENOSPC);
    EXPECT_EQ(ReadAll(image), before);
}

TEST(VolumeLabelNames, NormalizesOrRejects)
{
    struct Case {
        QByteArray in;
        QByteArray out;
    };
    // Normalize uppercases and pads with spaces to 11 bytes. Over 11 bytes, empty, a leading
    // space, '.', '*' or a control byte gives an empty result; a space inside is kept.
    const Case cases[] = {
        { "TAVO", "TAVO       " },
        { "tavo", "TAVO       " },
        { "ELEVENCHARS", "ELEVENCHARS" },
        { "TWELVECHARSX", "" },
        { "", "" },
        { " LEAD", "" },
        { "A.B", "" },
        { "A*B", "" },
        { QByteArray("A\x01"), "" },
        { "MY CARD", "MY CARD    " },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FatVolumeLabel::Normalize(c.in), c.out) << c.in.toStdString();
}

} // namespace
