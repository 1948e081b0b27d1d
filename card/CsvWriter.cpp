/*
 * Builds CSV bytes from a list's titles and rows and hands them to CardFileCall::Replace. The code
 * page is resolved on each Format call. UTF-8 is used when the locale names no code set or names
 * ASCII, or when QStringEncoder cannot build the named one.
 */
#include "card/CsvWriter.h"

#include "platform/CardTimeLimits.h"

#include <QStringEncoder>
#include <langinfo.h>

QByteArray CsvWriter::SystemCodePage()
{
    const char* codeset = nl_langinfo(CODESET);
    const QByteArray name = codeset ? QByteArray(codeset) : QByteArray();
    const QByteArray upper = name.toUpper();
    // "ANSI_X3.4-1968" is the name glibc reports for the C/POSIX locale, so a plain-C session
    // writes UTF-8 too.
    if (name.isEmpty() || upper == "UTF-8" || upper == "UTF8" || upper == "ANSI_X3.4-1968" || upper == "ASCII")
        return QByteArrayLiteral("UTF-8");
    return name;
}

QByteArray CsvWriter::Format(const QStringList& titles, const QList<QStringList>& rows, const QByteArray& codePage)
{
    const QByteArray name = codePage.isEmpty() ? SystemCodePage() : codePage;
    QStringEncoder encoder(name.constData());
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringEncoder::Utf8);

    const qsizetype columns = titles.size();
    QByteArray out;
    auto appendLine = [&](const QStringList& cells) {
        QString line;
        // The titles fix the column count: with three titles the row {a} becomes "a,,\n" and
        // {a,b,c,d} becomes "a,b,c\n". With no titles every line is empty and the output has no
        // bytes.
        for (qsizetype k = 0; k < columns; ++k) {
            if (k < cells.size())
                line += cells[k];
            line += (k + 1 == columns) ? QLatin1Char('\n') : QLatin1Char(',');
        }
        out += encoder.encode(line);
    };
    appendLine(titles);
    for (const QStringList& row : rows)
        appendLine(row);
    return out;
}

CardFileCall::Replaced CsvWriter::WriteCsv(const QString& path, const QStringList& titles,
    const QList<QStringList>& rows, const QByteArray& codePage)
{
    return CardFileCall::Replace(path, Format(titles, rows, codePage), CardTimeLimits::kCardFileWrite);
}
