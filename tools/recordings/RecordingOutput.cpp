/*
 * Runs a DeviceWriter into a QSaveFile, committing only if it returns true and cancelling
 * otherwise, or into a QBuffer that fills a byte array.
 */
#include "RecordingOutput.h"

#include <QBuffer>
#include <QSaveFile>

namespace recordings {

bool SaveFile(const QString& path, const DeviceWriter& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!write(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray CollectBytes(const DeviceWriter& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return bytes;
}

} // namespace recordings
