#include "MapPageFolder.h"

#include "app/ExitDeadline.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString FolderTemplate(const QString& parent)
{
    const QString base = parent.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : parent;
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("tavo-map-XXXXXX"));
}
} // namespace

// QTemporaryDir makes the folder with mkdtemp, so only this user may enter it (0700).
CMapPageFolder::CMapPageFolder(const QString& parent)
{
    const QString folderTemplate = FolderTemplate(parent);
    if (!folderTemplate.isEmpty())
        m_folder = std::make_unique<QTemporaryDir>(folderTemplate);
}

CMapPageFolder::~CMapPageFolder() = default;

QString CMapPageFolder::Path() const
{
    return IsValid() ? m_folder->path() : QString();
}

CMapPageFolder& CMapPageFolder::ForProcess()
{
    static CMapPageFolder folder;
    // Removed also when the program's exit deadline ends it at once.
    [[maybe_unused]] static const bool removedAtFastEnd = [] {
        ExitDeadline::RemoveAtFastEnd(folder.Path());
        return true;
    }();
    return folder;
}
