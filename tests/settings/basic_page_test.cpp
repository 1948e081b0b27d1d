// The Basic pages driven by clicks: impact presets and Customize with Save's range check, the
// plate through Save, the security LEDs, the cut-off lists and the per-model layout.

#include "SettingsTestCard.h"
#include "StandalonePage.h"

#include "app/ResourceManager.h"
#include "app/Settings.h"
#include "app/StringTable.h"
#include "card/ConfigField.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QtEndian>
#include <QTest>

namespace basic_page_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

// The plate edit's control id, shared by the plate cases and the layout checks.
constexpr int kPlateEdit = 3240;

// Reads a little-endian 32-bit word from raw card bytes, so checks see what Save wrote to the file
// rather than the in-memory image.
std::uint32_t WordAt(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}

// The plate field up to its first zero byte, or the whole field when it has none. "12AB" followed
// by zeros gives "12AB".
QByteArray PlateTextOf(const QByteArray& bytes)
{
    const QByteArray field = bytes.mid(PlateText, PlateTextSize);
    return field.left(field.indexOf('\0') < 0 ? PlateTextSize : field.indexOf('\0'));
}

class BasicPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The %.2f placeholders are filled with the range limits, which gives the "(0.03-1.50)"
        // text checked in the Customize test.
        GetResourceManager()->SetText(239, QStringLiteral("G-Sensor value has exceeded effective range.(%.2f-%.2f)"));
        GetResourceManager()->SetText(370, QStringLiteral("t370"));
    }

    static TemplatePage* Basic(CDeviceSettingsDlgBase& dialog)
    {
        TemplatePage* page = dialog.Page(PageRole::Basic);
        EXPECT_NE(page, nullptr);
        return page;
    }

    // Fails on a disabled control, so a click cannot silently do nothing.
    static void Click(CDeviceSettingsDlgBase& dialog, int id)
    {
        QWidget* control = Basic(dialog)->GetDlgItem(id);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isEnabled()) << id;
        QTest::mouseClick(control, Qt::LeftButton);
    }

    // Selects all and deletes first, so the typed text replaces what the edit held.
    static void Type(CDeviceSettingsDlgBase& dialog, int id, const QString& text)
    {
        auto* edit = Basic(dialog)->Item<QLineEdit>(id);
        ASSERT_NE(edit, nullptr);
        ASSERT_FALSE(edit->isReadOnly()) << id;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // QTest types ASCII only; other characters arrive as an input method would put them.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
    }

    // setCurrentIndex alone does not emit activated, which Qt emits only for user picks. Emitting
    // it by hand makes the page react as it would to a user's choice.
    static void Choose(CDeviceSettingsDlgBase& dialog, int id, int position)
    {
        auto* list = Basic(dialog)->Item<QComboBox>(id);
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(position);
        emit list->activated(position);
    }

    static void Save(CDeviceSettingsDlgBase& dialog) { QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton); }
};

