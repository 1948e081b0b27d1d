// Device Time dialog, driven as a user would: pick a date and time, press Save or Cancel, and
// check what lands on the card and which boxes are shown.

#include "app/ResourceManager.h"
#include "app/StringTable.h"
#include "card/TimeSetFile.h"
#include "dialogs/DeviceTimeDlg.h"
#include "app/HeldSaveNotice.h"
#include "platform/CardState.h"
#include "platform/ui/MessageBox.h"
#include "../card/log_fixture.h"
#include "tests/support/HeldWrites.h"
#include "tests/support/StandInCard.h"
#include "tests/support/StartFolderTesting.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>


namespace {

// A dialog over the given card roots, opened modeless so the test can press its buttons.
struct OpenDialog {
    explicit OpenDialog(const QStringList& roots, std::function<QString(QWidget*)> chooser = {})
    {
        dlg.driveRoots = [roots] { return roots; };
        dlg.chooseSaveFile = [this, chooser](QWidget* owner) {
            ++chooserCalls;
            return chooser ? chooser(owner) : QString();
        };
        dlg.Create();
    }
    void SetPickers(const QDate& date, const QTime& time)
    {
        dlg.Item<QDateTimeEdit>(3800)->setDate(date);
        dlg.Item<QDateTimeEdit>(3801)->setTime(time);
    }
    void Press(int id) { QTest::mouseClick(dlg.Item<QPushButton>(id), Qt::LeftButton); }

    CDeviceTimeDlg dlg;
    int chooserCalls = 0;
};

// A card that holds the clock file's writes (HeldWrites, writing as TimeSetFile does).
struct ClockCard : HeldWrites {
    explicit ClockCard(HeldAt at = HeldAt::Start, Then then = Then::Lands)
        : HeldWrites(at, then, &TimeSetFile::ReplaceFile)
    {
    }
    // The dialog's writes and checks go to this card.
    void Hold(CDeviceTimeDlg& dialog)
    {
        dialog.writeTimeSet = Write();
        dialog.askCardAgain = Look();
    }
};

const QString kHoldsSave = QStringLiteral("The SD card has not finished saving.");
const QString kKeptBack = QStringLiteral("The SD card is still finishing an earlier save, so nothing was saved.");

class DeviceTimeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetResourceManager()->SetText(271, QStringLiteral("Time Settings"));
        GetResourceManager()->SetText(12023, QStringLiteral("The SD card does not answer."));
        GetResourceManager()->SetText(kCardHoldsSaveText, kHoldsSave);
        GetResourceManager()->SetText(kSaveKeptBackText, kKeptBack);
        GetResourceManager()->SetText(kHeldSaveLandedText, QStringLiteral("%1 was saved."));
        GetResourceManager()->SetText(kHeldSaveFailedText, QStringLiteral("%1 could not be saved: %2"));
    }
    QTemporaryDir dir;
    const StandInCard card {dir.path()};
    MessageBoxRecorder boxes;
};

} // namespace

TEST_F(DeviceTimeDialog, SavesToTheFirstCardHoldingTheFile)
{
    const QStringList roots{dir.filePath("a/"), dir.filePath("b/"), dir.filePath("c/")};
    QDir().mkpath(roots[0]);
    WriteFileAt(roots[1] + "timeset.cfg", "2019/01/01 00:00:00 old text that is longer");
    WriteFileAt(roots[2] + "timeset.cfg", "untouched");

    OpenDialog open(roots);
    const QString expectedPath = QDir(roots[1]).filePath("timeset.cfg");
    EXPECT_EQ(open.dlg.TimeSetPath(), expectedPath);
    EXPECT_EQ(open.dlg.windowTitle(), "Time Settings - " + expectedPath);
    EXPECT_EQ(open.dlg.Item<QPushButton>(1)->text(), "Save(&S)");
    EXPECT_EQ(open.dlg.Item<QPushButton>(2)->text(), "Cancel(&C)");

    open.SetPickers(QDate(2020, 3, 11), QTime(9, 5, 7));
    open.Press(IDOK);
    EXPECT_EQ(ReadAll(expectedPath), QByteArray("2020/03/11 09:05:07"));
    EXPECT_EQ(ReadAll(roots[2] + "timeset.cfg"), QByteArray("untouched"));
    EXPECT_EQ(open.chooserCalls, 0);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(open.dlg.isVisible());
    EXPECT_EQ(open.dlg.result(), IDOK);
}

