// The compact Additional pages on template 182 (models 12 and 15-18): the three shares on the
// two-thumb range slider, the warning when a thumb is let go and the Save that refuses a share
// below 10, the Wi-Fi start mode field of each model, the channel list and the layout.

#include "AdditionalPageFixture.h"

#include "app/RangeSliderCtrl.h"
#include "app/StringTable.h"
#include "card/ConfigField.h"
#include "platform/ui/MessageBox.h"
#include "settings/pages/additional/AdditionalPage.h"
#include "settings/pages/additional/CompactAdditionalPage.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/DialogTemplate.h"

#include <QComboBox>

#include <cmath>
#include <set>

namespace compact_additional_page_test {
namespace {

using namespace ConfigField; // in this file's namespace: a batch compiles other files after it

class CompactAdditionalPageTest : public AdditionalPageFixture {
protected:
    static CRangeSliderCtrl* Slider(TemplatePage* page) { return page->findChild<CRangeSliderCtrl*>(); }

    static std::pair<int, int> Thumbs(TemplatePage* page)
    {
        int low = -1, high = -1;
        Slider(page)->GetPos(&low, &high);
        return { low, high };
    }

    static std::array<std::uint32_t, 3> Shares(CDeviceSettingsDlgBase& dialog)
    {
        const ConfigImage& image = dialog.Store().CurrentImage();
        return { image.U32(ShareNormal), image.U32(ShareMotion), image.U32(ShareEvent) };
    }

    // Drags a thumb by whole values (3.52 pixels each on the 380-pixel slider) and lets go.
    static void Drag(CRangeSliderThumb& thumb, int values)
    {
        // The slider counts whole values toward zero: a pixel more than the exact distance.
        const int pixels = static_cast<int>(std::ceil(std::abs(values) * 3.52));
        const int distance = values < 0 ? -pixels : pixels;
        QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(5, 9));
        QTest::mouseMove(&thumb, QPoint(5 + distance, 9));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(5 + distance, 9));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }

    static QByteArray Card(int model, std::uint32_t always, std::uint32_t event, std::uint32_t motion)
    {
        return SettingsTestCard::DefaultBytes(model, [=](ConfigImage& image) {
            image.SetU32(ShareNormal, always);
            image.SetU32(ShareEvent, event);
            image.SetU32(ShareMotion, motion);
        });
    }
};

TEST_F(CompactAdditionalPageTest, ThumbsAndLabelsFromTheImage)
{
    const struct {
        std::uint32_t always, event, motion; // on the card
        std::pair<int, int> thumbs;
        std::array<std::uint32_t, 3> shares; // Always, Motion, Event after the page opened
    } cases[] = {
        { 70, 10, 20, { 70, 90 }, { 70, 20, 10 } },
        { 70, 1, 30, { 70, 100 }, { 70, 30, 0 } }, // not adding up to 100: Event takes the rest
        { 90, 0, 20, { 90, 100 }, { 90, 10, 0 } }, // Always + Motion past 100: clamped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.always + c.event + c.motion);
        SettingsTestCard card;
        card.Write(Card(12, c.always, c.event, c.motion));
        auto dialog = OpenSettingsDialog(12, 0, card.Drives());
        TemplatePage* page = ShowAdditional(*dialog);
        EXPECT_EQ(Thumbs(page), c.thumbs);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(Shares(*dialog), c.shares);
        EXPECT_EQ(page->GetDlgItemText(3411), QStringLiteral("A: %1%").arg(c.shares[0], 3));
        EXPECT_EQ(page->GetDlgItemText(3412), QStringLiteral("M: %1%").arg(c.shares[1], 3));
        EXPECT_EQ(page->GetDlgItemText(3413), QStringLiteral("E: %1%").arg(c.shares[2], 3));
        // The working record keeps what the card held.
        EXPECT_EQ(dialog->Records().Value(ShareEvent), c.event);
    }
}

