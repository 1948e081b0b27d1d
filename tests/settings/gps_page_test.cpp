// The GPS pages driven by clicks: the radio groups, summer time, the time-zone list and its
// preselection, the speed-unit message of the newer pages and the safe-driving group.

#include "SettingsTestCard.h"
#include "StandalonePage.h"

#include "app/TimeZone.h"
#include "card/ConfigField.h"
#include "settings/dialog/DeviceSettingsMessages.h"
#include "settings/pages/gps/TimeZoneList.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

namespace gps_page_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

// May be null, which Click asserts against.
TemplatePage* Gps(CDeviceSettingsDlgBase& dialog) { return dialog.Page(PageRole::GpsOrObd); }

// An ASSERT in this void helper returns only from the helper. A missing page or control fails the
// test, but the caller's next steps still run.
void Click(TemplatePage* page, int id)
{
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetDlgItem(id), nullptr) << id;
    QTest::mouseClick(page->GetDlgItem(id), Qt::LeftButton);
}

TEST(GpsPage, SpeedUnitTellsTheNewerDialogsOncePerClick)
{
    // model, the page class StandalonePage builds, and whether a click sends
    // WM_USER_SPEED_UNIT_CHANGED. Model 2's page sends nothing.
    const struct {
        int model;
        const char* className;
        bool tells;
    } cases[] = { { 2, "CAviGpsPage", false }, { 10, "CMp4GpsPage", true }, { 12, "CMp4GpsPage", true },
        { 16, "CMp4GpsPageV2", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives());
        // The page is built by class name over this dialog, and its host collects each message the
        // page sends in host.sent.
        StandalonePage gps(*dialog, c.className, c.model);
        ASSERT_NE(gps.page, nullptr);
        Click(gps.page.get(), 3511); // "Mph"
        // One click must change both the store's current image and the records.
        EXPECT_EQ(dialog->Store().CurrentImage().U32(ConfigField::SpeedUnit), 1u);
        EXPECT_EQ(dialog->Records().Value(ConfigField::SpeedUnit), 1u);
        using Sent = std::vector<std::pair<int, std::uint32_t>>;
        // Exactly one message, carrying the new value 1, after the first click.
        const Sent expected = c.tells ? Sent { { WM_USER_SPEED_UNIT_CHANGED, 1u } } : Sent {};
        EXPECT_EQ(gps.host.sent, expected);
        Click(gps.page.get(), 3510);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(ConfigField::SpeedUnit), 0u);
        // The click back to 3510 adds one more message, making two in all, and still none for the
        // older page.
        EXPECT_EQ(gps.host.sent.size(), c.tells ? 2u : 0u);
    }
}

TEST(GpsPage, RadioGroupsWriteBothRecords)
{
    // Each row is a control id, its field offset and the value the field holds after the click.
    // Paired ids flip a field, e.g. WeeklyAlarm 7, then 0.
    const struct {
        int id;
        int offset;
        std::uint32_t value;
    } clicks[] = { { 3509, WeeklyAlarm, 7 }, { 3502, WeeklyAlarm, 0 }, { 3526, DrivingInfoSaving, 7 },
        { 3519, DrivingInfoSaving, 0 }, { 3529, SpeedDisplay, 0 }, { 3528, SpeedDisplay, 1 },
        { 3533, ParkingGps, 1 }, { 3534, ParkingGps, 0 } };
    // The same ids and values must hold for all three models.
    for (int model : { 3, 14, 18 }) {
        SCOPED_TRACE(model);
        auto dialog = OpenSettingsDialog(model, 0, NoDrives());
        for (const auto& c : clicks) {
            Click(Gps(*dialog), c.id);
            EXPECT_EQ(dialog->Store().CurrentImage().U32(c.offset), c.value) << c.id;
            EXPECT_EQ(dialog->Records().Value(c.offset), c.value) << c.id;
            EXPECT_TRUE(Gps(*dialog)->IsDlgButtonChecked(c.id));
        }
        // Summer time toggles.
        const bool was = Gps(*dialog)->IsDlgButtonChecked(3513);
        // Two clicks from whatever the start state is end where they began. The field is 1 while
        // the box is checked and 0 while it is not.
        Click(Gps(*dialog), 3513);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(SummerTime), was ? 0u : 1u);
        Click(Gps(*dialog), 3513);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(SummerTime), was ? 1u : 0u);
        auto* zones = Gps(*dialog)->Item<QComboBox>(3515);
        // setCurrentIndex does not emit activated, so the test emits it itself to make the page
        // write index 8 into TimeZone.
        zones->setCurrentIndex(8);
        emit zones->activated(8);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(TimeZone), 8u);
        EXPECT_EQ(zones->currentText(), QStringLiteral("-04:30"));
    }
}

