#pragma once
// The recorder's clock file "timeset.cfg" in the root folder of its card: the local date
// and time as the 19-character text "YYYY/MM/DD hh:mm:ss", no line end, nothing else.

#include "card/ConfigFileWriter.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

enum class CardWriteStatus {
    Ok,
    WriteProtected, // the card (its file system) is read-only: the lock switch is set
    Failed,         // any other failure; the error text says what
};

struct CardWriteResult {
    CardWriteStatus status = CardWriteStatus::Ok;
    QString error;
    bool ok() const { return status == CardWriteStatus::Ok; }
};

class TimeSetFile {
public:
    static QString FileName() { return QStringLiteral("timeset.cfg"); }

    // The first drive root (in the system's order) that holds "timeset.cfg"; empty when none.
    static QString FindTimeSetFile(const QStringList& roots);

    // "%d/%02d/%02d %02d:%02d:%02d" of the date and the time (hour 0-23).
    static QByteArray FormatText(const QDate& date, const QTime& time);

    // Replaces the file with the text (see ReplaceFile).
    static CardWriteResult Write(const QString& path, const QDate& date, const QTime& time);

    // Replaces a file on the card with bytes: written to a temporary file in the same folder,
    // flushed and renamed over the old one, so a failure (full or locked card, pulled card)
    // never leaves a truncated file, and the old one stays as it was. Every short write counts
    // as a failure. The new file keeps the old one's permissions. mayReplace, if given, is
    // asked just before the rename (see ReplaceCheck).
    static CardWriteResult ReplaceFile(const QString& path, const QByteArray& bytes, const ReplaceCheck& mayReplace = {});

    // Whether the file system holding `path` (or its folder, when it does not exist yet) is
    // mounted read-only.
    static bool IsOnReadOnlyFileSystem(const QString& path);
};