// The first card has stopped answering: the dialog still opens at once, on the next card.
TEST_F(DeviceTimeDialog, ACardThatDoesNotAnswerIsPassedOver)
{
    const QStringList roots{dir.filePath("silent/"), dir.filePath("b/")};
    WriteFileAt(roots[0] + "timeset.cfg", "untouched");
    WriteFileAt(roots[1] + "timeset.cfg", "old");
    SilentFolder silent(dir.filePath("silent"));
    std::optional<OpenDialog> open;
    EXPECT_LT(MillisecondsOf([&] { open.emplace(roots); }), kDialogShowsWithinMs);
    EXPECT_EQ(open->dlg.TimeSetPath(), QDir(roots[1]).filePath("timeset.cfg"));
    open->Press(IDOK);
    EXPECT_EQ(ReadAll(roots[0] + "timeset.cfg"), QByteArray("untouched"));
    EXPECT_EQ(ReadAll(roots[1] + "timeset.cfg").size(), 19);
}

TEST_F(DeviceTimeDialog, PickersStartAtTheCurrentTime)
{
    OpenDialog open({});
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(open.dlg.Item<QDateTimeEdit>(3800)->date(), now.date());
    EXPECT_LE(std::abs(open.dlg.Item<QDateTimeEdit>(3801)->time().secsTo(now.time())), 5);
    EXPECT_EQ(open.dlg.windowTitle(), "Device Time");
}

// Without a card the user names the file; cancelling that writes nothing and keeps the dialog.
TEST_F(DeviceTimeDialog, WithoutACardAsksForAFile)
{
    const QString chosen = dir.filePath("card/timeset.cfg");
    QDir().mkpath(dir.filePath("card"));
    bool cancel = true;
    OpenDialog open({dir.filePath("card/")}, [&](QWidget*) { return cancel ? QString() : chosen; });
    EXPECT_EQ(open.dlg.windowTitle(), "Device Time");

    open.SetPickers(QDate(2021, 12, 31), QTime(0, 0, 0));
    open.Press(IDOK);
    EXPECT_EQ(open.chooserCalls, 1);
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_TRUE(open.dlg.isVisible());

    cancel = false;
    open.Press(IDOK);
    EXPECT_EQ(open.chooserCalls, 2);
    EXPECT_EQ(ReadAll(chosen), QByteArray("2021/12/31 00:00:00")); // midnight, 24-hour clock
    EXPECT_FALSE(open.dlg.isVisible());
    EXPECT_TRUE(open.dlg.TimeSetPath().isEmpty()); // a chosen path is not kept
}

// The program's own save dialog proposes timeset.cfg with the clock file's filters.
TEST_F(DeviceTimeDialog, SaveDialogProposesTimesetCfg)
{
    CDeviceTimeDlg dlg;
    dlg.driveRoots = [] { return QStringList(); };
    dlg.Create();
    dlg.Item<QDateTimeEdit>(3800)->setDate(QDate(2020, 3, 11));
    dlg.Item<QDateTimeEdit>(3801)->setTime(QTime(9, 5, 7));
    const QString target = dir.filePath("timeset.cfg");
    QString proposedName, suffix;
    QStringList filters;
    // Looked for until it shows: the events of the folder check that comes before it may run
    // this before the dialog is made.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* files = qobject_cast<QFileDialog*>(w);
            if (!files || !files->isVisible())
                continue;
            poll.stop();
            if (auto* name = files->findChild<QLineEdit*>("fileNameEdit"))
                proposedName = name->text();
            filters = files->nameFilters();
            suffix = files->defaultSuffix();
            files->selectFile(target);
            QMetaObject::invokeMethod(files, "accept");
            return;
        }
    });
    poll.start(10);
    // Should the dialog not show as expected, close it rather than wait forever.
    QTimer::singleShot(5000, &dlg, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
    EXPECT_EQ(proposedName, "timeset.cfg");
    EXPECT_EQ(filters, (QStringList{"Config Files (*.cfg)", "All Files (*.*)"}));
    EXPECT_EQ(suffix, "cfg");
    EXPECT_EQ(ReadAll(target), QByteArray("2020/03/11 09:05:07"));
    EXPECT_FALSE(dlg.isVisible());
}

