#pragma once
// A language catalog: the UI texts of one language ("korLang.lang", "engLang.lang",
// "chnLang.lang"), UTF-8 lines "id<TAB>text" with \n, \r, \t and \\ escapes. Catalogs are
// looked up by full path only: beside the program, then in the install data folder. The
// working directory is never searched, so a file planted there cannot replace the texts.

#include <QHash>
#include <QString>
#include <QStringList>

class CLanguageCatalog {
public:
    // Catalog file name of a UiLanguage (0 Korean, 1 English, 2 Chinese); empty for others.
    static QString FileNameForLanguage(int language);
    // The folders searched, in order: the program's folder, then the install data folder.
    static QStringList DefaultFolders();
    // Full path of the first existing file of that name in the folders; empty when none.
    // Relative folders are skipped: a lookup never depends on the working directory.
    static QString Find(const QString& fileName, const QStringList& folders);

    // "\n", "\r", "\t" and "\\" stand for a line feed, a carriage return, a tab and a
    // backslash; any other backslash is kept as it is.
    static QString Unescape(QStringView text);

    // Reads a catalog file; false (and an empty catalog) when it cannot be read.
    bool Load(const QString& path);
    // Parses catalog text; lines that are not "id<TAB>text" are skipped.
    void Parse(const QByteArray& data);

    bool Contains(int id) const { return m_texts.contains(id); }
    // The text of an id; empty when the catalog lacks it.
    QString Text(int id) const { return m_texts.value(id); }
    int Count() const { return static_cast<int>(m_texts.size()); }
    const QString& Path() const { return m_path; }

private:
    QHash<int, QString> m_texts;
    QString m_path;
};
