/*
 * Computes a FAT32 layout for a volume and writes it through a file descriptor, and can then put
 * one file into the new root directory. ComputeLayout turns the geometry and cluster size into a
 * Fat32Layout. BootSector, FsInfoSector and FirstFatSector build their sectors from that layout.
 * FormatFat32Volume zeroes the reserved area, both FATs and the root cluster, then writes those
 * sectors and their copies on top, so the zeroing must come first. WriteFileIntoFreshRoot reads
 * the layout back from the boot sector on disk; it relies on the root sitting in cluster 2 and
 * places the file from cluster 3 on. Every multi-byte field is little-endian, written and read
 * through the helpers below.
 */
#include "card/Fat32Formatter.h"

#include "card/FileDescriptorIo.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Writes a 16-bit little-endian value at a byte offset of s; the caller keeps offset + 2 within
// the array, as with the 32-bit and read variants below.
void PutU16(QByteArray& s, int offset, std::uint16_t v) { qToLittleEndian<quint16>(v, reinterpret_cast<uchar*>(s.data()) + offset); }
void PutU32(QByteArray& s, int offset, std::uint32_t v) { qToLittleEndian<quint32>(v, reinterpret_cast<uchar*>(s.data()) + offset); }
std::uint16_t GetU16(const QByteArray& s, int offset) { return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(s.constData()) + offset); }
std::uint32_t GetU32(const QByteArray& s, int offset) { return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(s.constData()) + offset); }

// Offsets are absolute byte positions on the descriptor; the result is 0 or an errno value, passed
// on unchanged from WriteFullyAt.
int WriteAt(int fd, std::uint64_t offset, const char* data, std::size_t size)
{
    return WriteFullyAt(fd, static_cast<std::int64_t>(offset), data, size);
}

int ReadAt(int fd, std::uint64_t offset, QByteArray& out, std::size_t size)
{
    // Sizes out to exactly size bytes before the read, so callers can index it at fixed offsets
    // afterwards.
    out = QByteArray(qsizetype(size), '\0');
    // EIO is given as the code for a read that meets the end of the volume, so a volume shorter
    // than its boot sector claims reads as damage.
    return ReadFullyAt(fd, static_cast<std::int64_t>(offset), out.data(), size, EIO);
}

// DOS date and time of a directory entry.
std::uint16_t DosTime(const QTime& t) { return std::uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2)); }
// Packs years since 1980 into bits 9 to 15, the month into bits 5 to 8 and the day into bits 0 to
// 4; DosTime above halves the seconds because that field counts in two-second steps.
std::uint16_t DosDate(const QDate& d) { return std::uint16_t(((d.year() - 1980) << 9) | (d.month() << 5) | d.day()); }

// Builds a 32-byte directory entry whose creation, last-access and write stamps all come from
// when; the first cluster is split into its high word at 20 and its low word at 26.
QByteArray DirectoryEntry(const QByteArray& name11, std::uint8_t attributes, std::uint32_t firstCluster, std::uint32_t size, const QDateTime& when)
{
    QByteArray e(32, '\0');
    // name11 must hold at least 11 bytes; ShortName11 always gives exactly 11 or none.
    std::memcpy(e.data(), name11.constData(), 11);
    e[11] = char(attributes);
    PutU16(e, 14, DosTime(when.time()));
    PutU16(e, 16, DosDate(when.date()));
    PutU16(e, 18, DosDate(when.date()));
    PutU16(e, 20, std::uint16_t(firstCluster >> 16));
    PutU16(e, 22, DosTime(when.time()));
    PutU16(e, 24, DosDate(when.date()));
    PutU16(e, 26, std::uint16_t(firstCluster & 0xFFFF));
    PutU32(e, 28, size);
    return e;
}

// "config.bin" -> "CONFIG  BIN"; empty when the name is no plain 8.3 name.
QByteArray ShortName11(const QByteArray& name)
{
    // lastIndexOf splits at the final dot, so "a.b.c" gives the base "A.B", which the character
    // check then refuses; a name without a dot, such as "readme", becomes "README     " with an
    // empty extension.
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray base = (dot < 0 ? name : name.left(dot)).toUpper();
    const QByteArray ext = (dot < 0 ? QByteArray() : name.mid(dot + 1)).toUpper();
    if (base.isEmpty() || base.size() > 8 || ext.size() > 3)
        return {};
    for (char c : base + ext) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '~'))
            return {};
    }
    return base.leftJustified(8, ' ') + ext.leftJustified(3, ' ');
}

} // namespace

