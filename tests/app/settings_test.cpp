/*
 * Tests the settings layer, which keeps tavo.ini and two four-byte value files in the Tavo folder
 * under the config home. The parsing tests call IniFile::Lookup and IniFile::Update directly on
 * byte arrays and touch no disk. The file tests run in TempConfigHome, so ReadIniString,
 * WriteIniString, the launch counter, the one-value files and the Wi-Fi password all work on a
 * throwaway folder. The Lookup helper fixes the section to TAVOX and the default to "error", the
 * same default ReadIniString reports for a missing key.
 */
#include "settings_fixture.h"

#include "app/IniFile.h"
#include "app/Settings.h"
#include "app/WifiPassword.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A value is cut to fit capacity: with capacity 1 nothing is left, and with the default a
// 100-character value becomes 79 characters.
QString Lookup(const QByteArray& content, const QString& key, int capacity = kIniValueCapacity)
{
    return IniFile::Lookup(content, QStringLiteral("TAVOX"), key, QStringLiteral("error"), capacity);
}

} // namespace

TEST(SettingsIniLookup, ReadsAsTheProfileFunctionsDo)
{
    struct Case {
        const char* content;
        const char* key;
        QString expected;
    };
    const QString hundred(100, QLatin1Char('x'));
    const QByteArray longLine = "[TAVOX]\r\nlong=" + hundred.toLatin1() + "\r\n";
    // The rows cover several rules. Section and key names ignore case and surrounding blanks. One
    // matching pair of quotes is stripped, and the first of two equal keys wins. A key in another
    // section, before any header, or behind ";" is not found. An empty value reads as empty, not
    // the default. Only the first "=" splits the line. A UTF-8 BOM is skipped, and a last line
    // without a break is still read.
    const Case cases[] = {
        {"[TAVOX]\r\nmodel=K210\r\n", "model", QStringLiteral("K210")},
        {"[tavox]\nMODEL = K250  \n", "model", QStringLiteral("K250")},        // names ignore case and blanks
        {"  [ TAVOX ]  \r\nmodel=K220\r\n", "model", QStringLiteral("K220")},
        {"[TAVOX]\r\nmodel=\"K270 Mark 2\"\r\n", "model", QStringLiteral("K270 Mark 2")}, // one pair of quotes
        {"[TAVOX]\r\nmodel='K280'\r\n", "model", QStringLiteral("K280")},
        {"[TAVOX]\r\nmodel=\"K280\r\n", "model", QStringLiteral("\"K280")},    // unmatched quote kept
        {"[TAVOX]\r\nmodel=K210\r\nmodel=K230\r\n", "model", QStringLiteral("K210")}, // first wins
        {"[OTHER]\r\nmodel=K230\r\n[TAVOX]\r\nobd=true\r\n", "model", QStringLiteral("error")},
        {"[TAVOX]\r\nobd=true\r\n[OTHER]\r\nmodel=K230\r\n", "model", QStringLiteral("error")},
        {"model=K230\r\n[TAVOX]\r\n", "model", QStringLiteral("error")},          // outside any section
        {"[TAVOX]\r\nmodels=K230\r\n", "model", QStringLiteral("error")},
        {"[TAVOX]\r\n;model=K230\r\n", "model", QStringLiteral("error")},
        {"[TAVOX]\r\nmodel=\r\n", "model", QString()},
        {"[TAVOX]\r\nkey=a=b\r\n", "key", QStringLiteral("a=b")},
        {"\xEF\xBB\xBF[TAVOX]\nmodel=K290", "model", QStringLiteral("K290")},    // BOM, no final line break
        {"", "model", QStringLiteral("error")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lookup(QByteArray(c.content), QString::fromLatin1(c.key)), c.expected) << c.content;
    // A value of 100 characters is read as its first 79.
    EXPECT_EQ(Lookup(longLine, QStringLiteral("long")), hundred.left(79));
    EXPECT_EQ(Lookup(longLine, QStringLiteral("long"), 1), QString());
}

TEST(SettingsIniUpdate, ChangesOneLineAndKeepsEverythingElse)
{
    struct Case {
        const char* before;
        const char* key;
        const char* value;
        const char* after;
    };
    // Update changes one line and copies every other byte. The key takes the caller's spelling
    // (MODEL replaces model). Line breaks follow the file, and CRLF is used when the file is
    // empty.
    const Case cases[] = {
        // Replace in place; other sections, comments, odd lines and line breaks stay.
        {"; mine\r\n[TAVOX]\r\nmodel=K210\r\nobd=false\r\n\r\n[Other]\r\nx = 1\r\n", "MODEL", "K250",
         "; mine\r\n[TAVOX]\r\nMODEL=K250\r\nobd=false\r\n\r\n[Other]\r\nx = 1\r\n"},
        // A new key goes after the section's last line, before blank lines and the next section.
        {"[TAVOX]\r\nmodel=K210\r\n\r\n[Other]\r\nx=1\r\n", "obd", "true",
         "[TAVOX]\r\nmodel=K210\r\nobd=true\r\n\r\n[Other]\r\nx=1\r\n"},
        // A new section is appended, with the file's own line breaks.
        {"[Other]\nx=1\n", "model", "K220", "[Other]\nx=1\n[TAVOX]\nmodel=K220\n"},
        {"[Other]\nx=1", "model", "K220", "[Other]\nx=1\n[TAVOX]\nmodel=K220\n"},
        {"", "ramdom", "42", "[TAVOX]\r\nramdom=42\r\n"},
        // The last line of the file without a line break.
        {"[TAVOX]\r\nmodel=K210", "obd", "false", "[TAVOX]\r\nmodel=K210\r\nobd=false\r\n"},
        {"[TAVOX]\r\nmodel=K210", "model", "K230", "[TAVOX]\r\nmodel=K230"},
        // ... also when it ends in a lone carriage return.
        {"[TAVOX]\r\nodd\r", "obd", "true", "[TAVOX]\r\nodd\r\r\nobd=true\r\n"},
        // An empty section.
        {"[TAVOX]\r\n[Other]\r\n", "obd", "true", "[TAVOX]\r\nobd=true\r\n[Other]\r\n"},
    };
    // Every result must read back through Lookup, so Update and Lookup agree on what a line means.
    for (const Case& c : cases) {
        const QByteArray after = IniFile::Update(QByteArray(c.before), QStringLiteral("TAVOX"),
                                                 QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        EXPECT_EQ(after, QByteArray(c.after)) << c.before;
        EXPECT_EQ(Lookup(after, QString::fromLatin1(c.key)), QString::fromLatin1(c.value)) << c.before;
    }
}

using SettingsFiles = TempConfigHome;

TEST_F(SettingsFiles, FolderIsCreatedUnderTheConfigHome)
{
    // The folder does not exist before the first call; GetSettingsFolder creates it.
    EXPECT_FALSE(QFileInfo::exists(Folder()));
    EXPECT_EQ(GetSettingsFolder(), Folder());
    EXPECT_TRUE(QFileInfo(Folder()).isDir());
    EXPECT_EQ(GetSettingsFilePath(kIniFileName), FilePath(QStringLiteral("tavo.ini")));
}

// tavo.ini holds the recorder's Wi-Fi password: only the user may read the folder and the
// file, also when an older version left them open to everyone.
TEST_F(SettingsFiles, FolderAndIniAreTheUsersAlone)
{
    // Returns the permission bits, or -1 if stat fails, so a missing path cannot pass as any mode.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    EXPECT_EQ(WriteIniString(QStringLiteral("wifipassword"), QStringLiteral("secret12")), 1);
    EXPECT_EQ(mode(Folder()), 0700);
    EXPECT_EQ(mode(FilePath(kIniFileName)), 0600);

    const QByteArray before = "[TAVOX]\r\nwifipassword=secret12\r\nramdom=41\r\n";
    WriteFile(kIniFileName, before);
    // Opens both to group and others, so the next start must tighten them again.
    ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(FilePath(kIniFileName)).constData(), 0644), 0);
    // The start rewrites the ini, raising ramdom from 41 to 42 and keeping the password line, and
    // puts the modes back to 0700 and 0600.
    AdvanceLaunchCounter(); // every start
    EXPECT_EQ(mode(Folder()), 0700);
    EXPECT_EQ(mode(FilePath(kIniFileName)), 0600);
    EXPECT_EQ(ReadFile(kIniFileName), QByteArray("[TAVOX]\r\nwifipassword=secret12\r\nramdom=42\r\n"));
}

