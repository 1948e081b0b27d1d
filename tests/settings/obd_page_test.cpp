// The OBD setting pages driven by clicks: saves per second and saving in parking mode packed
// in +224, the cut-off list and external power, and eco drive on the two-thumb slider.

#include "SettingsTestCard.h"

#include "app/ResourceManager.h"
#include "card/ConfigField.h"
#include "settings/pages/obd/ObdPage.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

namespace obd_page_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

// dynamic_cast gives null when the GpsOrObd page is not a CObdPage, and the helpers assert on
// that.
CObdPage* Obd(CDeviceSettingsDlgBase& dialog) { return dynamic_cast<CObdPage*>(dialog.Page(PageRole::GpsOrObd)); }

// The test is stopped early when the control is absent or disabled, because Qt would ignore the
// click.
void Click(CDeviceSettingsDlgBase& dialog, int id)
{
    ASSERT_NE(Obd(dialog), nullptr);
    QWidget* control = Obd(dialog)->GetDlgItem(id);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isEnabled()) << id;
    QTest::mouseClick(control, Qt::LeftButton);
}

std::unique_ptr<CDeviceSettingsDlgBase> OpenWith(int model, const std::function<void(ConfigImage&)>& edit,
    SettingsTestCard& card)
{
    card.Write(SettingsTestCard::DefaultBytes(model, edit));
    return OpenSettingsDialog(model, 1, card.Drives());
}

// The radios 3919-3922 are the saves-per-second choices, labelled "1" to "4". The helper returns
// the first one checked, or 0 when none is.
int CheckedSavesRadio(CDeviceSettingsDlgBase& dialog)
{
    for (int id = 3919; id <= 3922; ++id)
        if (Obd(dialog)->IsDlgButtonChecked(id))
            return id;
    return 0;
}

TEST(ObdPage, OlderSavesPerSecondAndSaveInParking)
{
    SettingsTestCard card;
    // 0x13 is read as saves-per-second 3 in the low nibble (radio 3921) plus bit 0x10 for saving
    // in parking (checkbox 3923).
    auto dialog = OpenWith(2, [](ConfigImage& image) { image.SetU32(DrivingInfoSaving, 0x13); }, card);
    EXPECT_EQ(CheckedSavesRadio(*dialog), 3921); // "3"
    EXPECT_TRUE(Obd(*dialog)->IsDlgButtonChecked(3923));
    // 3919 replaces the low nibble with 1 and keeps 0x10, giving 0x11. 3923 then toggles bit 0x10
    // alone.
    Click(*dialog, 3919);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(DrivingInfoSaving), 0x11u);
    EXPECT_EQ(dialog->Records().Value(DrivingInfoSaving), 0x11u);
    Click(*dialog, 3923);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(DrivingInfoSaving), 0x01u);
    EXPECT_FALSE(Obd(*dialog)->IsDlgButtonChecked(3923));
    Click(*dialog, 3923);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(DrivingInfoSaving), 0x11u);
}

TEST(ObdPage, CountsTheRecorderCannotMakeAreCutInTheWorkingRecord)
{
    const struct {
        int model;
        std::uint32_t stored;
        std::uint32_t record;
        int checked; // 0: none
    } cases[] = { { 1, 0x07, 0x02, 3920 }, { 1, 0x05, 0x00, 0 }, { 1, 0x14, 0x14, 3922 }, { 10, 0x02, 0x02, 0 },
        { 10, 0x13, 0x11, 3920 }, { 13, 0x10, 0x10, 3919 } };
    for (const auto& c : cases) {
        // Model and stored value are packed into one trace number, e.g. model 10 with 0x13 traces
        // as 10019.
        SCOPED_TRACE(c.model * 1000 + static_cast<int>(c.stored));
        SettingsTestCard card;
        // Model 1 cuts 0x07 to 0x02 and 0x05 to 0x00 in the working record. Model 10 cuts 0x13 to
        // 0x11 and keeps 0x02 while checking no radio. The image keeps the card's value in every
        // case.
        auto dialog = OpenWith(c.model, [&](ConfigImage& image) { image.SetU32(DrivingInfoSaving, c.stored); }, card);
        EXPECT_EQ(dialog->Records().Record().drivingInfoSaving, c.record);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(DrivingInfoSaving), c.stored);
        EXPECT_EQ(CheckedSavesRadio(*dialog), c.checked);
    }
}

