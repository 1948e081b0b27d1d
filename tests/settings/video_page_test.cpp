// The Video pages driven by clicks: what reaches the records, the warnings, the channel
// message, and the per-model layout of template 180.

#include "SettingsTestCard.h"

#include "app/ResourceManager.h"
#include "card/ConfigField.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <QTest>

namespace video_page_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

class VideoPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resources 376, 377 and 380 get short texts of their own, so a test can tell which of
        // them a message box showed by comparing its text.
        GetResourceManager()->SetText(376, QStringLiteral("t376"));
        GetResourceManager()->SetText(377, QStringLiteral("t377"));
        GetResourceManager()->SetText(380, QStringLiteral("t380"));
    }

    // Clicks control id on the Video page with the mouse, as a user would. The ASSERTs in this
    // void helper return from Click only: the failure is recorded, but the calling test goes on to
    // its expectations.
    static void Click(CDeviceSettingsDlgBase& dialog, int id)
    {
        TemplatePage* video = dialog.Page(PageRole::Video);
        ASSERT_NE(video, nullptr);
        ASSERT_NE(video->GetDlgItem(id), nullptr);
        // A hidden control is refused here, so each click a test makes also checks that the
        // model's layout shows that control.
        ASSERT_TRUE(video->GetDlgItem(id)->isVisible()) << id;
        QTest::mouseClick(video->GetDlgItem(id), Qt::LeftButton);
    }
};

// After clicking 3192 and then 3197 twice, the store's image and the records must both hold front
// quality 1 and rear quality 2. The warning depends on the model: model 12 shows "t376", models 2,
// 13, 16, 17 and 19 show "t377", and models 0 and 4 show none.
TEST_F(VideoPageTest, QualityClickStoresAndWarnsByModel)
{
    const struct {
        int model;
        const char* warning; // nullptr: no box
    } cases[] = { { 0, nullptr }, { 2, "t377" }, { 4, nullptr }, { 12, "t376" }, { 13, "t377" }, { 19, "t377" },
        { 16, "t377" }, { 17, "t377" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        MessageBoxRecorder boxes;
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives());
        Click(*dialog, 3192);
        Click(*dialog, 3197);
        Click(*dialog, 3197); // the checked radio again: stored and warned again
        EXPECT_EQ(dialog->Store().CurrentImage().U32(FrontVideoQuality), 1u);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(RearVideoQuality), 2u);
        EXPECT_EQ(dialog->Records().Record().frontVideoQuality, 1u);
        EXPECT_EQ(dialog->Records().Record().rearVideoQuality, 2u);
        EXPECT_TRUE(dialog->Page(PageRole::Video)->IsDlgButtonChecked(3197));
        EXPECT_FALSE(dialog->Page(PageRole::Video)->IsDlgButtonChecked(3195));
        if (!c.warning) {
            EXPECT_TRUE(boxes.Shown().empty());
            continue;
        }
        // Three boxes means one box for each of the three clicks, so clicking 3192 warns too, not
        // only 3197.
        ASSERT_EQ(boxes.Shown().size(), 3u);
        for (const MessageBoxRequest& box : boxes.Shown()) {
            EXPECT_EQ(box.text, QString::fromLatin1(c.warning));
            EXPECT_EQ(box.type, MB_OK | MB_ICONWARNING);
            // The quality warnings carry no caption, while a refused Save in the Wi-Fi tests
            // carries the window title.
            EXPECT_TRUE(box.caption.isEmpty());
        }
    }
}

// Each case clicks one radio and expects its value at offset in both the store's image and the
// records. For example, on model 13, clicking 4064 must write 0 to Mp4RecordingChannels and
// clicking 4065 must write 1.
TEST_F(VideoPageTest, EveryRadioGroupWritesItsOffset)
{
    const struct {
        int model;
        int id;
        int offset;
        std::uint32_t value;
    } cases[] = {
        { 2, 3104, FrontBrightness, 3 }, { 2, 3112, RearBrightness, 1 }, { 2, 3124, RearMirror, 1 },
        { 2, 3129, FrontCplTinting, 3 }, { 2, 3133, RearTinting, 2 }, { 10, 3136, Mp4Wdr, 1 },
        { 12, 4059, Mp4NightVision, 1 }, { 13, 4062, Mp4ViewingAngle, 1 }, { 15, 4062, Mp4ViewingAngle, 1 },
        { 13, 4064, Mp4RecordingChannels, 0 }, { 13, 4065, Mp4RecordingChannels, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        MessageBoxRecorder boxes;
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives());
        // Seeding the record with 77, a value no case expects, shows that the click wrote the
        // value rather than a default leaving it. This matters most for the value 0.
        dialog->Records().SetValue(c.offset, 77);
        Click(*dialog, c.id);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(c.offset), c.value);
        EXPECT_EQ(dialog->Records().Value(c.offset), c.value);
    }
}

