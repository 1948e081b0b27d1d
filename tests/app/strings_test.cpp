// The program's own string table, compiled in: both copies, exact spacing and line breaks,
// and the ids that only the language catalogs hold.

#include "app/StringTable.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct OwnCase {
    int id;
    const char* neutral;
    const char* korean;
};

// Texts whose spaces, line breaks, format fields or spelling are easy to get wrong.
const OwnCase kOwnCases[] = {
    {128, "TR8M", "TR8M"},
    {239, "G-Sensor value has exceeded effective range.(%.2f-%.2f)",
        "G-Sensor \xED\x97\x88\xEC\x9A\xA9\xEB\xB2\x94\xEC\x9C\x84(%.2f-%.2f)\xEB\xA5\xBC \xEC\xB4\x88\xEA\xB3\xBC "
        "\xED\x95\x98\xEC\x98\x80\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4. "},
    {240, "Please enter valid lisence plate number.", nullptr},
    {288, "Play", "\xEC\x9E\xAC\xEC\x83\x9D"},
    {296, "Zoon In", "\xED\x99\x95\xEB\x8C\x80"},
    {297, "Zoon Out", "\xEC\xB6\x95\xEC\x86\x8C"},
    {311, "Quit any disk utilities or other programs that are using this device,\r\n\r\nand make sure that no windows is "
          "displaying the contents of the drive.\r\n\r\nThen try formatting again.",
        nullptr},
    {317, "Each recording mode must be set to minimum %d%% or more.", nullptr},
    {324, "Normal Drive : %2.2f ~ %2.2f", "Normal Drive : %2.2f ~ %2.2f"},
    {353, "          Not Use", "         \xEC\x82\xAC\xEC\x9A\xA9\xEC\x95\x88\xED\x95\xA8"},
    {355, "   3Hour", "   3\xEC\x8B\x9C\xEA\xB0\x84"},
    {366, "    None", "       \xEC\x97\x86\xEC\x9D\x8C"},
    {367, "             Auto", "             \xEC\x9E\x90\xEB\x8F\x99"},
    {370, "Please select 'External power 10v' option\nonly when use external power(Portable battery).", nullptr},
    {373, "Parking Mode", "\xEC\xA3\xBC\xEC\xB0\xA8\xEB\xAA\xA8\xEB\x93\x9C"},
};

// Each row must exist and its neutral copy must match the UTF-8 text exactly; a row with a null
// Korean copy skips that comparison. The length check on 353 catches trimmed padding: ten leading
// spaces plus "Not Use" make 17 characters.
TEST(StringsTest, BothCopiesAreExact)
{
    for (const OwnCase& c : kOwnCases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(OwnStringExists(c.id));
        EXPECT_EQ(LoadOwnString(c.id, StringCopy::Neutral), QString::fromUtf8(c.neutral));
        if (c.korean) {
            EXPECT_EQ(LoadOwnString(c.id, StringCopy::Korean), QString::fromUtf8(c.korean));
        }
    }
    EXPECT_EQ(LoadOwnString(353, StringCopy::Neutral).size(), 17);
}

// For ids 242, 259 and 260, the neutral copy is the same text as the Korean copy. Id 259 must also
// keep an empty line ("\n\n") inside it.
TEST(StringsTest, SomeNeutralCopiesAreKorean)
{
    for (int id : {242, 259, 260})
        EXPECT_EQ(LoadOwnString(id, StringCopy::Neutral), LoadOwnString(id, StringCopy::Korean)) << id;
    EXPECT_TRUE(LoadOwnString(259, StringCopy::Neutral).contains(QStringLiteral("\n\n")));
}

