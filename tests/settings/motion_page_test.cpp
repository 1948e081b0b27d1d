// The Motion Detection and Parking Mode pages driven by clicks: the area lamps and the masks
// Save writes from them, the record mode that greys out the sensitivities, and the layout of
// templates 188 and 191 by model and language.

#include "SettingsTestCard.h"

#include "card/ConfigField.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "settings/pages/motion/MotionPage.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QTest>
#include <QtEndian>

namespace motion_page_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

// The rear row 4003-4008 and the front row 4015-4020. Within a row, the radio's distance from the
// first id is the stored value: 4018 stores front 3, 4004 stores rear 1 and 4020 stores front 5.
constexpr int kSensitivityRadios[12] = { 4003, 4004, 4005, 4006, 4007, 4008, 4015, 4016, 4017, 4018, 4019, 4020 };

class MotionPageTest : public ::testing::Test {
protected:
    // This role holds the Motion Detection template 188 or the Parking Mode template 191,
    // depending on the model, as GroupsByModel checks.
    static TemplatePage* Motion(CDeviceSettingsDlgBase& dialog) { return dialog.Page(PageRole::MotionOrParking); }

    // The ASSERTs make sure the control exists and is enabled before the click, because Qt ignores
    // a click on a disabled widget. A failed ASSERT returns from this helper only, and the calling
    // test goes on.
    static void Click(CDeviceSettingsDlgBase& dialog, int id)
    {
        TemplatePage* page = Motion(dialog);
        ASSERT_NE(page, nullptr);
        QWidget* control = page->GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(control->isEnabled()) << id;
        QTest::mouseClick(control, Qt::LeftButton);
    }

    // Writes a card of the model with both area masks, opens the dialog on it.
    std::unique_ptr<CDeviceSettingsDlgBase> OpenWithMasks(int model, std::uint32_t front, std::uint32_t rear,
        std::uint32_t recordMode = 0)
    {
        // The edit lambda is applied over the model's default image. A recordMode of 0 leaves the
        // default record mode untouched, so 0 cannot be written through this path.
        card.Write(SettingsTestCard::DefaultBytes(model, [&](ConfigImage& image) {
            image.SetU32(FrontMotionArea, front);
            image.SetU32(RearMotionArea, rear);
            if (recordMode != 0)
                image.SetU32(Mp4ParkingRecordMode, recordMode);
        }));
        return OpenSettingsDialog(model, 0, card.Drives());
    }

    // Saves with Save and returns the two masks written to the card.
    std::pair<std::uint32_t, std::uint32_t> SavedMasks(CDeviceSettingsDlgBase& dialog)
    {
        // The recorder catches every message box that Save shows; an empty list means Save went
        // through without complaint.
        MessageBoxRecorder boxes;
        QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
        EXPECT_TRUE(dialog.Saved());
        EXPECT_TRUE(boxes.Shown().empty());
        const QByteArray bytes = card.Read();
        // The ConfigField constants serve as byte offsets into config.bin, read as little-endian
        // 32-bit words.
        const auto word = [&](int offset) { return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset); };
        return { word(FrontMotionArea), word(RearMotionArea) };
    }

    static bool Enabled(CDeviceSettingsDlgBase& dialog, int id) { return Motion(dialog)->GetDlgItem(id)->isEnabled(); }
    static bool Shown(CDeviceSettingsDlgBase& dialog, int id) { return !Motion(dialog)->GetDlgItem(id)->isHidden(); }

    SettingsTestCard card;
};

