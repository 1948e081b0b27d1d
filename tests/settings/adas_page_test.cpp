// The driver-assistance pages driven as a user would: the speeds in the unit the page shows,
// the conversion when the GPS page changes the unit, the geometry edits of the four-model
// dialog, the vibrator rule and the per-model layout of templates 189, 190 and 195.

#include "SettingsTestCard.h"

#include "app/ResourceManager.h"
#include "card/ConfigField.h"
#include "platform/ui/WinUser.h"
#include "settings/dialog/DeviceSettingsMessages.h"
#include "settings/pages/adas/DriverAssistPage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <limits>

namespace adas_page_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

class AdasPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetResourceManager()->SetText(353, QStringLiteral("          Not Use"));
        for (int id = 15414; id <= 15418; ++id)
            GetResourceManager()->SetText(id, QStringLiteral("kmh%1").arg(id));
        for (int id = 15431; id <= 15435; ++id)
            GetResourceManager()->SetText(id, QStringLiteral("mph%1").arg(id));
        GetResourceManager()->SetText(15440, QStringLiteral("fast kmh"));
        GetResourceManager()->SetText(15441, QStringLiteral("fast mph"));
    }

    // The dialog over a card whose config.bin is the model's default edited by `edit`.
    std::unique_ptr<CDeviceSettingsDlgBase> OpenWithCard(int model, const std::function<void(ConfigImage&)>& edit)
    {
        card.Write(SettingsTestCard::DefaultBytes(model, edit));
        auto dialog = OpenSettingsDialog(model, 0, card.Drives());
        EXPECT_TRUE(dialog->CardImageRead());
        return dialog;
    }

    static CDriverAssistPage& Adas(CDeviceSettingsDlgBase& dialog)
    {
        auto* page = dynamic_cast<CDriverAssistPage*>(dialog.Page(PageRole::Adas));
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // Picks a list entry with the arrow keys, as a user does (the list reports the choice).
    static void Choose(CDeviceSettingsDlgBase& dialog, int listId, int position)
    {
        auto* list = Adas(dialog).Item<QComboBox>(listId);
        ASSERT_NE(list, nullptr);
        ASSERT_LT(position, list->count());
        list->setCurrentIndex(position == 0 ? 1 : position - 1);
        QTest::keyClick(list, position == 0 ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(list->currentIndex(), position);
    }

    static void Click(CDeviceSettingsDlgBase& dialog, int id)
    {
        QWidget* control = Adas(dialog).GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseClick(control, Qt::LeftButton);
    }

    // A speed setting in both records.
    static void ExpectStored(CDeviceSettingsDlgBase& dialog, int offset, std::uint32_t value)
    {
        EXPECT_EQ(dialog.Store().CurrentImage().U8(offset), value) << offset;
        EXPECT_EQ(dialog.Records().Value(offset), value) << offset;
    }

    static QString Selected(CDeviceSettingsDlgBase& dialog, int listId)
    {
        return Adas(dialog).Item<QComboBox>(listId)->currentText();
    }

    // The GPS page's unit radios: the unit is stored, then the dialog is told.
    static void ChangeUnit(CDeviceSettingsDlgBase& dialog, std::uint32_t unit)
    {
        dialog.Records().SetValue(ConfigField::SpeedUnit, unit);
        dialog.SendToDialog(WM_USER_SPEED_UNIT_CHANGED, unit);
    }

    SettingsTestCard card;
};

TEST_F(AdasPageTest, SpeedListsStoreTheEntryOfTheUnitShown)
{
    const struct {
        int model;
        std::uint32_t unit;
        int listId;
        int position;
        int offset;
        std::uint32_t stored;
        const char* shown;
    } cases[] = {
        { 16, 1, 4234, 7, Mp4LdwsSpeed, 45, "           45Mi/h" },
        { 16, 1, 4242, 10, Mp4FcwsSpeed, 60, "           60Mi/h" },
        { 16, 0, 4242, 10, Mp4FcwsSpeed, 100, "          100km/h" },
        { 16, 1, 4234, 0, Mp4LdwsSpeed, 0, "          Not Use" },
        { 13, 0, 4234, 3, Mp4LdwsSpeed, 30, "           30km/h" },
        { 13, 1, 4234, 2, Mp4LdwsSpeed, 15, "           15Mi/h" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " list " << c.listId << " pos " << c.position);
        auto dialog = OpenWithCard(c.model, [&](ConfigImage& image) {
            image.SetU32(ConfigField::SpeedUnit, c.unit);
            image.SetU8(c.offset, 77);
        });
        EXPECT_EQ(Adas(*dialog).Item<QComboBox>(c.listId)->count(), 11);
        Choose(*dialog, c.listId, c.position);
        ExpectStored(*dialog, c.offset, c.stored);
        EXPECT_EQ(Selected(*dialog, c.listId), QString::fromLatin1(c.shown));
    }
}

TEST_F(AdasPageTest, FcwsRadiosOfTheVibratorPageFollowTheUnit)
{
    for (std::uint32_t unit : { 0u, 1u }) {
        SCOPED_TRACE(unit);
        auto dialog = OpenWithCard(14, [&](ConfigImage& image) { image.SetU32(ConfigField::SpeedUnit, unit); });
        Click(*dialog, 4218);
        ExpectStored(*dialog, Mp4FcwsSpeed, unit == 1 ? 45 : 70);
        Click(*dialog, 4219);
        ExpectStored(*dialog, Mp4FcwsSpeed, unit == 1 ? 55 : 90);
        EXPECT_TRUE(Adas(*dialog).IsDlgButtonChecked(4219));
        EXPECT_FALSE(Adas(*dialog).IsDlgButtonChecked(4218));
        EXPECT_EQ(Adas(*dialog).GetDlgItemText(4215), unit == 1 ? "mph15431" : "kmh15414");
        EXPECT_EQ(Adas(*dialog).GetDlgItemText(4219), unit == 1 ? "mph15435" : "kmh15418");
    }
}

TEST_F(AdasPageTest, RadioPageWorksInKmhAndShowsAbsentSpeedsAtItsDefaults)
{
    auto dialog = OpenWithCard(11, [](ConfigImage& image) {
        image.SetU32(ConfigField::SpeedUnit, 1);
        image.SetU8(Mp4LdwsSpeed, 40);
        image.SetU8(Mp4FcwsSpeed, 60);
        image.SetU8(Mp4VehicleType, 3);
    });
    CDriverAssistPage& page = Adas(*dialog);
    EXPECT_EQ(page.Kind(), AdasPageKind::Radios);
    EXPECT_TRUE(page.IsDlgButtonChecked(4207)); // "60Km/h" for 40
    EXPECT_TRUE(page.IsDlgButtonChecked(4215)); // "30Km/h" for 60
    for (int id = 4201; id <= 4203; ++id)
        EXPECT_FALSE(page.IsDlgButtonChecked(id));
    ExpectStored(*dialog, Mp4LdwsSpeed, 40);

    Click(*dialog, 4210);
    ExpectStored(*dialog, Mp4LdwsSpeed, 90); // km/h although the recorder shows mph
    Click(*dialog, 4219); // the spare "90Km/h" radio does nothing
    ExpectStored(*dialog, Mp4FcwsSpeed, 60);
    EXPECT_FALSE(page.IsDlgButtonChecked(4219));
    Click(*dialog, 4202);
    ExpectStored(*dialog, Mp4VehicleType, 1);

    ChangeUnit(*dialog, 0); // the radio page is not touched by a unit change
    ExpectStored(*dialog, Mp4LdwsSpeed, 90);
}

// Each dialog class converts the stored speeds to the same position of the other unit's list,
// in the working record and the image, and only when the unit really changes.
TEST_F(AdasPageTest, UnitChangeConvertsTheStoredSpeedsOnce)
{
    const struct {
        int model;
        std::uint32_t ldws, fcws; // km/h
        std::uint32_t ldwsMph, fcwsMph;
        std::uint32_t ldwsBack, fcwsBack;
        const char* ldwsShown;
    } cases[] = {
        { 16, 50, 90, 30, 55, 50, 90, "           30Mi/h" }, // template 137: both lists
        { 16, 35, 0, 15, 0, 20, 0, "           15Mi/h" }, // a speed in neither list: the third entry
        { 13, 50, 50, 30, 30, 50, 50, "           30Mi/h" }, // template 130: list and six radios
        { 12, 100, 90, 60, 55, 100, 90, "           60Mi/h" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " ldws " << c.ldws);
        auto dialog = OpenWithCard(c.model, [&](ConfigImage& image) {
            image.SetU8(Mp4LdwsSpeed, std::uint8_t(c.ldws));
            image.SetU8(Mp4FcwsSpeed, std::uint8_t(c.fcws));
        });
        for (int click = 0; click < 2; ++click) { // "mph" clicked twice
            ChangeUnit(*dialog, 1);
            ExpectStored(*dialog, Mp4LdwsSpeed, c.ldwsMph);
            ExpectStored(*dialog, Mp4FcwsSpeed, c.fcwsMph);
            EXPECT_EQ(Selected(*dialog, 4234), QString::fromLatin1(c.ldwsShown));
        }
        EXPECT_EQ(Adas(*dialog).GetDlgItemText(4239), "fast mph");
        if (c.model < 15) {
            // One FCWS radio of all six stays checked, with the mph captions.
            int checked = 0;
            for (int id = 4214; id <= 4219; ++id)
                checked += Adas(*dialog).IsDlgButtonChecked(id) ? 1 : 0;
            EXPECT_EQ(checked, 1);
            EXPECT_EQ(Adas(*dialog).GetDlgItemText(4216), "mph15432");
        }
        // A choice after the change is in mph.
        Choose(*dialog, 4234, 9);
        ExpectStored(*dialog, Mp4LdwsSpeed, 55);
        Choose(*dialog, 4234, LdwsSpeedMphValues.Find(int(c.ldwsMph)));

        ChangeUnit(*dialog, 0);
        ChangeUnit(*dialog, 2); // any other value is km/h too
        ExpectStored(*dialog, Mp4LdwsSpeed, c.ldwsBack);
        ExpectStored(*dialog, Mp4FcwsSpeed, c.fcwsBack);
        EXPECT_EQ(Adas(*dialog).GetDlgItemText(4239), "fast kmh");
    }
}

TEST_F(AdasPageTest, SavedCardHoldsTheConvertedSpeed)
{
    auto dialog = OpenWithCard(16, [](ConfigImage& image) { image.SetU8(Mp4LdwsSpeed, 50); });
    ChangeUnit(*dialog, 1);
    QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
    ASSERT_TRUE(dialog->Saved());
    const QByteArray saved = card.Read();
    EXPECT_EQ(std::uint8_t(saved[Mp4LdwsSpeed]), 30);
    EXPECT_EQ(std::uint8_t(saved[ConfigField::SpeedUnit]), 1);
}

TEST_F(AdasPageTest, GeometryEditsShowWholeCentimetresAndRewriteTheFields)
{
    auto dialog = OpenWithCard(16, [](ConfigImage& image) {
        image.SetF32(Mp4MountingHeight, 0.0f);
        image.SetF32(Mp4LeftVehicleWidth, 0.999f);
        image.SetF32(Mp4RightVehicleWidth, 7.0f); // beyond the up-down: shown and stored as 150
    });
    CDriverAssistPage& page = Adas(*dialog);
    const struct {
        int id;
        int offset;
        int shown;
        float stored;
    } fields[] = { { 4262, Mp4MountingHeight, 130, 1.3f }, { 4264, Mp4LeftVehicleWidth, 99, 0.99f },
        { 4266, Mp4RightVehicleWidth, 150, 1.5f } };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.id);
        EXPECT_EQ(page.Item<QSpinBox>(f.id)->value(), f.shown);
        EXPECT_EQ(dialog->Store().CurrentImage().F32(f.offset), f.stored);
        EXPECT_EQ(dialog->Records().FloatValue(f.offset), f.stored);
    }
    // Initialize without keeping the card's values: the defaults are rewritten the same way.
    QTest::mouseClick(dialog->GetDlgItem(3002), Qt::LeftButton);
    EXPECT_EQ(page.Item<QSpinBox>(4262)->value(), 135);
    EXPECT_EQ(dialog->Records().FloatValue(Mp4MountingHeight), 1.35f);
    EXPECT_EQ(page.Item<QSpinBox>(4264)->value(), 100);
    EXPECT_EQ(dialog->Store().CurrentImage().F32(Mp4RightVehicleWidth), 1.0f);
}

