// The Audio pages driven by clicks: the voice languages each page offers by model and UI
// language, the codes the language radios store, and the microphone, speaker and hourly alarm.

#include "SettingsTestCard.h"

#include "card/ConfigField.h"

#include <gtest/gtest.h>

#include <QTest>

#include <set>

namespace audio_page_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

// UI language indices, passed as the last argument of OpenSettingsDialog.
constexpr int kKorean = 0;
constexpr int kEnglish = 1;
constexpr int kChinese = 2;

// All 21 language radio ids, 3612 to 3632.
std::set<int> AllLanguages()
{
    std::set<int> ids;
    for (int id = 3612; id <= 3632; ++id)
        ids.insert(id);
    return ids;
}
// The only language radios the compact template (192) holds.
const std::set<int> kFourLanguages = { 3612, 3613, 3617, 3619 };

class AudioPageTest : public ::testing::Test {
protected:
    static TemplatePage* Audio(CDeviceSettingsDlgBase& dialog) { return dialog.Page(PageRole::Audio); }

    // Fails when the control is missing or hidden, so a test cannot pass by clicking something a
    // user could not reach.
    static void Click(CDeviceSettingsDlgBase& dialog, int id)
    {
        QWidget* control = Audio(dialog)->GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_FALSE(control->isHidden()) << id;
        QTest::mouseClick(control, Qt::LeftButton);
    }

    // The language radios the page holds, and those of them a user sees.
    static std::set<int> LanguageRadios(CDeviceSettingsDlgBase& dialog, bool shownOnly)
    {
        std::set<int> ids;
        for (int id = 3612; id <= 3632; ++id)
            if (QWidget* radio = Audio(dialog)->GetDlgItem(id); radio && (!shownOnly || !radio->isHidden()))
                ids.insert(id);
        return ids;
    }
};

// Template 185 serves models 0 to 4, 192 serves 10, 11, 13, 14 and 19, and 380 serves 12 and 15 to
// 18. In these cases languages are shown or not by model and UI language. For example, model 1
// shows all 21 in English and none in Korean, while model 13 shows its four in both.
TEST_F(AudioPageTest, LanguagesShownByModelAndUiLanguage)
{
    const struct {
        int model;
        int uiLanguage;
        int templateId;
        std::set<int> shown;
    } cases[] = {
        { 0, kKorean, 185, {} }, { 1, kKorean, 185, {} }, { 1, kEnglish, 185, AllLanguages() },
        { 2, kKorean, 185, AllLanguages() }, { 4, kKorean, 185, AllLanguages() },
        { 10, kKorean, 192, {} }, { 11, kKorean, 192, {} }, { 14, kKorean, 192, {} }, { 19, kKorean, 192, {} },
        { 10, kEnglish, 192, kFourLanguages }, { 19, kChinese, 192, kFourLanguages },
        { 13, kKorean, 192, kFourLanguages }, { 13, kEnglish, 192, kFourLanguages },
        { 12, kKorean, 380, AllLanguages() }, { 12, kChinese, 380, AllLanguages() },
        { 15, kKorean, 380, {} }, { 18, kKorean, 380, {} }, { 16, kEnglish, 380, AllLanguages() },
        { 17, kChinese, 380, AllLanguages() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " language " << c.uiLanguage);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives(), c.uiLanguage);
        ASSERT_NE(Audio(*dialog), nullptr);
        EXPECT_EQ(Audio(*dialog)->Template().id, c.templateId);
        EXPECT_EQ(LanguageRadios(*dialog, true), c.shown);
        // The group box 3611 is visible exactly when at least one language radio is.
        EXPECT_EQ(!Audio(*dialog)->GetDlgItem(3611)->isHidden(), !c.shown.empty());
        for (int id : { 3600, 3603, 3604, 3607, 3608, 3609, 3610 })
            EXPECT_FALSE(Audio(*dialog)->GetDlgItem(id)->isHidden()) << id;
    }
}

TEST_F(AudioPageTest, CompactTemplateHoldsOnlyItsFourLanguages)
{
    for (int model : { 10, 11, 13, 14, 19 }) {
        SCOPED_TRACE(model);
        auto dialog = OpenSettingsDialog(model, 0, NoDrives());
        EXPECT_EQ(LanguageRadios(*dialog, false), kFourLanguages);
    }
}

