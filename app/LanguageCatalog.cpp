/*
 * Finds and reads the catalog files that hold UI texts. Find resolves a bare file name against
 * absolute folders only. Load reads the file it finds, and Parse fills the id-to-text hash,
 * passing each text through Unescape. Load clears the catalog first, so a failed load leaves it
 * empty.
 */
#include "app/LanguageCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CLanguageCatalog::Unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end of the text has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[i + 1];
        switch (next.unicode()) {
        case 'n': out += QLatin1Char('\n'); ++i; break;
        case 'r': out += QLatin1Char('\r'); ++i; break;
        case 't': out += QLatin1Char('\t'); ++i; break;
        case '\\': out += QLatin1Char('\\'); ++i; break;
        // Unknown escapes keep the backslash, and the following character is copied on the next
        // pass: "\q" stays "\q".
        default: out += c; break;
        }
    }
    return out;
}

QString CLanguageCatalog::FileNameForLanguage(int language)
{
    switch (language) {
    case 0: return QStringLiteral("korLang.lang");
    case 1: return QStringLiteral("engLang.lang");
    case 2: return QStringLiteral("chnLang.lang");
    default: return QString();
    }
}

QStringList CLanguageCatalog::DefaultFolders()
{
    QStringList folders;
    // applicationDirPath needs an application object, so without one only the data folder is
    // searched.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
#ifdef TAVO_DATA_DIR
    folders << QStringLiteral(TAVO_DATA_DIR "/lang");
#endif
    return folders;
}

QString CLanguageCatalog::Find(const QString& fileName, const QStringList& folders)
{
    // A bare file name only: a name with a folder part could reach outside the folders.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == QLatin1String("..")
        || fileName == QLatin1String("."))
        return QString();
    for (const QString& folder : folders) {
        if (folder.isEmpty() || QDir::isRelativePath(folder))
            continue;
        const QFileInfo info(QDir(folder).filePath(fileName));
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return QString();
}

bool CLanguageCatalog::Load(const QString& path)
{
    m_texts.clear();
    m_path.clear();
    if (path.isEmpty() || QDir::isRelativePath(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Parse(file.readAll());
    m_path = path;
    return true;
}

void CLanguageCatalog::Parse(const QByteArray& data)
{
    m_texts.clear();
    QString text = QString::fromUtf8(data);
    // The byte order mark is removed after decoding, where it appears as U+FEFF.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const auto lines = QStringView(text).split(QLatin1Char('\n'));
    for (QStringView line : lines) {
        // Lines are split on line feeds and a trailing carriage return is dropped, so both LF and
        // CRLF files parse the same way.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // A line with no tab, or one that starts with a tab and so has an empty id, is skipped.
        if (tab <= 0)
            continue;
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        // String ids are 16-bit, as the resource tables that the catalogs stand in for.
        if (!ok || id < 0 || id > 0xFFFF)
            continue;
        // When an id appears twice, insert replaces the earlier text, so the last line wins.
        m_texts.insert(id, Unescape(line.mid(tab + 1)));
    }
}