// A preset level radio writes X, Y and Z thresholds as three words 4 bytes apart, in hundredths.
// The edits show them with two decimals and read-only, so 40 shows as "0.40". The stored level is
// the radio id modulo 10, so 3203 gives 3.
TEST_F(BasicPageTest, PresetLevelsWriteThresholdsByModel)
{
    const struct {
        int model;
        int radio;
        std::uint32_t x, y, z;
        int offset;
    } cases[] = {
        { 10, 3203, 40, 35, 35, DrivingImpactX }, { 2, 3200, 70, 65, 65, DrivingImpactX },
        { 12, 3203, 35, 35, 35, DrivingImpactX }, { 16, 3203, 35, 35, 35, DrivingImpactX },
        { 10, 3224, 8, 8, 8, ParkingImpactX }, { 17, 3220, 25, 25, 25, ParkingImpactX },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model * 10000 + c.radio);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives());
        Click(*dialog, c.radio);
        const ConfigImage& image = dialog->Store().CurrentImage();
        EXPECT_EQ(image.U32(c.offset), c.x);
        EXPECT_EQ(image.U32(c.offset + 4), c.y);
        EXPECT_EQ(image.U32(c.offset + 8), c.z);
        // The driving edits start at 3206 and the parking edits at 3226. X is the first edit and Z
        // the first plus two.
        const int firstEdit = c.offset == DrivingImpactX ? 3206 : 3226;
        EXPECT_EQ(Basic(*dialog)->GetDlgItemText(firstEdit), QString::asprintf("%.2f", c.x / 100.0));
        EXPECT_EQ(Basic(*dialog)->GetDlgItemText(firstEdit + 2), QString::asprintf("%.2f", c.z / 100.0));
        EXPECT_TRUE(Basic(*dialog)->Item<QLineEdit>(firstEdit)->isReadOnly());
        EXPECT_TRUE(Basic(*dialog)->IsDlgButtonChecked(c.radio));
        const int level = c.radio % 10;
        const auto& record = dialog->Records().Record();
        EXPECT_EQ(c.offset == DrivingImpactX ? record.drivingImpactLevel : record.parkingImpactLevel, level);
    }
}

// 0.02 typed into the Y edit is below the 0.03 floor. Save shows the range box, does not save, and
// leaves the card file byte-for-byte as written.
TEST_F(BasicPageTest, CustomizeOutOfRangeIsRefusedAndTheFileStays)
{
    SettingsTestCard card;
    const QByteArray bytes = SettingsTestCard::DefaultBytes(12);
    card.Write(bytes);
    MessageBoxRecorder boxes;
    auto dialog = OpenSettingsDialog(12, 0, card.Drives());
    Click(*dialog, 3202); // "3": 0.45 everywhere
    Click(*dialog, 3205);
    EXPECT_EQ(Basic(*dialog)->GetDlgItemText(3207), QStringLiteral("0.45"));
    Type(*dialog, 3207, QStringLiteral("0.02"));
    Save(*dialog);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("G-Sensor value has exceeded effective range.(0.03-1.50)"));
    EXPECT_FALSE(dialog->Saved());
    EXPECT_EQ(card.Read(), bytes);

    // Mended in range: 0.29 is saved as 29 hundredths, not 28.
    Type(*dialog, 3207, QStringLiteral("0.29"));
    Save(*dialog);
    ASSERT_TRUE(dialog->Saved());
    const QByteArray saved = card.Read();
    // Y carries the typed 0.29, and X still holds the preset's 45.
    EXPECT_EQ(WordAt(saved, DrivingImpactY), 29u);
    EXPECT_EQ(WordAt(saved, DrivingImpactX), 45u);
}

// Turning the G-sensor off with 3242 stores 0 and disables both level groups. Turned back on, the
// driving edits are read-only again, while the parking edits stay writable because Customize was
// chosen before.
TEST_F(BasicPageTest, GSensorOffDisablesBothGroupsAndCustomizeStaysWritable)
{
    auto dialog = OpenSettingsDialog(13, 0, NoDrives());
    Click(*dialog, 3225); // parking Customize
    Click(*dialog, 3242);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(GSensor), 0u);
    for (int id : { 3200, 3205, 3206, 3220, 3225, 3228 })
        EXPECT_FALSE(Basic(*dialog)->GetDlgItem(id)->isEnabled()) << id;
    Click(*dialog, 3242);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(GSensor), 1u);
    EXPECT_TRUE(Basic(*dialog)->Item<QLineEdit>(3206)->isReadOnly());
    EXPECT_FALSE(Basic(*dialog)->Item<QLineEdit>(3226)->isReadOnly());
}

