// Removable drives from a canned mount table, sysfs tree and by-label folder: a USB card
// reader, a built-in MMC reader (removable = 0 but on the MMC bus), an internal disk, a USB
// SSD (on USB but removable = 0: a disk, not a card), a reader without a card, a mount point
// with a space and a volume without a label.

#include "card/RemovableDrives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class DriveEnumerationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        paths.mountInfo = root + "/mountinfo";
        paths.sysRoot = root + "/sys";
        paths.byLabelDir = root + "/by-label";
        paths.devDir = "/dev";
        QDir(root).mkpath("by-label");
        QDir(root).mkpath("sys/bus/usb");
        QDir(root).mkpath("sys/bus/mmc");
        QDir(root).mkpath("sys/bus/pci");
        QDir(root).mkpath("sys/bus/scsi");

        // Internal SATA disk, partition 1.
        AddBlock("8:1", "devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", "sda1", "0");
        Subsystem("devices/pci0000:00/0000:00:17.0", "pci");
        Subsystem("devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0", "scsi");
        // USB card reader (sticks report the same).
        AddBlock("8:17", "devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb",
            "sdb1", "1");
        Subsystem("devices/pci0000:00/0000:00:14.0/usb1/1-1", "usb");
        // Built-in SD reader on the MMC bus: removable reads 0.
        AddBlock("179:1", "devices/pci0000:00/0000:00:1a.0/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0", "mmcblk0p1", "0");
        Subsystem("devices/pci0000:00/0000:00:1a.0/mmc_host/mmc0/mmc0:aaaa", "mmc");
        // A reader that reports itself as a fixed disk on a SATA bus.
        AddBlock("8:49", "devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sdd", "sdd1", "0");
        // Another USB stick, without a label and without a partition table.
        AddBlock("8:64", "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host7/target7:0:0/7:0:0:0/block/sde", "",
            "1");
        Subsystem("devices/pci0000:00/0000:00:14.0/usb2/2-1", "usb");
        // USB SSD: a fixed disk on the USB bus, never to be taken for a card.
        AddBlock("8:81", "devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.0/host8/target8:0:0/8:0:0:0/block/sdf",
            "sdf1", "0");
        Subsystem("devices/pci0000:00/0000:00:14.0/usb3/3-1", "usb");

        Label("TAVO", "sdb1");
        Label("MY\\x20CARD", "mmcblk0p1");
        Label("ROOT", "sda1");
        Label("FIXED", "sdd1");
        Label("BACKUP", "sdf1");

        for (const char* m : { "media/TAVO", "media/SD CARD", "media/fixed", "media/zz", "media/ssd", "media/bind", "other" })
            QDir(root).mkpath(m);
        const QByteArray r = QFile::encodeName(root);
        WriteText(paths.mountInfo,
            "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
            "30 22 0:45 / " + r + "/other rw shared:5 - tmpfs tmpfs rw\n"
            "41 22 8:17 / " + r + "/media/TAVO rw,nosuid shared:30 - vfat /dev/sdb1 rw\n"
            "42 22 179:1 / " + r + "/media/SD\\040CARD rw,nosuid shared:31 - vfat /dev/mmcblk0p1 rw\n"
            "43 22 8:49 / " + r + "/media/fixed rw shared:32 - vfat /dev/sdd1 rw\n"
            "44 22 8:64 / " + r + "/media/zz rw shared:33 - vfat /dev/sde rw\n"
            "47 22 8:81 / " + r + "/media/ssd rw shared:34 - exfat /dev/sdf1 rw\n"
            "45 22 8:17 /DCIM " + r + "/media/bind rw shared:30 - vfat /dev/sdb1 rw\n"
            "46 22 8:17 / " + r + "/media/zz/again rw shared:30 - vfat /dev/sdb1 rw\n"
            "garbage line\n");
    }

    void AddBlock(const QString& id, const QString& diskPath, const QString& partition, const QByteArray& removable)
    {
        const QString disk = root + "/sys/" + diskPath;
        QDir().mkpath(disk);
        WriteText(disk + "/removable", removable + "\n");
        QString device = disk;
        if (!partition.isEmpty()) {
            device = disk + "/" + partition;
            QDir().mkpath(device);
            WriteText(device + "/partition", "1\n");
        }
        QDir().mkpath(root + "/sys/dev/block");
        ASSERT_TRUE(QFile::link("../../" + diskPath + (partition.isEmpty() ? "" : "/" + partition),
            root + "/sys/dev/block/" + id));
    }

    void Subsystem(const QString& devicePath, const QString& bus)
    {
        const int depth = static_cast<int>(devicePath.count('/')) + 1;
        QString up;
        for (int i = 0; i < depth; ++i)
            up += "../";
        ASSERT_TRUE(QFile::link(up + "bus/" + bus, root + "/sys/" + devicePath + "/subsystem"));
    }

    void Label(const QString& name, const QString& device)
    {
        ASSERT_TRUE(QFile::link("../../" + device, root + "/by-label/" + name));
    }

    static void WriteText(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
    QString root;
    DriveProbePaths paths;
};

