// FAT32 formatter: the layout numbers, the sectors it writes, sparse image files checked by
// fsck.fat and mtools, failing writes, and the guards of the device side.

#include "card/Fat32Device.h"
#include "card/Fat32Formatter.h"
#include "card/FatVolumeLabel.h"
#include "log_fixture.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The formatter's report lines go here instead of cluttering the test output.
struct QuietOutput {
    QuietOutput() : file(std::tmpfile()) {}
    ~QuietOutput() { std::fclose(file); }
    Fat32Output output() const { return {file, file}; }
    std::string text() const
    {
        std::fflush(file);
        std::rewind(file);
        std::string s;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file)) > 0)
            s.append(buf, n);
        return s;
    }
    std::FILE* file;
};

quint32 U32(const QByteArray& s, int offset) { return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(s.constData()) + offset); }
quint16 U16(const QByteArray& s, int offset) { return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(s.constData()) + offset); }

} // namespace

TEST(Fat32Layout, NumbersAndLimits)
{
    struct Case {
        const char* what;
        quint64 sectors;
        quint32 spc;
        quint32 fatSize; // 0: the layout must fail
        quint32 clusters;
        const char* error; // start of the failure text
    };
    const Case cases[] = {
        {"32 GB card, 64K clusters", 62333952, 128, 3805, (62333952 - 32 - 2 * 3805) / 128, nullptr},
        // The sizing rule gives 2047 sectors, one FAT entry short of the 262015th cluster.
        {"4 GiB card, 16K clusters", 8388608, 32, 2048, (8388608 - 32 - 2 * 2048) / 32, nullptr},
        {"256 MiB volume", 524288, 32, 0, 0, "FAT32 must have at least 65536 clusters"},
        {"64K sectors", 65535, 1, 0, 0, "This drive is too small for FAT32"},
        {"2 TB", 0xFFFFFFFFull, 128, 0, 0, "This drive is too big for FAT32"},
        {"more than 2^28 clusters", 0xF0000000ull, 8, 0, 0, "This drive has more than 2^28 clusters"},
    };
    for (const Case& c : cases) {
        Fat32Geometry g;
        g.partitionLength = c.sectors * 512;
        QString error;
        const auto layout = Fat32Formatter::ComputeLayout(g, c.spc, &error);
        if (c.fatSize == 0) {
            EXPECT_FALSE(layout) << c.what;
            EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.error))) << c.what << ": " << error.toStdString();
            continue;
        }
        ASSERT_TRUE(layout) << c.what << ": " << error.toStdString();
        EXPECT_EQ(layout->fatSize, c.fatSize) << c.what;
        EXPECT_EQ(layout->clusters, c.clusters) << c.what;
        EXPECT_EQ(layout->freeClusters, c.clusters - 1) << c.what;
        EXPECT_EQ(layout->totalSectors, c.sectors) << c.what;
    }
    EXPECT_EQ(Fat32Formatter::FatSizeSectors(524288, 32, 512), 128u);
    EXPECT_EQ(Fat32Formatter::FatSizeSectors(62333952, 128, 512), 3805u);
}

TEST(Fat32Layout, AllocationUnitBySize)
{
    const quint64 GiB = 1ull << 30;
    struct { quint64 bytes; int unit; const char* text; } cases[] = {
        {8 * GiB, 65536, "64K"},
        {7 * GiB, 65536, "64K"},
        {7 * GiB - 1, 16384, "16K"}, // 6 whole GiB
        {4 * GiB, 16384, "16K"},
        {GiB + GiB / 10, 16384, "16K"},
        {31914983424ull, 65536, "64K"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fat32Formatter::AllocationUnitFor(c.bytes), c.unit) << c.bytes;
        EXPECT_EQ(Fat32Formatter::AllocationUnitText(c.unit), QString::fromLatin1(c.text));
    }
}

TEST(Fat32Layout, VolumeIdFromLocalTime)
{
    // low = (11 + 3*256) + (890/10 + 7*256) = 2660, high = (5 + 9*256) + 2020 = 4329
    EXPECT_EQ(Fat32Formatter::VolumeIdFromTime(QDateTime(QDate(2020, 3, 11), QTime(9, 5, 7, 890))), (4329u << 16) | 2660u);
    EXPECT_EQ(Fat32Formatter::VolumeIdFromTime(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))),
        (quint32(59 + 23 * 256 + 2026) << 16) | quint32(31 + 12 * 256 + 99 + 59 * 256));
}

