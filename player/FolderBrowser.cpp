#include "player/FolderBrowser.h"

#include "app/IniFile.h"
#include "app/Settings.h"

#include <QDir>
#include <QFileDialog>

namespace {

// Paths are far longer than the ini readers' usual 80 characters.
constexpr int kFolderCapacity = 4096;

} // namespace

QString CFolderBrowser::LastFolder() const
{
    QByteArray content;
    const QString path = GetSettingsFilePath(kIniFileName);
    if (path.isEmpty() || !IniFile::ReadFile(path, &content))
        return QString();
    return IniFile::Lookup(content, kIniSection, m_iniKey, QString(), kFolderCapacity);
}

QString CFolderBrowser::Browse(QWidget* owner)
{
    if (m_browsing)
        return QString();
    m_browsing = true;
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QString last = LastFolder();
    if (!last.isEmpty() && QDir(last).exists())
        dialog.setDirectory(last);
    QString chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = QDir::cleanPath(dialog.selectedFiles().constFirst());
    if (!chosen.isEmpty())
        WriteIniString(m_iniKey, chosen);
    m_browsing = false;
    return chosen;
}