int Fat32Formatter::AllocationUnitFor(std::uint64_t totalBytes)
{
    // Counts whole GiB, rounded down: a 7.5 GiB volume gives 7 and gets 65536, while a 6.9 GiB one
    // gives 6 and gets 16384.
    const std::uint64_t wholeGiB = totalBytes >> 30;
    return wholeGiB > 6 ? 65536 : 16384;
}

QString Fat32Formatter::AllocationUnitText(int allocationUnit)
{
    // Any value other than 65536 is shown as "16K".
    return allocationUnit == 65536 ? QStringLiteral("64K") : QStringLiteral("16K");
}

std::uint32_t Fat32Formatter::VolumeIdFromTime(const QDateTime& localTime)
{
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    // The low word is day + 256 × month plus hundredths + 256 × seconds, the high word is minute +
    // 256 × hour plus the year, each cut to 16 bits, so the ID changes every hundredth of a
    // second.
    const std::uint32_t low = std::uint32_t((d.day() + d.month() * 256) + (t.msec() / 10 + t.second() * 256)) & 0xFFFF;
    const std::uint32_t high = std::uint32_t((t.minute() + t.hour() * 256) + d.year()) & 0xFFFF;
    return (high << 16) | low;
}

std::uint32_t Fat32Formatter::FatSizeSectors(std::uint64_t totalSectors, std::uint32_t sectorsPerCluster, std::uint32_t bytesPerSector)
{
    // Example: 67,108,864 sectors of 512 bytes with 128 sectors per cluster give 4 × 67,108,832 =
    // 268,435,328 over 128 × 512 + 8 = 65,544, which is 4095, plus one makes 4096 sectors per FAT.
    // ComputeLayout ensures totalSectors exceeds ReservedSectors before calling.
    const std::uint64_t numerator = 4 * (totalSectors - Fat32Layout::ReservedSectors);
    const std::uint64_t denominator = std::uint64_t(sectorsPerCluster) * bytesPerSector + 4 * Fat32Layout::FatCount;
    return static_cast<std::uint32_t>(numerator / denominator + 1);
}