TEST(ObdPage, NewerSavesPerSecondKnowsOneAndTwo)
{
    SettingsTestCard card;
    auto dialog = OpenWith(10, [](ConfigImage& image) { image.SetU32(DrivingInfoSaving, 0x10); }, card);
    // On newer models the low nibble is 0-based: 3919 stores 0 and 3920 stores 1, each keeping bit
    // 0x10. Radio 3921 is hidden.
    EXPECT_FALSE(Obd(*dialog)->GetDlgItem(3921)->isVisibleTo(Obd(*dialog)));
    Click(*dialog, 3920);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(DrivingInfoSaving), 0x11u);
    Click(*dialog, 3919);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(DrivingInfoSaving), 0x10u);

    auto model13 = OpenSettingsDialog(13, 1, NoDrives());
    EXPECT_TRUE(Obd(*model13)->GetDlgItem(3922)->isVisibleTo(Obd(*model13)));
    const std::uint32_t before = model13->Store().CurrentImage().U32(DrivingInfoSaving);
    Click(*model13, 3922); // nothing to store for "4" on this page
    EXPECT_EQ(model13->Store().CurrentImage().U32(DrivingInfoSaving), before);
}

TEST(ObdPage, CutOffVoltageAndExternalPower)
{
    SettingsTestCard card;
    auto dialog = OpenWith(3, [](ConfigImage& image) {
        image.SetU32(CutOffVoltage, 0);
        image.SetU32(ExternalPower, 20);
    }, card);
    // Stored voltage 0 shows 12.1v but is not written to the image until a pick. The ExternalPower
    // value of 20 read from the card is 0 in the image.
    auto* list = Obd(*dialog)->Item<QComboBox>(3930);
    EXPECT_EQ(list->currentText(), QStringLiteral("                12.1v"));
    EXPECT_EQ(dialog->Store().CurrentImage().U32(CutOffVoltage), 0u); // shown, not stored
    EXPECT_EQ(dialog->Store().CurrentImage().U32(ExternalPower), 0u);
    EXPECT_FALSE(Obd(*dialog)->IsDlgButtonChecked(3931));
    list->setCurrentIndex(6);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to act like a user
    // pick. Index 6 stores 12100.
    emit list->activated(6);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(CutOffVoltage), 12100u);
    EXPECT_EQ(dialog->Records().Value(CutOffVoltage), 12100u);
    // External power stores 1 and disables both the cut-off list and the parking-save checkbox. A
    // second click enables them again.
    Click(*dialog, 3931);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(ExternalPower), 1u);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(Obd(*dialog)->GetDlgItem(3923)->isEnabled());
    Click(*dialog, 3931);
    EXPECT_TRUE(list->isEnabled());
}

TEST(ObdPage, EcoDriveLabelsFollowTheThumbsAndTheImageTheRelease)
{
    SettingsTestCard card;
    // The slider shows 100 minus each threshold: eco 60 gives a low thumb of 40, and uneco 20
    // gives a high thumb of 80.
    auto dialog = OpenWith(10, [](ConfigImage& image) {
        image.SetU32(EcoDriveThreshold, 60);
        image.SetU32(UnecoDriveThreshold, 20);
    }, card);
    CObdPage* page = Obd(*dialog);
    ASSERT_NE(page, nullptr);
    // The OBD tab is made current. The labels are updated through the event loop, hence qWaitFor.
    dialog->Tabs()->setCurrentIndex(2);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->GetDlgItemText(3934) == QStringLiteral("Eco Drive : 0.60 and over"); }));
    EXPECT_EQ(page->GetDlgItemText(3935), QStringLiteral("Normal Drive : 0.60 ~ 0.20"));
    EXPECT_EQ(page->GetDlgItemText(3936), QStringLiteral("Uneco Drive : 0.20 and under"));
    int low = 0, high = 0;
    page->EcoDriveSlider().GetPos(&low, &high);
    EXPECT_EQ(low, 40);
    EXPECT_EQ(high, 80);

    // Drag the low thumb to the right: the labels and the working record follow at once.
    CRangeSliderThumb& thumb = page->EcoDriveSlider().m_thumbLow;
    // Scale converts slider units to pixels. Moving 15.5 units takes the low thumb from 40 to 55,
    // so eco becomes 100 - 55 = 45.
    const double scale = page->EcoDriveSlider().Scale();
    QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(5, 9));
    QTest::mouseMove(&thumb, QPoint(5 + static_cast<int>(15.5 * scale), 9));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->GetDlgItemText(3934) == QStringLiteral("Eco Drive : 0.45 and over"); }));
    EXPECT_EQ(page->GetDlgItemText(3935), QStringLiteral("Normal Drive : 0.45 ~ 0.20"));
    // While the mouse is down, only the working record follows. The image keeps 60 until the
    // release.
    EXPECT_EQ(dialog->Records().Record().ecoDriveThreshold, 45u);
    EXPECT_EQ(dialog->Store().CurrentImage().U32(EcoDriveThreshold), 60u);
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(5 + static_cast<int>(15.5 * scale), 9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Store().CurrentImage().U32(EcoDriveThreshold) == 45u; }));
    EXPECT_EQ(dialog->Store().CurrentImage().U32(UnecoDriveThreshold), 20u);
}

