// The Device Settings editor's file dialogs (config.bin when no card is found, the log's Open
// and the CSV export) start in the folder last opened with Open, else in the home folder;
// never in the folder the program was started from, where Enter would leave config.bin. When
// the card that folder is on has stopped answering, they still come at once, at home.

#include "SettingsTestCard.h"

#include "tests/support/StartFolderTesting.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "settings/pages/logs/LogPage.h"

#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The dialogs' test mode keeps the settings files below the (temporary) home folder.
class SettingsDialogStartFolders : public ::testing::Test {
protected:
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }

    HomeAndStartedFolders m_folders;
    const QString m_card = m_folders.NewFolder(QStringLiteral("card"));
};

CLogPage* LogPage(CDeviceSettingsDlgBase& dialog)
{
    return dynamic_cast<CLogPage*>(dialog.Page(PageRole::Information));
}

TEST_F(SettingsDialogStartFolders, EachDialogStartsInTheOpenedFolderElseHome)
{
    LoadCardNotAnsweringText();
    const struct Command {
        const char* what;
        std::function<void(CDeviceSettingsDlgBase&)> run;
    } commands[] = {
        {"config.bin without a card", [](CDeviceSettingsDlgBase& dialog) {
             QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
         }},
        {"the route log's Open", [](CDeviceSettingsDlgBase& dialog) {
             QTest::mouseClick(LogPage(dialog)->GetDlgItem(3720), Qt::LeftButton);
         }},
        {"the CSV export", [](CDeviceSettingsDlgBase& dialog) {
             CLogPage* page = LogPage(dialog);
             page->chooseExportFile(page, page->Log().ExportDialog());
         }},
    };
    const struct Opened {
        const char* what;
        QString folder; // recorded by Open; empty: none yet
        bool silent;    // the card has stopped answering
        QString expected;
    } openings[] = {
        {"nothing opened yet", {}, false, m_folders.Home()},
        {"a card folder opened", m_card, false, m_card},
        {"the card does not answer", m_card, true, m_folders.Home()},
    };
    for (const Opened& opened : openings) {
        SCOPED_TRACE(opened.what);
        ASSERT_TRUE(RecordOpenedFolder(opened.folder));
        std::optional<SilentFolder> silent;
        if (opened.silent)
            silent.emplace(m_card);
        for (const Command& command : commands) {
            SCOPED_TRACE(command.what);
            MessageBoxRecorder boxes;
            auto dialog = OpenSettingsDialog(ModelK240, ObdModeNormal, NoDrives());
            ASSERT_NE(LogPage(*dialog), nullptr);
            FileDialogProbe probe;
            command.run(*dialog);
            EXPECT_EQ(probe.shown, 1);
            EXPECT_LT(probe.shownAfterMs, kDialogShowsWithinMs);
            EXPECT_EQ(probe.folder.toStdString(), opened.expected.toStdString());
            EXPECT_EQ(probe.saidCardDoesNotAnswer, opened.silent) << "a home folder taken for the card's";
            EXPECT_TRUE(m_folders.StartedIsEmpty()) << "nothing lands where the program was started";
        }
    }
}

} // namespace
