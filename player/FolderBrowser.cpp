#include "player/FolderBrowser.h"

#include "app/DialogStartFolder.h"
#include "app/Settings.h"

#include <QDir>
#include <QFileDialog>

QString CFolderBrowser::LastFolder() const
{
    return ReadIniFolder(m_iniKey);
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
    // Before the first choice, where the program's other file dialogs start.
    const QString last = LastFolder();
    dialog.setDirectory(!last.isEmpty() && QDir(last).exists() ? last : DialogStartFolder());
    QString chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = QDir::cleanPath(dialog.selectedFiles().constFirst());
    if (!chosen.isEmpty())
        WriteIniString(m_iniKey, chosen);
    m_browsing = false;
    return chosen;
}
