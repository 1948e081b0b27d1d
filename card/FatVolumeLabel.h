#pragma once
// Reads and writes the volume label of a FAT12/16/32 file system on a block device or image
// file: the 11-byte label of the boot sector (and of the FAT32 backup boot sector) and the
// volume-label entry of the root directory. Nothing else on the volume is touched, and nothing
// is written unless the boot sector is a plausible FAT boot sector.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class FatVolumeLabel {
public:
    // Writes label (1-11 characters, stored upper-case and space-padded) into the FAT file
    // system that starts at byte `offset` of the open file descriptor. Returns 0 on success,
    // else an errno value (EINVAL: not a FAT file system or a label with characters a short
    // name cannot hold; ENOSPC: no free root-directory entry; EIO and others from the
    // system); *errorText (when given) then explains the failure.
    static int Write(int fd, const QByteArray& label, QString* errorText = nullptr, std::int64_t offset = 0);
    // The same on a device node or image file opened read-write for the call.
    static int Write(const QString& devicePath, const QByteArray& label, QString* errorText = nullptr);

    // The label of the root-directory entry, else that of the boot sector, trailing spaces
    // removed; an empty array when the volume has none; nullopt when the volume is not FAT.
    static std::optional<QByteArray> Read(int fd, std::int64_t offset = 0);
    static std::optional<QByteArray> Read(const QString& devicePath);

    // The 11-byte padded form of a label, or an empty array when it cannot be a FAT label.
    static QByteArray Normalize(const QByteArray& label);
};
