/*
 * Reads and writes the volume label of a FAT12, FAT16 or FAT32 file system that starts at a byte
 * offset of a descriptor, or on a device path. ParseBootSector turns the first 512 bytes into a
 * FatLayout, RootDirRegions lists the byte ranges of the root directory from it, and ScanRoot
 * walks them for the label entry or the first free entry. Write checks the name and scans the
 * whole root before writing anything; it then writes the directory entry, the boot sector label
 * and, on FAT32, the backup boot sector, and syncs. Read prefers the directory entry over the boot
 * sector's copy.
 */
#include "card/FatVolumeLabel.h"

#include "card/FileDescriptorIo.h"

#include <QDateTime>
#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Directory entry attribute bits; long-name entries set all four low bits (0x0F), the volume-ID
// bit among them, so IsLabelEntry must exclude them.
constexpr std::uint8_t kAttrVolumeId = 0x08;
constexpr std::uint8_t kAttrDirectory = 0x10;
constexpr std::uint8_t kAttrLongName = 0x0F;
constexpr int kDirEntrySize = 32;
// A read that meets the end of the volume: no FAT volume when it is the boot sector, damage
// (EIO) anywhere after it.
constexpr int kEndOfVolume = ENODATA;

// Little-endian reads from raw bytes; callers keep p within their buffer.
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// pos already includes the volume's start; a read that meets the end of the volume returns
// kEndOfVolume.
int ReadAt(int fd, std::int64_t pos, void* buffer, std::size_t size)
{
    return ReadFullyAt(fd, pos, buffer, size, kEndOfVolume);
}

// What the boot sector says about where things are.
struct FatLayout {
    // 12, 16 or 32 once parsed; it decides whether the root is a fixed region or a cluster chain,
    // and where the boot sector keeps the label.
    int fatBits = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t reservedSectors = 0;
    std::uint32_t fatCount = 0;
    std::uint32_t fatSectors = 0;
    std::uint32_t rootEntryCount = 0;
    std::uint32_t rootCluster = 0;
    std::uint32_t clusterCount = 0;
    // As stored at offset 50 of a FAT32 boot sector; Write only uses it when it is above 0 and
    // inside the reserved area.
    std::uint32_t backupBootSector = 0;
    int labelOffset = -1; // in the boot sector; -1 when there is no extended boot record

    std::int64_t FatStart() const { return std::int64_t(reservedSectors) * bytesPerSector; }
    // The FAT12/16 root region follows the reserved sectors and all FATs; on FAT32 rootEntryCount
    // is 0, so this is also where the data area starts.
    std::int64_t RootDirStart() const
    {
        return (std::int64_t(reservedSectors) + std::int64_t(fatCount) * fatSectors) * bytesPerSector;
    }
    std::int64_t DataStart() const
    {
        const std::int64_t rootBytes = std::int64_t(rootEntryCount) * kDirEntrySize;
        // Root bytes are rounded up to whole sectors: 512 entries × 32 = 16384 bytes, 32 sectors
        // of 512.
        const std::int64_t rootSectors = (rootBytes + bytesPerSector - 1) / bytesPerSector;
        return RootDirStart() + rootSectors * bytesPerSector;
    }
    std::int64_t ClusterBytes() const { return std::int64_t(sectorsPerCluster) * bytesPerSector; }
    std::int64_t ClusterStart(std::uint32_t cluster) const
    {
        // Clusters are numbered from 2; callers keep cluster at 2 or more.
        return DataStart() + std::int64_t(cluster - 2) * ClusterBytes();
    }
};