TEST_F(AdasPageTest, GeometryEditsTakeOnlyNumbersWithinTheirRange)
{
    const struct {
        int id;
        int offset;
        const char* typed;
        int shown;
        float stored;
    } cases[] = {
        { 4264, Mp4LeftVehicleWidth, "250", 150, 1.5f }, // past the end: the end
        { 4266, Mp4RightVehicleWidth, "40", 50, 0.5f },
        { 4262, Mp4MountingHeight, "250", 250, 2.5f },
        { 4262, Mp4MountingHeight, "abc", 135, 1.35f }, // not a number: nothing changes
        { 4264, Mp4LeftVehicleWidth, "1x2", 50, 0.5f }, // "12": below the range, its start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.typed);
        auto dialog = OpenSettingsDialog(16, 0, NoDrives());
        auto* edit = Adas(*dialog).Item<QSpinBox>(c.id);
        edit->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // The user leaves the edit (Enter would press the dialog's default button, Save).
        QFocusEvent leave(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(edit, &leave);
        EXPECT_EQ(edit->value(), c.shown);
        EXPECT_EQ(dialog->Store().CurrentImage().F32(c.offset), c.stored);
        EXPECT_EQ(dialog->Records().FloatValue(c.offset), c.stored);
    }
}

TEST_F(AdasPageTest, GeometryEditsReadPastLeadingBlanks)
{
    const struct {
        int id;
        int offset;
        const char* pasted;
        int shown;
        float stored;
    } cases[] = {
        { 4264, Mp4LeftVehicleWidth, " 80", 80, 0.8f },
        { 4266, Mp4RightVehicleWidth, "\t 120", 120, 1.2f },
        { 4262, Mp4MountingHeight, "  150 ", 150, 1.5f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto dialog = OpenSettingsDialog(16, 0, NoDrives());
        auto* edit = Adas(*dialog).Item<QSpinBox>(c.id);
        ASSERT_NE(edit, nullptr);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        edit->findChild<QLineEdit*>()->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->value(), c.shown);
        EXPECT_EQ(dialog->Store().CurrentImage().F32(c.offset), c.stored);
        EXPECT_EQ(dialog->Records().FloatValue(c.offset), c.stored);
    }
}

TEST_F(AdasPageTest, GeometryUpDownStoresEachStep)
{
    auto dialog = OpenSettingsDialog(18, 0, NoDrives());
    auto* edit = Adas(*dialog).Item<QSpinBox>(4266);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->value(), 102);
    EXPECT_EQ(dialog->Store().CurrentImage().F32(Mp4RightVehicleWidth), 1.02f);
    EXPECT_EQ(dialog->Records().FloatValue(Mp4RightVehicleWidth), 1.02f);
}