std::optional<Fat32Layout> Fat32Formatter::ComputeLayout(const Fat32Geometry& g, std::uint32_t spc, QString* error)
{
    auto fail = [&](const char* message) -> std::optional<Fat32Layout> {
        if (error)
            *error = QString::fromLatin1(message);
        return std::nullopt;
    };
    // The sector size must be a power of two of at least 512, and a cluster 1 to 128 sectors.
    if (g.bytesPerSector < 512 || (g.bytesPerSector & (g.bytesPerSector - 1)) != 0 || spc == 0 || spc > 128)
        return fail("Failed to get device geometry");
    const std::uint64_t totalSectors = g.partitionLength / g.bytesPerSector;
    // With 65535 sectors or fewer there is no room for 65536 clusters even at one sector per
    // cluster.
    if (totalSectors <= 65535)
        return fail("This drive is too small for FAT32 - there must be at least 64K clusters\n");
    // The total has to fit the 32-bit total-sectors field of the boot sector.
    if (totalSectors >= 0xFFFFFFFFull)
        return fail("This drive is too big for FAT32 - max 2TB supported\n");

    Fat32Layout layout;
    layout.bytesPerSector = g.bytesPerSector;
    layout.sectorsPerCluster = spc;
    layout.totalSectors = static_cast<std::uint32_t>(totalSectors);
    layout.fatSize = FatSizeSectors(totalSectors, spc, g.bytesPerSector);
    // Gives the clusters left after the reserved area and both FATs, or 0 when not even one
    // cluster fits. Continuing the example: 32 + 2 × 4096 = 8224 system sectors leave 67,100,640
    // sectors, which make 524,223 clusters; their 524,225 entries need 2,096,900 of the FAT's
    // 2,097,152 bytes, so no extra sector is needed.
    auto dataClusters = [&]() -> std::uint64_t {
        const std::uint64_t systemSectors = Fat32Layout::ReservedSectors + std::uint64_t(Fat32Layout::FatCount) * layout.fatSize;
        return systemSectors + spc > totalSectors ? 0 : (totalSectors - systemSectors) / spc;
    };
    std::uint64_t clusters = dataClusters();
    // The sizing rule can leave the FAT one entry short of the last cluster (entries 0 and 1
    // are reserved); a file system like that is refused by the kernel and by fsck, so the FAT
    // then takes one more sector.
    if ((clusters + 2) * 4 > std::uint64_t(layout.fatSize) * g.bytesPerSector) {
        ++layout.fatSize;
        // More FAT sectors mean fewer data clusters, so the count is taken again before the checks
        // below.
        clusters = dataClusters();
    }
    // 2^28 clusters or more cannot be addressed by the 28-bit FAT32 entries, and 65535 or fewer
    // are refused as too few for FAT32.
    if (clusters >= 0x10000000ull)
        return fail("This drive has more than 2^28 clusters, try to specify a larger cluster size or use the default (i.e. don't use -cXX)\n");
    if (clusters <= 65535)
        return fail("FAT32 must have at least 65536 clusters, try to specify a smaller cluster size or use the default (i.e. don't use -cXX)\n");
    // Even after the extra sector, the FAT rounded to whole sectors must still cover every cluster
    // entry.
    if (((clusters + 2) * 4 + g.bytesPerSector - 1) / g.bytesPerSector > layout.fatSize)
        return fail("This drive is too big for this version of diskprep, check for an upgrade\n");
    layout.clusters = static_cast<std::uint32_t>(clusters);
    layout.freeClusters = layout.clusters - 1; // the root directory holds cluster 2
    // Cluster 2 is the only one in use after a format, so the first free cluster is 3.
    layout.nextFreeCluster = 3;
    return layout;
}

QByteArray Fat32Formatter::PaddedLabel(const QByteArray& label)
{
    // FatVolumeLabel::Read turns this placeholder back into an empty label.
    if (label.isEmpty())
        return QByteArrayLiteral("NO NAME    ");
    // Longer labels are cut to 11 bytes and shorter ones padded with spaces.
    return label.toUpper().left(11).leftJustified(11, ' ');
}

QByteArray Fat32Formatter::BootSector(const Fat32Geometry& g, const Fat32Layout& l, std::uint32_t volumeId, const QByteArray& label11)
{
    QByteArray s(qsizetype(l.bytesPerSector), '\0');
    // Jump instruction and OEM name at the start; the fields from offset 11 on form the BIOS
    // parameter block.
    s[0] = char(0xEB);
    s[1] = char(0x5A);
    s[2] = char(0x90);
    std::memcpy(s.data() + 3, "MSWIN4.1", 8);
    PutU16(s, 11, std::uint16_t(l.bytesPerSector));
    s[13] = char(l.sectorsPerCluster);
    PutU16(s, 14, Fat32Layout::ReservedSectors);
    s[16] = char(Fat32Layout::FatCount);
    // Root entry count, 16-bit total and 16-bit FAT size stay 0 at 17, 19 and 22, which is how
    // ParseBootSector in FatVolumeLabel.cpp recognises FAT32; the 32-bit total and FAT size follow
    // at 32 and 36.
    PutU16(s, 17, 0);
    PutU16(s, 19, 0);
    // Media byte 0xF8, repeated in FAT entry 0 by FirstFatSector.
    s[21] = char(0xF8);
    PutU16(s, 22, 0);
    // The CHS fields take the geometry values cut to 16 bits.
    PutU16(s, 24, std::uint16_t(g.sectorsPerTrack));
    PutU16(s, 26, std::uint16_t(g.heads));
    PutU32(s, 28, g.hiddenSectors);
    PutU32(s, 32, l.totalSectors);
    PutU32(s, 36, l.fatSize);
    PutU16(s, 40, 0);
    PutU16(s, 42, 0);
    // Root directory at cluster 2, FSInfo at sector 1 and the backup boot sector at sector 6;
    // FormatFat32Volume writes its copies at exactly those sectors.
    PutU32(s, 44, 2);
    PutU16(s, 48, 1);
    PutU16(s, 50, 6);
    // Drive number 0x80, then the extended boot signature 0x29 at 66, which marks the volume ID at
    // 67 and the label at 71 as present; FatVolumeLabel checks for that 0x29 before it touches the
    // label.
    s[64] = char(0x80);
    s[66] = char(0x29);
    PutU32(s, 67, volumeId);
    std::memcpy(s.data() + 71, label11.leftJustified(11, ' ', true).constData(), 11);
    std::memcpy(s.data() + 82, "FAT32   ", 8);
    // The 0x55 0xAA signature always sits at 510 and is repeated at the end of larger sectors.
    s[510] = char(0x55);
    s[511] = char(0xAA);
    if (l.bytesPerSector != 512) {
        s[l.bytesPerSector - 2] = char(0x55);
        s[l.bytesPerSector - 1] = char(0xAA);
    }
    return s;
}

