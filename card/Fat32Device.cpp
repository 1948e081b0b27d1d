#include "card/Fat32Device.h"

#include "platform/MountTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Gives an empty string when the file cannot be opened, so a missing sysfs attribute reads like an
// empty one; trimming drops the trailing newline that sysfs values carry.
QString ReadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The sysfs folder of a block device, symlinks resolved (…/block/sdb/sdb1); empty if none.
QString SysfsDevice(Fat32DeviceNumber n, const Fat32SystemView& view)
{
    // E.g. device 8:17 under /sys resolves to a path ending in block/sdb/sdb1; canonicalFilePath
    // returns empty when the link does not exist.
    const QString link = QStringLiteral("%1/dev/block/%2:%3").arg(view.sysfsRoot).arg(n.major).arg(n.minor);
    const QString resolved = QFileInfo(link).canonicalFilePath();
    return resolved;
}

// The disk's sysfs folder: the parent of a partition, the device itself otherwise.
QString SysfsDisk(const QString& device)
{
    // Only a partition's folder has a "partition" attribute; without one, the folder already is
    // the whole disk.
    if (QFileInfo::exists(device + QStringLiteral("/partition")))
        return QFileInfo(device).absolutePath();
    return device;
}

bool Within(const QString& path, const QString& folder)
{
    // Appending '/' makes a disk folder ending in /sdb match its child .../sdb/sdb1 but not a
    // sibling such as .../sdbb.
    return !path.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

QList<MountTableEntry> ReadMounts(const Fat32SystemView& view)
{
    // An unreadable mount table gives an empty list, and then nothing counts as mounted or as a
    // system mount.
    return ReadMountTable(view.mountInfoPath).value_or(QList<MountTableEntry>());
}

// The sysfs folder of a device node ("/dev/sdb1"), through sysfs' class/block list; empty when
// it names no block device.
QString SysfsDeviceNode(const QString& node, const Fat32SystemView& view)
{
    // Sources outside devRoot, such as "tmpfs" or a FUSE name, are rejected before any lookup.
    if (!node.startsWith(view.devRoot + QLatin1Char('/')))
        return QString();
    const QString resolved = QFileInfo(node).canonicalFilePath(); // /dev/disk/by-uuid/... links
    // When the node cannot be resolved, the name as given is looked up under class/block.
    const QString name = QFileInfo(resolved.isEmpty() ? node : resolved).fileName();
    return QFileInfo(view.sysfsRoot + QStringLiteral("/class/block/") + name).canonicalFilePath();
}

// The sysfs folder of the device a mount lives on. FUSE (exFAT, NTFS) and btrfs mounts show a
// device number of their own, not the device's, so their source names the device instead.
QString SysfsMountDevice(const MountTableEntry& m, const Fat32SystemView& view)
{
    const QString byNumber = SysfsDevice({m.major, m.minor}, view);
    // The device number is tried first; the mount's source is parsed only when sysfs does not know
    // that number.
    return byNumber.isEmpty() ? SysfsDeviceNode(QFile::decodeName(m.source), view) : byNumber;
}

bool IsSystemMountPoint(const QString& mountPoint)
{
    // Exact matches only, so a mount at /home/user or /media/card is not a system mount.
    static const QStringList system{"/", "/boot", "/boot/efi", "/efi", "/usr", "/var", "/home", "/opt", "/srv"};
    return system.contains(mountPoint);
}

} // namespace

bool Fat32Device::IsBlockDevice(const QString& path, Fat32DeviceNumber* number)
{
    struct stat st {};
    // stat follows symlinks, so a /dev/disk/by-id link counts as the block device it points to.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISBLK(st.st_mode))
        return false;
    if (number)
        *number = {major(st.st_rdev), minor(st.st_rdev)};
    return true;
}

QString Fat32Device::DeviceNode(Fat32DeviceNumber number, const Fat32SystemView& view)
{
    // uevent holds KEY=value lines; DEVNAME is relative to /dev, so "DEVNAME=sdb1" gives devRoot +
    // "/sdb1", and mid(8) skips the 8-character key.
    const QString uevent = QStringLiteral("%1/dev/block/%2:%3/uevent").arg(view.sysfsRoot).arg(number.major).arg(number.minor);
    const QStringList lines = ReadText(uevent).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("DEVNAME=")))
            return view.devRoot + QLatin1Char('/') + line.mid(8);
    }
    return QString();
}

QString Fat32Device::DeviceForPath(const QString& path, const Fat32SystemView& view)
{
    // A block device node is returned unchanged, without consulting sysfs.
    if (IsBlockDevice(path))
        return path;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    // st_dev names the device of the file system that holds path; a number with no dev/block entry
    // in sysfs, as for tmpfs, gives an empty result.
    return DeviceNode({major(st.st_dev), minor(st.st_dev)}, view);
}

