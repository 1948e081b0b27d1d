// The main window's file dialogs start where the user last opened recordings: the first Open
// in the home folder (never the folder the program was started from), the snapshot's file or
// folder dialog in the folder that Open chose.

#include "MainWindowFixture.h"

#include "../app/settings_fixture.h"
#include "tests/support/StartFolderTesting.h"

#include "platform/ui/MessageBox.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MainWindowDialogFolders : public TempConfigHome {
protected:
    HomeAndStartedFolders m_folders;
};

TEST_F(MainWindowDialogFolders, SnapshotStartsInTheFolderOpenChose)
{
    const struct Case {
        const char* what;
        int model;
    } cases[] = {
        {"older family: a BMP file", ModelK240},
        {"newer family: a folder", ModelK310},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RecordOpenedFolder(QString()));
        Players players;
        auto window = MakeWindow(c.model, &players);
        ASSERT_TRUE(window);
        window->show();
        const QString card = m_folders.NewFolder(QStringLiteral("card"));
        MessageBoxRecorder boxes;

        FileDialogProbe open;
        open.choose = card;
        QTest::mouseClick(window->GetDlgItem(IDC_OPEN), Qt::LeftButton);
        EXPECT_EQ(open.shown, 1);
        EXPECT_EQ(open.folder.toStdString(), m_folders.Home().toStdString()) << "the first Open starts at home";

        for (const char* name : {"alwa_20250301_081500_F.avi", "alwa_20250301_081500_R.avi"}) {
            QFile file(card + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(window->OpenRecording(card + "/alwa_20250301_081500_F.avi", true));
        FileDialogProbe snapshot;
        QTest::mouseClick(window->GetDlgItem(IDC_SNAPSHOT), Qt::LeftButton);
        EXPECT_EQ(snapshot.shown, 1);
        EXPECT_EQ(snapshot.folder.toStdString(), card.toStdString());
        EXPECT_TRUE(m_folders.StartedIsEmpty()) << "nothing lands where the program was started";
    }
}

} // namespace
