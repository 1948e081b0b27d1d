// Factory defaults of both images and the three records, checked against images typed from the
// recorder's default tables. Images start filled with 0xAB so that a field the routine must
// not write shows up as 0xABABABAB.

#include "card/ConfigConversion.h"
#include "card/ConfigDefaults.h"
#include "config_golden.h"

#include <gtest/gtest.h>

namespace {

// Every image under test starts with this byte in each position, so offsets the routine must leave
// alone still read 0xAB afterward.
constexpr char kFill = '\xAB';
// The same fill seen as a 32-bit word. Expected writes it wherever a kept setting must stay
// untouched.
constexpr std::uint32_t kFillWord = 0xABABABABu;
// Passed as the caller's password; the golden images expect it at 372.
const QByteArray kResetPassword = "87654321";

// Older family, models 0-4, either dialog.
GoldenImage OlderDefaults()
{
    // Offset 168 is left at the fill because the older reset does not write it.
    GoldenImage g(428, kFill);
    g.U16(0, 0x5726).Words({
        { 4, 1 }, { 8, 70 }, { 12, 1 }, { 16, 30 }, { 20, 12100 }, { 24, 0 }, { 28, 0 }, { 32, 3 }, { 36, 0 },
        { 40, 1 }, { 44, 1 }, { 48, 3 }, { 52, 2 }, { 56, 0 }, { 60, 1 }, { 64, 0 }, { 68, 2 }, { 72, 128 },
        { 76, 128 }, { 80, 2 }, { 84, 2 }, { 88, 50 }, { 92, 45 }, { 96, 45 }, { 100, 10 }, { 104, 8 },
        { 108, 8 }, { 112, 8 }, { 116, 3 }, { 120, 3 }, { 124, 96 }, { 128, 97 }, { 132, 3600 }, { 136, 92 },
        { 140, 60 }, { 144, 0 }, { 148, 0 }, { 152, 1 }, { 156, 0 }, { 160, 0 }, { 164, 0 },
        /* 168 not written */ { 172, 0 }, { 176, 0 }, { 180, 1 }, { 184, 1 }, { 188, 1 }, { 192, 0 },
        { 196, 1 }, { 200, 1 }, { 204, 1 }, { 208, 1 }, { 212, 1 }, { 216, 60 }, { 220, 20 }, { 224, 1 },
        { 228, 176 }, { 232, 3000 }, { 236, 1 }, { 240, 0 }, { 244, 0 }, { 248, 0 }, { 252, 0 },
        { 264, 1 }, { 268, 2 }, { 272, 2 }, { 276, 2 }, { 280, 2 }, { 284, 0 }, { 288, 0 }, { 292, 1 },
        { 296, 98 }, { 300, 1 }, { 304, 0 }, { 308, 1 }, { 312, 0 }, { 316, 0 }, { 320, 96 }, { 324, 0 },
        { 328, 1 }, { 332, 0 }, { 336, 0 }, { 340, 1 }, { 344, 0 }, { 348, 0 }, { 352, 0 }, { 388, 4 },
        { 392, 0 }, { 396, 0 }, { 400, 0 }, { 404, 0 }, { 408, 0 }, { 412, 0 }, { 416, 0 }, { 420, 0 },
        { 424, 1 },
    });
    // The texts go into their fixed-width fields: the plate takes 8 bytes at 256, and the SSID and
    // password take 16 bytes each at 356 and 372.
    g.Text(256, 8, "Tavo").Text(356, 16, "TavoD").Text(372, 16, "87654321");
    return g;
}

// Newer family, template 130, model index 19 with a Korean UI; the cases below change it.
GoldenImage Newer130Defaults()
{
    // Compared with the older table: 72 is 2 rather than 128, 88 is 45 rather than 50, 168 gets 28
    // and 392 gets 2. The ADAS bytes and a word at 496 appear, and 420 to 428 stay at the fill.
    GoldenImage g(500, kFill);
    g.U16(0, 0x5726).Words({
        { 4, 1 }, { 8, 70 }, { 12, 1 }, { 16, 30 }, { 20, 12100 }, { 24, 0 }, { 28, 0 }, { 32, 3 }, { 36, 0 },
        { 40, 1 }, { 44, 1 }, { 48, 3 }, { 52, 2 }, { 56, 0 }, { 60, 1 }, { 64, 0 }, { 68, 2 }, { 72, 2 },
        { 76, 128 }, { 80, 2 }, { 84, 2 }, { 88, 45 }, { 92, 45 }, { 96, 45 }, { 100, 10 }, { 104, 8 },
        { 108, 8 }, { 112, 8 }, { 116, 3 }, { 120, 3 }, { 124, 96 }, { 128, 97 }, { 132, 3600 }, { 136, 92 },
        { 140, 60 }, { 144, 0 }, { 148, 0 }, { 152, 1 }, { 156, 0 }, { 160, 0 }, { 164, 0 }, { 168, 28 },
        { 172, 0 }, { 176, 0 }, { 180, 1 }, { 184, 1 }, { 188, 1 }, { 192, 0 }, { 196, 1 }, { 200, 1 },
        { 204, 1 }, { 208, 1 }, { 212, 1 }, { 216, 60 }, { 220, 20 }, { 224, 1 }, { 228, 176 }, { 232, 3000 },
        { 236, 1 }, { 240, 0 }, { 244, 0 }, { 248, 0 }, { 252, 0 }, { 264, 1 }, { 268, 2 }, { 272, 2 },
        { 276, 2 }, { 280, 2 }, { 284, 0 }, { 288, 0 }, { 292, 1 }, { 296, 98 }, { 300, 1 }, { 304, 0 },
        { 308, 1 }, { 312, 0 }, { 316, 0 }, { 320, 96 }, { 324, 0 }, { 328, 1 }, { 332, 0 }, { 336, 0 },
        { 340, 1 }, { 344, 0 }, { 348, 0 }, { 352, 0 }, { 388, 4 }, { 392, 2 },
        { 404, 1 }, { 408, 0 }, { 412, 0 }, { 416, 0 }, /* 420, 424, 428 not written */ { 496, 1 },
    });
    // The ADAS settings are single bytes at 396 to 402; 403 keeps the fill because no reset writes
    // it.
    g.U8(396, 0).U8(397, 0).U8(398, 0).U8(399, 0).U8(400, 2).U8(401, 2).U8(402, 2); // 403 not written
    // Zeros 432 to 495 without touching the word at 496. The 137 template later writes its floats
    // and words into this range.
    g.Fill(432, 64, '\0');
    g.Text(256, 8, "Tavo").Text(356, 16, "TavoA").Text(372, 16, "87654321");
    return g;
}

// Newer family, template 137, model index 15 with a Korean UI.
GoldenImage Newer137Defaults()
{
    // The 137 template starts from the 130 image. It changes the model code, the event and motion
    // shares, the words at 420 to 428, the ADAS bytes, and the floats and words in 432 to 467.
    GoldenImage g = Newer130Defaults();
    g.Words({ { 4, 32 }, { 12, 10 }, { 16, 20 }, { 420, 1 }, { 424, 0 }, { 428, 0 }, { 440, 4 }, { 444, 4 },
        { 460, 0 }, { 464, 0 } });
    g.U8(396, 3).U8(397, 0).U8(398, 0).U8(399, 0).U8(400, 10).U8(401, 6).U8(402, 1);
    g.F32(432, 1.0f).F32(436, 1.0f).F32(448, 1.5f).F32(452, 1.25f).F32(456, 1.35f);
    return g;
}

// One dialog run. The model and dialog pick the base image, the language matters for the newer
// family, and the two lists hold what differs from the base.
struct DefaultsCase {
    const char* name;
    RecorderModel model;
    ConfigDialogKind kind;
    UiLanguage language;
    GoldenImage (*base)();
    std::initializer_list<GoldenField> words; // differences from the base, typed per model
    std::initializer_list<GoldenField> bytes; // single-byte differences (ADAS bytes)
};

using K = ConfigDialogKind;
// Model indices below 10 get the older image whatever the dialog or language, so their rows carry
// no differences. In the newer family, Korean leaves the voice word at 244 at 0, English sets it
// to 1 and Chinese to 5. For models 10 and 11, English also sets 164 to 1.
const DefaultsCase kCases[] = {
    { "K210 (0)", ModelK210, K::Template130, LanguageKorean, OlderDefaults, {}, {} },
    { "K210 (0) in 137", ModelK210, K::Template137, LanguageEnglish, OlderDefaults, {}, {} },
    { "K250 (4)", ModelK250, K::Template130, LanguageChinese, OlderDefaults, {}, {} },
    { "K250 (4) in 137", ModelK250, K::Template137, LanguageKorean, OlderDefaults, {}, {} },
    { "K220 (10) English", ModelK220, K::Template130, LanguageEnglish, Newer130Defaults,
        { { 88, 50 }, { 164, 1 }, { 244, 1 }, { 412, 1 } }, { { 397, 50 }, { 398, 30 }, { 399, 1 } } },
    { "K220 (10) Korean", ModelK220, K::Template130, LanguageKorean, Newer130Defaults,
        { { 88, 50 }, { 164, 0 }, { 412, 1 } }, { { 397, 50 }, { 398, 30 }, { 399, 1 } } },
    { "K260 (11) English", ModelK260, K::Template130, LanguageEnglish, Newer130Defaults,
        { { 88, 50 }, { 164, 1 }, { 244, 1 }, { 412, 1 } }, { { 397, 50 }, { 398, 30 }, { 399, 1 } } },
    { "K290 (14) Korean", ModelK290, K::Template130, LanguageKorean, Newer130Defaults,
        { { 60, 2 }, { 264, 2 }, { 424, 0 }, { 428, 0 } }, { { 402, 1 } } },
    { "K300 (19) English", ModelK300, K::Template130, LanguageEnglish, Newer130Defaults, { { 244, 1 } }, {} },
    { "K240 Max (3) English", ModelK240Max, K::Template130, LanguageEnglish, OlderDefaults, {}, {} },
    { "K270 (12) English", ModelK270, K::Template130, LanguageEnglish, Newer130Defaults,
        { { 4, 5 }, { 12, 10 }, { 16, 20 }, { 244, 1 }, { 420, 2 }, { 424, 0 }, { 428, 0 } }, {} },
    { "K280 (13) Chinese", ModelK280, K::Template130, LanguageChinese, Newer130Defaults,
        { { 60, 2 }, { 244, 5 }, { 264, 2 }, { 424, 0 }, { 428, 0 } }, { { 402, 1 } } },
    { "K300 (19)", ModelK300, K::Template130, LanguageKorean, Newer130Defaults, {}, {} },
    { "K310 (15) in 130", ModelK310, K::Template130, LanguageKorean, Newer130Defaults,
        { { 4, 32 }, { 12, 10 }, { 16, 20 }, { 420, 2 }, { 424, 0 }, { 428, 0 } }, {} },
    { "K270X (17) in 130", ModelK270X, K::Template130, LanguageKorean, Newer130Defaults, { { 4, 38 } }, {} },
    { "K310 (15)", ModelK310, K::Template137, LanguageKorean, Newer137Defaults, {}, {} },
    { "K270 Mark2 (16)", ModelK270Mark2, K::Template137, LanguageEnglish, Newer137Defaults,
        { { 4, 34 }, { 244, 1 } }, {} },
    { "K270X (17)", ModelK270X, K::Template137, LanguageChinese, Newer137Defaults,
        { { 4, 38 }, { 244, 5 }, { 420, 0 } }, {} },
    { "K310 Mark2 (18)", ModelK310Mark2, K::Template137, LanguageKorean, Newer137Defaults, { { 4, 35 } }, {} },
    { "K270 (12) in 137", ModelK270, K::Template137, LanguageKorean, Newer137Defaults, { { 4, 5 } }, {} },
    { "K280 (13) in 137", ModelK280, K::Template137, LanguageKorean, Newer137Defaults, { { 4, 1 } }, {} },
    { "K220 (10) in 137", ModelK220, K::Template137, LanguageEnglish, Newer137Defaults,
        { { 4, 1 }, { 88, 50 }, { 244, 1 } }, {} },
    { "K300 (19) in 137", ModelK300, K::Template137, LanguageKorean, Newer137Defaults, { { 4, 1 } }, {} },
};

// Builds the expected image from the base, then applies the word and byte differences. When user
// values are kept, the words the reset must skip go back to the fill: 8, 12, 16, 172 and 244 in
// both families, 60 and 168 in the newer one, and 264 only for the newer family in the 137 dialog.
GoldenImage Expected(const DefaultsCase& c, bool keep)
{
    GoldenImage g = c.base();
    g.Words(c.words);
    for (const GoldenField& b : c.bytes)
        g.U8(b.offset, static_cast<std::uint8_t>(b.value));
    if (keep) {
        // Uses the same split as RunDefaults: a model index below 10 means the older, 428-byte
        // image.
        const bool older = c.model < 10;
        for (int offset : { 8, 12, 16, 172, 244 })
            g.U32(offset, kFillWord);
        if (!older)
            for (int offset : { 60, 168 })
                g.U32(offset, kFillWord);
        if (!older && c.kind == ConfigDialogKind::Template137)
            g.U32(264, kFillWord);
    }
    return g;
}

// Starts from an all-fill image of the family's size, runs the matching reset and returns its
// bytes for a byte-for-byte comparison.
QByteArray RunDefaults(const DefaultsCase& c, bool keep)
{
    const ConfigDefaultsInput input { c.model, c.language, c.kind, kResetPassword };
    if (c.model < 10) {
        AviConfigImage image;
        image.SetBytes(QByteArray(428, kFill));
        ResetAviConfigImage(image, input, keep);
        return image.Bytes();
    }
    Mp4ConfigImage image;
    image.SetBytes(QByteArray(500, kFill));
    ResetMp4ConfigImage(image, input, keep);
    return image.Bytes();
}

TEST(ConfigDefaults, ImagesMatchTheDefaultTables)
{
    for (const DefaultsCase& c : kCases) {
        for (bool keep : { false, true }) {
            // Names the case and the keep flag, so a failure points to the row it came from.
            SCOPED_TRACE(std::string(c.name) + (keep ? " keeping user values" : ""));
            const QByteArray expected = Expected(c, keep).bytes;
            const QByteArray actual = RunDefaults(c, keep);
            EXPECT_EQ(actual, expected) << DescribeWordDifferences(expected, actual);
        }
    }
}

TEST(ConfigDefaults, KeepUserValuesKeepsOnlyTheListedSettings)
{
    // Newer family: a user's 50/30/20 split, quality High, zone 5, summer time, voice 13 and,
    // in the four-model dialog, rear quality Highest survive; the speaker and plate return to
    // their defaults, and so does the rear quality in the other dialog.
    for (ConfigDialogKind kind : { ConfigDialogKind::Template130, ConfigDialogKind::Template137 }) {
        Mp4ConfigImage image;
        // Each pair is an offset and a user value. 52 is set to 0 to show that a setting outside
        // the kept list returns to its default of 2.
        const GoldenField user[] = { { 8, 50 }, { 12, 30 }, { 16, 20 }, { 60, 1 }, { 168, 5 }, { 172, 1 },
            { 244, 13 }, { 264, 2 }, { 52, 0 } };
        for (const GoldenField& f : user)
            image.SetU32(f.offset, f.value);
        image.SetText(256, 8, "12AB3456");
        ResetMp4ConfigImage(image, { ModelK310, LanguageKorean, kind, kResetPassword }, true);
        const bool rearKept = kind == ConfigDialogKind::Template137;
        for (const GoldenField& f : user) {
            // Offset 52 must be back at its default of 2, and 264 at its default of 1 in the 130
            // dialog. Every other listed word keeps the user's value; for example, 168 stays 5.
            const std::uint32_t expected = f.offset == 52 ? 2u : (f.offset == 264 && !rearKept) ? 1u : f.value;
            EXPECT_EQ(image.U32(f.offset), expected) << "offset " << f.offset;
        }
        EXPECT_EQ(image.PlateText(), QByteArray("Tavo"));
        // Raw shows that the four bytes after "Tavo" are zeros, so nothing of "12AB3456" remains
        // past the new text.
        EXPECT_EQ(image.Raw(256, 8), QByteArray("Tavo\0\0\0\0", 8));
    }
    // Older family: shares, summer time and voice survive; the cut-off voltage is reset.
    AviConfigImage avi;
    // Offset 20 starts at 0 and must return to 12100 despite keepUserValues.
    for (const GoldenField& f : { GoldenField { 8, 40 }, { 12, 30 }, { 16, 30 }, { 172, 1 }, { 244, 3 }, { 20, 0 } })
        avi.SetU32(f.offset, f.value);
    ResetAviConfigImage(avi, { ModelK240, LanguageKorean, ConfigDialogKind::Template130, kResetPassword }, true);
    EXPECT_EQ(avi.U32(8), 40u);
    EXPECT_EQ(avi.U32(12), 30u);
    EXPECT_EQ(avi.U32(16), 30u);
    EXPECT_EQ(avi.U32(172), 1u);
    EXPECT_EQ(avi.U32(244), 3u);
    EXPECT_EQ(avi.U32(20), 12100u);
}

TEST(ConfigDefaults, VoiceLanguageFollowsTheUiLanguage)
{
    // Chinese is voice language 5; position 2 of the list is French.
    struct Case {
        UiLanguage language;
        std::uint32_t voice;
    };
    // LanguageNone gets the same voice as English. The image reset and the record reset are
    // checked against the same value.
    for (const Case& c : { Case { LanguageKorean, 0 }, { LanguageEnglish, 1 }, { LanguageChinese, 5 }, { LanguageNone, 1 } }) {
        Mp4ConfigImage image;
        ResetMp4ConfigImage(image, { ModelK300, c.language, ConfigDialogKind::Template130, kResetPassword }, false);
        EXPECT_EQ(image.U32(244), c.voice) << "language " << c.language;
        Mp4ConfigRecord record;
        ResetMp4ConfigRecord(record, { ModelK300, c.language, ConfigDialogKind::Template130, kResetPassword }, false);
        EXPECT_EQ(record.voiceLanguage, c.voice);
    }
}

TEST(ConfigDefaults, PasswordComesFromTheCallerAndFillsAtMostItsField)
{
    Mp4ConfigImage image;
    // An 8-character password fills half of the 16-byte field at 372.
    ResetMp4ConfigImage(image, { ModelK300, LanguageKorean, ConfigDialogKind::Template130, "31415926" }, false);
    EXPECT_EQ(image.WifiPassword(), QByteArray("31415926"));
    // A 20-character password is cut to the 16 bytes of its field.
    ResetMp4ConfigImage(image, { ModelK300, LanguageKorean, ConfigDialogKind::Template130, QByteArray(20, '7') }, false);
    EXPECT_EQ(image.Raw(372, 16), QByteArray(16, '7'));
    EXPECT_EQ(image.U32(388), 4u); // the next field is untouched
}

// Records are prefilled with sentinels so that fields the routine must not write stay visible.
template <class Record>
Record Sentinel()
{
    // Each field type gets its own marker: 0xABABABAB for 32-bit words, 0xAB for bytes, -1 for
    // floats, and 'X' in every position of the remaining fields, the character arrays.
    Record r;
    r.ForEachField([](int, auto& field) {
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<T, std::uint32_t>)
            field = 0xABABABABu;
        else if constexpr (std::is_same_v<T, std::uint8_t>)
            field = 0xAB;
        else if constexpr (std::is_same_v<T, float>)
            field = -1.0f;
        else
            field.fill('X');
    });
    // 9 lies outside the 0 to 5 that the level tests produce, so a level the reset leaves alone
    // stays visible.
    r.drivingImpactLevel = r.parkingImpactLevel = 9;
    return r;
}

