// Device Settings' Save on a card that holds it past the limit once its rename had begun: the
// dialog says the card holds the save, neither closes nor counts as saved, refuses a second
// Save with the same words, and tells the user how the save ended once the card answers.

#include "SettingsTestCard.h"

#include "app/HeldSaveNotice.h"
#include "app/ResourceManager.h"
#include "card/ConfigField.h"
#include "platform/CardState.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "tests/support/HeldWrites.h"
#include "tests/support/StandInCard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

namespace {

const QString kHoldsSave = QStringLiteral("The SD card has not finished saving.");

// The card's settings with the given speaker volume.
QByteArray CardBytes(int model, std::uint32_t speaker)
{
    return SettingsTestCard::DefaultBytes(model, [speaker](ConfigImage& image) { image.SetU32(ConfigField::Speaker, speaker); });
}

TEST(HeldSettingsSave, TheDialogSaysTheCardHoldsTheSaveAndLaterHowItEnded)
{
    GetResourceManager()->SetText(kCardHoldsSaveText, kHoldsSave);
    GetResourceManager()->SetText(kHeldSaveLandedText, QStringLiteral("%1 was saved."));
    GetResourceManager()->SetText(kHeldSaveFailedText, QStringLiteral("%1 could not be saved: %2"));
    struct Case {
        const char* what;
        HeldWrites::Then then;
        const char* told; // the end's box, after the file's path
        bool saved;
    };
    const Case cases[] = {
        {"lands", HeldWrites::Then::Lands, " was saved.", true},
        {"its rename fails", HeldWrites::Then::RenameFails, " could not be saved: Cannot write", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsTestCard settingsCard;
        const StandInCard standsForACard(settingsCard.dir.path());
        settingsCard.Write(CardBytes(13, 3));
        MessageBoxRecorder boxes;
        auto dialog = OpenSettingsDialog(13, 0, settingsCard.Drives());
        dialog->show();
        ASSERT_TRUE(dialog->CardImageRead());
        // The file the save replaces differs from the dialog's settings.
        settingsCard.Write(CardBytes(13, 1));
        HeldWrites card(HeldWrites::HeldAt::Rename, c.then);
        dialog->Store().SetSaveWrite(card.Write(), card.Look());

        QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, kHoldsSave);
        EXPECT_FALSE(dialog->Saved());
        EXPECT_TRUE(dialog->isVisible()) << "not closed as saved";

        QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[1].text, kHoldsSave);
        EXPECT_EQ(card.Calls(), 1) << "no second write while the card holds the first";
        EXPECT_FALSE(dialog->Saved());

        card.Release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Shown().size() == 3; }, 10000));
        const QString told = boxes.Shown()[2].text;
        EXPECT_TRUE(told.startsWith(settingsCard.ConfigPath() + c.told)) << told.toStdString();
        EXPECT_EQ(dialog->Saved(), c.saved);
        EXPECT_EQ(settingsCard.Read(), c.saved ? dialog->Store().CurrentImage().Bytes() : CardBytes(13, 1));
        EXPECT_NE(dialog->Store().CurrentImage().Bytes(), CardBytes(13, 1));
        EXPECT_EQ(QDir(settingsCard.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"config.bin"});
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return card.Returned() && CCardState::Answers(QFile::encodeName(settingsCard.ConfigPath()).toStdString());
        }, 10000));
    }
}

} // namespace
