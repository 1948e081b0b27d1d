// Where the file dialogs start (the folder last opened with Open, else home, never the folder
// the program was started from; home too when that folder does not answer), and Qt's own
// dialog state kept in the program's folder, cleared of folders that do not answer.

#include "settings_fixture.h"
#include "tests/support/StartFolderTesting.h"

#include "app/DialogStartFolder.h"
#include "app/FileDialog.h"
#include "app/QtSettingsFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>

#include <gtest/gtest.h>

#include <optional>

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
        bool silent;    // the card has stopped answering
        QString expected;
    } cases[] = {
        {"nothing opened yet", {}, false, m_folders.Home()},
        {"a folder opened", m_card, false, m_card},
        {"the opened folder is gone", m_card + "/gone", false, m_folders.Home()},
        {"a relative folder", "DCIM", false, m_folders.Home()},
        {"the opened folder does not answer", m_card, true, m_folders.Home()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RecordOpenedFolder(c.opened));
        std::optional<SilentFolder> silent;
        if (c.silent)
            silent.emplace(m_card);
        std::optional<CFileDialog> dialog;
        EXPECT_LT(MillisecondsOf([&] { dialog.emplace(nullptr, QStringList {DialogStartFolder()}); }), kDialogShowsWithinMs);
        EXPECT_EQ(dialog->StartFolder().toStdString(), c.expected.toStdString());
        EXPECT_EQ((*dialog)->directory().absolutePath().toStdString(), c.expected.toStdString());
        EXPECT_NE(dialog->StartFolder(), QDir::currentPath());
    }
}

TEST_F(DialogStartFolderTest, QtFileDialogStateStaysInTheProgramsFolder)
{
    KeepQtSettingsInOwnFolder();
    {
        CFileDialog dialog(nullptr, {m_card});
        dialog->show();
        QApplication::processEvents();
        dialog->reject();
    } // the dialog keeps its state when it goes
    EXPECT_FALSE(QFile::exists(ConfigHome() + "/QtProject.conf"));
    EXPECT_TRUE(QFile::exists(FilePath("QtProject.conf")));
    const QStringList outside = QDir(ConfigHome()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(outside, QStringList {"Tavo"});
}

// The card's folders in Qt's history, sidebar and last folder, kept by an earlier dialog: when
// the card does not answer, the dialog still comes at once, at home, and none of them is left
// for it (or a later one) to look at.
TEST_F(DialogStartFolderTest, FoldersThatDoNotAnswerLeaveQtsDialogState)
{
    KeepQtSettingsInOwnFolder();
    const QString dcim = m_folders.NewFolder(QStringLiteral("card/DCIM"));
    const QString other = m_folders.NewFolder(QStringLiteral("other"));
    const QString home = m_folders.Home();
    const auto url = [](const QString& path) { return QUrl::fromLocalFile(path).toString(); };
    {
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        qt.beginGroup(QStringLiteral("FileDialog"));
        qt.setValue("history", QStringList {url(home), url(m_card), url(dcim), url(other)});
        qt.setValue("shortcuts", QStringList {QStringLiteral("file:"), url(other), url(dcim)});
        qt.setValue("lastVisited", url(dcim));
        qt.setValue("sidebarWidth", 90);
        qt.setValue("viewMode", "Detail");
    }

    SilentFolder silent(m_card);
    std::optional<CFileDialog> dialog;
    EXPECT_LT(MillisecondsOf([&] { dialog.emplace(nullptr, QStringList {dcim}); }), kDialogShowsWithinMs);
    EXPECT_EQ(dialog->StartFolder(), home);
    EXPECT_EQ((*dialog)->history().join(";").toStdString(), QStringList({home, other}).join(";").toStdString());
    EXPECT_EQ((*dialog)->sidebarUrls(), (QList<QUrl> {QUrl("file:"), QUrl::fromLocalFile(other)}));
    EXPECT_EQ((*dialog)->viewMode(), QFileDialog::Detail) << "the rest of Qt's state stays";

    const QtFileDialogFolders kept = ReadQtFileDialogFolders();
    EXPECT_EQ(kept.history, (QStringList {home, other}));
    EXPECT_EQ(kept.sidebar, (QList<QUrl> {QUrl("file:"), QUrl::fromLocalFile(other)}));
    EXPECT_EQ(kept.lastVisited, home);
}

} // namespace