TEST_F(AdasPageTest, ListsOfTheFourModelPage)
{
    auto dialog = OpenWithCard(15, [](ConfigImage& image) {
        image.SetU8(Mp4LdwsSensitivity, 21);
        image.SetU8(Mp4FcwsSensitivity, 20);
        image.SetF32(Mp4HeadwayFactor, 1.33f);
        image.SetF32(Mp4HeadwaySafeDistance, 1.25f);
        image.SetU32(Mp4LaneWidth, 12);
    });
    CDriverAssistPage& page = Adas(*dialog);
    EXPECT_EQ(page.Item<QComboBox>(4240)->currentIndex(), -1);
    EXPECT_EQ(Selected(*dialog, 4241), "          4.0");
    EXPECT_EQ(page.Item<QComboBox>(4252)->currentIndex(), -1);
    EXPECT_EQ(Selected(*dialog, 4251), "           1.2");
    EXPECT_EQ(page.Item<QComboBox>(4260)->currentIndex(), -1);

    Choose(*dialog, 4260, 4);
    EXPECT_EQ(Selected(*dialog, 4260), "        3.4m");
    EXPECT_EQ(dialog->Store().CurrentImage().U32(Mp4LaneWidth), 4u);
    EXPECT_EQ(dialog->Records().Value(Mp4LaneWidth), 4u);
    // A damaged distance selects nothing.
    dialog->Records().SetFloatValue(Mp4HeadwaySafeDistance, std::numeric_limits<float>::quiet_NaN());
    page.RefreshFromRecord();
    EXPECT_EQ(page.Item<QComboBox>(4251)->currentIndex(), -1);
    Choose(*dialog, 4252, 4);
    EXPECT_EQ(dialog->Records().FloatValue(Mp4HeadwayFactor), 1.3f);
    EXPECT_EQ(dialog->Store().CurrentImage().F32(Mp4HeadwayFactor), 1.3f);
    Choose(*dialog, 4251, 24);
    EXPECT_EQ(dialog->Store().CurrentImage().F32(Mp4HeadwaySafeDistance), 3.0f);
    Choose(*dialog, 4240, 20);
    ExpectStored(*dialog, Mp4LdwsSensitivity, 20);
    Click(*dialog, 4248);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(Mp4UfcwsSensitivity), 4u);
    Click(*dialog, 4239);
    EXPECT_EQ(dialog->Records().Value(Mp4Vibrator), 3u);
}