template <std::size_t N>
QByteArray Bytes(const std::array<char, N>& a)
{
    // Takes all N bytes, embedded zeros included, so the zero padding after the text is compared
    // too.
    return QByteArray(a.data(), static_cast<int>(N));
}

TEST(ConfigDefaults, OlderRecord)
{
    // Only the three shares depend on keep; summer time, voice and the rest are written either
    // way.
    for (bool keep : { false, true }) {
        SCOPED_TRACE(keep ? "keeping" : "not keeping");
        AviConfigRecord r = Sentinel<AviConfigRecord>();
        ResetAviConfigRecord(r, { ModelK230, LanguageEnglish, ConfigDialogKind::Template130, kResetPassword }, keep);
        EXPECT_EQ(r.drivingImpactLevel, 2);
        // 2 and 4 match the driving 50/45/45 and parking 8/8/8 thresholds that the record
        // receives.
        EXPECT_EQ(r.parkingImpactLevel, 4);
        EXPECT_EQ(r.modelCode, 1u);
        EXPECT_EQ(r.shareNormal, keep ? 0xABABABABu : 70u);
        EXPECT_EQ(r.shareEvent, keep ? 0xABABABABu : 1u);
        EXPECT_EQ(r.shareMotion, keep ? 0xABABABABu : 30u);
        EXPECT_EQ(r.summerTime, 0u); // reset whatever keepUserValues says
        // The older family keeps voice 0 even with English, matching the older rows of the image
        // table.
        EXPECT_EQ(r.voiceLanguage, 0u);
        EXPECT_EQ(r.timeZone, 0xABABABABu); // no default in the older family
        EXPECT_EQ(r.reserved72, 128u);
        EXPECT_EQ(r.drivingImpactX, 50u);
        EXPECT_EQ(r.drivingImpactY, 45u);
        EXPECT_EQ(r.parkingImpactZ, 8u);
        EXPECT_EQ(r.plateNumber, 0u);
        EXPECT_EQ(r.ecoDrive, 176u);
        EXPECT_EQ(r.wifiChannel, 0u);
        EXPECT_EQ(r.externalValue, 0u);
        EXPECT_EQ(r.lastWord, 1u);
        // Text fields are cleared before the copy.
        EXPECT_EQ(Bytes(r.plateText), QByteArray("Tavo\0\0\0\0", 8));
        EXPECT_EQ(Bytes(r.wifiSsid), QByteArray("TavoD").leftJustified(16, '\0'));
        EXPECT_EQ(Bytes(r.wifiPassword), QByteArray("87654321").leftJustified(16, '\0'));
    }
}

