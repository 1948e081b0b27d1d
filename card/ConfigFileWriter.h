#pragma once
// Writes a whole file so that the old one is never lost or half-written: the bytes go to a new
// file in the same folder, are flushed to the medium and then renamed over the old name.

#include "card/ConfigStringId.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct ConfigWriteResult {
    bool ok = false;
    int errorCode = 0; // errno of the step that failed
    bool writeProtected = false; // the medium is read-only (a locked SD card mounts read-only)
    ConfigStringId stringId = ConfigStringNone; // ConfigStringWriteProtected when writeProtected
    QString errorText; // what failed, for the user, when !ok
};

// Makes a folder's entries (a rename into it) durable: 0 or the errno of the open or fsync.
int SyncFolder(const QByteArray& folder);

// A failed folder sync is reported (except EINVAL: the file system cannot sync folders), as
// the new name may then not be on the card. syncFolder: the folder step; tests replace it.
ConfigWriteResult WriteConfigFile(const QString& path, const QByteArray& bytes,
    const std::function<int(const QByteArray&)>& syncFolder = SyncFolder);