// The three sectors, byte by byte, against the values of the layout table.
TEST(Fat32Sectors, BootFsInfoAndFat)
{
    Fat32Geometry g;
    g.sectorsPerTrack = 63;
    g.heads = 255;
    g.hiddenSectors = 8192;
    g.partitionLength = 62333952ull * 512;
    const auto layout = Fat32Formatter::ComputeLayout(g, 128, nullptr);
    ASSERT_TRUE(layout);
    const QByteArray boot = Fat32Formatter::BootSector(g, *layout, 0x10E90A64, Fat32Formatter::PaddedLabel(""));
    ASSERT_EQ(boot.size(), 512);
    QByteArray expected(512, '\0');
    auto put = [&](int offset, const QByteArray& bytes) { expected.replace(offset, bytes.size(), bytes); };
    put(0, QByteArray::fromHex("EB5A90") + "MSWIN4.1");
    put(11, QByteArray::fromHex("0002" "80" "2000" "02" "0000" "0000" "F8" "0000" "3F00" "FF00" "00200000"));
    put(32, QByteArray::fromHex("0024B703" "DD0E0000" "0000" "0000" "02000000" "0100" "0600"));
    put(64, QByteArray::fromHex("80" "00" "29" "640AE910") + "NO NAME    " + "FAT32   ");
    put(510, QByteArray::fromHex("55AA"));
    EXPECT_EQ(boot.toHex(), expected.toHex());

    QByteArray expectedInfo(512, '\0');
    expectedInfo.replace(0, 4, QByteArray::fromHex("52526141"));
    expectedInfo.replace(484, 4, QByteArray::fromHex("72724161"));
    const quint32 freeClusters = (62333952u - 32 - 2 * 3805) / 128 - 1;
    expectedInfo.replace(488, 4, QByteArray(reinterpret_cast<const char*>(&freeClusters), 4)); // little-endian host
    expectedInfo.replace(492, 4, QByteArray::fromHex("03000000"));
    expectedInfo.replace(508, 4, QByteArray::fromHex("000055AA"));
    EXPECT_EQ(Fat32Formatter::FsInfoSector(*layout).toHex(), expectedInfo.toHex());

    const QByteArray fat = Fat32Formatter::FirstFatSector(*layout);
    EXPECT_EQ(fat.left(12).toHex(), QByteArray("f8ffff0fffffff0fffffff0f"));
    EXPECT_EQ(fat.mid(12).count('\0'), 500);

    // 4096-byte sectors carry the signature at 510 and at the end of the sector.
    g.bytesPerSector = 4096;
    g.partitionLength = 8388608ull * 4096;
    const auto big = Fat32Formatter::ComputeLayout(g, 16, nullptr);
    ASSERT_TRUE(big);
    const QByteArray bigBoot = Fat32Formatter::BootSector(g, *big, 1, Fat32Formatter::PaddedLabel("tavo"));
    ASSERT_EQ(bigBoot.size(), 4096);
    EXPECT_EQ(bigBoot.mid(510, 2).toHex(), QByteArray("55aa"));
    EXPECT_EQ(bigBoot.mid(4094, 2).toHex(), QByteArray("55aa"));
    EXPECT_EQ(bigBoot.mid(71, 11), QByteArray("TAVO       "));
}

// Sparse image files of a small and a large card: the file system checks clean, carries the
// label, has the cluster size its size calls for, and only the system area was written.
TEST(Fat32Image, FormatsSparseImagesThatCheckClean)
{
    struct Case {
        qint64 bytes;
        int clusterBytes;
    };
    const Case cases[] = {
        {(1ll << 30) + (1ll << 30) / 10, 16384}, // about 1.1 GiB
        {4ll << 30, 16384},
        {8ll << 30, 65536},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString image = dir.filePath("card.img");
        ASSERT_TRUE(MakeSparseImage(image, c.bytes));
        const int unit = Fat32Formatter::AllocationUnitFor(quint64(c.bytes));
        ASSERT_EQ(unit, c.clusterBytes);

        QuietOutput quiet;
        ASSERT_EQ(Fat32Device::FormatFat32Device(image, unit, QByteArray(), 0x12345678, quiet.output()), 0) << quiet.text();
        EXPECT_NE(quiet.text().find("Total clusters"), std::string::npos);
        QString labelError;
        ASSERT_EQ(FatVolumeLabel::Write(image, "TAVO", &labelError), 0) << labelError.toStdString();

        const QByteArray boot = ReadSector(image, 0);
        EXPECT_EQ(int(uchar(boot[13])) * U16(boot, 11), c.clusterBytes);
        EXPECT_EQ(ReadSector(image, 6), boot); // backup boot sector
        EXPECT_EQ(U32(boot, 32), quint32(c.bytes / 512));

        const ToolRun fsck = RunTool("fsck.fat", {"-n", "-v", image});
        EXPECT_EQ(fsck.exitCode, 0) << fsck.output.toStdString();
        EXPECT_TRUE(fsck.output.contains(QStringLiteral("%1 bytes per cluster").arg(c.clusterBytes))) << fsck.output.toStdString();
        const ToolRun mdir = RunTool("mdir", {"-i", image, "::"});
        EXPECT_EQ(mdir.exitCode, 0) << mdir.output.toStdString();
        EXPECT_TRUE(mdir.output.contains("Volume in drive : is TAVO")) << mdir.output.toStdString();

        // Only the reserved area, the FATs and the root cluster hold blocks.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(image).constData(), &st), 0);
        EXPECT_LT(qint64(st.st_blocks) * 512, 4ll << 20);
    }
}

