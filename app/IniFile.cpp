#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace {

struct Line {
    int start = 0;    // offset of the line in the content
    int length = 0;   // without its line break
    int next = 0;     // offset of the following line
};

std::vector<Line> SplitLines(const QByteArray& content)
{
    std::vector<Line> lines;
    int start = 0;
    // A UTF-8 byte order mark belongs to no line.
    if (content.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < content.size()) {
        int end = content.indexOf('\n', start);
        int next = end < 0 ? content.size() : end + 1;
        if (end < 0)
            end = content.size();
        int length = end - start;
        if (length > 0 && content[start + length - 1] == '\r')
            --length;
        lines.push_back({start, length, next});
        start = next;
    }
    return lines;
}

QString LineText(const QByteArray& content, const Line& line)
{
    return QString::fromUtf8(content.constData() + line.start, line.length);
}

// Whether a line is a "[name]" section header; name receives the name.
bool SectionHeader(const QString& text, QString* name)
{
    QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    int close = trimmed.indexOf(QLatin1Char(']'));
    *name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
    return true;
}

bool SameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Whether a line is "key=value" for this key; value receives the raw text after '='.
bool KeyLine(const QString& text, const QString& key, QString* value)
{
    int equals = text.indexOf(QLatin1Char('='));
    if (equals < 0 || !SameName(text.left(equals), key))
        return false;
    if (value)
        *value = text.mid(equals + 1);
    return true;
}

struct SectionSpan {
    int header = -1;   // line index of the header, -1 when there is no such section
    int end = 0;       // line index after the section's last line
};

SectionSpan FindSection(const QByteArray& content, const std::vector<Line>& lines, const QString& section)
{
    SectionSpan span;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        QString name;
        if (!SectionHeader(LineText(content, lines[i]), &name))
            continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (SameName(name, section))
            span.header = i;
    }
    span.end = static_cast<int>(lines.size());
    return span;
}

QByteArray LineBreakOf(const QByteArray& content)
{
    int lf = content.indexOf('\n');
    if (lf < 0)
        return QByteArrayLiteral("\r\n"); // a new file gets the profile functions' own line breaks
    return (lf > 0 && content[lf - 1] == '\r') ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

} // namespace

QString IniFile::Lookup(const QByteArray& content, const QString& section, const QString& key,
                        const QString& defaultValue, int capacity)
{
    const std::vector<Line> lines = SplitLines(content);
    const SectionSpan span = FindSection(content, lines, section);
    QString result = defaultValue;
    if (span.header >= 0) {
        for (int i = span.header + 1; i < span.end; ++i) {
            QString value;
            if (KeyLine(LineText(content, lines[i]), key, &value)) {
                value = value.trimmed();
                if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
                    && value.back() == value.front())
                    value = value.mid(1, value.size() - 2);
                result = value;
                break;
            }
        }
    }
    if (capacity <= 0)
        return QString();
    return result.left(capacity - 1);
}

QByteArray IniFile::Update(const QByteArray& content, const QString& section, const QString& key,
                           const QString& value)
{
    const std::vector<Line> lines = SplitLines(content);
    const SectionSpan span = FindSection(content, lines, section);
    const QByteArray lineBreak = LineBreakOf(content);
    const QByteArray keyLine = key.trimmed().toUtf8() + '=' + value.toUtf8();

    if (span.header < 0) {
        QByteArray result = content;
        if (!result.isEmpty() && !result.endsWith('\n'))
            result += lineBreak;
        result += '[' + section.toUtf8() + ']' + lineBreak + keyLine + lineBreak;
        return result;
    }

    int insertAfter = span.header; // the last non-blank line of the section
    for (int i = span.header + 1; i < span.end; ++i) {
        const Line& line = lines[i];
        QString text = LineText(content, line);
        if (KeyLine(text, key, nullptr))
            return content.left(line.start) + keyLine + content.mid(line.start + line.length);
        if (!text.trimmed().isEmpty())
            insertAfter = i;
    }
    const Line& anchor = lines[insertAfter];
    if (anchor.next == content.size() && !content.endsWith('\n')) // the file's last line has no line break
        return content + lineBreak + keyLine + lineBreak;
    return content.left(anchor.next) + keyLine + lineBreak + content.mid(anchor.next);
}

bool IniFile::ReadFile(const QString& path, QByteArray* content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool IniFile::WriteString(const QString& path, const QString& section, const QString& key, const QString& value)
{
    QByteArray content;
    if (QFileInfo::exists(path) && !ReadFile(path, &content))
        return false; // never replace a file whose other keys could not be read
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(Update(content, section, key, value));
    // Settings hold private values (the recorder's Wi-Fi password): for the user alone, set
    // before the new file takes the old one's name.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.commit();
}
