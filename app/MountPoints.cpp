#include "app/MountPoints.h"

#include <QDir>
#include <QFile>

namespace {

MountPointsCall g_mountPointsCall = nullptr;

// The kernel writes space, tab, newline and backslash in a path as \ and three octal digits.
QByteArray Unescaped(const QByteArray& field)
{
    QByteArray path;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                path += char(code);
                i += 3;
                continue;
            }
        }
        path += field[i];
    }
    return path;
}

} // namespace

QStringList MountPointsIn(const QByteArray& mountInfo)
{
    QStringList points;
    for (const QByteArray& line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (separator < 5 || separator + 1 >= fields.size() || fields[separator + 1] == "autofs")
            continue;
        const QString point = QDir::cleanPath(QFile::decodeName(Unescaped(fields[4])));
        if (point != QLatin1String("/") && !points.contains(point))
            points << point;
    }
    return points;
}

QStringList MountPoints()
{
    if (g_mountPointsCall)
        return g_mountPointsCall();
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    return table.open(QIODevice::ReadOnly) ? MountPointsIn(table.readAll()) : QStringList();
}

void SetMountPointsCall(MountPointsCall call)
{
    g_mountPointsCall = call;
}
