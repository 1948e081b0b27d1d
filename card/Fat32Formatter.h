#pragma once
// Lays a FAT32 file system onto a volume with the fixed layout the recorder expects: 32
// reserved sectors (boot sector and FSInfo at 0/1, their backups at 6/7), two FATs, the root
// directory in cluster 2. Only the reserved area, both FATs and the root cluster are written;
// the data area is left as it is, so formatting a sparse image file stays sparse.
//
// The formatter works on an open file descriptor, so the same code formats a card's block
// device and an image file; Fat32Device finds the geometry and guards the device.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <optional>

struct Fat32Geometry {
    std::uint32_t bytesPerSector = 512;
    std::uint32_t sectorsPerTrack = 63;
    std::uint32_t heads = 255;
    std::uint32_t hiddenSectors = 0;   // sectors in front of the partition on its disk
    std::uint64_t partitionLength = 0; // bytes
};

struct Fat32Layout {
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t totalSectors = 0;
    std::uint32_t fatSize = 0;  // sectors per FAT
    std::uint32_t clusters = 0; // data clusters
    std::uint32_t freeClusters = 0;
    std::uint32_t nextFreeCluster = 3;

    static constexpr std::uint32_t ReservedSectors = 32;
    static constexpr std::uint32_t FatCount = 2;
    // Reserved area, both FATs and the root cluster: what the format writes.
    std::uint32_t SystemAreaSectors() const { return ReservedSectors + FatCount * fatSize + sectorsPerCluster; }
};

// Where the format's report lines go; the standard streams unless a caller gives others.
struct Fat32Output {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

class Fat32Formatter {
public:
    // Allocation unit for a volume: 65536 bytes when it holds more than 6 whole GiB, else 16384.
    static int AllocationUnitFor(std::uint64_t totalBytes);
    // "64K" or "16K".
    static QString AllocationUnitText(int allocationUnit);

    // Volume serial number made from the local time.
    static std::uint32_t VolumeIdFromTime(const QDateTime& localTime);
    // 4 × (total - 32) / (SPC × BPS + 8) + 1, in 64-bit arithmetic.
    static std::uint32_t FatSizeSectors(std::uint64_t totalSectors, std::uint32_t sectorsPerCluster, std::uint32_t bytesPerSector);

    // The layout for the geometry, or the reason FAT32 cannot be laid out on it.
    static std::optional<Fat32Layout> ComputeLayout(const Fat32Geometry& geometry, std::uint32_t sectorsPerCluster, QString* error);

    // The three sectors the format writes (each bytesPerSector long). label11 is the
    // 11-byte space-padded label ("NO NAME    " when the volume has none).
    static QByteArray BootSector(const Fat32Geometry& geometry, const Fat32Layout& layout, std::uint32_t volumeId, const QByteArray& label11);
    static QByteArray FsInfoSector(const Fat32Layout& layout);
    static QByteArray FirstFatSector(const Fat32Layout& layout);
    // The 11-byte form of a label: upper case, space padded; "NO NAME    " for an empty one.
    static QByteArray PaddedLabel(const QByteArray& label);

    // Formats the volume open on fd. volumeLabel goes into the boot sector ("NO NAME    " when
    // empty); FatVolumeLabel writes the full label afterwards. Returns 0 on success, else an errno value: that of the failed system call, or
    // EINVAL when the volume is too small or too large for FAT32. Any failed write ends the
    // format with its error; the data written is flushed to the device before success.
    static int FormatFat32Volume(int fd, const Fat32Geometry& geometry, int sectorsPerCluster,
        const QByteArray& volumeLabel, std::uint32_t volumeId, const Fat32Output& output = {});

    // Writes "<message>\nGetLastError()=<code>: <text>\n" (or "<message>\n" for code 0) to
    // the error stream and returns code.
    static int ReportFormatError(const QString& message, int code, const Fat32Output& output = {});

    // Writes one file into the root directory of a volume this formatter has just formatted
    // (an empty FAT, root directory in cluster 2): `shortName` is an 8.3 name such as
    // "config.bin". Used to put the card's settings back after a format. Returns 0 or errno.
    static int WriteFileIntoFreshRoot(int fd, const Fat32Geometry& geometry, const QByteArray& shortName, const QByteArray& data, const QDateTime& localTime);
};
