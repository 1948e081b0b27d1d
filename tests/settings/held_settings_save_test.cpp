// Device Settings' Save on a card that holds it past the limit once its rename had begun: the
// dialog says the card holds the save, neither closes nor counts as saved, tells a second Save
// that it was kept back, keeping the user's edits for a Save once the card has finished, and
// tells the user how the held save ended once the card answers. The main window follows the save
// that landed, also when the dialog closed before it did.

#include "SettingsTestCard.h"

#include "../app/settings_fixture.h"
#include "../player/MainWindowFixture.h"

#include "app/HeldSaveNotice.h"
#include "app/ResourceManager.h"
#include "app/SkinLabel.h"
#include "card/ConfigField.h"
#include "platform/CardState.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "tests/support/HeldWrites.h"
#include "tests/support/StandInCard.h"
#include "tests/support/StartFolderTesting.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString kHoldsSave = QStringLiteral("The SD card has not finished saving.");
const QString kKeptBack = QStringLiteral("The SD card is still finishing an earlier save, so nothing was saved.");

void TellTheTexts()
{
    GetResourceManager()->SetText(kCardHoldsSaveText, kHoldsSave);
    GetResourceManager()->SetText(kSaveKeptBackText, kKeptBack);
    GetResourceManager()->SetText(kHeldSaveLandedText, QStringLiteral("%1 was saved."));
    GetResourceManager()->SetText(kHeldSaveFailedText, QStringLiteral("%1 could not be saved: %2"));
}

// The card's settings with the given speaker volume.
QByteArray CardBytes(int model, std::uint32_t speaker)
{
    return SettingsTestCard::DefaultBytes(model, [speaker](ConfigImage& image) { image.SetU32(ConfigField::Speaker, speaker); });
}

void Click(CDeviceSettingsDlgBase& dialog, int id)
{
    QTest::mouseClick(dialog.GetDlgItem(id), Qt::LeftButton);
}

// The user opens the GPS tab and picks "Mph".
void ChooseMph(CDeviceSettingsDlgBase& dialog)
{
    TemplatePage* gps = dialog.Page(PageRole::GpsOrObd);
    ASSERT_NE(gps, nullptr);
    QTabBar* tabs = dialog.Tabs();
    for (int tab = 0; tab < tabs->count() && !gps->isVisible(); ++tab)
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    ASSERT_TRUE(gps->isVisible());
    QTest::mouseClick(gps->GetDlgItem(3511), Qt::LeftButton);
}

bool MphChosen(const CDeviceSettingsDlgBase& dialog)
{
    const auto* mph = qobject_cast<QAbstractButton*>(dialog.Page(PageRole::GpsOrObd)->GetDlgItem(3511));
    return mph && mph->isChecked();
}

TEST(HeldSettingsSave, TheDialogSaysTheCardHoldsTheSaveAndLaterHowItEnded)
{
    TellTheTexts();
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

        Click(*dialog, IDOK);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, kHoldsSave);
        EXPECT_FALSE(dialog->Saved());
        EXPECT_TRUE(dialog->isVisible()) << "not closed as saved";
        const QByteArray held = dialog->Store().CurrentImage().Bytes();

        // An edit saved while the card holds the first save is not saved, and not lost.
        ChooseMph(*dialog);
        Click(*dialog, IDOK);
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[1].text, kKeptBack);
        EXPECT_EQ(card.Calls(), 1) << "no second write while the card holds the first";
        EXPECT_FALSE(dialog->Saved());

        card.Release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Shown().size() == 3; }, 10000));
        const QString told = boxes.Shown()[2].text;
        EXPECT_TRUE(told.startsWith(settingsCard.ConfigPath() + c.told)) << told.toStdString();
        EXPECT_EQ(dialog->Saved(), c.saved);
        EXPECT_EQ(settingsCard.Read(), c.saved ? held : CardBytes(13, 1));
        EXPECT_EQ(QDir(settingsCard.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"config.bin"});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(MphChosen(*dialog));

        ASSERT_TRUE(QTest::qWaitFor([&] {
            return card.Returned() && CCardState::Answers(QFile::encodeName(settingsCard.ConfigPath()).toStdString());
        }, 10000));
        // Saved again once the card has finished, the edit lands.
        Click(*dialog, IDOK);
        EXPECT_EQ(boxes.Shown().size(), 3u);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(dialog->Saved());
        EXPECT_EQ(settingsCard.Read(), dialog->Store().CurrentImage().Bytes());
        EXPECT_EQ(dialog->Store().CurrentImage().U32(ConfigField::SpeedUnit), 1u);
    }
}

class HeldSettingsSaveWindow : public TempConfigHome {};

class HeldSettingsSaveAs : public TempConfigHome {};