QString Fat32Device::MountPoint(Fat32DeviceNumber number, const Fat32SystemView& view)
{
    const QString device = SysfsDevice(number, view);
    for (const MountTableEntry& m : ReadMounts(view)) {
        // The mount matches by number, or when its device lies under ours in sysfs. The second
        // test catches FUSE and btrfs mounts, and, for a whole disk, any mounted partition on it,
        // so a mounted sdb1 makes sdb count as mounted. The first match in mount-table order is
        // returned.
        if (Fat32DeviceNumber{m.major, m.minor} == number || (!device.isEmpty() && Within(SysfsMountDevice(m, view), device)))
            return m.MountPointPath();
    }
    return QString();
}

QString Fat32Device::RefusalReason(Fat32DeviceNumber number, const Fat32SystemView& view)
{
    const QString device = SysfsDevice(number, view);
    if (device.isEmpty())
        return QStringLiteral("The system does not list this device as a disk.");
    // The checks below run against the whole disk, so formatting sdb1 is refused when sdb2 holds
    // /home.
    const QString disk = SysfsDisk(device);

    for (const MountTableEntry& m : ReadMounts(view)) {
        const QString mountPoint = m.MountPointPath();
        if (IsSystemMountPoint(mountPoint) && Within(SysfsMountDevice(m, view), disk))
            return QStringLiteral("The disk holds the system's file system mounted at %1.").arg(mountPoint);
    }
    const QStringList swaps = ReadText(view.swapsPath).split(QLatin1Char('\n'));
    // Starts at 1 to skip the header line of the swaps file; the first whitespace-separated column
    // is the swap device or file. A swap file is not a node under devRoot, so it never matches.
    for (qsizetype i = 1; i < swaps.size(); ++i) {
        const QString swapDevice = swaps[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (Within(SysfsDeviceNode(swapDevice, view), disk))
            return QStringLiteral("The disk holds the system's swap space.");
    }

    // Built-in SD readers report removable = 0; they sit on the MMC bus. On USB only
    // removable = 1 counts (card readers, sticks): a USB hard disk or SSD is no card.
    const bool removable = ReadText(disk + QStringLiteral("/removable")) == QLatin1String("1")
        || disk.contains(QLatin1String("/mmc"));
    if (!removable)
        return QStringLiteral("This is not a removable drive.");
    return QString();
}

int Fat32Device::QueryGeometry(int fd, const QString& path, Fat32Geometry* geometry, const Fat32SystemView& view)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    Fat32Geometry g;
    // A regular file is treated as an image: only its size is filled in, and every other field
    // keeps Fat32Geometry's defaults.
    if (S_ISREG(st.st_mode)) {
        g.partitionLength = std::uint64_t(st.st_size);
        *geometry = g;
        return 0;
    }
    if (!S_ISBLK(st.st_mode))
        return ENOTBLK;
    std::uint64_t bytes = 0;
    int sectorSize = 0;
    // Both the byte size and the logical sector size are required, and the errno of the first
    // failing call is returned.
    if (::ioctl(fd, BLKGETSIZE64, &bytes) != 0 || ::ioctl(fd, BLKSSZGET, &sectorSize) != 0)
        return errno;
    g.partitionLength = bytes;
    g.bytesPerSector = std::uint32_t(sectorSize);
    hd_geometry geo {};
    // The CHS values are optional: a failing call or zero sectors or heads keeps the defaults.
    if (::ioctl(fd, HDIO_GETGEO, &geo) == 0 && geo.sectors != 0 && geo.heads != 0) {
        g.sectorsPerTrack = geo.sectors;
        g.heads = geo.heads;
    }
    // sysfs gives the partition start in 512-byte units.
    const QString start = ReadText(QStringLiteral("%1/dev/block/%2:%3/start").arg(view.sysfsRoot).arg(major(st.st_rdev)).arg(minor(st.st_rdev)));
    // E.g. a partition starting at 2048 on a disk with 4096-byte sectors gives 2048 * 512 / 4096 =
    // 256 hidden sectors. A whole disk has no start file and reads as 0.
    g.hiddenSectors = std::uint32_t(start.toULongLong() * 512 / g.bytesPerSector);
    Q_UNUSED(path);
    *geometry = g;
    return 0;
}

std::int64_t Fat32Device::VolumeSize(const QString& path)
{
    // Opened read-only and closed before returning; the result comes from QueryGeometry with the
    // default system view.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    Fat32Geometry g;
    const int rc = QueryGeometry(fd, path, &g);
    ::close(fd);
    return rc == 0 ? std::int64_t(g.partitionLength) : -1;
}