TEST(GpsPage, CardValuesAsEachFamilyReadsThem)
{
    // Families read the same stored summer value differently. Model 2 leaves 2 unchecked while
    // model 10 checks it, and model 16 checks 1 but not 0.
    const struct {
        int model;
        std::uint32_t summer;
        bool checked;
    } cases[] = { { 2, 1, true }, { 2, 2, false }, { 10, 2, true }, { 16, 1, true }, { 16, 0, false } };
    for (const auto& c : cases) {
        // The trace combines model and stored value, e.g. 102 for model 10 with 2.
        SCOPED_TRACE(c.model * 10 + static_cast<int>(c.summer));
        SettingsTestCard card;
        card.Write(SettingsTestCard::DefaultBytes(c.model, [&](ConfigImage& image) {
            // Index 28 must read "+09:00" on every family. ParkingGps 5 is neither on nor off.
            image.SetU32(TimeZone, 28);
            image.SetU32(SummerTime, c.summer);
            image.SetU32(ParkingGps, 5);
        }));
        auto dialog = OpenSettingsDialog(c.model, 0, card.Drives());
        EXPECT_EQ(Gps(*dialog)->Item<QComboBox>(3515)->currentText(), QStringLiteral("+09:00"));
        EXPECT_EQ(Gps(*dialog)->IsDlgButtonChecked(3513), c.checked);
        // Anything but on or off reads as off, at once in both records.
        EXPECT_TRUE(Gps(*dialog)->IsDlgButtonChecked(3534));
        // The off value is written back on load, before any click.
        EXPECT_EQ(dialog->Store().CurrentImage().U32(ParkingGps), 0u);
        EXPECT_EQ(dialog->Records().Value(ParkingGps), 0u);
    }
}

TEST(GpsPage, TimeZoneEntriesAndPreselection)
{
    // Entries come from a signed hhmm number: -1200 gives "-12:00", 545 gives "+05:45", and zero
    // gets a space instead of a sign.
    EXPECT_EQ(TimeZoneEntryText(-1200), QStringLiteral("-12:00"));
    EXPECT_EQ(TimeZoneEntryText(0), QStringLiteral(" 00:00"));
    EXPECT_EQ(TimeZoneEntryText(545), QStringLiteral("+05:45"));
    EXPECT_EQ(TimeZoneEntryText(-330), QStringLiteral("-03:30"));
    // zone(i) makes a callable that returns i in place of the computer's zone lookup, with -1 for
    // no match.
    const auto zone = [](int index) { return [index] { return index; }; };
    const struct {
        std::uint32_t stored;
        bool noCard;
        int computer;
        int expected;
    } cases[] = {
        { 28, false, 5, 28 }, // a card's listed zone stands
        { 40, false, 5, 5 }, // an unlisted one gives way to the computer's
        { 0xFFFFFFFF, false, -1, -1 }, // nothing to select, nothing stored
        { 28, true, 3, 3 }, // defaults follow the computer
        { 28, true, -1, 28 }, // a zone the table lacks keeps the stored index
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreselectedTimeZoneIndex(c.stored, c.noCard, zone(c.computer)), c.expected) << c.stored << c.computer;
}

TEST(GpsPage, OlderPageWithoutCardShowsTheComputersZone)
{
    SettingsTestCard card;
    // The card stores zone 20 for model 1.
    card.Write(SettingsTestCard::DefaultBytes(1, [](ConfigImage& image) { image.SetU32(TimeZone, 20); }));
    auto dialog = OpenSettingsDialog(1, 0, card.Drives());
    const std::uint32_t stored = dialog->Store().CurrentImage().U32(TimeZone);
    ASSERT_EQ(stored, 20u);
    // The same records on a page that was told of no card.
    StandalonePage older(*dialog, "CAviGpsPage", 1);
    // The expected value depends on the machine running the test: the computer's zone index if it
    // has one, else the stored 20.
    const int computer = ComputerTimeZoneIndex();
    const std::uint32_t expected = computer >= 0 ? static_cast<std::uint32_t>(computer) : stored;
    // Only constructing the older page, with no click, has rewritten both the store and the
    // records.
    EXPECT_EQ(dialog->Store().CurrentImage().U32(TimeZone), expected);
    EXPECT_EQ(dialog->Records().Value(TimeZone), expected);
    EXPECT_EQ(older.page->Item<QComboBox>(3515)->currentIndex(), static_cast<int>(expected));
    // The newer pages show what is stored.
    auto newer = OpenSettingsDialog(13, 0, NoDrives());
    // With no drives, the newer page's list sits at index 28 whatever the computer's zone.
    EXPECT_EQ(Gps(*newer)->Item<QComboBox>(3515)->currentIndex(), 28);
}

TEST(GpsPage, SafeDrivingGroupOnlyForKoreanModels12And15)
{
    // Only models 12 and 15 with language 0 show controls 3535..3538. Model 12 with language 1
    // hides them.
    const struct {
        int model;
        const char* className;
        int language;
        bool shown;
    } cases[] = { { 12, "CMp4GpsPage", 0, true }, { 12, "CMp4GpsPage", 1, false }, { 15, "CMp4GpsPageV2", 0, true },
        { 16, "CMp4GpsPageV2", 0, false }, { 13, "CMp4GpsPage", 0, false }, { 2, "CAviGpsPage", 0, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model * 10 + c.language);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives());
        StandalonePage gps(*dialog, c.className, c.model, c.language);
        // isVisibleTo is relative to the page, which itself need not be on screen.
        for (int id = 3535; id <= 3538; ++id)
            EXPECT_EQ(gps.page->GetDlgItem(id)->isVisibleTo(gps.page.get()), c.shown) << id;
        if (c.shown) {
            // Clicking 3538 writes 2 into SafeDrivingAssistant.
            Click(gps.page.get(), 3538);
            EXPECT_EQ(dialog->Store().CurrentImage().U32(SafeDrivingAssistant), 2u);
        }
    }
}

} // namespace
} // namespace gps_page_test
