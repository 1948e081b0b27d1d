// The folder dialogs of Open and Copy: the last folder chosen is preselected (also after a
// restart, from tavo.ini), a cancelled dialog changes nothing, no second dialog opens while
// one is showing, and a last folder on a card that has stopped answering does not hold the
// dialog back.

#include "CopyTesting.h"

#include "tests/app/settings_fixture.h"
#include "tests/support/StartFolderTesting.h"

#include "app/Settings.h"

#include "platform/ui/MessageBox.h"
#include "player/FolderBrowser.h"
#include "player/RecordingCopier.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTimer>

#include <functional>

namespace {

class FolderBrowserTest : public TempConfigHome {
protected:
    // Runs answer on the next folder dialog once it shows.
    void AnswerDialog(const std::function<void(QFileDialog*)>& answer)
    {
        m_poll.disconnect();
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this, answer] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                m_poll.stop();
                answer(dialog);
            }
        });
        m_poll.start();
    }
    QString BrowseAndAnswer(CFolderBrowser& browser, const std::function<void(QFileDialog*)>& answer)
    {
        AnswerDialog(answer);
        return browser.Browse(&m_owner);
    }
    static void Choose(QFileDialog* dialog, const QString& folder)
    {
        dialog->setDirectory(folder);
        QMetaObject::invokeMethod(dialog, "accept");
    }

    QWidget m_owner;
    QTemporaryDir m_folders;
    QTimer m_poll;
};

TEST_F(FolderBrowserTest, PreselectsTheLastFolderAndGuardsAgainstASecondDialog)
{
    // Longer than the 79 characters the other settings keep.
    const QString chosen = m_folders.filePath(QString(90, QLatin1Char('d')) + QStringLiteral("/DCIM"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    CFolderBrowser open(QStringLiteral("openfolder"));
    EXPECT_TRUE(open.LastFolder().isEmpty());
    QString nested = QStringLiteral("not asked");
    EXPECT_EQ(BrowseAndAnswer(open, [&](QFileDialog* dialog) {
        EXPECT_TRUE(open.IsBrowsing());
        nested = open.Browse(&m_owner); // a second Open while the dialog shows
        Choose(dialog, chosen);
    }), chosen);
    EXPECT_TRUE(nested.isEmpty());
    EXPECT_FALSE(open.IsBrowsing());

    // A new browser (as after a restart) starts in the same folder; cancelling keeps it.
    CFolderBrowser again(QStringLiteral("openfolder"));
    EXPECT_EQ(again.LastFolder(), chosen);
    QString shown;
    EXPECT_TRUE(BrowseAndAnswer(again, [&](QFileDialog* dialog) {
        shown = dialog->directory().absolutePath();
        dialog->reject();
    }).isEmpty());
    EXPECT_EQ(shown, chosen);
    EXPECT_EQ(again.LastFolder(), chosen);

    // The copy destination is remembered on its own.
    EXPECT_TRUE(CFolderBrowser(QStringLiteral("copyfolder")).LastFolder().isEmpty());
}

TEST_F(FolderBrowserTest, CopyAsksForTheDestinationOnlyWithSelectedRows)
{
    const QString source = m_folders.filePath(QStringLiteral("card/alwa_20200101_120000_F.avi"));
    QDir().mkpath(QFileInfo(source).absolutePath());
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("front");
    file.close();
    const QString target = m_folders.filePath(QStringLiteral("backup"));
    ASSERT_TRUE(QDir().mkpath(target));

    MessageBoxRecorder boxes;
    CFolderBrowser destination(QStringLiteral("copyfolder"));
    CRecordingCopier copier(&m_owner, m_folders.filePath(QStringLiteral("card")));
    EXPECT_FALSE(copier.CopyToChosenFolder({}, destination)); // no dialog (it would wait here)
    AnswerDialog([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(copier.CopyToChosenFolder({source}, destination));
    EXPECT_TRUE(QDir(target).isEmpty());
    AnswerDialog([&](QFileDialog* dialog) { Choose(dialog, target); });
    EXPECT_EQ(AwaitCopy(copier, [&] { return copier.CopyToChosenFolder({source}, destination); }).copied, QStringList {source});
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/alwa_20200101_120000_F.avi")));
    EXPECT_EQ(destination.LastFolder(), target);
}

// The copy destination last chosen is on the card, which has stopped answering: the dialog
// comes at once, in the folder Open chose when that one answers, else at home.
TEST_F(FolderBrowserTest, ALastFolderThatDoesNotAnswerGivesWayToOpensFolderElseHome)
{
    HomeAndStartedFolders folders;
    const QString card = folders.NewFolder(QStringLiteral("card"));
    const QString cardDcim = folders.NewFolder(QStringLiteral("card/DCIM"));
    const QString opened = folders.NewFolder(QStringLiteral("opened"));
    const struct Case {
        const char* what;
        QString opened; // recorded by Open
        QString expected;
    } cases[] = {
        {"Open's folder answers", opened, opened},
        {"Open's folder is on the same card", cardDcim, folders.Home()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(WriteIniString(kOpenFolderKey, c.opened), 1);
        ASSERT_EQ(WriteIniString(QStringLiteral("copyfolder"), cardDcim), 1);
        SilentFolder silent(card);
        CFolderBrowser destination(QStringLiteral("copyfolder"));
        QElapsedTimer since;
        since.start();
        qint64 shownAfterMs = -1;
        QString shown;
        EXPECT_TRUE(BrowseAndAnswer(destination, [&](QFileDialog* dialog) {
            shownAfterMs = since.elapsed();
            shown = dialog->directory().absolutePath();
            dialog->reject();
        }).isEmpty());
        EXPECT_LT(shownAfterMs, kDialogShowsWithinMs);
        EXPECT_EQ(shown.toStdString(), c.expected.toStdString());
        EXPECT_EQ(destination.LastFolder(), cardDcim) << "a cancelled dialog keeps the last choice";
    }
}

} // namespace
