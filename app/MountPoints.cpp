/*
 * Turns the kernel's mount table into a list of cleaned mount point paths with no duplicates,
 * leaving out "/" and autofs triggers, and tests whether a path lies under one. MountPoints reads
 * the live table unless SetMountPointsCall installed a call of its own.
 */
#include "app/MountPoints.h"

#include "platform/MountTable.h"

#include <QDir>

#include <algorithm>

namespace {

MountPointsCall g_mountPointsCall = nullptr;

QStringList PointsOf(const QList<MountTableEntry>& mounts)
{
    QStringList points;
    for (const MountTableEntry& mount : mounts) {
        if (mount.fsType == "autofs")
            continue;
        const QString point = QDir::cleanPath(mount.MountPointPath());
        if (point != QLatin1String("/") && !points.contains(point))
            points << point;
    }
    return points;
}

} // namespace

QStringList MountPointsIn(const QByteArray& mountInfo)
{
    return PointsOf(ParseMountTable(mountInfo));
}

QStringList MountPoints()
{
    if (g_mountPointsCall)
        return g_mountPointsCall();
    // A table that cannot be read gives an empty list, so every path then counts as lying on no
    // mount point.
    return PointsOf(ReadMountTable().value_or(QList<MountTableEntry>()));
}

bool LiesOnMountPoint(const QString& path, const QStringList& mountPoints)
{
    return std::any_of(mountPoints.begin(), mountPoints.end(), [&](const QString& point) {
        // The added slash keeps "/media/card" from matching "/media/cards", while the point itself
        // matches exactly.
        return path == point || path.startsWith(point + QLatin1Char('/'));
    });
}

void SetMountPointsCall(MountPointsCall call)
{
    g_mountPointsCall = call;
}
