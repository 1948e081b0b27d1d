/*
 * Redirects Qt's user-scope settings into the program's own settings folder, and reads and writes
 * the folders Qt's file dialog keeps under QtProject/FileDialog. In memory, history and
 * lastVisited are local paths; on disk they are file URLs, the form Qt reads. Both reading and
 * writing open the same user-scope file, so they land in the redirected folder only after
 * KeepQtSettingsInOwnFolder has run.
 */
#include "app/QtSettingsFolder.h"

#include "app/Settings.h"

#include <QSettings>

namespace {

// Where the file dialog keeps its state, and its keys, as Qt writes them.
const QString kQtOrganisation = QStringLiteral("QtProject");
const QString kFileDialogGroup = QStringLiteral("FileDialog");
const QString kHistoryKey = QStringLiteral("history");
const QString kSidebarKey = QStringLiteral("shortcuts");
const QString kLastVisitedKey = QStringLiteral("lastVisited");

} // namespace

void KeepQtSettingsInOwnFolder()
{
    const QString folder = GetSettingsFolder();
    if (folder.isEmpty())
        return; // no configuration folder at all: Qt finds none either
    // On Linux the native format is the ini format; both are pointed there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

QtFileDialogFolders ReadQtFileDialogFolders()
{
    QSettings settings(QSettings::UserScope, kQtOrganisation);
    settings.beginGroup(kFileDialogGroup);
    QtFileDialogFolders folders;
    // Non-local entries in the history are dropped, and a missing key gives an empty list.
    for (const QString& entry : settings.value(kHistoryKey).toStringList())
        if (const QUrl url(entry); url.isLocalFile())
            folders.history << url.toLocalFile();
    // Sidebar entries are kept whatever their scheme, unlike history and lastVisited.
    folders.sidebar = QUrl::fromStringList(settings.value(kSidebarKey).toStringList());
    if (const QUrl last = settings.value(kLastVisitedKey).toUrl(); last.isLocalFile())
        folders.lastVisited = last.toLocalFile();
    return folders;
}

void WriteQtFileDialogFolders(const QtFileDialogFolders& folders)
{
    QSettings settings(QSettings::UserScope, kQtOrganisation);
    settings.beginGroup(kFileDialogGroup);
    QStringList history;
    for (const QString& path : folders.history)
        history << QUrl::fromLocalFile(path).toString();
    settings.setValue(kHistoryKey, history);
    settings.setValue(kSidebarKey, QUrl::toStringList(folders.sidebar));
    // An empty lastVisited removes the key instead of storing an empty URL, so a later read again
    // gives an empty path.
    if (folders.lastVisited.isEmpty())
        settings.remove(kLastVisitedKey);
    else
        settings.setValue(kLastVisitedKey, QUrl::fromLocalFile(folders.lastVisited).toString());
}