TEST_F(BasicPageTest, SaveTakesThePlateFromThePage)
{
    // A plate kept only as a number: empty text, the presence flag 0 and the number 42. The page
    // shows it as "0042".
    const auto numericPlate = [](ConfigImage& image) {
        image.SetText(PlateText, PlateTextSize, {});
        image.SetU32(PlatePresent, 0);
        image.SetU32(PlateNumber, 42);
    };
    const struct {
        int model;
        const char* typed; // nullptr: keep what the page shows
        std::function<void(ConfigImage&)> card;
        const char* savedText; // nullptr: refused with 240
        std::uint32_t flag;
        std::uint32_t number;
    } cases[] = {
        { 10, "12AB", {}, "12AB", 1, 0 },
        { 2, "12AB", {}, "12AB", 1, 0 },
        { 16, "12가", {}, nullptr, 0, 0 },
        // A numeric plate shows as four digits and survives Save.
        { 13, nullptr, numericPlate, "0042", 1, 42 },
        { 13, "", numericPlate, "", 0, 0 },
    };
    // Each case starts from its own card and a fresh recorder. Refused cases must show string 240
    // and leave the card bytes unchanged. Saved cases check the text, the flag and the number in
    // the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SettingsTestCard card;
        const QByteArray bytes = SettingsTestCard::DefaultBytes(c.model, c.card);
        card.Write(bytes);
        MessageBoxRecorder boxes;
        auto dialog = OpenSettingsDialog(c.model, 0, card.Drives());
        if (c.typed)
            Type(*dialog, kPlateEdit, QString::fromUtf8(c.typed));
        else
            EXPECT_EQ(Basic(*dialog)->GetDlgItemText(kPlateEdit), QStringLiteral("0042"));
        Save(*dialog);
        if (!c.savedText) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, LoadOwnString(240));
            EXPECT_EQ(card.Read(), bytes);
            continue;
        }
        ASSERT_TRUE(dialog->Saved());
        const QByteArray saved = card.Read();
        EXPECT_EQ(PlateTextOf(saved), QByteArray(c.savedText));
        EXPECT_EQ(WordAt(saved, PlatePresent), c.flag);
        EXPECT_EQ(WordAt(saved, PlateNumber), c.number);
    }
}

TEST_F(BasicPageTest, CutOffListsAndExternalPower)
{
    MessageBoxRecorder boxes;
    auto dialog = OpenSettingsDialog(3, 0, NoDrives());
    TemplatePage* basic = Basic(*dialog);
    // The voltage list shows this entry when the dialog opens.
    EXPECT_EQ(basic->Item<QComboBox>(3264)->currentText(), QStringLiteral("   12.1v / 24.2v"));
    const struct {
        int position;
        std::uint32_t value;
    } voltages[] = { { 2, 10000 }, { 0, 0 }, { 1, 1 }, { 2, 10000 }, { 9, 12100 }, { 12, 12400 } };
    // Position 2 stores 10000 and is chosen twice. Positions 0 and 1 store 0 and 1, position 9
    // stores 12100 and position 12 stores 12400. The image and the record agree after each choice.
    for (const auto& v : voltages) {
        Choose(*dialog, 3264, v.position);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(CutOffVoltage), v.value);
        EXPECT_EQ(dialog->Records().Value(CutOffVoltage), v.value);
    }
    ASSERT_EQ(boxes.Shown().size(), 2u); // each choice of 10 V warns
    EXPECT_EQ(boxes.Shown()[1].text, QStringLiteral("t370"));

    // Timer position 5 stores 24, and cable-loss position 0 stores 1.
    Choose(*dialog, 3266, 5);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(CutOffTimer), 24u);
    Choose(*dialog, 3281, 0);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(CableVoltageLoss), 1u);

    // Turning external power on stores 1, disables both cut-off lists and moves the voltage list
    // to index 12.
    Click(*dialog, 3267);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(ExternalPower), 1u);
    EXPECT_FALSE(basic->GetDlgItem(3264)->isEnabled());
    EXPECT_FALSE(basic->GetDlgItem(3266)->isEnabled());
    EXPECT_EQ(basic->Item<QComboBox>(3264)->currentIndex(), 12);
}

