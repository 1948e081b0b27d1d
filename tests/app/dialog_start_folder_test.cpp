// Where the file dialogs start (the folder last opened with Open, else home, never the folder
// the program was started from; home too when that folder does not answer), and Qt's own
// dialog state kept in the program's folder, cleared of folders that do not answer.

#include "settings_fixture.h"
#include "tests/support/StartFolderTesting.h"

#include "app/DialogStartFolder.h"
#include "app/FileDialog.h"
#include "app/HeldSaveNotice.h"
#include "app/QtDialogRoutes.h"
#include "app/QtSettingsFolder.h"
#include "platform/CardState.h"
#include "tests/support/HeldWrites.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QWidget>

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
    LoadCardNotAnsweringText();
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
        EXPECT_EQ(SaysCardDoesNotAnswer(**dialog), c.silent) << "a home folder taken for the card's";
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

// Qt keeps the folder of the last dialog for the whole run, and a new dialog would show (and
// list) it before its own: after a dialog on the card, the next one goes nowhere before home.
TEST_F(DialogStartFolderTest, TheNextDialogDoesNotGoToTheLastDialogsFolderFirst)
{
    KeepQtSettingsInOwnFolder();
    {
        CFileDialog onTheCard(nullptr, {m_card});
        EXPECT_EQ(onTheCard->directory().absolutePath(), m_card);
    }
    SilentFolder silent(m_card);
    CFileDialog next(nullptr, {m_card});
    EXPECT_EQ(next->directory().absolutePath(), m_folders.Home());
    const auto* back = next->findChild<QToolButton*>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isEnabled()) << "it showed another folder before its own";
}

// Qt's model waits, as it goes, for its listing thread: a dialog whose folder stopped
// answering while it showed is kept (hidden, ownerless, so not destroyed with its owner) until
// the folder answers again, and then goes with the next dialog's check.
TEST_F(DialogStartFolderTest, ADialogWhoseFolderStopsAnsweringIsKeptUntilItAnswers)
{
    auto owner = std::make_unique<QWidget>();
    std::optional<CFileDialog> dialog;
    dialog.emplace(owner.get(), QStringList {m_card});
    ASSERT_EQ(dialog->StartFolder(), m_card);
    const QPointer<QFileDialog> kept = &**dialog;
    (*dialog)->show();
    QApplication::processEvents();
    (*dialog)->reject();
    {
        SilentFolder silent(m_card);
        EXPECT_LT(MillisecondsOf([&] { dialog.reset(); }), kDialogShowsWithinMs);
        ASSERT_FALSE(kept.isNull()) << "destroying it would wait for the card";
        EXPECT_FALSE(kept->isVisible());
        owner.reset();
        ASSERT_FALSE(kept.isNull()) << "not destroyed with its owner";
        CFileDialog meanwhile(nullptr, {m_folders.Home()});
        EXPECT_FALSE(kept.isNull());
    } // the card answers again
    CFileDialog next(nullptr, {m_folders.Home()});
    EXPECT_TRUE(kept.isNull());
}

// A card that holds a save in its rename may hold the folder the save renames in with it (the
// system keeps a folder still while a name in it changes) and answer everything else. A dialog
// whose folder on it does not answer says so: that the card is finishing a save, not that it
// stopped answering; the card itself still answers, and its other folders open as they answer,
// while the held folder is not asked again until its question comes back.
TEST_F(DialogStartFolderTest, AFolderHeldWhileTheCardFinishesASaveIsSaidToBeSo)
{
    LoadCardNotAnsweringText();
    const QString finishing = QStringLiteral("The SD card has not finished saving.");
    GetResourceManager()->SetText(kCardHoldsSaveText, finishing);
    const QString dcim = m_folders.NewFolder(QStringLiteral("card/DCIM"));
    const QString setup = m_folders.NewFolder(QStringLiteral("card/SETUP"));
    const QString config = setup + QStringLiteral("/config.bin");
    const auto notice = [](const QFileDialog& dialog) {
        const auto* line = dialog.findChild<QLabel*>(QStringLiteral("cardNotAnswering"));
        return line && line->isVisibleTo(&dialog) ? line->text() : QString();
    };
    HeldWrites card(HeldWrites::HeldAt::Rename);
    {
        SilentFolder held(setup, m_card);
        ASSERT_EQ(card.HoldASave(config, QByteArray(512, 'x')).outcome, CardFileCall::SaveOutcome::StillHeld);
        EXPECT_TRUE(CCardState::Answers(QFile::encodeName(config).toStdString()));

        std::optional<CFileDialog> dialog;
        EXPECT_LT(MillisecondsOf([&] { dialog.emplace(nullptr, QStringList {setup}); }), kDialogShowsWithinMs);
        EXPECT_EQ(dialog->StartFolder(), m_folders.Home());
        EXPECT_EQ(notice(**dialog), finishing);
        // A path typed into that folder is refused for the same reason.
        EXPECT_FALSE(PathsAnswer(**dialog, {config}));
        EXPECT_EQ(notice(**dialog), finishing);

        // Another folder of the card answers, and a dialog opens there.
        {
            CFileDialog other(nullptr, {dcim});
            EXPECT_EQ(other.StartFolder(), dcim);
            EXPECT_EQ(notice(*other), QString());
        }
        // The held folder is refused again without a question that would wait behind the first.
        const int asked = held.Held();
        CFileDialog again(nullptr, {setup});
        EXPECT_EQ(again.StartFolder(), m_folders.Home());
        EXPECT_EQ(notice(*again), finishing);
        EXPECT_EQ(held.Held(), asked);
    }
    // The folder answers again while the save is still held, once the question it held came
    // back: the dialog opens there.
    ASSERT_TRUE(QTest::qWaitFor([&]() -> bool {
        return FoldersThatAnswer({{setup, FolderQuestion::Ask::Folder}}, kFileDialogCheckLimit).front();
    }, 10000));
    {
        CFileDialog dialog(nullptr, {setup});
        EXPECT_EQ(dialog.StartFolder(), setup);
        EXPECT_EQ(notice(*dialog), QString());
    }
    card.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.Returned(); }, 10000));
    EXPECT_FALSE(CCardState::FinishingSave(QFile::encodeName(config).toStdString()));
}

} // namespace