int Fat32Device::SetMbrPartitionType(int diskFd, std::uint32_t sectorSize, std::uint64_t startSector, std::uint8_t type)
{
    // At least 512 bytes are read: the signature sits at bytes 510-511 and the four 16-byte
    // entries at 446-509.
    QByteArray mbr(qsizetype(std::max<std::uint32_t>(sectorSize, 512)), '\0');
    if (::pread(diskFd, mbr.data(), size_t(mbr.size()), 0) != mbr.size())
        return errno ? errno : EIO;
    if (uchar(mbr[510]) != 0x55 || uchar(mbr[511]) != 0xAA)
        return EINVAL;
    for (int i = 0; i < 4; ++i) {
        const int entry = 446 + 16 * i;
        const uchar* e = reinterpret_cast<const uchar*>(mbr.constData()) + entry;
        // Bytes 8-11 of an entry hold the start sector, little-endian; byte 4 holds the type,
        // where 0 marks an unused entry and 0xEE a GPT protective one, and both are skipped.
        const std::uint32_t lba = std::uint32_t(e[8]) | (std::uint32_t(e[9]) << 8) | (std::uint32_t(e[10]) << 16) | (std::uint32_t(e[11]) << 24);
        if (e[4] == 0 || e[4] == 0xEE || lba != startSector)
            continue;
        const char t = char(type);
        // Only the single type byte of the first matching entry is rewritten, and fsync pushes it
        // to the disk before success is returned.
        if (::pwrite(diskFd, &t, 1, entry + 4) != 1)
            return errno ? errno : EIO;
        return ::fsync(diskFd) == 0 ? 0 : errno;
    }
    return ENOENT;
}

int Fat32Device::MarkPartitionFat32(Fat32DeviceNumber partition, std::uint32_t sectorSize, std::uint64_t startSector,
    const Fat32SystemView& view)
{
    // The disk node comes from the sysfs disk folder's name, so a folder ending in /sdb opens
    // devRoot + "/sdb".
    const QString disk = SysfsDisk(SysfsDevice(partition, view));
    const QString diskNode = view.devRoot + QLatin1Char('/') + QFileInfo(disk).fileName();
    const int diskFd = ::open(QFile::encodeName(diskNode).constData(), O_RDWR | O_CLOEXEC);
    if (diskFd < 0)
        return errno;
    // 0x0C is the MBR type for FAT32 with LBA addressing.
    const int rc = SetMbrPartitionType(diskFd, sectorSize, startSector, 0x0C);
    ::close(diskFd);
    // A GPT card, a logical partition or a disk without an MBR has no entry of ours to mark:
    // the volume is formatted as on an unpartitioned card.
    return rc == ENOENT || rc == EINVAL ? 0 : rc;
}

int Fat32Device::FormatFat32Device(const QString& path, int allocationUnit, const QByteArray& volumeLabel,
    std::uint32_t volumeId, const Fat32Output& output, const Fat32SystemView& view)
{
    std::fprintf(output.out, "Warning ALL data on drive '%s' will be lost irretrievably, are you sure\n(y/n) :", QFile::encodeName(path).constData());
    Fat32DeviceNumber number;
    // The refusal and mount checks apply only to block devices; an image file goes straight to
    // open.
    const bool block = IsBlockDevice(path, &number);
    if (block) {
        const QString reason = RefusalReason(number, view);
        if (!reason.isEmpty())
            return Fat32Formatter::ReportFormatError(reason, EPERM, output);
        const QString mountPoint = MountPoint(number, view);
        if (!mountPoint.isEmpty())
            return Fat32Formatter::ReportFormatError(QStringLiteral("The device is mounted at %1").arg(mountPoint), EBUSY, output);
    }

    // O_EXCL on a block device: the kernel refuses it while the device is mounted or in use.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | (block ? O_EXCL : 0));
    // The open error text is reported together with the errno that open set.
    if (fd < 0)
        return Fat32Formatter::ReportFormatError(QStringLiteral("Failed to open device - close any files before formatting and make sure you have Admin rights when using diskprep\n Are you SURE you're formatting the RIGHT DRIVE!!!"), errno, output);

    Fat32Geometry geometry;
    int rc = QueryGeometry(fd, path, &geometry, view);
    if (rc != 0) {
        ::close(fd);
        return Fat32Formatter::ReportFormatError(QStringLiteral("Failed to get device geometry"), rc, output);
    }
    // E.g. a 32768-byte allocation unit on 512-byte sectors gives 64 sectors per cluster; integer
    // division drops any remainder.
    const int sectorsPerCluster = allocationUnit / int(geometry.bytesPerSector);
    rc = Fat32Formatter::FormatFat32Volume(fd, geometry, sectorsPerCluster, volumeLabel, volumeId, output);
    // Runs only after a successful format of a block device with a partition start; a whole card
    // or an image file leaves every partition table alone.
    if (rc == 0 && block && geometry.hiddenSectors != 0) {
        const int typeRc = MarkPartitionFat32(number, geometry.bytesPerSector, geometry.hiddenSectors, view);
        if (typeRc != 0)
            rc = Fat32Formatter::ReportFormatError(QStringLiteral("Failed to set parition info"), typeRc, output);
    }
    // close is checked because a deferred write error can surface there; it is reported only when
    // nothing failed before, so the first errno is the one returned.
    if (::close(fd) != 0 && rc == 0)
        rc = Fat32Formatter::ReportFormatError(QStringLiteral("Failed to write"), errno, output);
    return rc;
}
