#include "app/DialogStartFolder.h"

#include "app/IniFile.h"
#include "app/Settings.h"

#include <QDir>

const QString kOpenFolderKey = QStringLiteral("openfolder");

namespace {
// Paths are far longer than the ini readers' usual 80 characters.
constexpr int kFolderCapacity = 4096;
} // namespace

QString ReadIniFolder(const QString& key)
{
    QByteArray content;
    const QString path = GetSettingsFilePath(kIniFileName);
    if (path.isEmpty() || !IniFile::ReadFile(path, &content))
        return QString();
    return IniFile::Lookup(content, kIniSection, key, QString(), kFolderCapacity);
}

QString DialogStartFolder()
{
    // Not looked at here: the folder is the card's, as a rule, and the dialog asks it first.
    const QString opened = ReadIniFolder(kOpenFolderKey);
    if (!opened.isEmpty() && QDir::isAbsolutePath(opened))
        return QDir::cleanPath(opened);
    return QDir::homePath();
}
