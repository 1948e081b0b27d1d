/*
 * Reads the process's mount table and turns each line into an entry. ReadMountTable opens the file
 * and hands all its bytes to ParseMountTable, which splits them at newlines and passes each line
 * to ParseLine. A line that ParseLine rejects is dropped, and the rest keep their order. Path
 * fields pass through Unescaped, which turns each backslash followed by three octal digits into
 * one byte.
 */
#include "platform/MountTable.h"

#include <QFile>

namespace {

bool IsOctal(const QByteArray& field, qsizetype at)
{
    return at < field.size() && field[at] >= '0' && field[at] <= '7';
}

QByteArray Unescaped(const QByteArray& field)
{
    QByteArray text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is kept as it is. For \040 the byte is
        // 0*64 + 4*8 + 0 = 32, a space, and i skips the three digits.
        if (field[i] == '\\' && IsOctal(field, i + 1) && IsOctal(field, i + 2) && IsOctal(field, i + 3)) {
            text += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::optional<MountTableEntry> ParseLine(const QByteArray& line)
{
    enum { kDevice = 2, kRoot = 3, kMountPoint = 4, kFirstOptional = 6 };
    const QList<QByteArray> fields = line.split(' ');
    // The optional fields end at "-", which fstype, source and superoptions follow.
    const qsizetype separator = fields.indexOf("-", kFirstOptional);
    // With no optional fields, the "-" is field 6 itself. The empty piece after the text's last
    // newline has one field and fails here, as does any line that lacks fstype, source or
    // superoptions.
    if (separator < 0 || separator + 3 >= fields.size())
        return std::nullopt;
    const QList<QByteArray> numbers = fields[kDevice].split(':');
    bool majorOk = false;
    bool minorOk = false;
    MountTableEntry entry;
    if (numbers.size() == 2) {
        entry.major = numbers[0].toUInt(&majorOk);
        entry.minor = numbers[1].toUInt(&minorOk);
    }
    if (!majorOk || !minorOk)
        return std::nullopt;
    entry.root = Unescaped(fields[kRoot]);
    entry.mountPoint = Unescaped(fields[kMountPoint]);
    entry.fsType = fields[separator + 1];
    entry.source = Unescaped(fields[separator + 2]);
    return entry;
}

} // namespace

QString MountTableEntry::MountPointPath() const
{
    return QFile::decodeName(mountPoint);
}

QList<MountTableEntry> ParseMountTable(const QByteArray& text)
{
    QList<MountTableEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        if (const std::optional<MountTableEntry> entry = ParseLine(line))
            entries.append(*entry);
    }
    return entries;
}

std::optional<QList<MountTableEntry>> ReadMountTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ParseMountTable(file.readAll());
}
