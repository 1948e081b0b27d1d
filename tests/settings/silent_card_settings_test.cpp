// The Device Settings dialog on a card that has stopped answering: opening it, its Save, and
// its Information tab's log, Open and Export tell "The SD card does not answer." at once, as
// each tells its other failures, never take the defaults for the card's settings, leave the
// card as it was, and the dialog goes on taking clicks.

#include "SettingsTestCard.h"

#include "app/ResourceManager.h"
#include "card/CardFileCall.h"
#include "card/ConfigField.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "settings/pages/logs/LogPage.h"
#include "tests/card/log_fixture.h"
#include "tests/support/SilentCard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>

namespace {

const QString kNotAnswering = QStringLiteral("The SD card does not answer.");

class SilentCardSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDeviceSettingsDlgBase::ResetLogWarningsForTests();
        GetResourceManager()->SetText(kCardNotAnsweringText, kNotAnswering);
        GetResourceManager()->SetText(371, QStringLiteral("t371"));
    }

    int Notices(const char* caption = nullptr) const
    {
        return int(std::count_if(boxes.Shown().begin(), boxes.Shown().end(), [caption](const MessageBoxRequest& box) {
            return box.text == kNotAnswering && (!caption || box.caption == QLatin1String(caption));
        }));
    }
    // What the card's folder holds, hidden files (a write's temporary file) included.
    static QStringList Names(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static CLogPage* LogPage(CDeviceSettingsDlgBase& dialog)
    {
        return dynamic_cast<CLogPage*>(dialog.Page(PageRole::Information));
    }
    static void ShowInformation(CDeviceSettingsDlgBase& dialog)
    {
        dialog.Tabs()->setCurrentIndex(dialog.Tabs()->count() - 1);
    }
    // The dialog answers the user still: a click on Cancel ends it.
    static bool TakesACancel(CDeviceSettingsDlgBase& dialog)
    {
        dialog.show();
        QTest::mouseClick(dialog.GetDlgItem(IDCANCEL), Qt::LeftButton);
        return QTest::qWaitFor([&] { return !dialog.isVisible(); });
    }

    MessageBoxRecorder boxes;
};

// The card's own settings: a speaker volume no default has.
QByteArray CardBytes(int model)
{
    return SettingsTestCard::DefaultBytes(model, [](ConfigImage& image) { image.SetU32(ConfigField::Speaker, 3); });
}

TEST_F(SilentCardSettingsTest, OpeningOnASilentCardSaysSoAndSaveWritesNothingThere)
{
    for (int model : {2, 13, 16}) { // the older family, template 130, template 137
        SCOPED_TRACE(testing::Message() << "model " << model);
        SettingsTestCard card;
        card.Write(CardBytes(model));
        const SilentCard silent(card.dir.path());
        ASSERT_TRUE(silent.Silent());
        auto dialog = OpenSettingsDialog(model, 0, card.Drives());
        dialog->show();
        // Told, instead of showing the defaults as if they were the card's settings.
        EXPECT_GE(Notices(), 1);
        EXPECT_FALSE(dialog->CardImageRead());

        const int before = Notices("Error");
        QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
        EXPECT_EQ(Notices("Error"), before + 1);
        EXPECT_FALSE(dialog->Saved());
        EXPECT_EQ(card.Read(), CardBytes(model));
        EXPECT_EQ(Names(card.dir.path()), QStringList {"config.bin"});
        EXPECT_TRUE(TakesACancel(*dialog));
    }
}

TEST_F(SilentCardSettingsTest, SaveOnACardThatFellSilentSaysSoAndLeavesItsFile)
{
    SettingsTestCard card;
    card.Write(CardBytes(13));
    auto dialog = OpenSettingsDialog(13, 0, card.Drives());
    dialog->show();
    ASSERT_TRUE(dialog->CardImageRead());
    EXPECT_EQ(Notices(), 0);

    const SilentCard silent(card.dir.path());
    QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
    EXPECT_EQ(Notices("Error"), 1);
    EXPECT_FALSE(dialog->Saved());
    EXPECT_EQ(card.Read(), CardBytes(13));
    EXPECT_EQ(Names(card.dir.path()), QStringList {"config.bin"});
    EXPECT_TRUE(TakesACancel(*dialog));
}

TEST_F(SilentCardSettingsTest, TheLogOfASilentCardIsToldNotMissing)
{
    SettingsTestCard card; // a log and no config.bin
    ASSERT_TRUE(WriteFileAt(card.Root() + "DrvInfo/tavo_000.drv", LogWithRecords(QByteArray(44, '\0'), 3, 3, 0, false)));
    const SilentCard silent(card.dir.path());
    auto dialog = OpenSettingsDialog(13, 0, card.Drives());
    dialog->show();
    CLogPage* page = LogPage(*dialog);
    ASSERT_NE(page, nullptr);
    const int before = Notices();
    ShowInformation(*dialog);
    EXPECT_EQ(Notices(), before + 1);
    EXPECT_EQ(std::count_if(boxes.Shown().begin(), boxes.Shown().end(),
                  [](const MessageBoxRequest& box) { return box.text == "t371"; }),
        0);
    EXPECT_EQ(page->findChild<QTreeView*>()->model()->rowCount(), 0);
    EXPECT_TRUE(TakesACancel(*dialog));
}

TEST_F(SilentCardSettingsTest, OpenAndExportOnASilentCardSayItAndWriteNothing)
{
    SettingsTestCard card; // an answering card with its log
    ASSERT_TRUE(WriteFileAt(card.Root() + "DrvInfo/tavo_000.drv", LogWithRecords(QByteArray(44, '\0'), 3, 3, 0, false)));
    QTemporaryDir otherCard; // a card that stopped, with a log and an old export
    ASSERT_TRUE(WriteFileAt(otherCard.filePath("tavo_001.drv"), LogWithRecords(QByteArray(44, '\0'), 2, 2, 0, false)));
    ASSERT_TRUE(WriteFileAt(otherCard.filePath("tavo.csv"), "old"));
    auto dialog = OpenSettingsDialog(13, 0, card.Drives());
    dialog->show();
    CLogPage* page = LogPage(*dialog);
    ASSERT_NE(page, nullptr);
    ShowInformation(*dialog);
    QTreeView* list = page->findChild<QTreeView*>();
    ASSERT_EQ(list->model()->rowCount(), 3);
    page->chooseExportFile = [&](QWidget*, const LogFileDialog&) { return otherCard.filePath("tavo.csv"); };
    page->chooseOpenFile = [&](QWidget*, const LogFileDialog&) { return otherCard.filePath("tavo_001.drv"); };
    const SilentCard silent(otherCard.path());

    QTest::mouseClick(page->GetDlgItem(CLogPage::IDC_EXPORT), Qt::LeftButton);
    EXPECT_EQ(Notices(), 1);
    EXPECT_EQ(ReadAll(otherCard.filePath("tavo.csv")), QByteArray("old"));
    EXPECT_EQ(Names(otherCard.path()), QStringList({"tavo.csv", "tavo_001.drv"}));

    QTest::mouseClick(page->GetDlgItem(page->Kind().controls->openButtonId), Qt::LeftButton);
    EXPECT_EQ(Notices(), 2);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(TakesACancel(*dialog));
}

} // namespace