TEST(ObdPage, EcoDriveStartUpCorrections)
{
    const struct {
        std::uint32_t eco, uneco, use;
        int low, high;
        std::uint32_t imageEco, imageUneco, recordEco, imageUse;
    } cases[] = {
        { 0, 35, 1, 40, 80, 60, 20, 60, 1 }, // unset: the recorder's defaults, in both records
        { 75, 30, 0, 25, 70, 75, 30, 75, 0 },
        { 120, 20, 176, 0, 80, 120, 20, 100, 1 }, // the image keeps 120 until a release
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eco);
        SettingsTestCard card;
        auto dialog = OpenWith(1, [&](ConfigImage& image) {
            image.SetU32(EcoDriveThreshold, c.eco);
            image.SetU32(UnecoDriveThreshold, c.uneco);
            image.SetU32(EcoDrive, c.use);
        }, card);
        CObdPage* page = Obd(*dialog);
        // Posted events are flushed so that the start-up corrections are in place before they are
        // read.
        QCoreApplication::sendPostedEvents();
        int low = -1, high = -1;
        page->EcoDriveSlider().GetPos(&low, &high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(EcoDriveThreshold), c.imageEco);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(UnecoDriveThreshold), c.imageUneco);
        EXPECT_EQ(dialog->Records().Record().ecoDriveThreshold, c.recordEco);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(EcoDrive), c.imageUse);
        // The slider is enabled exactly when the image's EcoDrive is non-zero.
        EXPECT_EQ(page->EcoDriveSlider().isEnabled(), c.imageUse != 0);
    }
}

} // namespace

namespace {

TEST(ObdPage, InitializeShowsTheDefaultsAsTheyAre)
{
    SettingsTestCard card;
    auto dialog = OpenWith(4, [](ConfigImage& image) {
        image.SetU32(EcoDrive, 0);
        image.SetU32(DrivingInfoSaving, 0x03);
        image.SetU32(CutOffVoltage, 12300);
    }, card);
    CObdPage* page = Obd(*dialog);
    EXPECT_FALSE(page->IsDlgButtonChecked(3933));
    EXPECT_FALSE(page->EcoDriveSlider().isEnabled());
    // Initialize (3002) turns eco drive (3933) on and enables the slider. It also resets
    // saves-per-second to radio 3919 and the cut-off list to 12.1v.
    QTest::mouseClick(dialog->GetDlgItem(3002), Qt::LeftButton);
    EXPECT_TRUE(page->IsDlgButtonChecked(3933));
    EXPECT_TRUE(page->EcoDriveSlider().isEnabled());
    EXPECT_EQ(CheckedSavesRadio(*dialog), 3919); // the default word 1
    EXPECT_EQ(page->Item<QComboBox>(3930)->currentText(), QStringLiteral("                12.1v"));
    QCoreApplication::sendPostedEvents();
    int low = -1, high = -1;
    page->EcoDriveSlider().GetPos(&low, &high);
    EXPECT_EQ(low, 40);
    EXPECT_EQ(high, 80);
}

} // namespace

namespace {

TEST(ObdPage, TheUnusedSpeedUnitGroupStaysHiddenAndDisabled)
{
    for (int model : { 2, 10, 13, 16 }) {
        SCOPED_TRACE(model);
        auto dialog = OpenSettingsDialog(model, 1, NoDrives());
        dialog->show();
        CObdPage* page = Obd(*dialog);
        ASSERT_NE(page, nullptr);
        // Controls 3901, 3910, 3911 and 3917 must stay hidden and disabled while their group box
        // 3900 is shown. isVisibleTo(page) judges this within the page, whichever tab is current.
        for (int id : { 3901, 3910, 3911, 3917 }) {
            EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(page)) << id;
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        }
        EXPECT_TRUE(page->GetDlgItem(3900)->isVisibleTo(page));
    }
}

} // namespace
} // namespace obd_page_test