// Scans ids 0 to 19999 and expects exactly 130 to exist, so any added or dropped entry fails the
// count.
TEST(StringsTest, TableHoldsItsIdsAndNoOthers)
{
    int count = 0;
    for (int id = 0; id < 20000; ++id)
        count += OwnStringExists(id) ? 1 : 0;
    EXPECT_EQ(count, 130);
    // Beyond the ids below: the Wi-Fi name and password length texts.
    EXPECT_TRUE(OwnStringExists(390));
    EXPECT_TRUE(OwnStringExists(391));
    // These ids are absent from the table, and loading them gives an empty neutral text rather
    // than an error.
    for (int id : {241, 256, 258, 282, 283, 298, 299, 300, 374, 375, 376, 377, 378, 379, 380, 12000, 12006, 15512}) {
        EXPECT_FALSE(OwnStringExists(id)) << id;
        EXPECT_TRUE(LoadOwnString(id, StringCopy::Neutral).isEmpty()) << id;
    }
    // Between 239 and 373, every id exists except the eight that only the language catalogs hold.
    for (int id = 239; id <= 373; ++id) {
        const bool libraryOnly = id == 241 || id == 256 || id == 258 || id == 282 || id == 283 || id == 298
            || id == 299 || id == 300;
        EXPECT_EQ(OwnStringExists(id), !libraryOnly) << id;
    }
}

// Both copies of every id below 400 must stay within 255 characters. Absent ids load as empty
// text, so they pass as well.
TEST(StringsTest, EveryTextFitsALoadBuffer)
{
    for (int id = 0; id < 400; ++id) {
        for (StringCopy copy : {StringCopy::Neutral, StringCopy::Korean})
            EXPECT_LE(LoadOwnString(id, copy).size(), 255) << id;
    }
}

// A load with no copy argument must equal a load with SystemStringCopy(). When the variable is
// unset, as in an ordinary run, only that first check applies. A child started by the next test
// also checks which copy the locale chose, using id 288's text.
TEST(StringsTest, PlainLoadUsesTheSystemCopy)
{
    EXPECT_EQ(LoadOwnString(288), LoadOwnString(288, SystemStringCopy()));
    // Run as a child of SystemCopyFollowsTheLocale, with the copy the locale must give.
    const QByteArray expected = qgetenv("TAVO_EXPECTED_STRING_COPY");
    if (expected == "korean") {
        EXPECT_EQ(SystemStringCopy(), StringCopy::Korean);
        EXPECT_EQ(LoadOwnString(288), QString::fromUtf8("\xEC\x9E\xAC\xEC\x83\x9D"));
    } else if (expected == "neutral") {
        EXPECT_EQ(SystemStringCopy(), StringCopy::Neutral);
        EXPECT_EQ(LoadOwnString(288), QStringLiteral("Play"));
    }
}

// The test binary runs itself again once per locale, filtered to PlainLoadUsesTheSystemCopy. A
// child's exit code of 0 means its own checks passed.
TEST(StringsTest, SystemCopyFollowsTheLocale)
{
    // The system locale is read once per process, so each locale gets a process of its own.
    const std::pair<const char*, const char*> cases[] = {
        {"ko_KR.UTF-8", "korean"}, {"en_US.UTF-8", "neutral"}, {"zh_CN.UTF-8", "neutral"}, {"C", "neutral"}};
    for (const auto& [locale, expected] : cases) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_MESSAGES and LANGUAGE are dropped so the parent's settings cannot override LANG and
        // LC_ALL, which are set below to the case's locale.
        environment.remove(QStringLiteral("LC_ALL"));
        environment.remove(QStringLiteral("LC_MESSAGES"));
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        environment.insert(QStringLiteral("TAVO_EXPECTED_STRING_COPY"), QString::fromLatin1(expected));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=StringsTest.PlainLoadUsesTheSystemCopy")});
        // Waits up to 30 seconds. On a nonzero exit, the child's output is printed with the locale
        // name.
        ASSERT_TRUE(child.waitForFinished(30000)) << locale;
        EXPECT_EQ(child.exitCode(), 0) << locale << "\n" << child.readAll().toStdString();
    }
}

} // namespace
