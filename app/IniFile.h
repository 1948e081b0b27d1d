#pragma once
// Private-profile (ini) files as the Windows profile functions read and write them:
// "[section]" headers and "key=value" lines, section and key names compared without regard
// to case and surrounding blanks, the first match winning, values trimmed and freed of one
// pair of enclosing quotes. Writing changes one line (or adds the key, or the section) and
// leaves every other byte of the file as it was; the file is replaced atomically, so a failed
// write never leaves half a file behind.

#include <QByteArray>
#include <QString>

class IniFile {
public:
    // GetPrivateProfileString over file content: the value, or defaultValue when the section
    // or key is missing, cut to capacity - 1 characters (the caller's buffer size).
    static QString Lookup(const QByteArray& content, const QString& section, const QString& key,
                          const QString& defaultValue, int capacity);
    // WritePrivateProfileString over file content: the content with key set to value.
    static QByteArray Update(const QByteArray& content, const QString& section, const QString& key,
                             const QString& value);

    // Reads the file; false when it does not exist or cannot be read.
    static bool ReadFile(const QString& path, QByteArray* content);
    // Sets key in section of the file (creating file and section as needed). False, with the
    // file untouched, when the existing file cannot be read or the new one cannot be written.
    // The file is left readable and writable by the user alone.
    static bool WriteString(const QString& path, const QString& section, const QString& key, const QString& value);
};
