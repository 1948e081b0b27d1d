#include "card/RemovableDrives.h"

#include "platform/MountTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// udev writes unsafe characters of a label link name as \xHH.
QString DecodeLabelName(const QString& name)
{
    QByteArray in = QFile::encodeName(name);
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

struct Mount {
    QString mountPoint;
    QString deviceId; // "major:minor"
};

bool ReadMounts(const QString& path, QList<Mount>& mounts)
{
    const std::optional<QList<MountTableEntry>> table = ReadMountTable(path);
    if (!table)
        return false;
    for (const MountTableEntry& entry : *table) {
        if (entry.root != "/") // a bind mount of a folder is not the volume's root
            continue;
        if (entry.major == 0) // no block device behind it
            continue;
        mounts.append({ entry.MountPointPath(), QStringLiteral("%1:%2").arg(entry.major).arg(entry.minor) });
    }
    return true;
}

QByteArray ReadSmallFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(64).trimmed() : QByteArray();
}

// Built-in card readers sit on the MMC/SD or Memory Stick bus and report removable = 0. On
// USB only removable = 1 counts: card readers and sticks report it, USB hard disks and SSDs
// do not, and config.bin must never land on those.
bool OnCardReaderBus(const QString& sysRoot, QString dir)
{
    const QString devicesRoot = QDir(sysRoot).canonicalPath();
    while (dir.startsWith(devicesRoot) && dir.size() > devicesRoot.size()) {
        const QFileInfo subsystem(dir + QStringLiteral("/subsystem"));
        if (subsystem.isSymLink()) {
            const QString bus = QFileInfo(subsystem.symLinkTarget()).fileName();
            if (bus == QLatin1String("mmc") || bus == QLatin1String("memstick"))
                return true;
        }
        dir = QFileInfo(dir).path();
    }
    return false;
}

// The kernel name of the block device ("sdb1") when its disk counts as removable, else empty.
QString RemovableDeviceName(const QString& sysRoot, const QString& deviceId)
{
    const QString device = QFileInfo(sysRoot + QStringLiteral("/dev/block/") + deviceId).canonicalFilePath();
    if (device.isEmpty())
        return {};
    const QString disk = QFileInfo::exists(device + QStringLiteral("/partition")) ? QFileInfo(device).path() : device;
    if (ReadSmallFile(disk + QStringLiteral("/removable")) == "1" || OnCardReaderBus(sysRoot, disk))
        return QFileInfo(device).fileName();
    return {};
}

QString LabelOf(const QString& byLabelDir, const QString& deviceName)
{
    const QFileInfoList links = QDir(byLabelDir).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& link : links) {
        char target[4096];
        const QByteArray linkPath = QFile::encodeName(link.absoluteFilePath());
        const ssize_t n = ::readlink(linkPath.constData(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        const QString name = QFileInfo(QFile::decodeName(QByteArray(target, static_cast<int>(n)))).fileName();
        if (name == deviceName)
            return DecodeLabelName(link.fileName());
    }
    return {};
}

bool Enumerate(const DriveProbePaths& paths, QList<RemovableDrive>& found)
{
    QList<Mount> mounts;
    if (!ReadMounts(paths.mountInfo, mounts))
        return false;
    std::stable_sort(mounts.begin(), mounts.end(),
        [](const Mount& a, const Mount& b) { return a.mountPoint < b.mountPoint; });
    QStringList seen;
    for (const Mount& m : mounts) {
        if (seen.contains(m.deviceId))
            continue;
        const QString name = RemovableDeviceName(paths.sysRoot, m.deviceId);
        if (name.isEmpty())
            continue;
        // A medium whose file system can be read: the mount point must be listable.
        if (::access(QFile::encodeName(m.mountPoint).constData(), R_OK | X_OK) != 0)
            continue;
        seen.append(m.deviceId);
        QString root = m.mountPoint;
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        found.append({ root, LabelOf(paths.byLabelDir, name), paths.devDir + QLatin1Char('/') + name });
    }
    return true;
}

} // namespace

void GetRemovableDriveRoots(QStringList& roots, const DriveProbePaths& paths)
{
    QList<RemovableDrive> drives;
    Enumerate(paths, drives);
    for (const RemovableDrive& d : drives)
        roots.append(d.root);
}

int GetRemovableDrives(QList<RemovableDrive>& drives, const DriveProbePaths& paths)
{
    QList<RemovableDrive> found;
    if (!Enumerate(paths, found))
        return 0;
    drives.append(found);
    return static_cast<int>(found.size());
}

void PrintSystemError(const QString& context, int code)
{
    std::fprintf(stdout, "%s: %s\n", context.toLocal8Bit().constData(), std::strerror(code));
    std::fflush(stdout);
}
