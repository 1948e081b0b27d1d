#pragma once
// Writes what a log list shows (column titles, then every row) as CSV: cells separated by
// "," without quoting, each line ended by a single line feed, in the system's code page.
//
// The system code page is the code set of the user's locale (LC_CTYPE). On a UTF-8 locale,
// which every current Linux desktop uses (Korean ones included), that is UTF-8; so is the
// plain C/POSIX locale, whose 7-bit ASCII would only turn Korean titles into '?'. A legacy
// locale (ISO-8859-1, EUC-KR, ...) gets its own code set when Qt can encode it, with the
// encoder's replacement character for what the code set cannot hold.

#include "card/CardFileCall.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class CsvWriter {
public:
    // The code set that WriteCsv uses when it is given none.
    static QByteArray SystemCodePage();

    // The file's bytes: one line of titles, then one line per row with exactly as many cells
    // as there are titles (missing cells empty, surplus ones dropped, as a list view has them).
    static QByteArray Format(const QStringList& titles, const QList<QStringList>& rows,
        const QByteArray& codePage = QByteArray());

    // Replaces `path` with the CSV (CardFileCall::Replace within CardTimeLimits::kCardFileWrite:
    // a temporary file beside it, then renamed, so a failure, or a card that does not answer,
    // leaves an existing file as it was).
    static CardFileCall::Replaced WriteCsv(const QString& path, const QStringList& titles,
        const QList<QStringList>& rows, const QByteArray& codePage = QByteArray());
};
