// The file dialogs on a computer whose card has stopped answering, driven as a user drives
// them: whatever was typed or browsed, a dialog's end never waits for the card, a path typed
// into the card is refused instead of holding the window, and listed files' kinds are told by
// their names, never by reading them.

#include "settings_fixture.h"
#include "tests/support/StartFolderTesting.h"

#include "app/FileDialog.h"
#include "app/MountPoints.h"
#include "app/TypedPathGuard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

class FileDialogCardTest : public TempConfigHome {
protected:
    HomeAndStartedFolders m_folders;
    // The card's mount point and a local folder beside it, as under /media/<user>.
    const QString m_card = m_folders.NewFolder(QStringLiteral("media/card"));
    const QString m_local = m_folders.NewFolder(QStringLiteral("media/local"));

    static QLineEdit* NameField(QFileDialog& dialog)
    {
        return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }
    // The user types text into the dialog's name field, key by key (the field has the focus,
    // as in a dialog that shows: the dialog writes the names it selects into a field without).
    static void Type(QFileDialog& dialog, const QString& text)
    {
        QLineEdit* field = NameField(dialog);
        ASSERT_NE(field, nullptr);
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
        QTest::keyClicks(field, text);
    }
    // The folder dialog of Open or Copy, in the home folder.
    static void MakeFolderDialog(std::optional<CFileDialog>& dialog, const QString& home)
    {
        dialog.emplace(nullptr, QStringList {home});
        (*dialog)->setFileMode(QFileDialog::Directory);
        (*dialog)->setOption(QFileDialog::ShowDirsOnly);
    }
};

// The user types the local folder beside the card and takes it: the dialog's model listed the
// folder that holds both, and so looked at the card's mount point, which its listing thread may
// still wait for. The dialog's end waits for nothing: it is kept, hidden and ownerless, while
// the card does not answer, and goes with the first dialog after the card answers again.
TEST_F(FileDialogCardTest, ADialogThatListedBesideASilentCardIsKeptUntilTheCardAnswers)
{
    QPointer<QFileDialog> kept;
    {
        SilentFolder silent(m_card);
        std::optional<CFileDialog> dialog;
        MakeFolderDialog(dialog, m_folders.Home());
        kept = &**dialog;
        QTimer::singleShot(0, &**dialog, [&] {
            Type(**dialog, m_local);
            QTest::keyClick(NameField(**dialog), Qt::Key_Return);
        });
        QTimer::singleShot(20000, &**dialog, [&] { (*dialog)->reject(); }); // not taken: no hang
        EXPECT_EQ(dialog->Run(), m_local);
        EXPECT_LT(MillisecondsOf([&] { dialog.reset(); }), kDialogShowsWithinMs);
        ASSERT_FALSE(kept.isNull()) << "destroying it would wait for the card";
        EXPECT_FALSE(kept->isVisible());
        EXPECT_EQ(kept->parent(), nullptr);

        std::optional<CFileDialog> meanwhile;
        EXPECT_LT(MillisecondsOf([&] { meanwhile.emplace(nullptr, QStringList {m_folders.Home()}); }), kDialogShowsWithinMs);
        EXPECT_FALSE(kept.isNull()) << "let go while the card it looked at does not answer";
    } // the card answers again
    CFileDialog next(nullptr, {m_folders.Home()});
    EXPECT_TRUE(kept.isNull());
}