// Each row is four bits, rising from left to right. The front middle row 4030-4033 is bits 4-7, so
// 4030 saves 16 and 4033 saves 128. The rear rows are 4042-4045 (bits 8-11), 4046-4049 (bits 4-7)
// and 4050-4053 (bits 0-3). The image keeps 0 after a click, and only Save writes the mask.
TEST_F(MotionPageTest, EachLampSavesItsOwnBitAndClicksAloneChangeNoRecord)
{
    // Rows are nibbles with the bottom row in bits 0-3; the top right front lamp is 4039.
    const struct {
        int id;
        std::uint32_t front;
        std::uint32_t rear;
    } cases[] = {
        { 4027, 256, 0 }, { 4028, 512, 0 }, { 4039, 2048, 0 }, { 4030, 16, 0 }, { 4033, 128, 0 },
        { 4042, 0, 256 }, { 4045, 0, 2048 }, { 4046, 0, 16 }, { 4050, 0, 1 }, { 4053, 0, 8 },
    };
    // Models 0 and 13 cover both templates, 188 and 191.
    for (int model : { 0, 13, 16 }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "model " << model << " lamp " << c.id);
            auto dialog = OpenWithMasks(model, 0, 0);
            Click(*dialog, c.id);
            EXPECT_TRUE(Motion(*dialog)->IsDlgButtonChecked(c.id));
            EXPECT_EQ(dialog->Store().CurrentImage().U32(FrontMotionArea), 0u);
            EXPECT_EQ(dialog->Store().CurrentImage().U32(RearMotionArea), 0u);
            EXPECT_EQ(SavedMasks(*dialog), std::make_pair(c.front, c.rear));
        }
    }
}

TEST_F(MotionPageTest, LampsShowTheStoredMasksAndASecondClickTurnsALampOff)
{
    // Front 2048|96 sets bits 11, 5 and 6, which light lamps 4039, 4031 and 4032. Rear 8 is bit 3,
    // which lights 4053.
    auto dialog = OpenWithMasks(13, 2048 | 96, 8);
    TemplatePage* page = Motion(*dialog);
    for (int id : { 4039, 4031, 4032, 4053 })
        EXPECT_TRUE(page->IsDlgButtonChecked(id)) << id;
    for (int id : { 4027, 4030, 4033, 4042, 4050 })
        EXPECT_FALSE(page->IsDlgButtonChecked(id)) << id;
    // 4031 clears bit 5 (32), 4042 is turned on and off again, and 4053 clears rear bit 3. That
    // leaves front 2048|64 and rear 0.
    Click(*dialog, 4031);
    Click(*dialog, 4042);
    Click(*dialog, 4042);
    Click(*dialog, 4053);
    EXPECT_EQ(SavedMasks(*dialog), std::make_pair(2048u | 64u, 0u));
    // Save hands the masks to the working record as well.
    EXPECT_EQ(dialog->Records().Value(FrontMotionArea), 2048u | 64u);
    EXPECT_EQ(dialog->Records().Value(RearMotionArea), 0u);
}