QByteArray Fat32Formatter::FsInfoSector(const Fat32Layout& l)
{
    QByteArray s(qsizetype(l.bytesPerSector), '\0');
    // FSInfo signatures at 0, 484 and 508 surround the free-cluster count at 488 and the next-free
    // hint at 492; WriteFileIntoFreshRoot checks the one at 0 before it changes the hints.
    PutU32(s, 0, 0x41615252);
    PutU32(s, 484, 0x61417272);
    PutU32(s, 488, l.freeClusters);
    PutU32(s, 492, l.nextFreeCluster);
    PutU32(s, 508, 0xAA550000);
    return s;
}

QByteArray Fat32Formatter::FirstFatSector(const Fat32Layout& l)
{
    QByteArray s(qsizetype(l.bytesPerSector), '\0');
    // Entry 0 carries the media byte, entry 1 an end-of-chain mark, and entry 2 ends the chain of
    // the one-cluster root directory; the rest of the FAT stays zero, meaning free.
    PutU32(s, 0, 0x0FFFFFF8);
    PutU32(s, 4, 0x0FFFFFFF);
    PutU32(s, 8, 0x0FFFFFFF);
    return s;
}

int Fat32Formatter::ReportFormatError(const QString& message, int code, const Fat32Output& output)
{
    // The message goes out in the local 8-bit encoding, and the strerror text follows only for a
    // nonzero code; returning the code lets callers write return ReportFormatError(...).
    const QByteArray text = message.toLocal8Bit();
    if (code != 0)
        std::fprintf(output.err, "%s\nGetLastError()=%d: %s\n", text.constData(), code, std::strerror(code));
    else
        std::fprintf(output.err, "%s\n", text.constData());
    return code;
}