// Stored values with no exact entry. Standby 45 checks radio 3245. A voltage of 12150 shows the
// 12.1 entry. Timer 7 shows index 0. A cable loss of 0 shows "0.3v". The image keeps the stored 0
// and 45 unchanged.
TEST_F(BasicPageTest, UnlistedValuesShowTheirFallbacks)
{
    SettingsTestCard card;
    card.Write(SettingsTestCard::DefaultBytes(11, [](ConfigImage& image) {
        image.SetU32(ParkingStandbyTime, 45);
        image.SetU32(CutOffVoltage, 12150);
        image.SetU32(CutOffTimer, 7);
        image.SetU32(CableVoltageLoss, 0);
    }));
    auto dialog = OpenSettingsDialog(11, 0, card.Drives());
    TemplatePage* basic = Basic(*dialog);
    EXPECT_TRUE(basic->IsDlgButtonChecked(3245)); // "10sec"
    EXPECT_EQ(basic->Item<QComboBox>(3264)->currentText(), QStringLiteral("   12.1v / 24.2v"));
    EXPECT_EQ(basic->Item<QComboBox>(3266)->currentIndex(), 0);
    EXPECT_EQ(basic->Item<QComboBox>(3281)->currentText(), QStringLiteral("       0.3v"));
    EXPECT_EQ(dialog->Store().CurrentImage().U32(CableVoltageLoss), 0u);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(ParkingStandbyTime), 45u);
}

TEST_F(BasicPageTest, SecurityLedsAndTheRecordingChannels)
{
    // The card holds 1 in the rear LED field of the model.
    const struct {
        int model;
        bool frontOnly;
        int offset;
        bool enabled;
        bool checked;
        std::uint32_t stored;
    } cases[] = {
        { 12, true, RearSecurityLed, false, true, 0 }, // forced on without the rear camera
        { 12, false, RearSecurityLed, true, false, 1 },
        { 13, true, RearSecurityLed, true, false, 1 }, // model 13 keeps its LED setting
        { 16, true, RearSecurityLed, false, true, 0 },
        { 17, true, Mp4RearSecurityLedK270X, false, false, 0 }, // model 17: 0 means off
        { 17, false, Mp4RearSecurityLedK270X, true, true, 1 },
    };
    for (const auto& c : cases) {
        // Model and channel mode in one number: model 12 front-only traces as 121.
        SCOPED_TRACE(c.model * 10 + c.frontOnly);
        SettingsTestCard card;
        card.Write(SettingsTestCard::DefaultBytes(c.model, [&](ConfigImage& image) {
            image.SetU32(Mp4RecordingChannels, c.frontOnly ? 1 : 0);
            image.SetU32(c.offset, 1);
        }));
        auto dialog = OpenSettingsDialog(c.model, 0, card.Drives());
        EXPECT_EQ(Basic(*dialog)->GetDlgItem(3271)->isEnabled(), c.enabled);
        EXPECT_EQ(Basic(*dialog)->IsDlgButtonChecked(3271), c.checked);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(c.offset), c.stored);
        EXPECT_EQ(dialog->Records().Value(c.offset), c.stored);
        if (c.enabled) {
            Click(*dialog, 3271);
            // A click flips the stored LED value between 0 and 1.
            EXPECT_EQ(dialog->Store().CurrentImage().U32(c.offset), 1 - c.stored);
        }
    }
    // The front LED is stored inverted: checked means 0.
    auto dialog = OpenSettingsDialog(0, 0, NoDrives());
    // Read first so the check holds whatever the model's default is.
    const bool wasChecked = Basic(*dialog)->IsDlgButtonChecked(3243);
    Click(*dialog, 3243);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(FrontSecurityLed), wasChecked ? 1u : 0u);
    EXPECT_NE(Basic(*dialog)->IsDlgButtonChecked(3243), wasChecked);
}

