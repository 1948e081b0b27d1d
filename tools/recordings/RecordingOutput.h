#pragma once
// Where the writers put their bytes: a file replaced atomically, or memory.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace recordings {

using DeviceWriter = std::function<bool(QIODevice&)>;

// Writes the file through a temporary one, so that a failed write leaves nothing behind.
bool SaveFile(const QString& path, const DeviceWriter& write);
QByteArray CollectBytes(const DeviceWriter& write);

} // namespace recordings
