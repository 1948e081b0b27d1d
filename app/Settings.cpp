/*
 * Keeps the per-user settings as small files in one folder: string keys in tavo.ini, read and
 * written through IniFile, and two one-value binary files of four little-endian bytes each. Every
 * public call finds the folder afresh through GetSettingsFilePath, which creates it and restricts
 * it to the owner each time, so an empty path stands for "no configuration folder" and makes each
 * reader and writer fail. The launch counter is a tavo.ini key that is seeded on first use and
 * then advanced with TextToInt parsing.
 */
#include "Settings.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdint>
#include <limits>

const QString kIniSection = QStringLiteral("TAVOX");
const QString kIniFileName = QStringLiteral("tavo.ini");
const QString kEvrFileName = QStringLiteral("evr.bin");
const QString kExternalFileName = QStringLiteral("external.bin");

namespace {

const QString kCounterKey = QStringLiteral("ramdom");

bool WriteValueFile(const QString& fileName, int value)
{
    const QString path = GetSettingsFilePath(fileName);
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and swaps it in on commit, so a failed write leaves the
    // old value file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto v = static_cast<std::uint32_t>(value);
    // Least significant byte first, whatever the host byte order: 258 is written as 02 01 00 00.
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    file.write(bytes, 4);
    return file.commit();
}

// A one-value file: up to four little-endian bytes read over valueOverBytes; when the file
// cannot be opened the missing-file default is written and returned.
int ReadValueFile(const QString& fileName, int valueOverBytes, int missingDefault)
{
    QFile file(GetSettingsFilePath(fileName));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        WriteValueFile(fileName, missingDefault); // a failing write still yields the default
        return missingDefault;
    }
    const QByteArray data = file.read(4);
    // Each byte read replaces one byte of valueOverBytes, so a short file keeps the upper bytes of
    // that value. With valueOverBytes 1, an empty file gives 1 and the single byte 05 gives 5.
    auto value = static_cast<std::uint32_t>(valueOverBytes);
    for (int i = 0; i < data.size(); ++i) {
        value &= ~(0xFFu << (8 * i));
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    }
    return static_cast<int>(value);
}

} // namespace

QString GetSettingsFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = base + QStringLiteral("/Tavo");
    QDir().mkpath(folder); // a failure shows later, when the files cannot be opened
    // tavo.ini holds the recorder's Wi-Fi password: the folder is the user's alone, also
    // when an older version made it readable for everyone.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString GetSettingsFilePath(const QString& fileName)
{
    const QString folder = GetSettingsFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName;
}

int ReadIniString(const QString& key, QString* out)
{
    QByteArray content;
    const QString path = GetSettingsFilePath(kIniFileName);
    // ReadFile failing, or no folder at all, gives -1; this is how a missing tavo.ini is told
    // apart from a missing key.
    if (path.isEmpty() || !IniFile::ReadFile(path, &content)) {
        out->clear();
        return -1;
    }
    *out = IniFile::Lookup(content, kIniSection, key, QStringLiteral("error"), kIniValueCapacity);
    return 0;
}

int WriteIniString(const QString& key, const QString& value)
{
    const QString path = GetSettingsFilePath(kIniFileName);
    return !path.isEmpty() && IniFile::WriteString(path, kIniSection, key, value) ? 1 : 0;
}

int TextToInt(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || (text[i] >= QLatin1Char('\t') && text[i] <= QLatin1Char('\r'))))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    long long value = 0;
    // Parsing stops at the first non-digit, so "12ab" gives 12 and "  -7" gives -7.
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // One past INT_MAX is allowed so that "-2147483648" can still reach INT_MIN after
        // negation. Larger inputs stop early and are clamped, so "99999999999" gives INT_MAX.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            break; // clamped below
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void AdvanceLaunchCounter()
{
    QString text;
    int value = 0;
    // -1 means tavo.ini is unreadable and "error" means the key is absent; in both cases a seed is
    // written and then advanced, so the first stored value lies between 2 and 101.
    if (ReadIniString(kCounterKey, &text) == -1 || text == QLatin1String("error"))
        value = SeedLaunchCounter();
    else
        value = TextToInt(text);
    // The counter wraps like the 32-bit value it is; nobody reads it.
    const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
    WriteIniString(kCounterKey, QString::number(next));
}

int SeedLaunchCounter()
{
    // bounded(100) gives 0 to 99, and adding one shifts the range to 1 to 100.
    const int first = static_cast<int>(QRandomGenerator::global()->bounded(100)) + 1;
    WriteIniString(kCounterKey, QString::number(first));
    return first;
}

int ReadEvrValue()
{
    // A missing evr.bin is created with 1 and read as 1.
    return ReadValueFile(kEvrFileName, 1, 1);
}

bool WriteEvrValue(int value)
{
    return WriteValueFile(kEvrFileName, value);
}

int ReadExternalValue()
{
    // A missing external.bin is created with 0 and read as 0.
    return ReadValueFile(kExternalFileName, 1, 0);
}

bool WriteExternalValue(int value)
{
    return WriteValueFile(kExternalFileName, value);
}

bool GetModuleDirectory(const QString& modulePath, QString* out)
{
    // Whichever separator comes last decides the cut: "C:\app\tavo.exe" gives "C:\app" and
    // "/usr/bin/tavo" gives "/usr/bin". A path such as "/tavo" gives an empty folder and true.
    const int cut = std::max(modulePath.lastIndexOf(QLatin1Char('\\')), modulePath.lastIndexOf(QLatin1Char('/')));
    if (cut < 0)
        return false;
    *out = modulePath.left(cut);
    return true;
}

bool GetModuleDirectory(QString* out)
{
    const QString path = QCoreApplication::applicationFilePath();
    // An empty application path returns false and leaves out unchanged.
    return !path.isEmpty() && GetModuleDirectory(path, out);
}
