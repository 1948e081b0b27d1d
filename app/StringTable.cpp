/*
 * Reads the tab-separated string resource once into a hash by id and answers loads from it in a
 * neutral or a Korean copy, the plain load choosing the copy by the system locale's language.
 */
#include "app/StringTable.h"

#include "app/LanguageCatalog.h"

#include <QFile>
#include <QHash>
#include <QLocale>

namespace {

struct OwnString {
    QString neutral;
    QString korean;
};

// The table is compiled into the program as a resource: one line per id,
// "id<TAB>neutral copy<TAB>Korean copy".
QHash<int, OwnString> readTable()
{
    QHash<int, OwnString> table;
    QFile file(QStringLiteral(":/strings/own_strings.tsv"));
    // A missing resource leaves the table empty, so every load returns an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QString text = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Lines ending in CR LF are accepted.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const auto fields = line.split(QLatin1Char('\t'));
        // Lines without exactly three fields, or with a non-numeric id, are skipped; a repeated id
        // replaces the earlier line.
        if (fields.size() != 3)
            continue;
        bool ok = false;
        const int id = fields[0].toInt(&ok);
        if (ok)
            table.insert(id, OwnString{CLanguageCatalog::Unescape(fields[1]), CLanguageCatalog::Unescape(fields[2])});
    }
    return table;
}

const QHash<int, OwnString>& table()
{
    // A function-local static: the file is read on the first lookup only.
    static const QHash<int, OwnString> strings = readTable();
    return strings;
}

} // namespace

StringCopy SystemStringCopy()
{
    // Every language other than Korean gets the neutral copy.
    return QLocale::system().language() == QLocale::Korean ? StringCopy::Korean : StringCopy::Neutral;
}

QString LoadOwnString(int id, StringCopy copy)
{
    const auto it = table().constFind(id);
    if (it == table().constEnd())
        return QString();
    return copy == StringCopy::Korean ? it->korean : it->neutral;
}

QString LoadOwnString(int id)
{
    return LoadOwnString(id, SystemStringCopy());
}

bool OwnStringExists(int id)
{
    return table().contains(id);
}
