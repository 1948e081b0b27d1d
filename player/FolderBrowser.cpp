#include "player/FolderBrowser.h"

#include "app/DialogStartFolder.h"
#include "app/FileDialog.h"
#include "app/Settings.h"

#include <QDir>

QString CFolderBrowser::LastFolder() const
{
    return ReadIniFolder(m_iniKey);
}

QString CFolderBrowser::Browse(QWidget* owner)
{
    if (m_browsing)
        return QString();
    m_browsing = true;
    // Before the first choice (or when the last one is gone), where the program's other file
    // dialogs start.
    QStringList startFolders {DialogStartFolder()};
    if (const QString last = LastFolder(); !last.isEmpty())
        startFolders.prepend(last);
    CFileDialog dialog(owner, startFolders);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    QString chosen = dialog.Run();
    if (!chosen.isEmpty())
        chosen = QDir::cleanPath(chosen);
    if (!chosen.isEmpty())
        WriteIniString(m_iniKey, chosen);
    m_browsing = false;
    return chosen;
}