TEST_F(SettingsFiles, FolderPathWithPercentSignIsKeptExactly)
{
    // The percent signs and spaces in the path must be used literally, never as format directives.
    const QString odd = ConfigHome() + QStringLiteral("/100%d %s%%");
    qputenv("XDG_CONFIG_HOME", odd.toLocal8Bit());
    EXPECT_EQ(GetSettingsFolder(), odd + QStringLiteral("/Tavo"));
    EXPECT_TRUE(QFileInfo(odd + QStringLiteral("/Tavo")).isDir());
    EXPECT_EQ(WriteIniString(QStringLiteral("model"), QStringLiteral("K210")), 1);
    EXPECT_TRUE(QFileInfo::exists(odd + QStringLiteral("/Tavo/tavo.ini")));
}

TEST_F(SettingsFiles, ReadIniStringReportsAMissingFileAndMissingKeys)
{
    // The "stale" value shows that the out text is cleared when the read returns -1.
    QString value = QStringLiteral("stale");
    EXPECT_EQ(ReadIniString(QStringLiteral("model"), &value), -1);
    EXPECT_TRUE(value.isEmpty());
    EXPECT_FALSE(Exists(kIniFileName)); // reading creates nothing

    WriteFile(kIniFileName, "[TAVOX]\r\nlanguage=chinese\r\nlong=" + QByteArray(100, 'y') + "\r\n");
    // Once the file exists the read returns 0, even for a missing key, which gives "error".
    EXPECT_EQ(ReadIniString(QStringLiteral("model"), &value), 0);
    EXPECT_EQ(value, QStringLiteral("error"));
    EXPECT_EQ(ReadIniString(QStringLiteral("language"), &value), 0);
    EXPECT_EQ(value, QStringLiteral("chinese"));
    EXPECT_EQ(ReadIniString(QStringLiteral("long"), &value), 0);
    EXPECT_EQ(value, QString(79, QLatin1Char('y')));
}