int Fat32Formatter::FormatFat32Volume(int fd, const Fat32Geometry& g, int sectorsPerCluster,
    const QByteArray& volumeLabel, std::uint32_t volumeId, const Fat32Output& output)
{
    QString error;
    // A layout that cannot be made is reported as EINVAL with the message ComputeLayout chose,
    // before anything is written.
    const std::optional<Fat32Layout> computed = ComputeLayout(g, std::uint32_t(sectorsPerCluster), &error);
    if (!computed)
        return ReportFormatError(error, EINVAL, output);
    const Fat32Layout l = *computed;
    const std::uint32_t bps = l.bytesPerSector;

    const QByteArray label11 = PaddedLabel(volumeLabel);
    const QByteArray boot = BootSector(g, l, volumeId, label11);
    const QByteArray fsInfo = FsInfoSector(l);
    const QByteArray firstFat = FirstFatSector(l);

    std::FILE* out = output.out;
    // The size is printed in whole units of 10^9 bytes, since the integer division comes before
    // the conversion to double.
    std::fprintf(out, "Size : %gGB %u sectors\n", double(g.partitionLength / 1000000000ull), l.totalSectors);
    std::fprintf(out, "%u Bytes Per Sector, Cluster size %u bytes\n", bps, l.sectorsPerCluster * bps);
    // Volume ID shown as two hex halves, high word first.
    std::fprintf(out, "Volume ID is %x:%x\n", volumeId >> 16, volumeId & 0xFFFF);
    std::fprintf(out, "%u Reserved Sectors, %u Sectors per FAT, %u fats\n", Fat32Layout::ReservedSectors, l.fatSize, Fat32Layout::FatCount);
    std::fprintf(out, "%u Total clusters\n", l.clusters);
    std::fprintf(out, "%u Free Clusters\n", l.freeClusters);
    std::fprintf(out, "Formatting drive...\n");

    // Clear the reserved area, both FATs and the root cluster.
    const std::uint32_t systemArea = l.SystemAreaSectors();
    std::fprintf(out, "Clearing out %u sectors for Reserved sectors, fats and root cluster...\n", systemArea);
    QElapsedTimer timer;
    timer.start();
    // Writes go out 128 sectors at a time, 64 KiB with 512-byte sectors, and the last burst is cut
    // to what remains: a system area of 8224 + 128 = 8352 sectors takes 65 full bursts and one of
    // 32.
    const std::uint32_t burst = 128;
    const QByteArray zeros(qsizetype(burst) * bps, '\0');
    for (std::uint32_t sector = 0; sector < systemArea; sector += burst) {
        const std::uint32_t count = std::min(burst, systemArea - sector);
        if (const int rc = WriteAt(fd, std::uint64_t(sector) * bps, zeros.constData(), std::size_t(count) * bps))
            return ReportFormatError(QStringLiteral("Failed to write"), rc, output);
    }
    // The floor keeps the rate finite when the timer shows no elapsed time.
    const double seconds = std::max(timer.nsecsElapsed() / 1e9, 1e-9);
    const std::uint64_t bytes = std::uint64_t(systemArea) * bps;
    std::fprintf(out, "Wrote %llu bytes in %.2f seconds, %.2f Megabytes/sec\n", static_cast<unsigned long long>(bytes), seconds, bytes / (seconds * 1048576.0));

    std::fprintf(out, "Initialising reserved sectors and FATs...\n");
    struct Piece {
        std::uint64_t sector;
        const QByteArray* bytes;
    };
    // Boot sector and FSInfo at 0 and 1 with copies at 6 and 7, as the boot sector's fields at 48
    // and 50 name them, and the first sector of each FAT at 32 and 32 + fatSize.
    const Piece pieces[] = {
        {0, &boot}, {1, &fsInfo}, {6, &boot}, {7, &fsInfo},
        {Fat32Layout::ReservedSectors, &firstFat},
        {std::uint64_t(Fat32Layout::ReservedSectors) + l.fatSize, &firstFat},
    };
    for (const Piece& p : pieces) {
        if (const int rc = WriteAt(fd, p.sector * bps, p.bytes->constData(), std::size_t(p.bytes->size())))
            return ReportFormatError(QStringLiteral("Failed to write"), rc, output);
    }
    // An fsync that fails with EINVAL or EROFS, as on descriptors that cannot be synced, is let
    // through; any other error fails the format.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return ReportFormatError(QStringLiteral("Failed to write"), errno, output);
    std::fprintf(out, "Done\n");
    std::fflush(out);
    return 0;
}

