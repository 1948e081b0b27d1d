// The input checks of Save: custom thresholds, plate, Wi-Fi texts, recording shares, model code.

#include "card/ConfigField.h"
#include "card/ConfigSaveChecks.h"
#include "card/Mp4ConfigImage.h"
#include "card/AviConfigImage.h"
#include "card/WifiTexts.h"

#include <gtest/gtest.h>

namespace config_save_checks_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

// Each case gives the X, Y and Z texts in that order. A refusal is expected to name the first
// failing axis and return the text to show back.
TEST(ConfigSaveChecks, ImpactThresholds)
{
    struct Case {
        std::array<QString, 3> texts;
        int failedAxis;
        QString shown;
        // Hundredths of the typed value: 1.5 gives 150 and 0.03 gives 3. It stays empty for
        // failing cases, where it is never compared.
        std::array<std::uint32_t, 3> stored; // when all pass
    };
    const Case cases[] = {
        { { "1.5", "0.03", "0.5" }, -1, "", { 150, 3, 50 } },
        { { "0.29", "0.57", "1.13" }, -1, "", { 29, 57, 113 } }, // rounded, not cut: 0.29 is 29
        { { "1.51", "0.5", "0.5" }, 0, "1.51", {} },
        { { "0.5", "0.02", "0.5" }, 1, "0.02", {} },
        { { "0.5", "0.5", "abc" }, 2, "0.00", {} }, // no number reads as 0
        { { "", "0.5", "0.5" }, 0, "0.00", {} },
        { { " 0.45xyz", "+.5", "1e-1" }, -1, "", { 45, 50, 10 } }, // leading number as _wtof reads it
        { { "0,5", "0.5", "0.5" }, 0, "0.00", {} }, // a comma ends the number
        { { "nan", "0.5", "0.5" }, 0, "0.00", {} },
        { { "1e400", "0.5", "0.5" }, 0, "0.00", {} }, // out of double range: no number
        { { "-0.5", "0.5", "0.5" }, 0, "-0.50", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[0].toStdString() + " " + c.texts[1].toStdString() + " " + c.texts[2].toStdString());
        Mp4ConfigImage image;
        // Seeds every axis with 77 so a field the check left alone can be told apart from one it
        // wrote, even a written zero.
        for (int off : { DrivingImpactX, DrivingImpactY, DrivingImpactZ })
            image.SetU32(off, 77);
        const ImpactThresholdCheck r = StoreImpactThresholds(image, DrivingImpactX, c.texts);
        EXPECT_EQ(r.failedAxis, c.failedAxis);
        // The shown text is the failing value with two decimals, so an unreadable text shows as
        // 0.00 and -0.5 as -0.50.
        EXPECT_EQ(r.shownText, c.shown);
        const std::array<std::uint32_t, 3> stored = { image.U32(DrivingImpactX), image.U32(DrivingImpactY),
            image.U32(DrivingImpactZ) };
        const std::array<std::uint32_t, 3> untouched { 77, 77, 77 };
        // A failing set expects all three words still at 77, even an axis before the failing one,
        // such as X in the 0.02 case. So nothing is stored from a partly valid set.
        EXPECT_EQ(stored, c.failedAxis < 0 ? c.stored : untouched);
    }
}