TEST_F(BasicPageTest, LayoutByModelObdModeAndLanguage)
{
    auto model0 = OpenSettingsDialog(0, 0, NoDrives());
    model0->show();
    // isVisibleTo checks visibility relative to the page, so the result does not depend on whether
    // the dialog itself is shown. Only model 0 is shown here.
    EXPECT_TRUE(Basic(*model0)->GetDlgItem(3272)->isVisibleTo(Basic(*model0)));
    EXPECT_EQ(Basic(*model0)->GetDlgItem(kPlateEdit)->geometry(), MapDialogRect({ 320, 51, 50, 12 }));
    Click(*model0, 3274);
    EXPECT_EQ(model0->Store().CurrentImage().U32(AviPreEvent), 1u);

    for (int model : { 2, 11, 18 }) {
        auto dialog = OpenSettingsDialog(model, 0, NoDrives());
        EXPECT_FALSE(Basic(*dialog)->GetDlgItem(3272)->isVisibleTo(Basic(*dialog))) << model;
        // On models 2, 11 and 18, control 3272 is hidden and the plate edit sits at a different
        // dialog rectangle than on model 0.
        EXPECT_EQ(Basic(*dialog)->GetDlgItem(kPlateEdit)->geometry(), MapDialogRect({ 332, 143, 56, 12 })) << model;
        EXPECT_TRUE(Basic(*dialog)->GetDlgItem(3264)->isVisibleTo(Basic(*dialog))) << model;
    }
    // OBD modes 1 and -1 both hide controls 3262 to 3270 on model 10.
    for (int obd : { 1, -1 }) {
        auto dialog = OpenSettingsDialog(10, obd, NoDrives());
        for (int id = 3262; id <= 3270; ++id)
            EXPECT_FALSE(Basic(*dialog)->GetDlgItem(id)->isVisibleTo(Basic(*dialog))) << id;
    }
}

TEST_F(BasicPageTest, LevelCaptionsMoveByLanguage)
{
    const struct {
        int language;
        DlgRect driving; // "1(Insensitive)"
        DlgRect parking; // "Customize"
    } cases[] = { { 0, { 23, 85, 34, 9 }, { 172, 141, 43, 9 } }, { 1, { 13, 85, 49, 9 }, { 176, 141, 37, 9 } },
        { 2, { 26, 84, 29, 9 }, { 178, 140, 37, 9 } } };
    auto dialog = OpenSettingsDialog(14, 0, NoDrives());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // A separate page built for model 14 in each UI language. The two captions move and resize
        // by language, while radio 3200 keeps the geometry of the dialog's own page.
        StandalonePage basic(*dialog, "CMp4BasicPage", 14, c.language);
        ASSERT_NE(basic.page, nullptr);
        EXPECT_EQ(basic.page->GetDlgItem(3214)->geometry(), MapDialogRect(c.driving));
        EXPECT_EQ(basic.page->GetDlgItem(3238)->geometry(), MapDialogRect(c.parking));
        EXPECT_EQ(basic.page->GetDlgItem(3200)->geometry(), Basic(*dialog)->GetDlgItem(3200)->geometry());
    }
}

TEST_F(BasicPageTest, InitializeBringsBackTheOlderExternalWord)
{
    auto dialog = OpenSettingsDialog(1, 0, NoDrives());
    // The external word is set before the reset so the reset has a nonzero value to bring back
    // into the image and the record.
    ASSERT_TRUE(WriteExternalValue(0x5A5A));
    QTest::mouseClick(dialog->GetDlgItem(3002), Qt::LeftButton);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(AviExternalValue), 0x5A5Au);
    EXPECT_EQ(dialog->Records().Value(AviExternalValue), 0x5A5Au);
    // Cleared again so later tests do not read 0x5A5A.
    WriteExternalValue(0);
}

} // namespace
} // namespace basic_page_test
