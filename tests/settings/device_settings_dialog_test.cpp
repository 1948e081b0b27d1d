// The Device Settings dialog on a card in a temporary folder: title, Save, Cancel, Initialize
// and what it does with a config.bin it cannot use.

#include "SettingsTestCard.h"

#include "app/ResourceManager.h"
#include "app/StringTable.h"
#include "card/ConfigField.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <set>
#include <sys/mount.h>

namespace device_settings_dialog_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

// Each test gets a new fixture, so every test starts with its own temporary card and a recorder
// that has seen no message boxes yet. Message boxes shown while a dialog opens are counted too,
// which is why the title test can expect none at all.
class DeviceSettingsDialogTest : public ::testing::Test {
protected:
    // Fixed captions for texts 270, 302 and 12000 let the tests compare the window title, the
    // first tab's text and the OK button against known strings instead of catalog content.
    void SetUp() override
    {
        GetResourceManager()->SetText(270, QStringLiteral("Settings"));
        GetResourceManager()->SetText(302, QStringLiteral("Video"));
        GetResourceManager()->SetText(12000, QStringLiteral("Save"));
    }

    // The ASSERT_NE leaves only this helper when the button is missing. The test goes on without
    // the click and fails later on its own expectations.
    void Click(CDeviceSettingsDlgBase& dialog, int id)
    {
        QWidget* button = dialog.GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Clicks a control on the Video page by its id, for example 3193, the front quality "Highest"
    // radio. Both asserts stop the click if the page or the control does not exist.
    void ClickVideo(CDeviceSettingsDlgBase& dialog, int id)
    {
        TemplatePage* video = dialog.Page(PageRole::Video);
        ASSERT_NE(video, nullptr);
        ASSERT_NE(video->GetDlgItem(id), nullptr);
        QTest::mouseClick(video->GetDlgItem(id), Qt::LeftButton);
    }

    // Byte offsets at which two images differ.
    static std::set<int> Differences(const QByteArray& a, const QByteArray& b)
    {
        // Only the common length is compared, so a size difference yields no offsets; callers
        // check equal sizes first. For example, "ab" against "ax" gives {1}.
        std::set<int> offsets;
        for (int i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i])
                offsets.insert(i);
        return offsets;
    }

    // The card's folder, card.dir, also serves as the mount point in the tmpfs tests.
    SettingsTestCard card;
    // Records every message box shown while the test runs; tests check its count and the text,
    // caption and type of each entry.
    MessageBoxRecorder boxes;
};

// With a readable card the title ends in " : " plus the config path; with no drives it is the bare
// version string, and no warning is shown.
TEST_F(DeviceSettingsDialogTest, TitleNamesTheCardOnlyWhenOneIsFound)
{
    card.Write(SettingsTestCard::DefaultBytes(13));
    auto withCard = OpenSettingsDialog(13, 0, card.Drives());
    EXPECT_EQ(withCard->windowTitle(), QStringLiteral("Settings[Ver 0.8.2.0] : ") + card.ConfigPath());
    EXPECT_TRUE(withCard->CardImageRead());
    EXPECT_EQ(withCard->size(), QSize(640, 600));

    auto without = OpenSettingsDialog(2, 0, NoDrives());
    EXPECT_EQ(without->windowTitle(), QStringLiteral("Settings[Ver 0.8.2.0]"));
    EXPECT_FALSE(without->CardImageRead());
    EXPECT_TRUE(boxes.Shown().empty());
}

// The two Video clicks change the dialog's image, but Cancel must hide the dialog without saving
// or touching the card.
TEST_F(DeviceSettingsDialogTest, CancelLeavesTheCardByteIdentical)
{
    const QByteArray original = SettingsTestCard::DefaultBytes(13);
    card.Write(original);
    auto dialog = OpenSettingsDialog(13, 0, card.Drives());
    ClickVideo(*dialog, 3193);
    ClickVideo(*dialog, 3113);
    Click(*dialog, IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->Saved());
    EXPECT_EQ(card.Read(), original);
}