TEST_F(CompactAdditionalPageTest, LowThumbBelowTheMinimumWarnsAndSaveRefuses)
{
    for (int model : { 12, 15, 16, 17, 18 }) {
        SCOPED_TRACE(model);
        SettingsTestCard card;
        const QByteArray original = Card(model, 70, 10, 20);
        card.Write(original);
        auto dialog = OpenSettingsDialog(model, 0, card.Drives());
        TemplatePage* page = ShowAdditional(*dialog);
        QCoreApplication::sendPostedEvents();
        MessageBoxRecorder boxes;
        Drag(Slider(page)->m_thumbLow, -65);
        EXPECT_EQ(Thumbs(page), std::make_pair(5, 90));
        EXPECT_EQ(Shares(*dialog), (std::array<std::uint32_t, 3> { 5, 85, 10 }));
        EXPECT_EQ(page->GetDlgItemText(3411), QStringLiteral("A:   5%"));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("min 10%"));
        EXPECT_EQ(boxes.Shown()[0].type, MB_OK | MB_ICONWARNING);

        QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
        EXPECT_FALSE(dialog->Saved());
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[1].text, QStringLiteral("min 10%"));
        EXPECT_EQ(card.Read(), original);

        // Back to 10: the reminder to format the card, and Save writes the new split.
        Drag(Slider(page)->m_thumbLow, 5);
        ASSERT_EQ(boxes.Shown().size(), 3u);
        EXPECT_EQ(boxes.Shown()[2].text, QStringLiteral("t254"));
        QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
        ASSERT_TRUE(dialog->Saved());
        Mp4ConfigImage saved;
        ASSERT_TRUE(saved.SetBytes(card.Read()));
        EXPECT_EQ(saved.U32(ShareNormal), 10u);
        EXPECT_EQ(saved.U32(ShareMotion), 80u);
        EXPECT_EQ(saved.U32(ShareEvent), 10u);
    }
}

TEST_F(CompactAdditionalPageTest, HighThumbSetsMotionAndEvent)
{
    SettingsTestCard card;
    card.Write(Card(16, 70, 10, 20));
    auto dialog = OpenSettingsDialog(16, 0, card.Drives());
    TemplatePage* page = ShowAdditional(*dialog);
    MessageBoxRecorder boxes;
    Drag(Slider(page)->m_thumbHigh, -10); // high 80: Motion 10, Event 20
    EXPECT_EQ(Shares(*dialog), (std::array<std::uint32_t, 3> { 70, 10, 20 }));
    Drag(Slider(page)->m_thumbHigh, -30); // stops at the low thumb: Motion 0
    EXPECT_EQ(Thumbs(page), std::make_pair(70, 70));
    EXPECT_EQ(Shares(*dialog), (std::array<std::uint32_t, 3> { 70, 0, 30 }));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("t254"));
    EXPECT_EQ(boxes.Shown()[1].text, QStringLiteral("min 10%"));
    // The working record's shares are not the page's business.
    EXPECT_EQ(dialog->Records().Value(ShareMotion), 20u);
}

TEST_F(CompactAdditionalPageTest, WifiStartModeFieldOfEachModel)
{
    const struct {
        int model;
        int offset;
    } cases[] = { { 12, Mp4ViewingAngle }, { 15, Mp4WifiStartMode }, { 16, Mp4WifiStartMode },
        { 17, Mp4WifiStartMode }, { 18, Mp4WifiStartMode } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto dialog = OpenSettingsDialog(c.model, 0, NoDrives());
        TemplatePage* page = ShowAdditional(*dialog);
        const int other = c.offset == Mp4WifiStartMode ? Mp4ViewingAngle : Mp4WifiStartMode;
        const std::uint32_t otherBefore = dialog->Store().CurrentImage().U32(other);
        Click(page, 3466);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(c.offset), 1u);
        EXPECT_EQ(dialog->Records().Value(c.offset), 1u);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(other), otherBefore);
        Click(page, 3465);
        EXPECT_EQ(dialog->Store().CurrentImage().U32(c.offset), 0u);
    }
}

TEST_F(CompactAdditionalPageTest, ChannelPastTheListIsTakenAsAutomatic)
{
    SettingsTestCard card;
    card.Write(SettingsTestCard::DefaultBytes(17, [](ConfigImage& image) { image.SetU32(Mp4WifiChannel, 20); }));
    auto dialog = OpenSettingsDialog(17, 0, card.Drives());
    TemplatePage* page = ShowAdditional(*dialog);
    EXPECT_EQ(page->Item<QComboBox>(3460)->currentText(), QStringLiteral("    0(Auto)"));
    EXPECT_EQ(dialog->Store().CurrentImage().U32(Mp4WifiChannel), 0u);
    EXPECT_EQ(dialog->Records().Value(Mp4WifiChannel), 0u);
}

