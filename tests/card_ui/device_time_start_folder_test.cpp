// Device Time's save dialog (no card holds the clock file) starts at the root of the card of the
// folder last opened with Open (the recorder reads the file there only), else in that folder,
// else in the home folder; never in the folder the program was started from. When the card that
// folder is on has stopped answering, the dialog still comes at once, at home.

#include "../app/settings_fixture.h"
#include "tests/support/StartFolderTesting.h"

#include "dialogs/DeviceTimeDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

class DeviceTimeStartFolder : public TempConfigHome {
protected:
    HomeAndStartedFolders m_folders;
    const QString m_card = m_folders.NewFolder(QStringLiteral("card"));
    const QString m_dcim = m_folders.NewFolder(QStringLiteral("card/DCIM"));
    const QString m_local = m_folders.NewFolder(QStringLiteral("local"));
};

TEST_F(DeviceTimeStartFolder, SaveDialogStartsInTheOpenedFolderElseHome)
{
    LoadCardNotAnsweringText();
    const QString link = m_folders.Home() + QStringLiteral("/dashcam");
    ASSERT_TRUE(QFile::link(m_card, link));
    const struct Case {
        const char* what;
        QString opened; // as Open recorded it; empty: no Open yet
        bool silent;    // the card has stopped answering
        QString expected;
    } cases[] = {
        {"nothing opened yet", {}, false, m_folders.Home()},
        {"the card's root opened", m_card, false, m_card},
        {"a folder on the card opened", m_dcim, false, m_card},
        {"a folder on the card opened through a link", link + QStringLiteral("/DCIM"), false, m_card},
        {"a folder on no card opened", m_local, false, m_local},
        {"the card does not answer", m_dcim, true, m_folders.Home()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RecordOpenedFolder(c.opened));
        // The card is a drive's root, with no clock file on it.
        std::optional<CardMountPoint> card;
        std::optional<SilentFolder> silent;
        if (c.silent)
            silent.emplace(m_card);
        else
            card.emplace(m_card);
        CDeviceTimeDlg dialog;
        dialog.driveRoots = [this] { return QStringList {m_card}; };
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