TEST(Fat32Image, RefusesA256MiBVolumeWithoutWriting)
{
    QTemporaryDir dir;
    const QString image = dir.filePath("small.img");
    ASSERT_TRUE(MakeSparseImage(image, 256ll << 20));
    QuietOutput quiet;
    EXPECT_NE(Fat32Device::FormatFat32Device(image, 16384, QByteArray(), 1, quiet.output()), 0);
    EXPECT_NE(quiet.text().find("FAT32 must have at least 65536 clusters"), std::string::npos) << quiet.text();
    EXPECT_EQ(ReadSector(image, 0), QByteArray(512, '\0'));
}

// A write that fails (a full or pulled card) ends the format with a non-zero result.
TEST(Fat32Image, FailedWriteAbortsWithAnError)
{
    QTemporaryDir dir;
    const QString image = dir.filePath("card.img");
    ASSERT_TRUE(MakeSparseImage(image, (1ll << 30) + (1ll << 30) / 10));
    QuietOutput quiet;
    int rc = 0;
    {
        // The system area of this image is about 600 KB; writes past 64 KB fail.
        FileSizeLimit limit(64 * 1024);
        rc = Fat32Device::FormatFat32Device(image, 16384, QByteArray(), 1, quiet.output());
    }
    EXPECT_EQ(rc, EFBIG);
    EXPECT_NE(quiet.text().find("Failed to write"), std::string::npos) << quiet.text();

    // A descriptor opened read-only cannot be written at all.
    const int fd = ::open(QFile::encodeName(image).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    Fat32Geometry g;
    g.partitionLength = (1ull << 30) + (1ull << 30) / 10;
    EXPECT_EQ(Fat32Formatter::FormatFat32Volume(fd, g, 32, QByteArray(), 1, quiet.output()), EBADF);
    ::close(fd);

    EXPECT_NE(Fat32Device::FormatFat32Device(dir.filePath("missing.img"), 16384, QByteArray(), 1, quiet.output()), 0);
}

// The card's former config.bin goes back into the fresh root directory beside the label.
TEST(Fat32Image, PutsAFileBackIntoTheFreshRoot)
{
    QTemporaryDir dir;
    const QString image = dir.filePath("card.img");
    ASSERT_TRUE(MakeSparseImage(image, (1ll << 30) + (1ll << 30) / 10));
    QuietOutput quiet;
    ASSERT_EQ(Fat32Device::FormatFat32Device(image, 16384, QByteArray(), 7, quiet.output()), 0);
    ASSERT_EQ(FatVolumeLabel::Write(image, "TAVO"), 0);

    QByteArray config(500, '\0');
    for (int i = 0; i < config.size(); ++i)
        config[i] = char(i * 7);
    const int fd = ::open(QFile::encodeName(image).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    Fat32Geometry g;
    g.partitionLength = quint64(QFileInfo(image).size());
    EXPECT_EQ(Fat32Formatter::WriteFileIntoFreshRoot(fd, g, "config.bin", config, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 10))), 0);
    EXPECT_EQ(Fat32Formatter::WriteFileIntoFreshRoot(fd, g, "config.bin", config, QDateTime::currentDateTime()), EEXIST);
    EXPECT_EQ(Fat32Formatter::WriteFileIntoFreshRoot(fd, g, "not a short name.bin", config, QDateTime::currentDateTime()), EINVAL);
    ::close(fd);

    const ToolRun fsck = RunTool("fsck.fat", {"-n", image});
    EXPECT_EQ(fsck.exitCode, 0) << fsck.output.toStdString();
    const QString copy = dir.filePath("copy.bin");
    const ToolRun mcopy = RunTool("mcopy", {"-i", image, "::CONFIG.BIN", copy});
    EXPECT_EQ(mcopy.exitCode, 0) << mcopy.output.toStdString();
    EXPECT_EQ(ReadAll(copy), config);
    const ToolRun mdir = RunTool("mdir", {"-i", image, "::"});
    EXPECT_TRUE(mdir.output.contains("Volume in drive : is TAVO")) << mdir.output.toStdString();
}