TEST_F(AdasPageTest, VibratorStartsFromTheImage)
{
    // 255 means never set: High Level, in both records, also where the group is hidden.
    for (int model : { 12, 13, 16, 17 }) {
        SCOPED_TRACE(model);
        auto dialog = OpenWithCard(model, [](ConfigImage& image) { image.SetU32(Mp4Vibrator, 255); });
        EXPECT_EQ(dialog->Store().CurrentImage().U32(Mp4Vibrator), 2u);
        EXPECT_EQ(dialog->Records().Value(Mp4Vibrator), 2u);
        EXPECT_TRUE(Adas(*dialog).IsDlgButtonChecked(4238));
    }
    // Models 13, 14 and 19: the record's field is taken from the image whenever the page fills.
    for (int model : { 13, 14, 19 }) {
        SCOPED_TRACE(model);
        auto dialog = OpenWithCard(model, [](ConfigImage& image) { image.SetU32(Mp4Vibrator, 3); });
        dialog->Store().mp4ConfigRecord.vibrator = 0xDEAD;
        Adas(*dialog).RefreshFromRecord();
        EXPECT_EQ(dialog->Records().Value(Mp4Vibrator), 3u);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(Mp4Vibrator), 3u);
        EXPECT_TRUE(Adas(*dialog).IsDlgButtonChecked(4239));
    }
}