// Saves through Save As (no card found for the dialog) while the card holds the first save in its
// rename and answers everything else: the second Save As opens on the card as the first did,
// without a word of a card that does not answer, takes the card's path, and the save is kept
// back behind the first with the user's edits kept.
TEST_F(HeldSettingsSaveAs, TheNextSaveAsOpensOnTheCardAndTheSaveIsKeptBack)
{
    TellTheTexts();
    LoadCardNotAnsweringText();
    const HomeAndStartedFolders folders;
    SettingsTestCard settingsCard;
    const QString root = QDir::cleanPath(settingsCard.dir.path());
    const StandInCard standsForACard(root);
    MessageBoxRecorder boxes;
    auto dialog = OpenSettingsDialog(13, 0, NoDrives());
    // After the dialog, which puts the settings folder where tests keep it.
    ASSERT_TRUE(RecordOpenedFolder(root));
    dialog->show();
    HeldWrites card(HeldWrites::HeldAt::Rename, HeldWrites::Then::Lands);
    dialog->Store().SetSaveWrite(card.Write(), card.Look());

    // Each Save As, as the user would: the card's folder, config.bin as the dialog names it.
    const auto saveAs = [&] {
        FileDialogProbe probe;
        probe.choose = root;
        Click(*dialog, IDOK);
        return std::make_pair(probe.folder, probe.saidCardDoesNotAnswer);
    };
    const auto first = saveAs();
    EXPECT_EQ(first.first.toStdString(), root.toStdString());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, kHoldsSave);

    ChooseMph(*dialog);
    const auto second = saveAs();
    EXPECT_EQ(second.first.toStdString(), root.toStdString()) << "opened where the first did";
    EXPECT_FALSE(second.second) << "the card answers: only its rename is held";
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, kKeptBack);
    EXPECT_EQ(card.Calls(), 1) << "no second write while the card holds the first";
    EXPECT_TRUE(MphChosen(*dialog));
    EXPECT_TRUE(dialog->isVisible());

    card.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Shown().size() == 3 && card.Returned(); }, 10000));
    EXPECT_TRUE(boxes.Shown()[2].text.endsWith(QStringLiteral(" was saved."))) << boxes.Shown()[2].text.toStdString();
}

// The main window shows the card's speed unit: after Device Settings it follows the save that
// landed on the card, not an edit kept back, and a save still held when the dialog closed once
// it lands.
TEST_F(HeldSettingsSaveWindow, TheWindowFollowsTheSaveThatLanded)
{
    struct Case {
        const char* what;
        HeldWrites::Then then;
        bool closedBeforeTheEnd;
        const char* label; // once the held save ended
    };
    const Case cases[] = {
        {"lands with the dialog open, an edit to mph kept back", HeldWrites::Then::Lands, false, "0 Km/h"},
        {"lands after the dialog closed", HeldWrites::Then::Lands, true, "0 Km/h"},
        {"fails after the dialog closed", HeldWrites::Then::RenameFails, true, "0 Mi/h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsTestCard settingsCard;
        const StandInCard standsForACard(settingsCard.dir.path());
        settingsCard.Write(SettingsTestCard::DefaultBytes(ModelK240)); // in km/h
        Players players;
        auto window = MakeWindow(ModelK240, &players, SpeedUnit::Mph);
        ASSERT_TRUE(window);
        TellTheTexts(); // after the window's catalog
        MessageBoxRecorder boxes;
        HeldWrites card(HeldWrites::HeldAt::Rename, c.then);
        const auto user = [&](CDeviceSettingsDlgBase& dialog) {
            Click(dialog, IDOK);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            if (!c.closedBeforeTheEnd) {
                ChooseMph(dialog);
                Click(dialog, IDOK);
                ASSERT_EQ(boxes.Shown().size(), 2u);
                EXPECT_EQ(boxes.Shown()[1].text, kKeptBack);
                card.Release();
                ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Shown().size() == 3 && dialog.Saved(); }, 10000));
            }
        };
        const DeviceSettingsRunner previous = SetDeviceSettingsRunner([&](QWidget* parent, const DeviceSettingsRequest& request) {
            auto dialog = MakeSettingsDialog(request.model, request.obdMode, settingsCard.Drives());
            dialog->Store().SetSaveWrite(card.Write(), card.Look());
            QTimer::singleShot(0, dialog.get(), [&user, &dialog] {
                user(*dialog);
                Click(*dialog, IDCANCEL);
            });
            dialog->DoModal(parent);
            return dialog->Outcome();
        });
        QTest::mouseClick(window->GetDlgItem(IDC_CONFIGURATION), Qt::LeftButton);
        SetDeviceSettingsRunner(previous);
        if (c.closedBeforeTheEnd) {
            EXPECT_EQ(window->Label(IDC_SPEED_LABEL)->GetWindowText(), QStringLiteral("0 Mi/h")) << "nothing landed yet";
            card.Release();
            ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Shown().size() == 2; }, 10000));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return window->Label(IDC_SPEED_LABEL)->GetWindowText() == QLatin1String(c.label)
                && card.Returned() && CCardState::Answers(QFile::encodeName(settingsCard.ConfigPath()).toStdString());
        }, 10000)) << window->Label(IDC_SPEED_LABEL)->GetWindowText().toStdString();
        // The window hears the end just after the end's box: let it, should it change anything.
        QCoreApplication::processEvents();
        EXPECT_EQ(window->Label(IDC_SPEED_LABEL)->GetWindowText(), QLatin1String(c.label));
    }
}

} // namespace