// Qt's dialog looks on the UI thread at a path typed in its name field: a path into a card that
// does not answer is refused at the keystroke that reaches the card, and the rest is typed on;
// a card that answers takes it.
TEST_F(FileDialogCardTest, APathTypedIntoASilentCardIsRefused)
{
    const QString typed = m_card + QStringLiteral("/DCIM");
    const struct Case {
        const char* what;
        bool silent;
        QString expected;
    } cases[] = {
        {"the card answers", false, typed},
        {"the card does not answer", true, m_folders.NewFolder(QStringLiteral("media")) + QStringLiteral("/car/DCIM")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<SilentFolder> silent;
        if (c.silent)
            silent.emplace(m_card);
        std::optional<CFileDialog> dialog;
        MakeFolderDialog(dialog, m_folders.Home());
        (*dialog)->show();
        EXPECT_LT(MillisecondsOf([&] { Type(**dialog, typed); }), kDialogShowsWithinMs);
        EXPECT_EQ(NameField(**dialog)->text().toStdString(), c.expected.toStdString());
        (*dialog)->reject();
    }
}

// A file whose name does not tell its kind (config.bin, a log without extension) is not opened
// to find out, as Qt's own dialog does on the UI thread: its kind is the one its name tells.
TEST_F(FileDialogCardTest, ListedFilesAreToldByTheirNamesNotTheirBytes)
{
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    for (const char* name : {"config.bin", "drive_log"}) {
        QFile file(m_card + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
    }
    std::optional<CFileDialog> dialog;
    dialog.emplace(nullptr, QStringList {m_card});
    (*dialog)->setViewMode(QFileDialog::Detail);
    (*dialog)->show();
    auto* model = (*dialog)->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QMimeDatabase kinds;
    for (const char* name : {"config.bin", "drive_log"}) {
        SCOPED_TRACE(name);
        const QString path = m_card + QLatin1Char('/') + QLatin1String(name);
        const auto type = [&] { return model->index(path, 2).data().toString(); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !type().isEmpty(); }, 10000));
        EXPECT_EQ(type().toStdString(), kinds.mimeTypeForFile(QLatin1String(name), QMimeDatabase::MatchExtension).comment().toStdString());
        EXPECT_NE(type(), kinds.mimeTypeForData(png).comment()) << "the file was read";
    }
    (*dialog)->reject();
}

// The paths Qt's dialog looks at for a typed text, which the guard asks first.
TEST(TypedPaths, AsQtsDialogReadsTheNameField)
{
    qputenv("TAVO_TYPED_CARD", "/media/user/card/");
    const QString home = QDir::homePath();
    const struct Case {
        const char* typed;
        QStringList paths;
    } cases[] = {
        {"", {}},
        {"DCIM", {"/shown/DCIM"}},
        {"../card/./DCIM", {"/card/DCIM"}},
        {"/media/card", {"/shown/media/card", "/media/card"}},
        {"~", {"/shown/~", home}},
        {"~/card", {"/shown/~/card", home + "/card"}},
        {"\"a.avi\" \"b/c.avi\"", {"/shown/a.avi", "/shown/b/c.avi"}},
        {"$TAVO_TYPED_CARD", {"/shown/$TAVO_TYPED_CARD", "/media/user/card"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypedPaths(QString::fromUtf8(c.typed), QStringLiteral("/shown")), c.paths) << c.typed;
    qunsetenv("TAVO_TYPED_CARD");
}

// The mount points a dialog's end asks, as the kernel lists them: escaped characters read
// back, the root and the automounter's trigger points (looked at, they would mount) left out.
TEST(MountPoints, ReadFromTheKernelsList)
{
    const QByteArray mountInfo = "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                 "22 21 0:20 / /proc rw,nosuid - proc proc rw\n"
                                 "40 21 0:35 / /net rw shared:20 - autofs systemd-1 rw,fd=30\n"
                                 "41 21 8:17 / /media/user/TAVO\\040CARD rw shared:5 master:2 - vfat /dev/sdb1 rw\n"
                                 "42 21 0:50 / /media/user/card/ rw - fuse.slow_card_fs slow rw\n"
                                 "43 21 0:20 / /proc rw,nosuid - proc proc rw\n"
                                 "malformed line\n";
    EXPECT_EQ(MountPointsIn(mountInfo),
              (QStringList {"/proc", "/media/user/TAVO CARD", "/media/user/card"}));
    EXPECT_TRUE(MountPoints().contains(QStringLiteral("/proc")));
}

} // namespace