namespace {

// A canned sysfs tree with block devices under their bus paths, and a /proc-like mount table.
class CannedSystem {
public:
    CannedSystem()
    {
        view.sysfsRoot = dir.filePath("sys");
        view.mountInfoPath = dir.filePath("mountinfo");
        view.swapsPath = dir.filePath("swaps");
        view.devRoot = "/dev";
        QDir().mkpath(view.sysfsRoot + "/dev/block");
        QDir().mkpath(view.sysfsRoot + "/class/block");
        SetMounts({});
        SetSwaps({});
    }

    // A disk at busPath with partitions numbered from 1 (minor = diskMinor + n).
    void AddDisk(const QString& name, const QString& busPath, bool removable, int major, int diskMinor, int partitions)
    {
        const QString disk = view.sysfsRoot + "/devices/" + busPath + "/block/" + name;
        QDir().mkpath(disk);
        WriteFileAt(disk + "/removable", removable ? "1\n" : "0\n");
        WriteFileAt(disk + "/uevent", "MAJOR=" + QByteArray::number(major) + "\nDEVNAME=" + name.toUtf8() + "\n");
        Link(disk, major, diskMinor, name);
        for (int p = 1; p <= partitions; ++p) {
            const QString partName = name + (name.back().isDigit() ? "p" : "") + QString::number(p);
            const QString part = disk + "/" + partName;
            QDir().mkpath(part);
            WriteFileAt(part + "/partition", QByteArray::number(p) + "\n");
            WriteFileAt(part + "/start", "2048\n");
            WriteFileAt(part + "/uevent", "DEVNAME=" + partName.toUtf8() + "\n");
            Link(part, major, diskMinor + p, partName);
        }
    }
    void SetMounts(const QStringList& lines) { WriteFileAt(view.mountInfoPath, lines.join('\n').toUtf8() + "\n"); }
    void SetSwaps(const QStringList& devices)
    {
        QByteArray text = "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n";
        for (const QString& d : devices)
            text += d.toUtf8() + "                               partition\t1048572\t\t0\t\t-2\n";
        WriteFileAt(view.swapsPath, text);
    }

    QTemporaryDir dir;
    Fat32SystemView view;

private:
    void Link(const QString& target, int major, int minor, const QString& name)
    {
        QFile::link(target, QStringLiteral("%1/dev/block/%2:%3").arg(view.sysfsRoot).arg(major).arg(minor));
        QFile::link(target, view.sysfsRoot + "/class/block/" + name);
    }
};

QString MountLine(int major, int minor, const QString& mountPoint, const QString& source)
{
    return QStringLiteral("36 25 %1:%2 / %3 rw,nosuid - vfat %4 rw").arg(major).arg(minor).arg(mountPoint, source);
}

} // namespace

