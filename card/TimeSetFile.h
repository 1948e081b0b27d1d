#pragma once
// The recorder's clock file "timeset.cfg" in the root folder of its card: the local date
// and time as the 19-character text "YYYY/MM/DD hh:mm:ss", no line end, nothing else.

#include "card/ConfigFileWriter.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

class TimeSetFile {
public:
    static QString FileName() { return QStringLiteral("timeset.cfg"); }

    // The first drive root (in the system's order) that holds "timeset.cfg"; empty when none.
    static QString FindTimeSetFile(const QStringList& roots);

    // "%d/%02d/%02d %02d:%02d:%02d" of the date and the time (hour 0-23).
    static QByteArray FormatText(const QDate& date, const QTime& time);

    // Replaces the file with the text (see ReplaceFile).
    static ConfigWriteResult Write(const QString& path, const QDate& date, const QTime& time);

    // Replaces a file on the card with bytes as WriteConfigFile does (a temporary file in the
    // same folder, flushed and renamed over the old one, so a failure never leaves a truncated
    // file and the old one stays as it was), and tells a failure on a locked card apart
    // (writeProtected) whatever step it stopped at. It waits on the card: run it on the card's
    // worker (CardFileCall::Replace).
    static ConfigWriteResult ReplaceFile(const QString& path, const QByteArray& bytes,
        const std::function<int(const QByteArray&)>& syncFolder = SyncFolder, const ReplaceCheck& mayReplace = {});

    // Whether the file system holding `path` (or its folder, when it does not exist yet) is
    // mounted read-only.
    static bool IsOnReadOnlyFileSystem(const QString& path);
};