// The card starts with model code 0, so the save also stamps the code; the loop below then allows
// only those four bytes, the two checksum bytes and the byte at each edited field's offset to
// change.
TEST_F(DeviceSettingsDialogTest, SaveChangesOnlyTheEditedBytesModelCodeAndChecksum)
{
    // A card as the recorder leaves it: a plate set, its model code not stamped yet.
    const QByteArray original = SettingsTestCard::DefaultBytes(13, [](ConfigImage& image) {
        image.SetModelCode(0);
        image.SetText(PlateText, 8, "12AB");
        image.SetU32(PlatePresent, 1);
    });
    card.Write(original);
    auto dialog = OpenSettingsDialog(13, 0, card.Drives());
    ClickVideo(*dialog, 3193); // front quality "Highest"
    ClickVideo(*dialog, 3115); // rear brightness "5"
    Click(*dialog, IDOK);
    ASSERT_TRUE(dialog->Saved());
    EXPECT_FALSE(dialog->isVisible());

    const QByteArray saved = card.Read();
    ASSERT_EQ(saved.size(), original.size());
    // Only the first byte of each edited field may differ, so a change that reached a higher byte
    // of FrontVideoQuality or RearBrightness would fail here.
    for (int offset : Differences(original, saved)) {
        const bool expected = (offset >= Checksum && offset < Checksum + 2) || (offset >= ModelCode && offset < ModelCode + 4)
            || offset == FrontVideoQuality || offset == RearBrightness;
        EXPECT_TRUE(expected) << "byte " << offset << " changed";
    }
    Mp4ConfigImage image;
    ASSERT_TRUE(image.SetBytes(saved));
    EXPECT_EQ(image.U32(FrontVideoQuality), 2u);
    // The radio labelled "5" stores 4.
    EXPECT_EQ(image.U32(RearBrightness), 4u);
    EXPECT_EQ(image.Checksum(), image.ExpectedChecksum());
}

// Removing the folder after the image was read stands in for a pulled card: Save must report one
// "Error" box with some text and leave the dialog open for another try.
TEST_F(DeviceSettingsDialogTest, FailedWriteIsReportedAndTheDialogStaysOpen)
{
    card.Write(SettingsTestCard::DefaultBytes(2));
    auto dialog = OpenSettingsDialog(2, 0, card.Drives());
    ASSERT_TRUE(dialog->CardImageRead());
    // The card is pulled: the folder is gone when Save writes.
    ASSERT_TRUE(card.dir.remove());
    Click(*dialog, IDOK);
    EXPECT_FALSE(dialog->Saved());
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("Error"));
    EXPECT_FALSE(boxes.Shown()[0].text.isEmpty());
}