TEST(Fat32Guard, WhichDevicesMayBeFormatted)
{
    const QString usbBus = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0";
    const QString ssdBus = "pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.0/host7/target7:0:0/7:0:0:0";
    const QString mmcBus = "pci0000:00/0000:00:1c.0/mmc_host/mmc0/mmc0:aaaa";
    const QString sataBus = "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0";
    struct Case {
        const char* what;
        Fat32DeviceNumber device;
        QStringList mounts;
        QStringList swaps;
        bool refused;
        const char* reason;     // part of the refusal
        const char* mountPoint; // expected MountPoint(), "" when not mounted
    };
    const Case cases[] = {
        {"USB stick partition, not mounted", {8, 17}, {}, {}, false, "", ""},
        {"USB stick mounted at a folder with a space", {8, 17},
            {MountLine(8, 17, "/media/user/MY\\040CARD", "/dev/sdb1")}, {}, false, "", "/media/user/MY CARD"},
        {"whole USB disk while its partition is mounted", {8, 16},
            {MountLine(8, 17, "/media/user/CARD", "/dev/sdb1")}, {}, false, "", "/media/user/CARD"},
        {"built-in SD reader reports removable 0", {179, 1}, {}, {}, false, "", ""},
        {"internal disk", {8, 1}, {}, {}, true, "not a removable drive", ""},
        {"USB SSD reports removable 0", {8, 33}, {}, {}, true, "not a removable drive", ""},
        {"USB disk that holds the root file system", {8, 18},
            {MountLine(8, 17, "/", "/dev/sdb1")}, {}, true, "system's file system", ""},
        {"USB disk with a swap partition", {8, 17}, {}, {"/dev/sdb2"}, true, "swap", ""},
        {"device sysfs does not know", {8, 99}, {}, {}, true, "does not list", ""},
        // FUSE (exFAT, NTFS) and btrfs mounts list a device number of their own; the mount
        // source names the device.
        {"USB stick mounted through FUSE", {8, 17},
            {"36 25 0:50 / /media/user/CARD rw,nosuid shared:1 - fuseblk /dev/sdb1 rw"}, {}, false, "", "/media/user/CARD"},
        {"whole USB disk while FUSE mounts its partition", {8, 16},
            {"36 25 0:50 / /media/user/CARD rw - fuseblk /dev/sdb1 rw"}, {}, false, "", "/media/user/CARD"},
        {"USB disk whose root file system is btrfs", {8, 17},
            {"36 25 0:30 /@ / rw - btrfs /dev/sdb2 rw"}, {}, true, "system's file system", ""},
        {"FUSE mount of another disk", {8, 17},
            {"36 25 0:50 / /media/user/DISK rw - fuseblk /dev/sda1 rw"}, {}, false, "", ""},
    };
    CannedSystem sys;
    sys.AddDisk("sda", sataBus, false, 8, 0, 2);
    sys.AddDisk("sdb", usbBus, true, 8, 16, 2);
    sys.AddDisk("sdc", ssdBus, false, 8, 32, 1);
    sys.AddDisk("mmcblk0", mmcBus, false, 179, 0, 1);
    for (const Case& c : cases) {
        sys.SetMounts(c.mounts);
        sys.SetSwaps(c.swaps);
        const QString reason = Fat32Device::RefusalReason(c.device, sys.view);
        EXPECT_EQ(!reason.isEmpty(), c.refused) << c.what << ": " << reason.toStdString();
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reason))) << c.what << ": " << reason.toStdString();
        EXPECT_EQ(Fat32Device::MountPoint(c.device, sys.view), QString::fromUtf8(c.mountPoint)) << c.what;
    }

    EXPECT_EQ(Fat32Device::DeviceNode({179, 1}, sys.view), QStringLiteral("/dev/mmcblk0p1"));
    EXPECT_EQ(Fat32Device::DeviceNode({179, 7}, sys.view), QString());
}

// Marking the card's partition as FAT32 in the disk's MBR touches only the type byte of the
// entry that starts where the partition does.
TEST(Fat32Guard, MbrPartitionType)
{
    struct Case {
        const char* what;
        quint8 firstType;    // entry 0 starts at 2048
        quint8 secondType;   // entry 1 starts at 1000000
        bool signature;
        quint64 start;
        int rc;
        int changedEntry; // -1 none
    };
    const Case cases[] = {
        {"first entry", 0x07, 0x83, true, 2048, 0, 0},
        {"second entry", 0x0B, 0x0C, true, 1000000, 0, 1},
        {"no entry starts there", 0x07, 0x83, true, 4096, ENOENT, -1},
        {"GPT protective entry", 0xEE, 0x00, true, 2048, ENOENT, -1},
        {"empty entry", 0x00, 0x83, true, 2048, ENOENT, -1},
        {"no MBR signature", 0x07, 0x83, false, 2048, EINVAL, -1},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString disk = dir.filePath("disk.img");
        LogBytes mbr(512);
        mbr.u8(446 + 4, c.firstType).u32(446 + 8, 2048).u32(446 + 12, 100000);
        mbr.u8(462 + 4, c.secondType).u32(462 + 8, 1000000).u32(462 + 12, 100000);
        if (c.signature)
            mbr.u8(510, 0x55).u8(511, 0xAA);
        ASSERT_TRUE(WriteFileAt(disk, mbr.bytes()));
        const int fd = ::open(QFile::encodeName(disk).constData(), O_RDWR);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(Fat32Device::SetMbrPartitionType(fd, 512, c.start, 0x0C), c.rc) << c.what;
        ::close(fd);
        QByteArray expected = mbr.bytes();
        if (c.changedEntry >= 0)
            expected[446 + 16 * c.changedEntry + 4] = char(0x0C);
        EXPECT_EQ(ReadAll(disk).toHex(), expected.toHex()) << c.what;
    }
}

