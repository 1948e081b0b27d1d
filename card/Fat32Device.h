#pragma once
// The card's block device for the FAT32 formatter: which device holds a path on the card,
// whether it may be formatted at all (removable, not mounted, no system file system on its
// disk), its geometry, and the whole format run on a device or an image file.
//
// Everything it reads of the system (sysfs, the mount table, the swap list) comes through a
// Fat32SystemView, so tests run it on canned trees.

#include "card/Fat32Formatter.h"

#include <QString>

#include <cstdint>

struct Fat32SystemView {
    QString sysfsRoot = QStringLiteral("/sys");
    QString mountInfoPath = QStringLiteral("/proc/self/mountinfo");
    QString swapsPath = QStringLiteral("/proc/swaps");
    QString devRoot = QStringLiteral("/dev");
};

struct Fat32DeviceNumber {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    bool operator==(const Fat32DeviceNumber&) const = default;
};

class Fat32Device {
public:
    // The device node ("/dev/sdb1") of the file system that holds path: path itself when it
    // is a block device node, else the device the path's file system is mounted from. Empty
    // when that is no block device.
    static QString DeviceForPath(const QString& path, const Fat32SystemView& view = {});
    // The device node of a device number, from sysfs; empty when sysfs does not know it.
    static QString DeviceNode(Fat32DeviceNumber number, const Fat32SystemView& view = {});

    // Why the device must not be formatted: it sits on a disk that is neither removable nor
    // on the MMC/SD bus (a USB hard disk or SSD), or that disk holds a system file system or
    // swap. Empty when it may be formatted.
    static QString RefusalReason(Fat32DeviceNumber number, const Fat32SystemView& view = {});
    // Where the device (or, for a whole disk, one of its partitions) is mounted; empty when
    // it is not mounted.
    static QString MountPoint(Fat32DeviceNumber number, const Fat32SystemView& view = {});

    // Whether path is a block device node, and its number.
    static bool IsBlockDevice(const QString& path, Fat32DeviceNumber* number = nullptr);

    // Geometry of an open device (BLKGETSIZE64, BLKSSZGET, HDIO_GETGEO, partition start from
    // sysfs) or image file (its size, 512-byte sectors, no hidden sectors). 0 or errno.
    static int QueryGeometry(int fd, const QString& path, Fat32Geometry* geometry, const Fat32SystemView& view = {});
    // Size in bytes of a device or image file, or -1 when it cannot be opened.
    static std::int64_t VolumeSize(const QString& path);

    // Formats the device or image file at path as FAT32: refuses a device that is mounted,
    // not removable or a system device (EBUSY, EPERM), opens it exclusively, lays out the
    // file system with allocationUnit-byte clusters, and on a partitioned card marks the
    // partition as FAT32 (type 0x0C). Returns 0 or the errno of the failure; every failure is
    // reported on the error stream.
    static int FormatFat32Device(const QString& path, int allocationUnit, const QByteArray& volumeLabel,
        std::uint32_t volumeId, const Fat32Output& output = {}, const Fat32SystemView& view = {});

    // Marks the partition that starts at startSector as FAT32 (LBA, type 0x0C) in its disk's
    // MBR. 0 or errno; 0 also when the MBR has no entry for it (GPT, logical partition, no
    // MBR): there is no partition type to update.
    static int MarkPartitionFat32(Fat32DeviceNumber partition, std::uint32_t sectorSize, std::uint64_t startSector,
        const Fat32SystemView& view = {});

    // Sets the type byte of the MBR entry that starts at startSector (in the disk's logical
    // sectors) to `type`. 0 or errno (ENOENT: no such primary entry; EINVAL: no MBR).
    static int SetMbrPartitionType(int diskFd, std::uint32_t sectorSize, std::uint64_t startSector, std::uint8_t type);
};