TEST_F(MotionPageTest, DisabledAndHiddenLampsSaveWhatWasRead)
{
    // Bits above bit 11 are not areas: dropped on save.
    const struct {
        int model;
        bool gridShown;
    } cases[] = { { 0, true }, { 4, true }, { 10, false }, { 11, false }, { 12, true }, { 13, true }, { 19, true },
        { 15, true }, { 18, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // 0x5A3 sets bits 0, 1, 5, 7, 8 and 10. Bit 12 (0x1000) on the front and bit 31 on the
        // rear are dropped, so Save writes 0x5A3 and 0xF0F whether or not the grid is shown.
        auto dialog = OpenWithMasks(c.model, 0x5A3 | 0x1000, 0xF0F | 0x80000000u);
        EXPECT_EQ(Shown(*dialog, 4038), c.gridShown);
        EXPECT_EQ(Shown(*dialog, 4027), c.gridShown);
        // The bottom front row (bits 0-3) is lit but out of reach wherever the grid shows.
        EXPECT_TRUE(Motion(*dialog)->IsDlgButtonChecked(4034));
        EXPECT_TRUE(Motion(*dialog)->IsDlgButtonChecked(4035));
        EXPECT_FALSE(Motion(*dialog)->IsDlgButtonChecked(4036));
        EXPECT_EQ(SavedMasks(*dialog), std::make_pair(0x5A3u, 0xF0Fu));
    }
}

TEST_F(MotionPageTest, GroupsByModel)
{
    const struct {
        int model;
        bool parkingGroups;
        bool nightVision;
        bool areas;
        // Models 10 and 11 hide the area grid and show night vision, yet keep the front bottom row
        // enabled.
        bool frontBottomRow; // enabled
    } cases[] = {
        { 0, false, false, true, false }, { 3, false, false, true, false },
        { 10, true, true, false, true }, { 11, true, true, false, true },
        { 12, true, false, true, false }, { 13, true, false, true, false }, { 14, true, false, true, false },
        { 19, true, false, true, false }, { 15, true, false, true, false }, { 17, true, false, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives());
        TemplatePage* page = Motion(*dialog);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Template().id, c.parkingGroups ? 191 : 188);
        // GetDlgItem is checked for null first because a control may be absent from the other
        // template.
        EXPECT_EQ(page->GetDlgItem(4054) != nullptr && Shown(*dialog, 4054), c.parkingGroups);
        EXPECT_EQ(page->GetDlgItem(4057) != nullptr && Shown(*dialog, 4057), c.nightVision);
        EXPECT_EQ(page->GetDlgItem(4059) != nullptr && Shown(*dialog, 4059), c.nightVision);
        for (int id : { 4038, 4040, 4041, 4027, 4039, 4042, 4053 })
            EXPECT_EQ(Shown(*dialog, id), c.areas) << id;
        for (int id : { 4034, 4035, 4036, 4037 })
            EXPECT_EQ(Enabled(*dialog, id), c.frontBottomRow) << id;
        // These lamps stay enabled even on models 10 and 11, where the grid is hidden.
        for (int id : { 4027, 4039, 4033, 4050, 4053 })
            EXPECT_TRUE(Enabled(*dialog, id)) << id;
        EXPECT_TRUE(Shown(*dialog, 4002));
        EXPECT_EQ(page->Item<QGroupBox>(4040)->alignment(), Qt::AlignHCenter);
    }
}

TEST_F(MotionPageTest, TimelapseGreysOutTheTwelveSensitivityRadios)
{
    auto dialog = OpenWithMasks(13, 96, 96);
    Click(*dialog, 4018); // front 3
    Click(*dialog, 4004); // rear 1
    // 4056 selects timelapse, which stores record mode 1 in both the image and the working record.
    Click(*dialog, 4056);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(Mp4ParkingRecordMode), 1u);
    EXPECT_EQ(dialog->Records().Value(Mp4ParkingRecordMode), 1u);
    for (int id : kSensitivityRadios)
        EXPECT_FALSE(Enabled(*dialog, id)) << id;
    // The choices stay, and so do the labels, the lamps and the stored values.
    EXPECT_TRUE(Motion(*dialog)->IsDlgButtonChecked(4018));
    EXPECT_TRUE(Motion(*dialog)->IsDlgButtonChecked(4004));
    // The sensitivities chosen before the switch, 3 and 1, stay in the image.
    EXPECT_EQ(dialog->Store().CurrentImage().U32(FrontMotionSensitivity), 3u);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(RearMotionSensitivity), 1u);
    for (int id : { 4021, 4009, 4002, 4031 })
        EXPECT_TRUE(Enabled(*dialog, id)) << id;

    // 4055 returns to motion detection (mode 0) and enables the radios again.
    Click(*dialog, 4055);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(Mp4ParkingRecordMode), 0u);
    for (int id : kSensitivityRadios)
        EXPECT_TRUE(Enabled(*dialog, id)) << id;
}

