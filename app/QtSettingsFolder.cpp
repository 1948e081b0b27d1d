#include "app/QtSettingsFolder.h"

#include "app/Settings.h"

#include <QSettings>

void KeepQtSettingsInOwnFolder()
{
    const QString folder = GetSettingsFolder();
    if (folder.isEmpty())
        return; // no configuration folder at all: Qt finds none either
    // On Linux the native format is the ini format; both are pointed there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