// After the volume is formatted, its partition is marked FAT32 in the disk's MBR. A GPT card
// (only the protective entry) or a logical partition has no MBR entry to mark: that is a card
// formatted like an unpartitioned one, not a failed format. The disk node is an image file.
TEST(Fat32Guard, PartitionWithoutMbrEntryNeedsNoMarking)
{
    struct Case {
        const char* what;
        quint8 type;  // of the entry that starts at 2048
        bool signature;
        int changedEntry; // -1 none
    };
    const Case cases[] = {
        {"MBR card", 0x07, true, 0},
        {"GPT card", 0xEE, true, -1},
        {"logical partition (extended entry only)", 0x0F, true, -1},
        {"no MBR at all", 0x00, false, -1},
    };
    const QString usbBus = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0";
    for (const Case& c : cases) {
        CannedSystem sys;
        sys.view.devRoot = sys.dir.filePath("dev");
        QDir().mkpath(sys.view.devRoot);
        sys.AddDisk("sdb", usbBus, true, 8, 16, 1);
        LogBytes disk(4096);
        // The partition starts at 2048; a logical one is found only through the extended
        // entry, which starts elsewhere.
        const bool logical = c.type == 0x0F;
        disk.u8(446 + 4, c.type).u32(446 + 8, logical ? 63 : 2048).u32(446 + 12, 100000);
        if (c.signature)
            disk.u8(510, 0x55).u8(511, 0xAA);
        if (c.type == 0xEE)
            disk.u8(512, 'E').u8(513, 'F').u8(514, 'I').u8(515, ' ').u8(516, 'P').u8(517, 'A').u8(518, 'R').u8(519, 'T');
        const QString node = sys.view.devRoot + "/sdb";
        ASSERT_TRUE(WriteFileAt(node, disk.bytes()));

        EXPECT_EQ(Fat32Device::MarkPartitionFat32({8, 17}, 512, 2048, sys.view), 0) << c.what;
        QByteArray expected = disk.bytes();
        if (c.changedEntry >= 0)
            expected[446 + 16 * c.changedEntry + 4] = char(0x0C);
        EXPECT_EQ(ReadAll(node).toHex(), expected.toHex()) << c.what;
    }
    // A disk node that cannot be opened is still a failure.
    CannedSystem sys;
    sys.view.devRoot = sys.dir.filePath("missing");
    sys.AddDisk("sdb", usbBus, true, 8, 16, 1);
    EXPECT_EQ(Fat32Device::MarkPartitionFat32({8, 17}, 512, 2048, sys.view), ENOENT);
}

// Some volume sizes leave the FAT size of the sizing rule one entry short of the last data
// cluster; the kernel refuses to mount such a volume ("count of clusters too big") and fsck.fat rejects it.
// The FAT then grows by a sector so every cluster has its entry.
TEST(Fat32Image, EveryClusterHasAFatEntry)
{
    const quint64 sectors = 2114569; // FAT size 516 by the formula: room for 66048 entries, 66047 clusters
    Fat32Geometry g;
    g.partitionLength = sectors * 512;
    const auto layout = Fat32Formatter::ComputeLayout(g, 32, nullptr);
    ASSERT_TRUE(layout);
    EXPECT_GE(quint64(layout->fatSize) * 512 / 4, quint64(layout->clusters) + 2);
    EXPECT_EQ(layout->clusters, (sectors - 32 - 2 * layout->fatSize) / 32);

    QTemporaryDir dir;
    const QString image = dir.filePath("card.img");
    ASSERT_TRUE(MakeSparseImage(image, qint64(sectors * 512)));
    QuietOutput quiet;
    ASSERT_EQ(Fat32Device::FormatFat32Device(image, 16384, QByteArray(), 1, quiet.output()), 0) << quiet.text();
    const ToolRun fsck = RunTool("fsck.fat", {"-n", image});
    EXPECT_EQ(fsck.exitCode, 0) << fsck.output.toStdString();
}