TEST(ConfigDefaults, NewerRecords)
{
    // Per-model expectations, where 0xABABABAB marks a field the reset leaves alone for that
    // model.
    struct Case {
        RecorderModel model;
        std::uint32_t vibrator; // 0xABABABAB: not written
        std::uint32_t viewingAngle;
        std::uint32_t recordingChannels;
        std::uint8_t fvsaSensitivity;
        std::uint32_t shareEvent;
    };
    // K220 and K300 write none of the vibrator, viewing angle and channels. K280 writes the last
    // two but not the vibrator. The fvsa value of 1 and the event share of 10 follow the image
    // table's byte at 402 and word at 12.
    const Case cases[] = {
        { ModelK220, 0xABABABABu, 0xABABABABu, 0xABABABABu, 2, 1 },
        { ModelK270, 2, 0, 0, 2, 10 },
        { ModelK280, 0xABABABABu, 0, 0, 1, 1 },
        { ModelK310, 2, 0, 0, 2, 10 },
        { ModelK300, 0xABABABABu, 0xABABABABu, 0xABABABABu, 2, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Mp4ConfigRecord r = Sentinel<Mp4ConfigRecord>();
        r.unused403 = 0xAB;
        ResetMp4ConfigRecord(r, { c.model, LanguageKorean, ConfigDialogKind::Template130, kResetPassword }, false);
        EXPECT_EQ(r.vibrator, c.vibrator);
        EXPECT_EQ(r.viewingAngle, c.viewingAngle);
        EXPECT_EQ(r.recordingChannels, c.recordingChannels);
        EXPECT_EQ(r.fvsaSensitivity, c.fvsaSensitivity);
        EXPECT_EQ(r.shareEvent, c.shareEvent);
        EXPECT_EQ(r.unused403, 0xAB);
        EXPECT_EQ(r.reserved72, 128u); // the image gets 2
        // Time zone 28 is the newer image's default at 168.
        EXPECT_EQ(r.timeZone, 28u);
        EXPECT_EQ(r.drivingImpactLevel, 2);
        EXPECT_EQ(r.parkingImpactLevel, 4);
        EXPECT_EQ(r.lastWord, 1u);
        EXPECT_EQ(Bytes(r.wifiSsid), QByteArray("TavoA").leftJustified(16, '\0'));
    }

    // The second newer record from the 137 dialog takes its ADAS bytes, floats and extra words
    // from the 137 table, as Newer137Defaults does.
    for (bool keep : { false, true }) {
        Mp4ConfigRecordV2 v = Sentinel<Mp4ConfigRecordV2>();
        ResetMp4ConfigRecord(v, { ModelK270X, LanguageKorean, ConfigDialogKind::Template137, kResetPassword }, keep);
        EXPECT_EQ(v.modelCode, 38u);
        EXPECT_EQ(v.vibrator, 0u);
        EXPECT_EQ(v.vehicleType, 3);
        EXPECT_EQ(v.ldwsSensitivity, 10);
        EXPECT_EQ(v.fcwsSensitivity, 6);
        EXPECT_FLOAT_EQ(v.leftVehicleWidth, 1.0f);
        EXPECT_FLOAT_EQ(v.headwaySafeDistance, 1.25f);
        EXPECT_FLOAT_EQ(v.mountingHeight, 1.35f);
        EXPECT_EQ(v.laneWidth, 4u);
        EXPECT_EQ(v.ufcwsSensitivity, 4u);
        EXPECT_EQ(v.wifiStartMode, 0u);
        EXPECT_EQ(v.rearSecurityLedK270X, 0u);
        EXPECT_EQ(v.reserved72, 128u);
        // Each of these eight settings must still hold the sentinel exactly when keep is true.
        // They are the shares, front quality, zone, summer time, voice and, in this dialog, rear
        // quality.
        for (std::uint32_t kept : { v.shareNormal, v.shareEvent, v.shareMotion, v.frontVideoQuality, v.timeZone,
                 v.summerTime, v.voiceLanguage, v.rearVideoQuality })
            EXPECT_EQ(kept == 0xABABABABu, keep);
        // Without keep, rear quality gets its default of 1 and the event share gets the 137
        // table's 10.
        if (!keep) {
            EXPECT_EQ(v.rearVideoQuality, 1u);
            EXPECT_EQ(v.shareEvent, 10u);
        }
    }
}

// After both defaults run, converting the image gives the record the routine wrote, except the
// fields a conversion leaves alone and the one value the record holds differently.
template <class Image, class Record, class ResetImage, class ResetRecord, class ToRecord>
void ExpectImageAndRecordAgree(RecorderModel model, ConfigDialogKind kind, ResetImage resetImage,
    ResetRecord resetRecord, ToRecord toRecord)
{
    SCOPED_TRACE(model);
    const ConfigDefaultsInput input { model, LanguageEnglish, kind, kResetPassword };
    Image image;
    Record defaulted;
    resetImage(image, input, false);
    resetRecord(defaulted, input, false);
    // A copy rather than a fresh record, so fields the conversion leaves alone carry the reset's
    // values instead of whatever a default-constructed record holds.
    Record converted = defaulted;
    toRecord(image, converted, model);
    // Both records go through the same collection loop; each entry holds the field's offset and
    // raw bytes.
    Record* pair[2] = { &defaulted, &converted };
    std::vector<std::pair<int, QByteArray>> fields[2];
    for (int i = 0; i < 2; ++i)
        pair[i]->ForEachField([&](int offset, auto& field) {
            fields[i].emplace_back(offset, QByteArray(reinterpret_cast<const char*>(&field), sizeof field));
        });
    // Both records are one type, so the counts agree; ASSERT guards the index pairing below.
    ASSERT_EQ(fields[0].size(), fields[1].size());
    for (std::size_t i = 0; i < fields[0].size(); ++i) {
        // Offset 72 is skipped because the record reset writes 128 there while the image gets 2.
        if (fields[0][i].first != 72) {
            EXPECT_EQ(fields[0][i].second.toHex(), fields[1][i].second.toHex()) << "offset " << fields[0][i].first;
        }
    }
    EXPECT_EQ(converted.drivingImpactLevel, 2); // 50/45/45 below model 12, 45/45/45 from 12
    EXPECT_EQ(converted.parkingImpactLevel, 4);
}

// Older models go through the Avi routines. Newer models use the first newer record in the 130
// dialog and the second in the 137 dialog. The casts pick the overload of ResetMp4ConfigRecord and
// Mp4ImageToRecord for each record type, since an overloaded name cannot be passed as an argument
// unresolved.
TEST(ConfigDefaults, ImageAndRecordDefaultsAgree)
{
    for (RecorderModel m : { ModelK210, ModelK250 })
        ExpectImageAndRecordAgree<AviConfigImage, AviConfigRecord>(m, ConfigDialogKind::Template130,
            ResetAviConfigImage, ResetAviConfigRecord, AviImageToRecord);
    for (RecorderModel m : { ModelK220, ModelK270, ModelK280, ModelK310, ModelK300 })
        ExpectImageAndRecordAgree<Mp4ConfigImage, Mp4ConfigRecord>(m, ConfigDialogKind::Template130,
            ResetMp4ConfigImage, static_cast<void (*)(Mp4ConfigRecord&, const ConfigDefaultsInput&, bool)>(ResetMp4ConfigRecord),
            static_cast<void (*)(const Mp4ConfigImage&, Mp4ConfigRecord&, int)>(Mp4ImageToRecord));
    for (RecorderModel m : { ModelK310, ModelK270Mark2, ModelK270X, ModelK310Mark2 })
        ExpectImageAndRecordAgree<Mp4ConfigImage, Mp4ConfigRecordV2>(m, ConfigDialogKind::Template137,
            ResetMp4ConfigImage, static_cast<void (*)(Mp4ConfigRecordV2&, const ConfigDefaultsInput&, bool)>(ResetMp4ConfigRecord),
            static_cast<void (*)(const Mp4ConfigImage&, Mp4ConfigRecordV2&, int)>(Mp4ImageToRecord));
}

} // namespace