// Each case starts from the plate OLD12345 with flag 7 and number 4321. An accepted text rewrites
// the 8 bytes at 256 and sets the flag to 1. An empty text clears the bytes, flag and number. A
// refused text, with a hyphen, a space or non-ASCII letters, changes none of them.
TEST(ConfigSaveChecks, Plate)
{
    struct Case {
        QString text;
        ConfigStringId result;
        QByteArray bytes; // 256-263 afterwards
        std::uint32_t present;
        std::uint32_t number;
    };
    const QByteArray before("OLD12345");
    const Case cases[] = {
        { "12AB3456", ConfigStringNone, "12AB3456", 1, 4321 }, // all 8 bytes, no terminator
        { "ab12", ConfigStringNone, QByteArray("ab12\0\0\0\0", 8), 1, 4321 },
        { "", ConfigStringNone, QByteArray(8, '\0'), 0, 0 },
        { "12-AB", ConfigStringInvalidPlate, before, 7, 4321 },
        { QString::fromUtf8("12\xea\xb0\x80" "3456"), ConfigStringInvalidPlate, before, 7, 4321 }, // Hangul
        { QString::fromUtf8("\xc3\xa9t\xc3\xa9"), ConfigStringInvalidPlate, before, 7, 4321 }, // Latin-1 letters
        { "12 34", ConfigStringInvalidPlate, before, 7, 4321 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        AviConfigImage image;
        image.SetText(PlateText, 8, before);
        image.SetU32(PlatePresent, 7);
        image.SetU32(PlateNumber, 4321);
        // Checked again afterwards to show an 8-character plate writes no terminator into the word
        // that follows it.
        image.SetU32(RearVideoQuality, 2);
        EXPECT_EQ(StorePlate(image, c.text), c.result);
        EXPECT_EQ(image.Raw(256, 8), c.bytes);
        EXPECT_EQ(image.U32(PlatePresent), c.present);
        EXPECT_EQ(image.U32(PlateNumber), c.number);
        EXPECT_EQ(image.U32(RearVideoQuality), 2u);
    }
}

// A stored plate text is shown as it is. With none, the number is shown zero-padded to four
// digits, so 123 gives 0123 and 9999 stays. A number of 0 or 10000 shows nothing.
TEST(ConfigSaveChecks, PlateDisplay)
{
    struct Case {
        QByteArray text;
        std::uint32_t number;
        QString shown;
    };
    const Case cases[] = {
        { "12AB3456", 77, "12AB3456" }, // a full field, read no further than its 8 bytes
        { "A1", 0, "A1" },
        { "", 123, "0123" },
        { "", 9999, "9999" },
        { "", 10000, "" },
        { "", 0, "" },
    };
    for (const Case& c : cases) {
        AviConfigImage image;
        image.SetText(PlateText, 8, c.text);
        image.SetU32(PlateNumber, c.number);
        image.SetU32(RearVideoQuality, 0x41414141); // "AAAA" right after the plate
        EXPECT_EQ(PlateDisplayText(image), c.shown) << c.text.toStdString() << " " << c.number;
    }
}

// An SSID is accepted at 5 to 15 characters and a password at 8 to 15, so a stored 16-byte field
// always keeps a zero byte. Spaces and non-ASCII letters are refused. Length is judged first, and
// every refusal leaves the old bytes.
TEST(ConfigSaveChecks, WifiTexts)
{
    struct Case {
        bool ssid;
        QString text;
        ConfigStringId result;
        QByteArray stored; // the 16-byte field afterwards
    };
    // The seeded OldValue padded with zeros to 16 bytes, expected back byte for byte after every
    // refusal.
    const QByteArray old = QByteArray("OldValue").leftJustified(16, '\0');
    const Case cases[] = {
        { true, "abcd", ConfigStringSsidTooShort, old },
        { true, "ab cd", ConfigStringSsidInvalid, old },
        { true, "abcd ", ConfigStringSsidInvalid, old },
        { true, "ab\tc", ConfigStringSsidTooShort, old }, // length is tested first
        { true, "abcde", ConfigStringNone, QByteArray("abcde").leftJustified(16, '\0') },
        { true, "!~ABCDEFGHIJKLM", ConfigStringNone, QByteArray("!~ABCDEFGHIJKLM\0", 16) },
        { true, QString::fromUtf8("caf\xc3\xa9s"), ConfigStringSsidInvalid, old },
        { false, "", ConfigStringPasswordTooShort, old },
        { false, "1234567", ConfigStringPasswordTooShort, old },
        { false, QString::fromUtf8("1234567\xc3\xa9"), ConfigStringPasswordInvalid, old },
        { false, "12345678", ConfigStringNone, QByteArray("12345678").leftJustified(16, '\0') },
        { false, "1234567890ABCDE", ConfigStringNone, QByteArray("1234567890ABCDE\0", 16) }, // 15: still terminated
        // Longer texts are refused, never cut short or stored without their zero byte.
        { false, "1234567890ABCDEF", ConfigStringPasswordTooLong, old },
        { true, "ABCDEFGHIJKLMNOP", ConfigStringSsidTooLong, old },
        { true, "ABCDEFGHIJKLMNO PQ", ConfigStringSsidTooLong, old }, // length before characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Mp4ConfigImage image;
        const int offset = c.ssid ? WifiSsid : WifiPassword;
        // The other Wi-Fi field holds Neighbour, so each case also shows the store stays inside
        // its own 16 bytes.
        const int other = c.ssid ? WifiPassword : WifiSsid;
        image.SetText(offset, 16, "OldValue");
        image.SetText(other, 16, "Neighbour");
        EXPECT_EQ(c.ssid ? StoreWifiSsid(image, c.text) : StoreWifiPassword(image, c.text), c.result);
        EXPECT_EQ(image.Raw(offset, 16), c.stored);
        EXPECT_EQ(image.Text(other, 16), QByteArray("Neighbour"));
    }
}

// Checks the normal, event and motion shares stored in the image against the model's rule. The
// expected minimum is 20 for K210 and K300 and 10 for K270, K310 and K270X.
TEST(ConfigSaveChecks, RecordingShares)
{
    struct Case {
        RecorderModel model;
        ConfigDialogKind kind;
        std::uint32_t normal, event, motion;
        bool valid;
        std::uint32_t minimum;
    };
    using K = ConfigDialogKind;
    const Case cases[] = {
        { ModelK210, K::Template130, 10, 60, 30, false, 20 },
        { ModelK210, K::Template130, 20, 0, 20, true, 20 },
        { ModelK270, K::Template130, 60, 30, 10, true, 10 },
        { ModelK270, K::Template130, 60, 9, 31, false, 10 },
        { ModelK300, K::Template130, 60, 30, 10, false, 20 },
        { ModelK300, K::Template130, 70, 1, 19, false, 20 },
        { ModelK300, K::Template130, 70, 1, 30, true, 20 },
        { ModelK310, K::Template137, 80, 10, 10, true, 10 },
        { ModelK270X, K::Template137, 80, 5, 15, false, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + ": " + std::to_string(c.normal) + "/" + std::to_string(c.event) + "/"
            + std::to_string(c.motion));
        Mp4ConfigImage image;
        image.SetU32(ShareNormal, c.normal);
        image.SetU32(ShareEvent, c.event);
        image.SetU32(ShareMotion, c.motion);
        EXPECT_EQ(RecordingSharesValid(image, c.model, c.kind), c.valid);
        EXPECT_EQ(RecordingShareRule(c.model, c.kind).minimum, c.minimum);
    }
}

// Every case starts from a card code of 1. Only the models listed with another code replace it;
// K280, K290, K300 and K220 keep 1.
TEST(ConfigSaveChecks, ModelCodeStampAndMotionMasks)
{
    struct Case {
        RecorderModel model;
        std::uint32_t after; // the card held code 1
    };
    for (const Case& c : { Case { ModelK270, 5 }, { ModelK280, 1 }, { ModelK290, 1 }, { ModelK300, 1 },
             { ModelK310, 32 }, { ModelK270Mark2, 34 }, { ModelK270X, 38 }, { ModelK310Mark2, 35 },
             { ModelK220, 1 } }) {
        Mp4ConfigImage image;
        image.SetModelCode(1);
        StampModelCode(image, c.model);
        EXPECT_EQ(image.ModelCode(), c.after) << "model " << c.model;
    }
    // The front mask 0xFFFFF060 is expected back as 0x060 with its high bits dropped, while 0xF0F
    // is stored unchanged.
    Mp4ConfigImage image;
    StoreMotionAreaMasks(image, 0xFFFFF060, 0x00000F0F);
    EXPECT_EQ(image.U32(FrontMotionArea), 0x060u);
    EXPECT_EQ(image.U32(RearMotionArea), 0xF0Fu);
}

// Under Template130, K210, K230, K270, K310 and K300 check the Wi-Fi texts on save and the other
// seven models do not. Under Template137, all four listed models check them.
TEST(ConfigSaveChecks, WhichModelsCheckWifiTexts)
{
    using K = ConfigDialogKind;
    for (RecorderModel m : { ModelK210, ModelK230, ModelK270, ModelK310, ModelK300 })
        EXPECT_TRUE(SaveChecksWifiTexts(m, K::Template130)) << m;
    for (RecorderModel m : { ModelK240, ModelK240Max, ModelK250, ModelK220, ModelK260, ModelK280, ModelK290 })
        EXPECT_FALSE(SaveChecksWifiTexts(m, K::Template130)) << m;
    for (RecorderModel m : { ModelK310, ModelK270Mark2, ModelK270X, ModelK310Mark2 })
        EXPECT_TRUE(SaveChecksWifiTexts(m, K::Template137)) << m;
}

} // namespace
} // namespace config_save_checks_test