// In every case the stored code is the radio id minus 3612. For example, 3619 stores 7 and 3632
// stores 20.
TEST_F(AudioPageTest, LanguageRadiosStoreTheirCodes)
{
    const struct {
        int model;
        int id;
        std::uint32_t code;
    } cases[] = {
        { 13, 3619, 7 }, { 13, 3617, 5 }, { 10, 3612, 0 }, { 2, 3632, 20 }, { 2, 3624, 12 }, { 12, 3622, 10 },
        { 16, 3631, 19 }, { 16, 3613, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " radio " << c.id);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives(), kEnglish);
        Click(*dialog, c.id);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(VoiceLanguage), c.code);
        EXPECT_EQ(dialog->Records().Value(VoiceLanguage), c.code);
        for (int id : LanguageRadios(*dialog, false))
            EXPECT_EQ(Audio(*dialog)->IsDlgButtonChecked(id), id == c.id) << id;
    }
}

// Code 2 belongs to radio 3614, which the compact template lacks. No radio is checked and the
// record keeps 2 until a click on 3619 replaces it with 7.
TEST_F(AudioPageTest, CompactPageKeepsALanguageItCannotShow)
{
    // French, as a multi-language page may have written it.
    SettingsTestCard card;
    card.Write(SettingsTestCard::DefaultBytes(13, [](ConfigImage& image) { image.SetU32(VoiceLanguage, 2); }));
    auto dialog = OpenSettingsDialog(13, 0, card.Drives());
    for (int id : kFourLanguages)
        EXPECT_FALSE(Audio(*dialog)->IsDlgButtonChecked(id)) << id;
    EXPECT_EQ(dialog->Records().Value(VoiceLanguage), 2u);
    Click(*dialog, 3619);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(VoiceLanguage), 7u);
}

// On model 0 in Korean the language group is hidden, but radio 3632 is still checked for the
// stored 20 and the record holds 20.
TEST_F(AudioPageTest, HiddenLanguageGroupStillShowsTheStoredCode)
{
    SettingsTestCard card;
    card.Write(SettingsTestCard::DefaultBytes(0, [](ConfigImage& image) { image.SetU32(VoiceLanguage, 20); }));
    auto dialog = OpenSettingsDialog(0, 0, card.Drives(), kKorean);
    EXPECT_TRUE(Audio(*dialog)->GetDlgItem(3611)->isHidden());
    EXPECT_TRUE(Audio(*dialog)->IsDlgButtonChecked(3632));
    EXPECT_EQ(dialog->Records().Value(VoiceLanguage), 20u);
}

// Radio 3602 stores microphone 2 and radio 3604 stores speaker 0. Then the hourly alarm checkbox
// toggles its stored value between 1 and 0.
TEST_F(AudioPageTest, LevelsAndHourlyAlarm)
{
    for (int model : { 3, 13, 12, 17 }) {
        SCOPED_TRACE(model);
        auto dialog = OpenSettingsDialog(model, 0, NoDrives());
        Click(*dialog, 3602);
        Click(*dialog, 3604);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(Microphone), 2u);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(Speaker), 0u);
        EXPECT_TRUE(Audio(*dialog)->IsDlgButtonChecked(3602));
        EXPECT_FALSE(Audio(*dialog)->IsDlgButtonChecked(3600));

        // Forces the alarm off in both the record and the checkbox, so the first click turns it on
        // whatever the model's default.
        dialog->Records().SetValue(HourlyAlarm, 0);
        Audio(*dialog)->CheckDlgButton(3608, false);
        Click(*dialog, 3608);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(HourlyAlarm), 1u);
        EXPECT_TRUE(Audio(*dialog)->IsDlgButtonChecked(3608));
        Click(*dialog, 3608);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(HourlyAlarm), 0u);
        EXPECT_EQ(dialog->Records().Value(HourlyAlarm), 0u);
        EXPECT_FALSE(Audio(*dialog)->IsDlgButtonChecked(3608));
    }
}

} // namespace
} // namespace audio_page_test