int Fat32Formatter::WriteFileIntoFreshRoot(int fd, const Fat32Geometry& g, const QByteArray& shortName, const QByteArray& data, const QDateTime& localTime)
{
    // An empty result means shortName is not a plain 8.3 name, and the call returns before reading
    // or writing anything.
    const QByteArray name11 = ShortName11(shortName);
    if (name11.isEmpty())
        return EINVAL;
    QByteArray boot;
    if (const int rc = ReadAt(fd, 0, boot, g.bytesPerSector))
        return rc;
    // The layout comes from the boot sector on disk; it must match the geometry's sector size,
    // have two FATs, the root at cluster 2 and the FAT32 type string, or the call returns EINVAL
    // without writing.
    const std::uint32_t bps = GetU16(boot, 11);
    const std::uint32_t spc = std::uint8_t(boot[13]);
    const std::uint32_t reserved = GetU16(boot, 14);
    const std::uint32_t fats = std::uint8_t(boot[16]);
    const std::uint32_t fatSize = GetU32(boot, 36);
    const std::uint32_t rootCluster = GetU32(boot, 44);
    if (bps != g.bytesPerSector || spc == 0 || fats != Fat32Layout::FatCount || rootCluster != 2 || std::memcmp(boot.constData() + 82, "FAT32   ", 8) != 0)
        return EINVAL;
    const std::uint64_t clusterBytes = std::uint64_t(spc) * bps;
    // The data area starts after the reserved sectors and every FAT; cluster 2 is its first
    // cluster.
    const std::uint64_t dataStart = (reserved + std::uint64_t(fats) * fatSize) * bps;
    auto clusterOffset = [&](std::uint32_t cluster) { return dataStart + (cluster - 2) * clusterBytes; };

    // The file's clusters follow the root cluster; the FAT must still be empty there.
    const std::uint32_t needed = std::max<std::uint32_t>(1, std::uint32_t((data.size() + clusterBytes - 1) / clusterBytes));
    QByteArray fat;
    if (const int rc = ReadAt(fd, std::uint64_t(reserved) * bps, fat, bps))
        return rc;
    // Only the first FAT sector is read and rewritten, so the file's chain must end inside it: a
    // 512-byte sector holds 128 entries, leaving clusters 3 to 127, at most 125 clusters; more
    // returns EFBIG.
    const std::uint32_t fatEntriesInSector = bps / 4;
    if (3 + needed > fatEntriesInSector)
        return EFBIG;
    // A nonzero entry among the file's clusters means they are taken, and EEXIST returns before
    // anything is written.
    for (std::uint32_t c = 3; c < 3 + needed; ++c) {
        if (GetU32(fat, int(c * 4)) != 0)
            return EEXIST;
    }

    // A free root-directory entry in the root cluster (the label may hold the first).
    QByteArray root;
    if (const int rc = ReadAt(fd, clusterOffset(2), root, std::size_t(clusterBytes)))
        return rc;
    qsizetype slot = -1;
    // The scan stops at the first unused (0) or deleted (0xE5) entry, so only names before it are
    // compared for a duplicate; a root cluster without such an entry gives ENOSPC.
    for (qsizetype off = 0; off < root.size(); off += 32) {
        const char first = root[off];
        if (first == 0 || first == char(0xE5)) {
            slot = off;
            break;
        }
        if (std::memcmp(root.constData() + off, name11.constData(), 11) == 0)
            return EEXIST;
    }
    if (slot < 0)
        return ENOSPC;

    QByteArray content = data;
    // Pads with zeros to whole clusters, so nothing earlier on the device shows after the file's
    // end.
    content.append(QByteArray(qsizetype(needed * clusterBytes) - content.size(), '\0'));
    // The data goes out first, then the FAT, then the directory entry, so a failure before the
    // last step leaves no entry pointing at unwritten clusters.
    if (const int rc = WriteAt(fd, clusterOffset(3), content.constData(), std::size_t(content.size())))
        return rc;
    for (std::uint32_t c = 3; c < 3 + needed; ++c)
        PutU32(fat, int(c * 4), c + 1 == 3 + needed ? 0x0FFFFFFF : c + 1);
    // The same FAT sector goes to every FAT copy, at reserved + i × fatSize sectors.
    for (std::uint32_t i = 0; i < fats; ++i) {
        if (const int rc = WriteAt(fd, (reserved + std::uint64_t(i) * fatSize) * bps, fat.constData(), std::size_t(fat.size())))
            return rc;
    }
    // Attribute 0x20 is the archive bit; the size recorded is the unpadded data size.
    const QByteArray entry = DirectoryEntry(name11, 0x20, 3, std::uint32_t(data.size()), localTime);
    if (const int rc = WriteAt(fd, clusterOffset(2) + std::uint64_t(slot), entry.constData(), std::size_t(entry.size())))
        return rc;

    // Keep the FSInfo hints (and their backup) true.
    for (std::uint32_t sector : {1u, 7u}) {
        QByteArray info;
        if (const int rc = ReadAt(fd, std::uint64_t(sector) * bps, info, bps))
            return rc;
        if (GetU32(info, 0) != 0x41615252)
            continue;
        PutU32(info, 488, GetU32(info, 488) - needed);
        PutU32(info, 492, 3 + needed);
        if (const int rc = WriteAt(fd, std::uint64_t(sector) * bps, info.constData(), std::size_t(info.size())))
            return rc;
    }
    // The same fsync rule as the format, but the error is returned rather than printed.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return errno;
    return 0;
}