// Clicking 4065 with the rear security LED on must show the "t380" warning once. On models 12, 15
// and 17 the dialog has already cleared the LED in the store when the box appears, and the records
// then hold 0. On models 13 and 14 the LED stays 1 throughout.
TEST_F(VideoPageTest, ChannelsTellTheDialogBeforeTheWarning)
{
    const struct {
        int model;
        bool dialogTold;
    } cases[] = { { 12, true }, { 13, false }, { 14, false }, { 15, true }, { 17, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives());
        dialog->Records().SetValue(RearSecurityLed, 1);
        std::vector<std::uint32_t> ledWhenWarned;
        std::vector<QString> texts;
        // The hook stands in for the message box, answers IDOK, and records the LED value in the
        // store at the moment the box is shown.
        const MessageBoxHook previous = SetMessageBoxHook([&](const MessageBoxRequest& box) {
            texts.push_back(box.text);
            ledWhenWarned.push_back(dialog->Store().CurrentImage().U32(RearSecurityLed));
            return IDOK;
        });
        Click(*dialog, 4065);
        // The hook is put back before any ASSERT can return early, so it cannot outlive the texts,
        // ledWhenWarned and dialog that it captures by reference.
        SetMessageBoxHook(previous);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(Mp4RecordingChannels), 1u);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], QStringLiteral("t380"));
        EXPECT_EQ(ledWhenWarned[0], c.dialogTold ? 0u : 1u);
        EXPECT_EQ(dialog->Records().Value(RearSecurityLed), c.dialogTold ? 0u : 1u);
    }
}

// Model 16 gets a Basic page holding only check box 3271. Clicking 4065 disables that box and
// clears the LED in the records. Clicking 4064 enables it again and leaves it checked, while the
// store's image still holds 0 for both the LED and the channels.
TEST_F(VideoPageTest, ChannelsSwitchTheRearSecurityLedOfTheBasicPage)
{
    // A stand-in Basic page with only the rear security LED check box.
    const QString basicClass = QStringLiteral("CMp4BasicPageV2");
    // The factory for this class name is swapped for the test, and the previous one is put back at
    // the end.
    const PageFactory previous = ReplacePageFactory(basicClass, [](const PageContext&) {
        return std::make_unique<TemplatePage>(DialogTemplate { 183, {}, 417, 304,
            { { 3271, ControlKind::CheckBox, { 8, 8, 120, 10 }, DlgStyle::None, QStringLiteral("Rear LED"), {} } } });
    });
    MessageBoxRecorder boxes;
    auto dialog = OpenSettingsDialog(16, 0, NoDrives());
    TemplatePage* basic = dialog->Page(PageRole::Basic);
    ASSERT_NE(basic, nullptr);
    dialog->Records().SetValue(RearSecurityLed, 1);
    Click(*dialog, 4065);
    EXPECT_FALSE(basic->GetDlgItem(3271)->isEnabled());
    EXPECT_EQ(dialog->Records().Value(RearSecurityLed), 0u);
    dialog->Records().SetValue(RearSecurityLed, 1);
    Click(*dialog, 4064);
    EXPECT_TRUE(basic->GetDlgItem(3271)->isEnabled());
    EXPECT_TRUE(basic->IsDlgButtonChecked(3271));
    EXPECT_EQ(dialog->Store().CurrentImage().U32(RearSecurityLed), 0u);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(Mp4RecordingChannels), 0u);
    ReplacePageFactory(basicClass, previous);
}