// A save that fails is shown, and the dialog stays open instead of closing as if it saved.
TEST_F(DeviceTimeDialog, FailedSaveIsShownAndTheDialogStays)
{
    OpenDialog open({}, [&](QWidget*) { return dir.filePath("no/such/folder/timeset.cfg"); });
    open.Press(IDOK);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(boxes.Shown()[0].caption, "Device Time");
    EXPECT_TRUE(boxes.Shown()[0].text.contains("no/such/folder/timeset.cfg"));
    EXPECT_TRUE(open.dlg.isVisible());
}

TEST_F(DeviceTimeDialog, CancelWritesNothing)
{
    WriteFileAt(dir.filePath("timeset.cfg"), "old");
    OpenDialog open({dir.path() + "/"});
    open.Press(IDCANCEL);
    EXPECT_FALSE(open.dlg.isVisible());
    EXPECT_EQ(open.dlg.result(), IDCANCEL);
    EXPECT_EQ(ReadAll(dir.filePath("timeset.cfg")), QByteArray("old"));
}

// A locked card (read-only file system) shows string 312 captioned "Error" and stays open.
// Runs in a child with its own mount namespace; skipped without the privilege for it.
TEST_F(DeviceTimeDialog, WriteProtectedCardShowsString312)
{
    const QString path = dir.filePath("timeset.cfg");
    const int rc = RunOnReadOnlyCard(dir.path(), [&] { return WriteFileAt(path, "old"); }, [&] {
        MessageBoxRecorder childBoxes;
        OpenDialog open({dir.path() + "/"});
        open.Press(IDOK);
        if (childBoxes.Shown().size() != 1)
            return 3;
        const MessageBoxRequest& box = childBoxes.Shown()[0];
        if (box.caption != "Error" || (box.type & MB_ICONMASK) != MB_ICONERROR || box.text != LoadOwnString(312)
            || !box.text.startsWith("The disk cannot be written to because it is write protected."))
            return 4;
        if (!open.dlg.isVisible() || ReadAll(path) != "old")
            return 5;
        return 0;
    });
    if (rc == 77)
        GTEST_SKIP() << "no permission for a private read-only mount";
    EXPECT_EQ(rc, 0);
}

// The card found when the dialog opened is pulled before Save; its mount-point folder stays
// behind on the system disk. Save tells the user the card is gone, writes nothing there and
// keeps the dialog open. The card is a tmpfs in a child's own mount namespace.
TEST_F(DeviceTimeDialog, CardUnmountedBeforeSaveGetsNothing)
{
    const QString path = dir.filePath("timeset.cfg");
    const int rc = RunWithCardMounted(dir.path(), [&] {
        if (!WriteFileAt(path, "old"))
            return 2;
        GetResourceManager()->SetText(kCardGoneText, QStringLiteral("No card in %1"));
        MessageBoxRecorder childBoxes;
        OpenDialog open({dir.path() + "/"});
        if (open.dlg.TimeSetPath() != path)
            return 3;
        if (::umount2(QFile::encodeName(dir.path()).constData(), 0) != 0)
            return 4;
        open.Press(IDOK);
        if (childBoxes.Shown().size() != 1 || childBoxes.Shown()[0].text != "No card in " + dir.path())
            return 5;
        if (!open.dlg.isVisible() || open.chooserCalls != 0)
            return 6;
        if (!QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
            return 7;
        return 0;
    });
    if (rc == 77)
        GTEST_SKIP() << "no permission for a private mount";
    EXPECT_EQ(rc, 0);
}

// Without mount rights: the card's folder path now leads to another volume.
TEST_F(DeviceTimeDialog, CardPathOnAnotherVolumeGetsNothing)
{
    const QString card = dir.filePath("card");
    WriteFileAt(card + "/timeset.cfg", "old");
    OpenDialog open({card + "/"});
    ASSERT_EQ(open.dlg.TimeSetPath(), card + "/timeset.cfg");
    FolderOnAnotherVolume elsewhere(card);
    if (!elsewhere.Valid())
        GTEST_SKIP() << "no second file system at hand";
    open.Press(IDOK);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(card)) << boxes.Shown()[0].text.toStdString();
    EXPECT_TRUE(open.dlg.isVisible());
    EXPECT_TRUE(elsewhere.Entries().isEmpty());
    EXPECT_EQ(ReadAll(card + ".moved/timeset.cfg"), QByteArray("old"));
}