TEST_F(MotionPageTest, TimelapseReadFromTheCardGreysOutUntilInitialize)
{
    // Mode 7 greys the radios out too, but it checks neither record-mode radio. Only mode 1 checks
    // 4056.
    for (std::uint32_t mode : { 1u, 7u }) {
        SCOPED_TRACE(mode);
        auto dialog = OpenWithMasks(16, 0, 0, mode);
        for (int id : kSensitivityRadios)
            EXPECT_FALSE(Enabled(*dialog, id)) << id;
        EXPECT_EQ(Motion(*dialog)->IsDlgButtonChecked(4056), mode == 1);
        EXPECT_FALSE(Motion(*dialog)->IsDlgButtonChecked(4055));
        // Initialize puts back motion detection and the default area of both grids.
        QTest::mouseClick(dialog->GetDlgItem(3002), Qt::LeftButton);
        for (int id : kSensitivityRadios)
            EXPECT_TRUE(Enabled(*dialog, id)) << id;
        EXPECT_TRUE(Motion(*dialog)->IsDlgButtonChecked(4055));
        // The default area is 96, bits 5 and 6, which are lamps 4031 and 4032 in the front grid
        // and 4047 and 4048 in the rear grid.
        for (int id : { 4031, 4032, 4047, 4048 })
            EXPECT_TRUE(Motion(*dialog)->IsDlgButtonChecked(id)) << id;
        EXPECT_EQ(SavedMasks(*dialog), std::make_pair(96u, 96u));
    }
}

TEST_F(MotionPageTest, SensitivityAndNightVisionStoreOnEveryClick)
{
    const struct {
        int model;
        int id;
        int offset;
        std::uint32_t value;
    } cases[] = {
        { 0, 4015, FrontMotionSensitivity, 0 }, { 0, 4020, FrontMotionSensitivity, 5 },
        { 2, 4003, RearMotionSensitivity, 0 }, { 2, 4007, RearMotionSensitivity, 4 },
        { 10, 4059, Mp4NightVision, 1 }, { 11, 4058, Mp4NightVision, 0 }, { 18, 4016, FrontMotionSensitivity, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives());
        // The record is seeded with 9, a value no radio stores, so a match after the click proves
        // that the click wrote the record.
        dialog->Records().SetValue(c.offset, 9);
        Click(*dialog, c.id);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(c.offset), c.value);
        EXPECT_EQ(dialog->Records().Value(c.offset), c.value);
        EXPECT_TRUE(Motion(*dialog)->IsDlgButtonChecked(c.id));
    }
}

// The front row stores 0-5 (4015-4020), so 6 checks no radio, and the working record keeps 6 as
// read.
TEST_F(MotionPageTest, StoredSensitivityOutsideTheRowChecksNoRadio)
{
    card.Write(SettingsTestCard::DefaultBytes(2, [](ConfigImage& image) { image.SetU32(FrontMotionSensitivity, 6); }));
    auto dialog = OpenSettingsDialog(2, 0, card.Drives());
    for (int id = 4015; id <= 4020; ++id)
        EXPECT_FALSE(Motion(*dialog)->IsDlgButtonChecked(id)) << id;
    EXPECT_EQ(dialog->Records().Value(FrontMotionSensitivity), 6u);
}

TEST_F(MotionPageTest, OuterLabelsMoveForKoreanAndChinese)
{
    // Labels are 10 units high everywhere, so that Korean and Chinese words are not cut.
    const struct {
        int model;
        int uiLanguage;
        int id;
        DlgRect place;
    } cases[] = {
        { 2, 1, 4022, { 121, 30, 53, 10 } }, { 2, 0, 4022, { 132, 30, 31, 10 } }, { 2, 2, 4009, { 94, 57, 32, 10 } },
        { 13, 1, 4021, { 93, 68, 32, 10 } }, { 13, 0, 4026, { 315, 68, 37, 10 } },
        { 13, 2, 4021, { 100, 68, 23, 10 } }, { 16, 2, 4009, { 99, 95, 26, 10 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " language " << c.uiLanguage << " id " << c.id);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives(), c.uiLanguage);
        EXPECT_EQ(Motion(*dialog)->GetDlgItem(c.id)->geometry(), MapDialogRect(c.place));
    }
}

} // namespace
} // namespace motion_page_test