TEST_F(SettingsFiles, WriteIniStringKeepsOtherLines)
{
    WriteFile(kIniFileName, "# note\n[TAVOX]\nmodel=K210\n[Keep]\nthis=that\n");
    EXPECT_EQ(WriteIniString(QStringLiteral("obd"), QStringLiteral("true")), 1);
    EXPECT_EQ(ReadFile(kIniFileName), QByteArray("# note\n[TAVOX]\nmodel=K210\nobd=true\n[Keep]\nthis=that\n"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(SettingsFiles, WriteIniStringFailsWhenTheFileCannotBeWritten)
{
    // tavo.ini is a folder: nothing can be read or written there.
    QDir().mkpath(FilePath(kIniFileName));
    // With tavo.ini a folder, the write returns 0 and the read returns -1.
    EXPECT_EQ(WriteIniString(QStringLiteral("model"), QStringLiteral("K210")), 0);
    QString value;
    EXPECT_EQ(ReadIniString(QStringLiteral("model"), &value), -1);

    // The settings folder cannot be made because a file has its name.
    QDir(Folder()).removeRecursively();
    QFile blocker(Folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(WriteIniString(QStringLiteral("model"), QStringLiteral("K210")), 0);
    EXPECT_EQ(ReadIniString(QStringLiteral("model"), &value), -1);
    // With no folder possible, the writes fail, yet the reads still return the defaults 1 and 0.
    EXPECT_FALSE(WriteEvrValue(5));
    EXPECT_EQ(ReadEvrValue(), 1);     // the default, even though it cannot be stored
    EXPECT_EQ(ReadExternalValue(), 0);
}

TEST_F(SettingsFiles, LaunchCounterIsSeededOnceAndAdvancedEveryStart)
{
    AdvanceLaunchCounter(); // first start: creates the file
    QString text;
    ASSERT_EQ(ReadIniString(QStringLiteral("ramdom"), &text), 0);
    const int first = text.toInt();
    // The first value lies in 2..101, one more than the 1..100 range SeedLaunchCounter gives.
    EXPECT_GE(first, 2);
    EXPECT_LE(first, 101);
    AdvanceLaunchCounter();
    ReadIniString(QStringLiteral("ramdom"), &text);
    EXPECT_EQ(text.toInt(), first + 1);

    struct Case {
        const char* stored;
        const char* next;
    };
    // The stored text is read as TextToInt does and then raised by one with 32-bit wraparound.
    // "abc" reads 0 and becomes 1, and "  -7x" reads -7 and becomes -6. 2147483647 wraps to
    // -2147483648, and 99999999999 clamps to 2147483647 before wrapping the same way.
    const Case cases[] = {
        {"abc", "1"}, {"41", "42"}, {"  -7x", "-6"}, {"2147483647", "-2147483648"}, {"99999999999", "-2147483648"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(WriteIniString(QStringLiteral("ramdom"), QString::fromLatin1(c.stored)), 1);
        AdvanceLaunchCounter();
        ReadIniString(QStringLiteral("ramdom"), &text);
        EXPECT_EQ(text, QString::fromLatin1(c.next)) << c.stored;
    }
    const int seeded = SeedLaunchCounter();
    EXPECT_GE(seeded, 1);
    EXPECT_LE(seeded, 100);
    ReadIniString(QStringLiteral("ramdom"), &text);
    EXPECT_EQ(text.toInt(), seeded);
}

TEST(SettingsTextToInt, ParsesLikeWtoi)
{
    struct Case {
        const char* text;
        int value;
    };
    // TextToInt skips leading blanks, takes one sign, stops at the first non-digit and clamps
    // overflow: "--1" gives 0, and 2147483648 gives 2147483647.
    const Case cases[] = {
        {"", 0}, {"error", 0}, {"12", 12}, {" \t+5", 5}, {"-13abc", -13}, {"4 2", 4}, {"--1", 0},
        {"2147483648", 2147483647}, {"-2147483649", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(SettingsFiles, OneValueFilesAreFourLittleEndianBytesWithDefaults)
{
    // Missing files are created with their defaults.
    EXPECT_EQ(ReadEvrValue(), 1);
    EXPECT_EQ(ReadFile(kEvrFileName), QByteArray("\x01\x00\x00\x00", 4));
    EXPECT_EQ(ReadExternalValue(), 0);
    EXPECT_EQ(ReadFile(kExternalFileName), QByteArray(4, '\0'));

    EXPECT_TRUE(WriteEvrValue(-2));
    // Little-endian: -2 is stored as FE FF FF FF.
    EXPECT_EQ(ReadFile(kEvrFileName), QByteArray("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(ReadEvrValue(), -2);
    EXPECT_TRUE(WriteExternalValue(0x01020304));
    EXPECT_EQ(ReadFile(kExternalFileName), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_EQ(ReadExternalValue(), 0x01020304);

    // Short files replace only the bytes they hold of the value 1.
    struct Case {
        QByteArray bytes;
        int value;
    };
    // The bytes of a short file overlay the low bytes of 1. "\x02\x01" gives 0x0102, an empty file
    // leaves 1, and bytes past the fourth are ignored.
    const Case cases[] = {
        {QByteArray(), 1},
        {QByteArray("\x05", 1), 5},
        {QByteArray("\x00", 1), 0},
        {QByteArray("\x02\x01", 2), 0x0102},
        {QByteArray("\x00\x00\x00", 3), 0},
        {QByteArray("\x07\x00\x00\x00\x09", 5), 7}, // only the first four bytes count
    };
    for (const Case& c : cases) {
        WriteFile(kEvrFileName, c.bytes);
        WriteFile(kExternalFileName, c.bytes);
        EXPECT_EQ(ReadEvrValue(), c.value) << c.bytes.toHex().constData();
        EXPECT_EQ(ReadExternalValue(), c.value) << c.bytes.toHex().constData(); // an empty one reads 1, not 0
        EXPECT_EQ(ReadFile(kEvrFileName), c.bytes); // reading never rewrites an existing file
    }

    // Deleting evr.bin makes the next read recreate it.
    QFile::remove(FilePath(kEvrFileName));
    EXPECT_EQ(ReadEvrValue(), 1);
    EXPECT_EQ(ReadFile(kEvrFileName), QByteArray("\x01\x00\x00\x00", 4));
}

TEST(SettingsModuleDirectory, CutsAtTheLaterSeparator)
{
    struct Case {
        const char* path;
        bool ok;
        const char* folder;
    };
    // The folder is everything before the later of the last '/' and the last '\\'. "/tavo" gives
    // an empty folder, and a name with neither separator returns false and leaves out untouched.
    const Case cases[] = {
        {"/usr/lib/tavo/tavo", true, "/usr/lib/tavo"},
        {"C:\\Program Files\\Tavo\\tavo.exe", true, "C:\\Program Files\\Tavo"},
        {"C:\\Program Files\\Tavo/bin/tavo.exe", true, "C:\\Program Files\\Tavo/bin"},
        {"/opt/a\\b", true, "/opt/a"},
        {"/tavo", true, ""},
        {"tavo", false, "unchanged"},
    };
    for (const Case& c : cases) {
        QString out = QStringLiteral("unchanged");
        EXPECT_EQ(GetModuleDirectory(QString::fromLatin1(c.path), &out), c.ok) << c.path;
        EXPECT_EQ(out, QString::fromLatin1(c.folder)) << c.path;
    }
    QString folder;
    // The form without a path uses the running program's own path.
    ASSERT_TRUE(GetModuleDirectory(&folder));
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath());
}

using SettingsWifiPassword = TempConfigHome;

TEST_F(SettingsWifiPassword, IsMadeOnceAsEightDigitsAndKept)
{
    bool stored = false;
    // stored reports whether the new password reached tavo.ini; a later call returns that same
    // stored password.
    const QString first = GetDefaultWifiPassword(&stored);
    EXPECT_TRUE(stored);
    EXPECT_TRUE(IsDefaultWifiPasswordForm(first)) << first.toStdString();
    QString text;
    ASSERT_EQ(ReadIniString(kWifiPasswordKey, &text), 0);
    EXPECT_EQ(text, first);
    EXPECT_EQ(GetDefaultWifiPassword(), first);

    // Something that is not eight digits is replaced.
    for (const char* bad : {"1234567", "123456789", "1234567a", ""}) {
        // A value of the wrong length, with a non-digit, or empty, is replaced by a new password,
        // which is written back.
        WriteIniString(kWifiPasswordKey, QString::fromLatin1(bad));
        const QString made = GetDefaultWifiPassword();
        EXPECT_TRUE(IsDefaultWifiPasswordForm(made)) << bad;
        ReadIniString(kWifiPasswordKey, &text);
        EXPECT_EQ(text, made) << bad;
    }
    // The other keys stay.
    WriteIniString(QStringLiteral("model"), QStringLiteral("K250"));
    GetDefaultWifiPassword();
    ReadIniString(QStringLiteral("model"), &text);
    EXPECT_EQ(text, QStringLiteral("K250"));
}

TEST_F(SettingsWifiPassword, StillUsableWhenItCannotBeStored)
{
    // With tavo.ini a folder, a password of the right form is still returned, but stored comes
    // back false.
    QDir().mkpath(FilePath(kIniFileName)); // tavo.ini is a folder
    bool stored = true;
    EXPECT_TRUE(IsDefaultWifiPasswordForm(GetDefaultWifiPassword(&stored)));
    EXPECT_FALSE(stored);
}

TEST(SettingsWifiPasswordForm, CoversAllDigitsIncludingLeadingZeros)
{
    bool sawLeadingZero = false;
    // Stops at the first password that starts with '0', which a number printed without padding
    // could never give.
    for (int i = 0; i < 2000 && !sawLeadingZero; ++i) {
        const QString password = MakeWifiPassword();
        ASSERT_TRUE(IsDefaultWifiPasswordForm(password)) << password.toStdString();
        sawLeadingZero = password.startsWith(QLatin1Char('0'));
    }
    EXPECT_TRUE(sawLeadingZero); // eight digits, not a number of up to eight digits
}