TEST_F(CompactAdditionalPageTest, InitializeResetsThumbsAndControls)
{
    // No card: Initialize returns everything to the model's defaults.
    auto dialog = OpenSettingsDialog(15, 0, NoDrives());
    TemplatePage* page = ShowAdditional(*dialog);
    MessageBoxRecorder boxes;
    Drag(Slider(page)->m_thumbLow, -20);
    Click(page, 3410);
    page->SetDlgItemText(3451, QStringLiteral("MyCar"));
    QTest::mouseClick(dialog->GetDlgItem(3002), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Thumbs(page), std::make_pair(70, 90));
    EXPECT_EQ(Shares(*dialog), (std::array<std::uint32_t, 3> { 70, 20, 10 }));
    EXPECT_TRUE(page->IsDlgButtonChecked(3409));
    EXPECT_EQ(page->GetDlgItemText(3451), QStringLiteral("TavoA"));
}

TEST_F(CompactAdditionalPageTest, LayoutAndTexts)
{
    GetResourceManager()->SetText(15205, QStringLiteral("t15205"));
    GetResourceManager()->SetText(15250, QStringLiteral("t15250"));
    for (int model : { 12, 15, 16, 17, 18 }) {
        SCOPED_TRACE(model);
        auto dialog = OpenSettingsDialog(model, 0, NoDrives());
        TemplatePage* page = ShowAdditional(*dialog);
        for (int id : { 3464, 3465, 3466, 3448, 3451, 3452, 3460 })
            EXPECT_TRUE(page->GetDlgItem(id)->isVisible()) << id;
        // The taller Automatic Formatting group beside the start mode.
        EXPECT_EQ(page->GetDlgItem(3453)->geometry(), MapDialogRect({ 7, 84, 183, 78 }));
        EXPECT_EQ(page->GetDlgItem(3457)->geometry(), MapDialogRect({ 75, 133, 54, 10 }));
        EXPECT_EQ(page->GetDlgItemText(3408), QStringLiteral("t15205"));
        EXPECT_EQ(page->GetDlgItemText(3464), QStringLiteral("t15250"));
        // The AC radios keep their template captions.
        EXPECT_EQ(page->GetDlgItemText(3409), QStringLiteral("60Hz"));
        EXPECT_EQ(page->GetDlgItemText(3410), QStringLiteral("50Hz"));
        EXPECT_EQ(Slider(page)->geometry(), QRect(40, 30, 380, 27));
    }
}

// Every caption of both templates and the share texts are in each language's catalog; the
// share minimum keeps its number field. The Wi-Fi refusals and the first share labels come
// from the program's own table in every language.
TEST(AdditionalPageTexts, EveryCatalogHoldsThem)
{
    std::set<int> ids { 254, 314, 315, 316, 317 };
    for (int model : { 0, 10, 19 })
        for (const PageText& text : AdditionalPageDescription(PageFamily::Newer, model).texts)
            ids.insert(text.textId);
    for (PageFamily family : { PageFamily::Newer, PageFamily::NewerV2 })
        for (const PageText& text : CompactAdditionalPageDescription(family).texts)
            ids.insert(text.textId);
    EXPECT_TRUE(ids.count(15224) && ids.count(15252));
    SkinLoadOptions load;
    load.catalogFolders = { QStringLiteral(TAVO_SOURCE_DIR "/res/lang") };
    load.pauseAfterText = [] {};
    for (int language : { 0, 1, 2 }) {
        SCOPED_TRACE(language);
        GetResourceManager()->Clear();
        ASSERT_TRUE(LoadSkinResourcesForFamily(SkinFamilyMp4, language, load));
        for (int id : ids)
            EXPECT_FALSE(GetText(id).trimmed().isEmpty()) << id;
        EXPECT_TRUE(GetText(317).contains(QStringLiteral("%d")));
    }
    GetResourceManager()->Clear();
    for (int id : { 314, 315, 316, 362, 363, 364, 365, 390, 391 })
        for (StringCopy copy : { StringCopy::Neutral, StringCopy::Korean })
            EXPECT_FALSE(LoadOwnString(id, copy).isEmpty()) << id;
}

} // namespace
} // namespace compact_additional_page_test
