// The kernel's mount table read line by line: paths decoded from their \ooo escapes, the
// optional fields before "-" passed over, and a line that is not a mount left out.

#include "platform/MountTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Expected values for one parsed entry, compared member by member with the MountTableEntry that
// ParseMountTable returns; root, mountPoint and source hold the decoded bytes, so \040 is expected
// back as a space.
struct Mount {
    unsigned major;
    unsigned minor;
    QByteArray root;
    QByteArray mountPoint;
    QByteArray fsType;
    QByteArray source;
};

} // namespace

TEST(MountTable, ParsesEachWellFormedLineAndSkipsTheRest)
{
    // Each case is one line of the table. Escapes such as \040, \011 and \134 are decoded, while
    // "\04x" with two digits and "\9" with a non-octal digit stay as written, as does a trailing
    // backslash. A line is dropped when it has no "-" separator, when "-" stands where the mount
    // point belongs, when fewer than three fields follow the separator, or when major:minor is not
    // two numbers.
    const struct {
        const char* what;
        QByteArray line;
        std::optional<Mount> mount; // nothing: the line is skipped
    } cases[] = {
        {"a plain mount", "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw",
            Mount{8, 1, "/", "/", "ext4", "/dev/sda1"}},
        {"optional fields before the separator", "41 22 8:17 / /media/TAVO rw shared:5 master:2 propagate_from:1 - vfat /dev/sdb1 rw,fmask=0022",
            Mount{8, 17, "/", "/media/TAVO", "vfat", "/dev/sdb1"}},
        {"a mount point with a space", "42 22 179:1 / /media/SD\\040CARD rw - vfat /dev/mmcblk0p1 rw",
            Mount{179, 1, "/", "/media/SD CARD", "vfat", "/dev/mmcblk0p1"}},
        {"tab, newline and backslash escapes", "43 22 8:33 / /m\\011t\\012n\\134b rw - vfat /dev/sdc1 rw",
            Mount{8, 33, "/", "/m\tt\nn\\b", "vfat", "/dev/sdc1"}},
        {"an escaped root and source", "44 22 0:50 /DCIM\\040A /media/bind rw - fuse.card my\\040card rw",
            Mount{0, 50, "/DCIM A", "/media/bind", "fuse.card", "my card"}},
        {"a backslash that begins no escape", "45 22 8:49 / /a\\04x\\9\\ rw - vfat /dev/sdd1 rw",
            Mount{8, 49, "/", "/a\\04x\\9\\", "vfat", "/dev/sdd1"}},
        {"UTF-8 bytes stay as they are", "46 22 8:65 / /media/\xc3\xa9t\xc3\xa9 rw - vfat /dev/sde1 rw",
            Mount{8, 65, "/", "/media/\xc3\xa9t\xc3\xa9", "vfat", "/dev/sde1"}},
        {"no separator", "47 22 8:1 / /mnt rw shared:1 ext4 /dev/sda1 rw", std::nullopt},
        {"a separator before the options", "48 22 8:1 / - rw ext4 /dev/sda1 rw", std::nullopt},
        {"no super options", "49 22 8:1 / /mnt rw - ext4 /dev/sda1", std::nullopt},
        {"a device number without a colon", "50 22 801 / /mnt rw - ext4 /dev/sda1 rw", std::nullopt},
        {"a device number that is no number", "51 22 8:x / /mnt rw - ext4 /dev/sda1 rw", std::nullopt},
        {"cut short", "52 22 8:1 /", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const QList<MountTableEntry> entries = ParseMountTable(c.line);
        if (!c.mount) {
            EXPECT_TRUE(entries.isEmpty()) << c.what;
            continue;
        }
        // ASSERT rather than EXPECT, so entries.first() is never reached on an empty list; a
        // failure here ends the whole test and the later cases go unchecked.
        ASSERT_EQ(entries.size(), 1) << c.what;
        const MountTableEntry& e = entries.first();
        EXPECT_EQ(e.major, c.mount->major) << c.what;
        EXPECT_EQ(e.minor, c.mount->minor) << c.what;
        EXPECT_EQ(e.root, c.mount->root) << c.what;
        EXPECT_EQ(e.mountPoint, c.mount->mountPoint) << c.what;
        EXPECT_EQ(e.fsType, c.mount->fsType) << c.what;
        EXPECT_EQ(e.source, c.mount->source) << c.what;
    }
}

TEST(MountTable, KeepsTheOrderOfTheTableAcrossSkippedLines)
{
    // A good line, a line that is no mount, an empty line and a second good line: the two mounts
    // come back in table order, with nothing standing in for the skipped lines.
    const QList<MountTableEntry> entries = ParseMountTable("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                           "garbage\n"
                                                           "\n"
                                                           "2 1 8:17 / /media/SD\\040CARD rw - vfat /dev/sdb1 rw\n");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].mountPoint, QByteArray("/"));
    // MountPointPath gives the decoded mount point as a QString, here with \040 turned into a
    // space.
    EXPECT_EQ(entries[1].MountPointPath(), QStringLiteral("/media/SD CARD"));
}

TEST(MountTable, ReadsAFileAndTellsAnUnreadableOne)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("mountinfo"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write("36 25 8:17 / /media/user/CARD rw,nosuid - vfat /dev/sdb1 rw\n"), 0);
    file.close();

    const std::optional<QList<MountTableEntry>> table = ReadMountTable(file.fileName());
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->size(), 1);
    EXPECT_EQ(table->first().MountPointPath(), QStringLiteral("/media/user/CARD"));

    // A file that cannot be opened gives no value at all, not an empty list, so a caller can tell
    // an unreadable table from one with no usable lines.
    EXPECT_FALSE(ReadMountTable(dir.filePath("missing")).has_value());
}

TEST(MountTable, TheProcessTableListsTheRoot)
{
    // With no argument ReadMountTable reads the process's own mount table, so this test depends on
    // the host exposing that table with a mount at "/".
    const std::optional<QList<MountTableEntry>> table = ReadMountTable();
    ASSERT_TRUE(table.has_value());
    bool root = false;
    for (const MountTableEntry& e : *table)
        root = root || e.mountPoint == "/";
    EXPECT_TRUE(root);
}
