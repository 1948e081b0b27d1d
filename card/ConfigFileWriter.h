#pragma once
// Writes a whole file so that the old one is never lost or half-written: the bytes go to a new
// file in the same folder, are flushed to the medium and then renamed over the old name.

#include "card/ConfigStringId.h"

#include <QByteArray>
#include <QString>

struct ConfigWriteResult {
    bool ok = false;
    int errorCode = 0; // errno of the step that failed
    bool writeProtected = false; // the medium is read-only (a locked SD card mounts read-only)
    ConfigStringId stringId = ConfigStringNone; // ConfigStringWriteProtected when writeProtected
    QString errorText; // what failed, for the user, when !ok
};

ConfigWriteResult WriteConfigFile(const QString& path, const QByteArray& bytes);