TEST_F(DriveEnumerationTest, ListsRemovableVolumesInMountPointOrder)
{
    QList<RemovableDrive> drives;
    ASSERT_EQ(GetRemovableDrives(drives, paths), 3);
    const QList<RemovableDrive> expected {
        { root + "/media/SD CARD/", "MY CARD", "/dev/mmcblk0p1" },
        { root + "/media/TAVO/", "TAVO", "/dev/sdb1" },
        { root + "/media/zz/", "", "/dev/sde" },
    };
    ASSERT_EQ(drives.size(), expected.size());
    for (int i = 0; i < drives.size(); ++i) {
        EXPECT_EQ(drives[i].root, expected[i].root);
        EXPECT_EQ(drives[i].label, expected[i].label);
        EXPECT_EQ(drives[i].device, expected[i].device);
    }
}

TEST_F(DriveEnumerationTest, RootsAreAppendedToWhatTheListHeld)
{
    QStringList roots { "kept" };
    GetRemovableDriveRoots(roots, paths);
    EXPECT_EQ(roots, (QStringList { "kept", root + "/media/SD CARD/", root + "/media/TAVO/", root + "/media/zz/" }));

    QList<RemovableDrive> drives { { "first", "", "" } };
    EXPECT_EQ(GetRemovableDrives(drives, paths), 3);
    EXPECT_EQ(drives.size(), 4);
    EXPECT_EQ(drives.first().root, QString("first"));
}

TEST_F(DriveEnumerationTest, UnreadableMountTableGivesNothing)
{
    paths.mountInfo = root + "/missing";
    QList<RemovableDrive> drives;
    EXPECT_EQ(GetRemovableDrives(drives, paths), 0);
    EXPECT_TRUE(drives.isEmpty());
    QStringList roots;
    GetRemovableDriveRoots(roots, paths);
    EXPECT_TRUE(roots.isEmpty());
}

TEST_F(DriveEnumerationTest, EjectedCardIsNotListed)
{
    // The reader stays in sysfs; only its mount goes away.
    QFile f(paths.mountInfo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray table = f.readAll();
    f.close();
    QByteArray kept;
    for (const QByteArray& line : table.split('\n'))
        if (!line.contains("179:1"))
            kept += line + "\n";
    WriteText(paths.mountInfo, kept);
    QStringList roots;
    GetRemovableDriveRoots(roots, paths);
    EXPECT_EQ(roots, (QStringList { root + "/media/TAVO/", root + "/media/zz/" }));
}

TEST(DriveEnumeration, SystemTablesAreReadable)
{
    // On the real system the call must simply work; a build machine may list nothing.
    QList<RemovableDrive> drives;
    const int n = GetRemovableDrives(drives);
    EXPECT_EQ(n, drives.size());
    for (const RemovableDrive& d : drives)
        EXPECT_TRUE(d.root.endsWith('/'));
}

TEST(DriveEnumeration, PrintSystemErrorWritesContextAndText)
{
    testing::internal::CaptureStdout();
    PrintSystemError("Could not label volume!", ENOENT);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not label volume!: " + std::string(std::strerror(ENOENT)) + "\n");
}

} // namespace