TEST_F(AdasPageTest, LayoutByPageAndModel)
{
    auto vibrator = OpenSettingsDialog(19, 0, NoDrives());
    CDriverAssistPage& page = Adas(*vibrator);
    for (int id : { 4200, 4201, 4203, 4235, 4236, 4239, 4205, 4211 })
        EXPECT_TRUE(page.GetDlgItem(id)->isHidden()) << id;
    for (int id : { 4222, 4234, 4214, 4219, 4230, 4233 })
        EXPECT_FALSE(page.GetDlgItem(id)->isHidden()) << id;
    EXPECT_EQ(page.GetDlgItem(4222)->geometry(), MapDialogRect({ 7, 7, 352, 34 }));
    EXPECT_EQ(page.GetDlgItem(4234)->geometry().topLeft(), MapDialogRect({ 58, 57, 82, 30 }).topLeft());
    EXPECT_LE(page.GetDlgItem(4234)->height(), 25); // moved closed, as it was built
    // A caption longer than its box (here the test's stand-in text) may widen it into free
    // room; the place itself is the rule's.
    const auto placeOf4219 = [&page] {
        const QRect geometry = page.GetDlgItem(4219)->geometry();
        return QRect(geometry.topLeft(), QSize(MapDialogRect({ 266, 132, 44, 10 }).width(), geometry.height()));
    };
    EXPECT_EQ(placeOf4219(), MapDialogRect({ 266, 132, 44, 10 }));
    page.RefreshFromRecord(); // the layout again: the same places
    EXPECT_EQ(placeOf4219(), MapDialogRect({ 266, 132, 44, 10 }));
    EXPECT_EQ(page.GetDlgItem(4205)->geometry().top(), MapDialogRect({ 18, 327, 50, 10 }).top());

    for (int model : { 16, 17 }) {
        SCOPED_TRACE(model);
        auto dialog = OpenSettingsDialog(model, 0, NoDrives());
        EXPECT_EQ(Adas(*dialog).GetDlgItem(4235)->isHidden(), model == 17);
        EXPECT_EQ(Adas(*dialog).GetDlgItem(4239)->isHidden(), model == 17);
        EXPECT_FALSE(Adas(*dialog).GetDlgItem(4262)->isHidden());
        EXPECT_EQ(Adas(*dialog).GetDlgItemText(4267), "Cm");
    }
}

} // namespace
} // namespace adas_page_test