// The card holds the write past the limit: the user is told it does not answer, and when the
// card answers at last the write does not land, as the recorder would take its time as the
// clock. A second Save meanwhile is refused with the same words, so an older time can never
// land over a newer one; once the card has let go, Save works again.
TEST_F(DeviceTimeDialog, AWriteTheCardHeldPastTheLimitNeverLands)
{
    const QString path = dir.filePath("timeset.cfg");
    WriteFileAt(path, "old");
    ClockCard card;
    OpenDialog open({dir.path() + "/"});
    card.Hold(open.dlg);
    open.SetPickers(QDate(2020, 3, 11), QTime(9, 5, 7));
    open.Press(IDOK);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "The SD card does not answer.");
    EXPECT_TRUE(open.dlg.isVisible());

    open.SetPickers(QDate(2021, 4, 12), QTime(10, 6, 8));
    open.Press(IDOK);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, "The SD card does not answer.");
    EXPECT_EQ(card.Calls(), 1) << "no second write while the card holds the first";

    card.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.Returned() && CCardState::Answers(QFile::encodeName(path).toStdString()); }, 10000));
    EXPECT_EQ(ReadAll(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"timeset.cfg"}) << "no temporary file";

    open.Press(IDOK);
    EXPECT_EQ(ReadAll(path), QByteArray("2021/04/12 10:06:08"));
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_FALSE(open.dlg.isVisible());
}

// The card holds the write past the limit once it has won the race to its rename: only the
// card's answer tells whether the new time lands. The dialog says the card holds the save and
// stays open, neither closed nor saved; a second Save meanwhile is refused with the same words
// and writes nothing, while a save to another card goes on. When the card answers, the user is
// told how the save ended: saved, or not and why, the old time staying. Then Save works again.
TEST_F(DeviceTimeDialog, AWriteHeldInItsRenameIsToldHeldUntilTheCardAnswers)
{
    struct Case {
        const char* what;
        HeldWrites::Then then;
        const char* told; // the end's box, after the file's path
        const char* finalBytes;
    };
    const Case cases[] = {
        {"lands", HeldWrites::Then::Lands, " was saved.", "2022/05/13 11:07:09"},
        {"its rename fails", HeldWrites::Then::RenameFails, " could not be saved: Cannot write", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxRecorder shown;
        const StandInCard heldCard(dir.filePath("held"));
        const StandInCard otherCard(dir.filePath("other"));
        const QString path = dir.filePath("held/timeset.cfg");
        WriteFileAt(path, "old");
        WriteFileAt(dir.filePath("other/timeset.cfg"), "old");
        ClockCard card(HeldWrites::HeldAt::Rename, c.then);
        OpenDialog open({dir.filePath("held/")});
        card.Hold(open.dlg);
        open.SetPickers(QDate(2022, 5, 13), QTime(11, 7, 9));
        open.Press(IDOK);
        ASSERT_EQ(shown.Shown().size(), 1u);
        EXPECT_EQ(shown.Shown()[0].text, kHoldsSave);
        EXPECT_TRUE(open.dlg.isVisible()) << "not closed as saved";

        open.SetPickers(QDate(2023, 6, 14), QTime(12, 8, 10));
        open.Press(IDOK);
        ASSERT_EQ(shown.Shown().size(), 2u);
        EXPECT_EQ(shown.Shown()[1].text, kKeptBack);
        EXPECT_EQ(card.Calls(), 1) << "no second write while the card holds the first";
        EXPECT_TRUE(open.dlg.isVisible());

        OpenDialog other({dir.filePath("other/")});
        other.SetPickers(QDate(2024, 7, 15), QTime(13, 9, 11));
        other.Press(IDOK);
        EXPECT_EQ(shown.Shown().size(), 2u);
        EXPECT_FALSE(other.dlg.isVisible());
        EXPECT_EQ(ReadAll(dir.filePath("other/timeset.cfg")), QByteArray("2024/07/15 13:09:11"));

        card.Release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.Shown().size() == 3; }, 10000));
        EXPECT_TRUE(shown.Shown()[2].text.startsWith(path + c.told)) << shown.Shown()[2].text.toStdString();
        EXPECT_EQ(ReadAll(path), QByteArray(c.finalBytes));
        EXPECT_EQ(QDir(dir.filePath("held")).entryList(QDir::Files | QDir::Hidden), QStringList {"timeset.cfg"});
        EXPECT_TRUE(open.dlg.isVisible());

        ASSERT_TRUE(QTest::qWaitFor([&] { return card.Returned() && CCardState::Answers(QFile::encodeName(path).toStdString()); }, 10000));
        open.Press(IDOK);
        EXPECT_EQ(ReadAll(path), QByteArray("2023/06/14 12:08:10"));
        EXPECT_EQ(shown.Shown().size(), 3u);
        EXPECT_FALSE(open.dlg.isVisible());
        EXPECT_EQ(open.dlg.result(), IDOK);
    }
}

