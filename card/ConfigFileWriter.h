#pragma once
// Writes a whole file so that the old one is never lost or half-written: the bytes go to a new
// file in the same folder, are flushed to the medium and then renamed over the old name.

#include "card/ConfigStringId.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

struct ConfigWriteResult {
    bool ok = false;
    int errorCode = 0; // errno of the step that failed
    bool writeProtected = false; // the medium is read-only (a locked SD card mounts read-only)
    bool cardGone = false; // the card found earlier is no longer mounted where it was: nothing written
    ConfigStringId stringId = ConfigStringNone; // ConfigStringWriteProtected when writeProtected
    QString errorText; // what failed, for the user, when !ok
};

// The system's text for an errno value ("No space left on device").
QString SystemErrorText(int code);

// Makes a folder's entries (a rename into it) durable: 0 or the errno of the open or fsync.
int SyncFolder(const QByteArray& folder);

// Asked once the new file is on the medium, just before it is renamed over the old one: false
// keeps the old file as it is and drops the new one (the write then fails with ECANCELED).
using ReplaceCheck = std::function<bool()>;

// A file written under a temporary name beside its final one and renamed over it only when
// complete. Until Commit succeeds the old file, if any, stays as it was; a failed or abandoned
// write (the writer destroyed without Commit) removes the temporary file. Every step returns
// 0 or an errno value; a write that stops short without one counts as a full medium (ENOSPC).
class ReplacingFileWriter {
public:
    explicit ReplacingFileWriter(const QString& path);
    ~ReplacingFileWriter();
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

    // Creates the temporary file in the target's folder.
    int Open();
    // Appends bytes, past short writes and signals.
    int Write(const char* data, std::size_t size);
    // Gives the file the old one's permissions, flushes it to the medium, renames it over the
    // target (when mayReplace, if given, agrees) and makes the new name durable. A failed
    // folder sync is reported (except EINVAL: the file system cannot sync folders), as the new
    // name may then not be on the medium; syncFolder is that step, tests replace it.
    int Commit(const std::function<int(const QByteArray&)>& syncFolder = SyncFolder, const ReplaceCheck& mayReplace = {});
    // Removes the temporary file (nothing when committed).
    void Discard();

private:
    QByteArray m_target;
    QByteArray m_folder;
    QByteArray m_temp;
    int m_fd = -1;
};

// Replaces the file at path with bytes through a ReplacingFileWriter.
ConfigWriteResult WriteConfigFile(const QString& path, const QByteArray& bytes,
    const std::function<int(const QByteArray&)>& syncFolder = SyncFolder, const ReplaceCheck& mayReplace = {});
