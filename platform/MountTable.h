#pragma once
// The kernel's table of mounts as a process sees it (/proc/self/mountinfo): one mount a line,
// "id parent major:minor root mountpoint options [optional fields...] - fstype source
// superoptions". Paths are written with space, tab, newline and backslash as \ooo; the entries
// hold them decoded.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct MountTableEntry {
    unsigned major = 0; // the device number the mount's files report
    unsigned minor = 0;
    QByteArray root;       // the folder of the file system mounted there ("/" for its top)
    QByteArray mountPoint; // where it is mounted, as the bytes of the path
    QByteArray fsType;
    QByteArray source; // "/dev/sdb1" for a device, whatever the file system names otherwise

    // The mount point as a file name.
    QString MountPointPath() const;
};

// Every well-formed line of a mount table's text, in its order; a line cut short, without its
// "-" separator or with a device number that is not "major:minor" is skipped.
QList<MountTableEntry> ParseMountTable(const QByteArray& text);

// The mount table at path; nothing when it cannot be read.
std::optional<QList<MountTableEntry>> ReadMountTable(const QString& path = QStringLiteral("/proc/self/mountinfo"));
