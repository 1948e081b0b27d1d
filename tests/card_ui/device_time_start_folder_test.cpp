// Device Time's save dialog (no card found) starts in the folder last opened with Open, else
// in the home folder; never in the folder the program was started from. When the card that
// folder is on has stopped answering, the dialog still comes at once, at home.

#include "../app/settings_fixture.h"
#include "tests/support/StartFolderTesting.h"

#include "dialogs/DeviceTimeDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

class DeviceTimeStartFolder : public TempConfigHome {
protected:
    HomeAndStartedFolders m_folders;
    const QString m_card = m_folders.NewFolder(QStringLiteral("card"));
};

TEST_F(DeviceTimeStartFolder, SaveDialogStartsInTheOpenedFolderElseHome)
{
    LoadCardNotAnsweringText();
    const struct Case {
        const char* what;
        QString opened; // as Open recorded it; empty: no Open yet
        bool silent;    // the card has stopped answering
        QString expected;
    } cases[] = {
        {"nothing opened yet", {}, false, m_folders.Home()},
        {"a card folder opened", m_card, false, m_card},
        {"the card does not answer", m_card, true, m_folders.Home()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RecordOpenedFolder(c.opened));
        std::optional<SilentFolder> silent;
        if (c.silent)
            silent.emplace(m_card);
        CDeviceTimeDlg dialog;
        dialog.driveRoots = [] { return QStringList(); };
        dialog.Create();
        MessageBoxRecorder boxes;
        FileDialogProbe probe;
        QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
        EXPECT_EQ(probe.shown, 1);
        EXPECT_LT(probe.shownAfterMs, kDialogShowsWithinMs);
        EXPECT_EQ(probe.folder.toStdString(), c.expected.toStdString());
        EXPECT_EQ(probe.saidCardDoesNotAnswer, c.silent) << "a home folder taken for the card's";
        EXPECT_TRUE(m_folders.StartedIsEmpty()) << "nothing lands where the program was started";
    }
}

} // namespace