// A tmpfs is mounted over the card folder, the file is written, and the mount is then made
// read-only, so the save fails on a write-protected medium. The expected box text is the program's
// own string 312.
TEST_F(DeviceSettingsDialogTest, WriteProtectedCardShows312AndKeepsTheFile)
{
    const QByteArray mountPoint = QFile::encodeName(card.dir.path());
    // Mounting needs privileges; without them the test is skipped, not failed.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mount is not permitted here: " << std::strerror(errno);
    const QByteArray original = SettingsTestCard::DefaultBytes(2);
    card.Write(original);
    ASSERT_EQ(::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    {
        // The dialog lives in its own block so it is destroyed before the unmount below.
        auto dialog = OpenSettingsDialog(2, 0, card.Drives());
        ClickVideo(*dialog, 3192);
        Click(*dialog, IDOK);
        EXPECT_FALSE(dialog->Saved());
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_EQ(boxes.Shown().back().text, LoadOwnString(312));
        EXPECT_EQ(boxes.Shown().back().caption, QStringLiteral("Error"));
        EXPECT_EQ(card.Read(), original);
    }
    ::umount(mountPoint.constData());
}

// A detached unmount removes the card while the dialog still holds its path. Save must refuse,
// name the path through kCardGoneText's %1, and leave the bare mount-point folder empty.
TEST_F(DeviceSettingsDialogTest, CardUnmountedBeforeSaveGetsNothingAndTheUserIsTold)
{
    // The card is unmounted while the dialog is open; its mount-point folder stays behind on
    // the system disk, where config.bin must not land.
    const QByteArray mountPoint = QFile::encodeName(card.dir.path());
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mount is not permitted here: " << std::strerror(errno);
    card.Write(SettingsTestCard::DefaultBytes(2));
    GetResourceManager()->SetText(kCardGoneText, QStringLiteral("The card is gone from %1."));
    auto dialog = OpenSettingsDialog(2, 0, card.Drives());
    ASSERT_TRUE(dialog->CardImageRead());
    // MNT_DETACH unmounts even if the mount is busy, so the folder underneath is reachable at
    // once.
    ASSERT_EQ(::umount2(mountPoint.constData(), MNT_DETACH), 0);
    Click(*dialog, IDOK);
    EXPECT_FALSE(dialog->Saved());
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "The card is gone from " + card.dir.path() + ".");
    EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(QDir(card.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// With a card, Initialize (3002) keeps front quality, time zone, summer time and voice language
// from the card and resets the rest. Here FrontBrightness 4 returns to the default in both the
// image and the records.
TEST_F(DeviceSettingsDialogTest, InitializeKeepsTheUserValuesOnlyWithACard)
{
    const auto userValues = [](ConfigImage& image) {
        image.SetU32(FrontVideoQuality, 2);
        image.SetU32(TimeZone, 5);
        image.SetU32(SummerTime, 1);
        image.SetU32(VoiceLanguage, 7);
        image.SetU32(FrontBrightness, 4);
    };
    card.Write(SettingsTestCard::DefaultBytes(13, userValues));
    const QByteArray defaults = SettingsTestCard::DefaultBytes(13);
    Mp4ConfigImage defaultImage;
    ASSERT_TRUE(defaultImage.SetBytes(defaults));

    auto withCard = OpenSettingsDialog(13, 0, card.Drives());
    Click(*withCard, 3002);
    const ConfigImage& kept = withCard->Store().CurrentImage();
    EXPECT_EQ(kept.U32(FrontVideoQuality), 2u);
    EXPECT_EQ(kept.U32(TimeZone), 5u);
    EXPECT_EQ(kept.U32(SummerTime), 1u);
    EXPECT_EQ(kept.U32(VoiceLanguage), 7u);
    EXPECT_EQ(kept.U32(FrontBrightness), defaultImage.U32(FrontBrightness));
    EXPECT_EQ(withCard->Records().Value(FrontBrightness), defaultImage.U32(FrontBrightness));
    EXPECT_TRUE(withCard->Page(PageRole::Video)->IsDlgButtonChecked(3193));
    // Twice gives the same; and the card pulled since: the dialog still knows it, so it keeps.
    const QByteArray once = kept.Bytes();
    ASSERT_TRUE(card.dir.remove());
    Click(*withCard, 3002);
    EXPECT_EQ(withCard->Store().CurrentImage().Bytes(), once);

    // Without a card, the four values set to 9 in the records must all return to the model's
    // defaults.
    auto without = OpenSettingsDialog(13, 0, NoDrives());
    for (int offset : { int(FrontVideoQuality), int(TimeZone), int(SummerTime), int(VoiceLanguage) })
        without->Records().SetValue(offset, 9);
    Click(*without, 3002);
    const ConfigImage& reset = without->Store().CurrentImage();
    for (int offset : { int(FrontVideoQuality), int(TimeZone), int(SummerTime), int(VoiceLanguage) })
        EXPECT_EQ(reset.U32(offset), defaultImage.U32(offset)) << offset;
}

// The card holds rear and front quality 0. After Initialize the rear value survives only for
// models 15 and 17, while every model keeps front 0; the Save then checks that the card gets what
// the page shows.
TEST_F(DeviceSettingsDialogTest, InitializeKeepsTheRearQualityOnlyInTheFourModelDialog)
{
    // Rear quality "Normal" on the card, a value no model has as its default.
    const struct {
        int model;
        bool kept;
    } cases[] = { { 10, false }, { 11, false }, { 12, false }, { 13, false }, { 19, false }, { 15, true },
        { 17, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SettingsTestCard withRear;
        withRear.Write(SettingsTestCard::DefaultBytes(c.model, [](ConfigImage& image) {
            image.SetU32(RearVideoQuality, 0);
            image.SetU32(FrontVideoQuality, 0);
        }));
        Mp4ConfigImage defaults;
        ASSERT_TRUE(defaults.SetBytes(SettingsTestCard::DefaultBytes(c.model)));
        auto dialog = OpenSettingsDialog(c.model, 0, withRear.Drives());
        ASSERT_TRUE(dialog->CardImageRead());
        Click(*dialog, 3002);
        const std::uint32_t rear = c.kept ? 0u : defaults.U32(RearVideoQuality);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(RearVideoQuality), rear);
        EXPECT_EQ(dialog->Records().Value(RearVideoQuality), rear);
        // Rear-quality radios are numbered from 3195 by value, so rear 0 must check 3195 and a
        // default of 2 would check 3197.
        EXPECT_TRUE(dialog->Page(PageRole::Video)->IsDlgButtonChecked(3195 + static_cast<int>(rear)));
        // The front quality is kept by both dialogs.
        EXPECT_EQ(dialog->Store().CurrentImage().U32(FrontVideoQuality), 0u);
        // Saved as shown.
        Click(*dialog, IDOK);
        ASSERT_TRUE(dialog->Saved());
        Mp4ConfigImage saved;
        ASSERT_TRUE(saved.SetBytes(withRear.Read()));
        EXPECT_EQ(saved.U32(RearVideoQuality), rear);
    }
}

// The drive list is captured by reference, so clearing it after opening makes the next lookup find
// no drive at all. Initialize must still keep the user value, reset Speaker to 2 and keep the card
// path in the title.
TEST_F(DeviceSettingsDialogTest, InitializeKeepsTheUserValuesWhenTheCardReaderIsGone)
{
    // The card was found at opening; then no removable drive is listed at all.
    const struct {
        int model;
        int offset;
        std::uint32_t user;
    } cases[] = { { 2, ShareNormal, 50 }, { 13, TimeZone, 5 }, { 16, VoiceLanguage, 7 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SettingsTestCard gone;
        gone.Write(SettingsTestCard::DefaultBytes(c.model, [&](ConfigImage& image) {
            image.SetU32(c.offset, c.user);
            image.SetU32(Speaker, 0);
        }));
        // The card's root is listed under the label "TAVO".
        QList<RemovableDrive> drives { { gone.Root(), QStringLiteral("TAVO"), QString() } };
        auto dialog = OpenSettingsDialog(c.model, 0, [&drives] { return drives; });
        ASSERT_TRUE(dialog->CardImageRead());
        drives.clear();
        Click(*dialog, 3002);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(c.offset), c.user);
        EXPECT_EQ(dialog->Records().Value(c.offset), c.user);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(Speaker), 2u); // the rest is reset
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Settings[Ver 0.8.2.0] : ") + gone.ConfigPath());
    }
}

// For each list, Initialize must select the default's entry again while the entry count stays the
// same. In the GPS case, the older defaults leave time zone 3 selected.
TEST_F(DeviceSettingsDialogTest, InitializeSelectsTheListsAgainWithoutAddingEntries)
{
    const struct {
        int model;
        PageRole role;
        int list;
        int entries;
        int offset;
        std::uint32_t card;
        int shownAfter; // the default's entry
    } cases[] = {
        { 2, PageRole::Basic, 3264, 13, CutOffVoltage, 11800, 9 },
        { 2, PageRole::GpsOrObd, 3515, 34, TimeZone, 3, 3 }, // the older defaults leave the zone
        { 1, PageRole::Additional, 3460, 14, AviWifiChannel, 9, 0 },
        { 16, PageRole::Adas, 4240, 21, Mp4LdwsSensitivity, 17, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        SettingsTestCard listed;
        listed.Write(SettingsTestCard::DefaultBytes(c.model, [&](ConfigImage& image) {
            // The LDWS sensitivity is written as one byte; the other fields take four.
            if (c.offset == Mp4LdwsSensitivity)
                image.SetU8(c.offset, static_cast<std::uint8_t>(c.card));
            else
                image.SetU32(c.offset, c.card);
        }));
        auto dialog = OpenSettingsDialog(c.model, 0, listed.Drives());
        auto* list = dialog->Page(c.role)->Item<QComboBox>(c.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), c.entries);
        EXPECT_GE(list->currentIndex(), 0);
        Click(*dialog, 3002);
        EXPECT_EQ(list->count(), c.entries);
        EXPECT_EQ(list->currentIndex(), c.shownAfter);
    }
}

// The dialog opens with no drives; then a card appears, and Initialize must find it and put its
// path into the title.
TEST_F(DeviceSettingsDialogTest, InitializeTitlesTheCardItFinds)
{
    QList<RemovableDrive> drives;
    auto dialog = OpenSettingsDialog(13, 0, [&drives] { return drives; });
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Settings[Ver 0.8.2.0]"));
    card.Write(SettingsTestCard::DefaultBytes(13));
    drives = { { card.Root(), QStringLiteral("TAVO"), QString() } };
    Click(*dialog, 3002);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Settings[Ver 0.8.2.0] : ") + card.ConfigPath());
}

// A config.bin of another model, one cut to 300 bytes and one 4 bytes too long are each rejected.
// The dialog keeps the model's defaults, shows one warning, leaves the store's path and the title
// without the card, and never writes the file.
TEST_F(DeviceSettingsDialogTest, UnreadableConfigKeepsTheDefaultsAndTellsTheUser)
{
    const struct {
        int model;
        QByteArray bytes;
    } cases[] = {
        { 12, SettingsTestCard::DefaultBytes(12, [](ConfigImage& image) { image.SetModelCode(99); }) }, // another model
        { 2, SettingsTestCard::DefaultBytes(2).left(300) }, // cut short
        { 16, SettingsTestCard::DefaultBytes(16) + QByteArray(4, '\0') }, // too long
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        card.Write(c.bytes);
        MessageBoxRecorder shown;
        auto dialog = OpenSettingsDialog(c.model, 0, card.Drives());
        EXPECT_FALSE(dialog->CardImageRead());
        EXPECT_TRUE(dialog->Store().ConfigPath().isEmpty());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Settings[Ver 0.8.2.0]"));
        // A separate store reset the same way gives the default image the dialog's bytes must
        // match.
        ConfigCardStore fresh(static_cast<RecorderModel>(c.model), LanguageEnglish, "12345678");
        fresh.ResetImage(false);
        // Without a card the older GPS page puts the computer's time zone into the defaults.
        if (c.model < 10)
            fresh.CurrentImage().SetU32(TimeZone, dialog->Store().CurrentImage().U32(TimeZone));
        EXPECT_EQ(dialog->Store().CurrentImage().Bytes(), fresh.CurrentImage().Bytes());
        EXPECT_EQ(dialog->Records().Value(FrontVideoQuality), dialog->Store().CurrentImage().U32(FrontVideoQuality));
        ASSERT_EQ(shown.Shown().size(), 1u);
        EXPECT_EQ(shown.Shown()[0].type, MB_OK | MB_ICONWARNING);
        // The file stays as it was: nothing is written by opening.
        EXPECT_EQ(card.Read(), c.bytes);
    }
}

// Checks model 12's first tab text, the Video page and button geometry, the hidden and disabled
// control 3003, and the OK caption taken from text 12000.
TEST_F(DeviceSettingsDialogTest, TabsFollowThePagesThatExist)
{
    card.Write(SettingsTestCard::DefaultBytes(12));
    auto dialog = OpenSettingsDialog(12, 0, card.Drives());
    ASSERT_NE(dialog->Tabs(), nullptr);
    ASSERT_GE(dialog->Tabs()->count(), 1);
    EXPECT_EQ(dialog->Tabs()->tabText(0), QStringLiteral("Video"));
    EXPECT_TRUE(dialog->Page(PageRole::Video)->isVisible());
    EXPECT_EQ(dialog->Page(PageRole::Video)->geometry(), QRect(4, 24, 626, 494));
    EXPECT_EQ(dialog->GetDlgItem(IDOK)->geometry(), QRect(438, 532, 86, 21));
    EXPECT_EQ(dialog->GetDlgItem(IDCANCEL)->geometry(), QRect(534, 532, 86, 21));
    EXPECT_EQ(dialog->GetDlgItem(3002)->geometry(), QRect(342, 532, 86, 21));
    EXPECT_FALSE(dialog->GetDlgItem(3003)->isVisible());
    EXPECT_FALSE(dialog->GetDlgItem(3003)->isEnabled());
    EXPECT_EQ(dialog->GetDlgItemText(IDOK), QStringLiteral("Save"));
}

} // namespace
} // namespace device_settings_dialog_test