// A save held on one card keeps back later saves to that card only: another card saves at once.
TEST_F(DeviceTimeDialog, ASaveHeldOnOneCardKeepsBackOnlySavesToThatCard)
{
    const StandInCard heldCard(dir.filePath("held"));
    const StandInCard otherCard(dir.filePath("other"));
    WriteFileAt(dir.filePath("held/timeset.cfg"), "old");
    WriteFileAt(dir.filePath("other/timeset.cfg"), "old");
    ClockCard card;
    OpenDialog held({dir.filePath("held/")});
    card.Hold(held.dlg);
    held.Press(IDOK);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "The SD card does not answer.");

    OpenDialog other({dir.filePath("other/")});
    other.SetPickers(QDate(2023, 6, 14), QTime(12, 8, 10));
    other.Press(IDOK);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(other.dlg.isVisible());
    EXPECT_EQ(ReadAll(dir.filePath("other/timeset.cfg")), QByteArray("2023/06/14 12:08:10"));

    held.Press(IDOK);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(card.Calls(), 1);
    card.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.Returned(); }, 10000));
    EXPECT_EQ(ReadAll(dir.filePath("held/timeset.cfg")), QByteArray("old"));
}

// The user still has the notice that the card has not finished saving open when the card
// answers: the end's box takes its place, never opens on top of it. The boxes are the real ones.
TEST_F(DeviceTimeDialog, TheEndOfAHeldSaveReplacesTheNoticeStillOpen)
{
    struct Case {
        const char* what;
        HeldWrites::Then then;
        const char* told; // the end's box, after the file's path
    };
    const Case cases[] = {
        {"lands", HeldWrites::Then::Lands, " was saved."},
        {"its rename fails", HeldWrites::Then::RenameFails, " could not be saved: Cannot write"},
    };
    const MessageBoxHook recorder = SetMessageBoxHook({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StandInCard heldCard(dir.filePath("held"));
        const QString path = dir.filePath("held/timeset.cfg");
        WriteFileAt(path, "old");
        ClockCard card(HeldWrites::HeldAt::Rename, c.then);
        OpenDialog open({dir.filePath("held/")});
        card.Hold(open.dlg);

        // What the user sees while Save runs: once the notice is up the card answers; the end's
        // box is read, with the boxes open beside it, and answered, and so is any notice left.
        QString told;
        qsizetype openWithTheEnd = 0;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QList<QMessageBox*> shown;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                    shown.append(box);
            for (QMessageBox* box : shown) {
                if (box->text() != kHoldsSave) {
                    told = box->text();
                    openWithTheEnd = shown.size();
                    box->button(QMessageBox::Ok)->click();
                } else if (!told.isEmpty()) {
                    box->button(QMessageBox::Ok)->click();
                }
            }
            if (!shown.isEmpty())
                card.Release();
        });
        user.start(5);
        open.Press(IDOK);
        user.stop();
        EXPECT_TRUE(told.startsWith(path + c.told)) << told.toStdString();
        EXPECT_EQ(openWithTheEnd, 1) << "the notice gave way to the end's box";
        EXPECT_TRUE(open.dlg.isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return card.Returned() && CCardState::Answers(QFile::encodeName(path).toStdString()); }, 10000));
    }
    SetMessageBoxHook(recorder);
}