bool IsPowerOfTwo(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

std::optional<FatLayout> ParseBootSector(const std::array<std::uint8_t, 512>& s)
{
    // A boot sector must start with a jump opcode (0xEB or 0xE9) and carry 0x55 0xAA at 510, else
    // it is not FAT.
    if ((s[0] != 0xEB && s[0] != 0xE9) || s[510] != 0x55 || s[511] != 0xAA)
        return std::nullopt;
    FatLayout f;
    f.bytesPerSector = Le16(&s[11]);
    f.sectorsPerCluster = s[13];
    f.reservedSectors = Le16(&s[14]);
    f.fatCount = s[16];
    f.rootEntryCount = Le16(&s[17]);
    const std::uint32_t totalSectors16 = Le16(&s[19]);
    const std::uint32_t fatSectors16 = Le16(&s[22]);
    // A nonzero 16-bit total or FAT size wins; zero means the 32-bit field at 32 or 36 holds it.
    const std::uint32_t totalSectors = totalSectors16 ? totalSectors16 : Le32(&s[32]);
    f.fatSectors = fatSectors16 ? fatSectors16 : Le32(&s[36]);
    // The sector size must be a power of two from 512 to 4096 and the cluster size a power of two,
    // which also refuses 0 before it is used as a divisor.
    if (f.bytesPerSector < 512 || f.bytesPerSector > 4096 || !IsPowerOfTwo(f.bytesPerSector)
        || !IsPowerOfTwo(f.sectorsPerCluster) || f.reservedSectors == 0 || f.fatCount == 0
        || f.fatSectors == 0 || totalSectors == 0)
        return std::nullopt;
    const std::uint64_t rootSectors
        = (std::uint64_t(f.rootEntryCount) * kDirEntrySize + f.bytesPerSector - 1) / f.bytesPerSector;
    const std::uint64_t metaSectors = std::uint64_t(f.reservedSectors) + std::uint64_t(f.fatCount) * f.fatSectors + rootSectors;
    // Metadata that fills the whole volume leaves no data area and is refused, which also keeps
    // the subtraction below from wrapping.
    if (metaSectors >= totalSectors)
        return std::nullopt;
    f.clusterCount = static_cast<std::uint32_t>((totalSectors - metaSectors) / f.sectorsPerCluster);
    // As the kernel does: a FAT32 parameter block has no fixed root directory and no 16-bit
    // FAT size; the others are FAT12 or FAT16 by their cluster count.
    if (f.rootEntryCount == 0 && fatSectors16 == 0)
        f.fatBits = 32;
    else
        f.fatBits = f.clusterCount < 4085 ? 12 : 16;
    if (f.fatBits == 32) {
        f.rootCluster = Le32(&s[44]);
        // The root cluster must be a data cluster number, 2 to clusterCount + 1.
        if (f.rootCluster < 2 || f.rootCluster > f.clusterCount + 1)
            return std::nullopt;
        f.backupBootSector = Le16(&s[50]);
        // The extended boot signature 0x29, at 66 on FAT32 or 38 on FAT12/16, places the label at
        // 71 or 43; without it labelOffset stays -1.
        if (s[66] == 0x29)
            f.labelOffset = 71;
    } else {
        // A FAT12/16 volume with no fixed root entries has nowhere to keep the label entry.
        if (f.rootEntryCount == 0)
            return std::nullopt;
        if (s[38] == 0x29)
            f.labelOffset = 43;
    }
    return f;
}

// A byte range of the root directory: the fixed region of FAT12/16, or one cluster of FAT32.
struct Region {
    std::int64_t start;
    std::int64_t size;
};

// FAT12/16 gives one region; FAT32 follows the chain from rootCluster through the first FAT only,
// one region per cluster, appended to regions.
int RootDirRegions(int fd, std::int64_t base, const FatLayout& f, std::vector<Region>& regions)
{
    if (f.fatBits != 32) {
        regions.push_back({ base + f.RootDirStart(), std::int64_t(f.rootEntryCount) * kDirEntrySize });
        return 0;
    }
    std::uint32_t cluster = f.rootCluster;
    // A directory holds at most 65536 entries; a longer chain (or a loop) is damage.
    constexpr std::int64_t kMaxDirectoryBytes = 65536 * kDirEntrySize;
    // Allows one cluster beyond 2 MiB: with 64 KiB clusters, 33 clusters pass and a 34th gives
    // EIO.
    std::int64_t total = 0;
    for (std::uint32_t steps = 0; steps <= f.clusterCount; ++steps) {
        // Each link must name a data cluster; 0, 1 or a number past the last cluster is damage.
        if (cluster < 2 || cluster > f.clusterCount + 1)
            return EIO;
        total += f.ClusterBytes();
        if (total > kMaxDirectoryBytes + f.ClusterBytes())
            return EIO;
        // The region is recorded before its FAT entry is read, so the last cluster of the chain is
        // included.
        regions.push_back({ base + f.ClusterStart(cluster), f.ClusterBytes() });
        std::uint8_t entry[4];
        if (const int err = ReadAt(fd, base + f.FatStart() + std::int64_t(cluster) * 4, entry, 4))
            return err;
        // Only the low 28 bits of a FAT32 entry form the link; 0x0FFFFFF8 and above end the chain.
        cluster = Le32(entry) & 0x0FFFFFFF;
        if (cluster >= 0x0FFFFFF8)
            return 0;
    }
    // Reached only after clusterCount + 1 links without an end mark.
    return EIO;
}

bool IsLabelEntry(const std::uint8_t* e)
{
    const std::uint8_t attr = e[11];
    // Volume-ID bit set, directory bit clear, and not the long-name pattern in the low six bits:
    // 0x08 and 0x28 qualify, 0x0F and 0x18 do not.
    return (attr & 0x3F) != kAttrLongName && (attr & kAttrVolumeId) && !(attr & kAttrDirectory);
}

// Where the label entry is, or else the first free entry; -1 for neither.
struct RootScan {
    std::int64_t labelEntry = -1;
    std::int64_t freeEntry = -1;
    std::array<std::uint8_t, kDirEntrySize> label {};
};

// Stops at the first end marker (0x00), after which no entry is in use, or at the first label
// entry; freeEntry keeps the earliest deleted or end-marker slot, so a label after a deleted slot
// is still found. Positions are absolute byte offsets on the descriptor.
int ScanRoot(int fd, const std::vector<Region>& regions, RootScan& scan)
{
    std::vector<std::uint8_t> buffer;
    for (const Region& r : regions) {
        // Each region is read whole, one cluster at a time on FAT32.
        buffer.resize(static_cast<std::size_t>(r.size));
        if (const int err = ReadAt(fd, r.start, buffer.data(), buffer.size()))
            return err;
        for (std::size_t i = 0; i + kDirEntrySize <= buffer.size(); i += kDirEntrySize) {
            const std::uint8_t* e = &buffer[i];
            if (e[0] == 0x00) { // nothing is in use after the end marker
                if (scan.freeEntry < 0)
                    scan.freeEntry = r.start + std::int64_t(i);
                return 0;
            }
            if (e[0] == 0xE5) {
                if (scan.freeEntry < 0)
                    scan.freeEntry = r.start + std::int64_t(i);
                continue;
            }
            if (IsLabelEntry(e)) {
                scan.labelEntry = r.start + std::int64_t(i);
                std::memcpy(scan.label.data(), e, kDirEntrySize);
                return 0;
            }
        }
    }
    return 0;
}

// A boot sector cut short by the end of the volume counts as no FAT volume (EINVAL), as does one
// that ParseBootSector refuses; other read errors pass through.
int ReadLayout(int fd, std::int64_t offset, FatLayout& layout, std::array<std::uint8_t, 512>& boot)
{
    if (const int err = ReadAt(fd, offset, boot.data(), boot.size()))
        return err == kEndOfVolume ? EINVAL : err;
    const auto parsed = ParseBootSector(boot);
    if (!parsed)
        return EINVAL;
    layout = *parsed;
    return 0;
}

// Sets errorText when one is given and returns code, so callers can write return Fail(...).
int Fail(int code, QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return code;
}

QString SystemText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

void DosTimestamp(std::uint8_t* entry)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // The year field holds 7 bits counted from 1980, so the year is clamped to 1980 to 2107 before
    // packing; only the write time and date at bytes 22 to 25 change.
    const int year = qBound(1980, d.year(), 2107);
    const std::uint16_t time = static_cast<std::uint16_t>((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    const std::uint16_t date = static_cast<std::uint16_t>(((year - 1980) << 9) | (d.month() << 5) | d.day());
    entry[22] = time & 0xFF;
    entry[23] = time >> 8;
    entry[24] = date & 0xFF;
    entry[25] = date >> 8;
}

} // namespace

QByteArray FatVolumeLabel::Normalize(const QByteArray& label)
{
    // An empty label, one longer than 11 bytes or one starting with a space is refused; Write
    // reports that as EINVAL.
    if (label.isEmpty() || label.size() > 11 || label.at(0) == ' ')
        return {};
    static const char kForbidden[] = "\"*+,./:;<=>?[\\]|";
    QByteArray out;
    for (char c : label) {
        const auto u = static_cast<unsigned char>(c);
        // Control bytes, DEL and the listed punctuation are refused; bytes from 0x80 up pass
        // unchanged.
        if (u < 0x20 || u == 0x7F || std::strchr(kForbidden, c))
            return {};
        // Only ASCII a to z are raised, so "my card" becomes "MY CARD    ".
        out.append((u >= 'a' && u <= 'z') ? char(u - 'a' + 'A') : c);
    }
    return out.leftJustified(11, ' ');
}

int FatVolumeLabel::Write(int fd, const QByteArray& label, QString* errorText, std::int64_t offset)
{
    const QByteArray name = Normalize(label);
    if (name.isEmpty())
        return Fail(EINVAL, errorText, QStringLiteral("\"%1\" cannot be a FAT volume label").arg(QString::fromLatin1(label)));
    FatLayout f;
    std::array<std::uint8_t, 512> boot {};
    if (const int err = ReadLayout(fd, offset, f, boot))
        return Fail(err, errorText, err == EINVAL ? QStringLiteral("not a FAT file system") : SystemText(err));

    // Find the root entry first, so that a damaged directory leaves the boot sector alone too.
    std::vector<Region> regions;
    RootScan scan;
    int err = RootDirRegions(fd, offset, f, regions);
    if (!err)
        err = ScanRoot(fd, regions, scan);
    // The boot sector has been read already, so meeting the end of the volume here is damage and
    // is reported as EIO.
    if (err == kEndOfVolume)
        err = EIO;
    if (err)
        return Fail(err, errorText, QStringLiteral("cannot read the root directory: %1").arg(SystemText(err)));
    // Neither a label entry nor a free slot: ENOSPC, before any write.
    if (scan.labelEntry < 0 && scan.freeEntry < 0)
        return Fail(ENOSPC, errorText, QStringLiteral("the root directory has no free entry for the label"));

    std::array<std::uint8_t, kDirEntrySize> entry {};
    std::int64_t entryPos = scan.labelEntry;
    if (entryPos >= 0) {
        // A label entry that exists keeps its attribute and other fields, and only its name and
        // write stamp change; a new entry starts zeroed with the volume-ID attribute alone.
        entry = scan.label;
    } else {
        entryPos = scan.freeEntry;
        entry[11] = kAttrVolumeId;
    }
    std::memcpy(entry.data(), name.constData(), 11);
    DosTimestamp(entry.data());
    // The directory entry goes out before the boot sector label, so a failure leaves the boot
    // sector as it was.
    err = WriteFullyAt(fd, entryPos, entry.data(), entry.size());

    // The boot sector copy of the label is written only when the extended boot record is present.
    if (!err && f.labelOffset >= 0) {
        err = WriteFullyAt(fd, offset + f.labelOffset, name.constData(), 11);
        // fsck compares the FAT32 backup boot sector with the primary one; keep them alike.
        if (!err && f.fatBits == 32 && f.backupBootSector > 0 && f.backupBootSector < f.reservedSectors) {
            const std::int64_t backup = offset + std::int64_t(f.backupBootSector) * f.bytesPerSector;
            std::array<std::uint8_t, 512> copy {};
            // A backup that cannot be read, lacks the 0x55 0xAA signature or lacks 0x29 is left
            // alone without failing the call.
            if (ReadAt(fd, backup, copy.data(), copy.size()) == 0 && copy[510] == 0x55 && copy[511] == 0xAA
                && copy[66] == 0x29)
                err = WriteFullyAt(fd, backup + f.labelOffset, name.constData(), 11);
        }
    }
    // An fsync that fails with EINVAL, as on descriptors that cannot be synced, still counts as
    // success.
    if (!err && ::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    if (err)
        return Fail(err, errorText, SystemText(err));
    return 0;
}

int FatVolumeLabel::Write(const QString& devicePath, const QByteArray& label, QString* errorText)
{
    const int fd = ::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return Fail(err, errorText, SystemText(err));
    }
    const int result = Write(fd, label, errorText);
    // A close error is reported only when Write succeeded, so the first error is the one returned.
    if (::close(fd) != 0 && result == 0) {
        const int err = errno;
        return Fail(err, errorText, SystemText(err));
    }
    return result;
}

std::optional<QByteArray> FatVolumeLabel::Read(int fd, std::int64_t offset)
{
    FatLayout f;
    std::array<std::uint8_t, 512> boot {};
    // Only a missing or unparseable boot sector gives nullopt; a root directory that cannot be
    // read falls back to the boot sector label, and with neither the label is empty.
    if (ReadLayout(fd, offset, f, boot) != 0)
        return std::nullopt;
    std::vector<Region> regions;
    RootScan scan;
    QByteArray label;
    if (RootDirRegions(fd, offset, f, regions) == 0 && ScanRoot(fd, regions, scan) == 0 && scan.labelEntry >= 0)
        label = QByteArray(reinterpret_cast<const char*>(scan.label.data()), 11);
    else if (f.labelOffset >= 0)
        label = QByteArray(reinterpret_cast<const char*>(&boot[f.labelOffset]), 11);
    // The placeholder reads as no label, and trailing spaces are trimmed: "MY CARD    " becomes
    // "MY CARD".
    if (label == "NO NAME    ")
        label.clear();
    while (label.endsWith(' '))
        label.chop(1);
    return label;
}

std::optional<QByteArray> FatVolumeLabel::Read(const QString& devicePath)
{
    // Opened read-only, and the result of close is not checked.
    const int fd = ::open(QFile::encodeName(devicePath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    auto label = Read(fd);
    ::close(fd);
    return label;
}