// A card image with front brightness 7 checks none of the radios 3101 to 3105 and keeps the 7 in
// the records. A later click still stores that radio's value, for example 3103 stores 2.
TEST_F(VideoPageTest, StoredValueOutsideTheGroupChecksNothingAndStays)
{
    SettingsTestCard card;
    card.Write(SettingsTestCard::DefaultBytes(2, [](ConfigImage& image) { image.SetU32(FrontBrightness, 7); }));
    MessageBoxRecorder boxes;
    auto dialog = OpenSettingsDialog(2, 0, card.Drives());
    // This ensures the 7 came from the card read, not from a default.
    ASSERT_TRUE(dialog->CardImageRead());
    TemplatePage* video = dialog->Page(PageRole::Video);
    for (int id = 3101; id <= 3105; ++id)
        EXPECT_FALSE(video->IsDlgButtonChecked(id)) << id;
    EXPECT_EQ(dialog->Records().Value(FrontBrightness), 7u);
    Click(*dialog, 3103);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(FrontBrightness), 2u);
}

// Each case gives a control, whether the model shows it, and where. The same control can sit in
// different places: 3100 is at y 50 on model 2 but at y 12 on model 10, and 3122 is in the right
// column (x 198) wherever it is shown.
TEST_F(VideoPageTest, LayoutByModel)
{
    const struct {
        int model;
        int id;
        bool shown;
        DlgRect place; // checked when shown and cx > 0
    } cases[] = {
        { 2, 3190, true, { 8, 12, 186, 31 } }, { 2, 3100, true, { 8, 50, 186, 47 } }, { 2, 3125, true, { 8, 101, 186, 45 } },
        { 2, 3122, true, { 198, 150, 186, 31 } }, { 2, 3134, false, {} }, { 2, 4057, false, {} }, { 2, 4063, false, {} },
        { 4, 3130, false, {} }, { 4, 3122, false, {} }, { 4, 3194, true, { 198, 12, 186, 31 } },
        { 10, 3190, false, {} }, { 10, 3100, true, { 8, 12, 186, 47 } }, { 10, 3134, true, { 8, 63, 186, 31 } },
        { 10, 3122, true, { 198, 63, 186, 31 } }, { 10, 4057, false, {} }, { 10, 3125, false, {} },
        { 12, 4063, true, { 8, 139, 186, 31 } }, { 12, 4060, false, {} }, { 12, 4057, true, { 8, 101, 186, 31 } },
        { 12, 3122, true, { 198, 101, 186, 31 } }, { 12, 3134, false, {} },
        { 13, 4063, true, { 198, 139, 186, 31 } }, { 13, 4060, true, { 8, 139, 186, 31 } },
        { 19, 4063, false, {} }, { 19, 4060, false, {} }, { 19, 4057, true, { 8, 101, 186, 31 } },
        { 16, 4063, true, { 198, 139, 186, 31 } }, { 16, 4060, true, { 8, 139, 186, 31 } },
        { 17, 3122, false, {} }, { 17, 4060, false, {} }, { 17, 4063, true, { 198, 101, 186, 31 } },
        { 17, 4065, true, { 309, 114, 48, 10 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " control " << c.id);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives());
        // Every listed control exists on the page even when the model hides it, so a null control
        // fails the case.
        QWidget* control = dialog->Page(PageRole::Video)->GetDlgItem(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->isVisible(), c.shown);
        if (c.shown) {
            // The place is given in dialog units and compared after MapDialogRect, so the test
            // does not depend on the pixel size of the font.
            EXPECT_EQ(control->geometry(), MapDialogRect(c.place));
        }
    }
}

// A 23-point skin font is set, and a control counts as using it when its point size is 23. Control
// 4058 gets it on models 13 and 16 but not on 10 or 2. On model 13, controls 3191 and 4061 do not.
TEST_F(VideoPageTest, SkinFontReachesTheBrightnessGroupsButNotTheQualityRow)
{
    GetResourceManager()->SetFont(SKINFONT_DEFAULT, new QFont(QStringLiteral("Tahoma"), 23));
    const struct {
        int model;
        int id;
        bool skinFont;
    } cases[] = { { 13, 3101, true }, { 13, 3191, false }, { 13, 4058, true }, { 13, 4061, false },
        { 10, 4058, false }, { 16, 4058, true }, { 2, 4058, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " control " << c.id);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives());
        EXPECT_EQ(dialog->Page(PageRole::Video)->GetDlgItem(c.id)->font().pointSize() == 23, c.skinFont);
    }
    // Only EXPECTs come before this line, so the skin font is always cleared again for the tests
    // that follow.
    GetResourceManager()->SetFont(SKINFONT_DEFAULT, nullptr);
}

} // namespace
} // namespace video_page_test
