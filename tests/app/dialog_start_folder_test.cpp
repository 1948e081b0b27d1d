// Where the file dialogs start (the folder last opened with Open, else home, never the folder
// the program was started from), and Qt's own dialog state kept in the program's folder.

#include "settings_fixture.h"
#include "tests/support/StartFolderTesting.h"

#include "app/DialogStartFolder.h"
#include "app/QtSettingsFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

class DialogStartFolderTest : public TempConfigHome {
protected:
    HomeAndStartedFolders m_folders;
    const QString m_card = m_folders.NewFolder(QStringLiteral("card"));
};

TEST_F(DialogStartFolderTest, TheFolderLastOpenedElseHome)
{
    QDir(m_folders.Started()).mkpath("DCIM");
    const struct Case {
        const char* what;
        QString opened; // as Open recorded it; empty: no Open yet
        QString expected;
    } cases[] = {
        {"nothing opened yet", {}, m_folders.Home()},
        {"a folder opened", m_card, m_card},
        {"the opened folder is gone", m_card + "/gone", m_folders.Home()},
        {"a relative folder", "DCIM", m_folders.Home()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RecordOpenedFolder(c.opened));
        EXPECT_EQ(DialogStartFolder(), c.expected);
        EXPECT_NE(DialogStartFolder(), QDir::currentPath());
    }
}

TEST_F(DialogStartFolderTest, QtFileDialogStateStaysInTheProgramsFolder)
{
    KeepQtSettingsInOwnFolder();
    {
        QFileDialog dialog(nullptr, QString(), m_card);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        QApplication::processEvents();
        dialog.reject();
    } // the dialog keeps its state when it goes
    EXPECT_FALSE(QFile::exists(ConfigHome() + "/QtProject.conf"));
    EXPECT_TRUE(QFile::exists(FilePath("QtProject.conf")));
    const QStringList outside = QDir(ConfigHome()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(outside, QStringList {"Tavo"});
}

} // namespace
