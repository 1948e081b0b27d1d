// The file dialogs on a computer whose card has stopped answering, driven as a user drives
// them: whatever was typed or browsed, a dialog's end never waits for the card, a folder or a
// path typed into the card that does not answer is refused, and said to be, instead of holding
// the window, and listed files' kinds are told by their names, never by reading them.

#include "settings_fixture.h"
#include "tests/support/StartFolderTesting.h"

#include "app/FileDialog.h"
#include "app/HeldSaveNotice.h"
#include "app/MountPoints.h"
#include "app/TypedPathGuard.h"
#include "platform/CardState.h"
#include "tests/support/HeldWrites.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

class FileDialogCardTest : public TempConfigHome {
protected:
    FileDialogCardTest() { LoadCardNotAnsweringText(); }

    HomeAndStartedFolders m_folders;
    // The card's mount point and a local folder beside it, as under /media/<user>.
    const QString m_card = m_folders.NewFolder(QStringLiteral("media/card"));
    const QString m_local = m_folders.NewFolder(QStringLiteral("media/local"));

    static QAbstractItemView* ListView(QFileDialog& dialog)
    {
        return dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    }
    // The folder's row in the dialog's list, once listed.
    static QRect RowOf(QFileDialog& dialog, const QString& folder)
    {
        QAbstractItemView* view = ListView(dialog);
        const auto* model = dialog.findChild<QFileSystemModel*>();
        QRect row;
        const bool listed = QTest::qWaitFor([&] {
            row = view->visualRect(model->index(folder));
            return !row.isEmpty();
        }, 10000);
        return listed ? row : QRect();
    }
    static void ClickButton(QFileDialog& dialog, const char* name)
    {
        auto* button = dialog.findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // A new empty file; false when it could not be made.
    static bool MakeFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }

    static QComboBox* LookIn(QFileDialog& dialog)
    {
        return dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    }
    // The role under which "Look in" keeps each entry's folder.
    static constexpr int kLookInUrlRole = Qt::UserRole + 1;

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
    // Whether the card answered about the name field's text as it is (or the question was given
    // up on): waits until no question about it is under way.
    static bool TextAnswered(QFileDialog& dialog)
    {
        const auto* guard = dialog.findChild<CTypedPathGuard*>();
        return guard && QTest::qWaitFor([&] { return !guard->Asking(); }, 10000);
    }
    // Whether the routes the user took into Qt's dialog (a selection, Open/Save/Choose) went on
    // or were refused: waits until none waits for the card's answer, as the window does not.
    static bool RoutesAnswered(QFileDialog& dialog)
    {
        const auto* guard = dialog.findChild<CTypedPathGuard*>();
        return guard && QTest::qWaitFor([&] { return !guard->RoutesHeld(); }, 10000);
    }
    // The folder dialog of Open or Copy, in the home folder.
    static void MakeFolderDialog(std::optional<CFileDialog>& dialog, const QString& home)
    {
        dialog.emplace(nullptr, QStringList {home});
        (*dialog)->setFileMode(QFileDialog::Directory);
        (*dialog)->setOption(QFileDialog::ShowDirsOnly);
    }
};

// The private slots of Qt's dialog (Qt 6.4) that look at the file system on the UI thread: a
// folder entered (_q_enterDirectory, _q_goToUrl, _q_goToDirectory, _q_navigate*, _q_goHome),
// a folder changed (_q_createDirectory, _q_renameCurrent, _q_deleteCurrent), a name typed or
// selected, which Qt looks up to select it in the list and to enable the Open/Save button
// (_q_autoCompleteFileName, _q_updateOkButton, _q_selectionChanged, _q_currentChanged), and
// accept, which looks at the names taken.
const char* const kQtSlotsThatLook[] = {
    "_q_enterDirectory", "_q_goToUrl", "_q_goToDirectory", "_q_navigateBackward", "_q_navigateForward",
    "_q_navigateToParent", "_q_goHome", "_q_createDirectory", "_q_renameCurrent", "_q_deleteCurrent",
    "_q_autoCompleteFileName", "_q_updateOkButton", "_q_selectionChanged", "_q_currentChanged", "accept",
};

// What QObject::dumpObjectInfo() tells through the message handler.
QStringList* g_dumped = nullptr;
void KeepDumped(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_dumped->append(message);
}

// The connections that reach object, as Qt lists them: "<sender class>::<sender name> <slot>(<its
// arguments>)".
QStringList ConnectionsInto(const QObject& object)
{
    QStringList dumped;
    g_dumped = &dumped;
    const QtMessageHandler before = qInstallMessageHandler(&KeepDumped);
    object.dumpObjectInfo();
    qInstallMessageHandler(before);
    g_dumped = nullptr;
    QStringList into;
    bool in = false;
    for (const QString& line : std::as_const(dumped)) {
        in = in || line.contains(QLatin1String("SIGNALS IN"));
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (in && words.size() == 3 && words[0] == QLatin1String("<--"))
            into << words[1] + QLatin1Char(' ') + words[2];
    }
    return into;
}

// Every route of Qt's dialog into a slot that looks at the file system is taken over: no
// signal reaches such a slot, nor a list's commit of an edited name, but through a guard, which
// asks the card first. A route Qt adds, or one the guards miss, is listed here.
TEST_F(FileDialogCardTest, NoSignalReachesAQtSlotThatLooksAtTheFileSystem)
{
    const struct Case {
        const char* what;
        QFileDialog::FileMode mode;
        QFileDialog::AcceptMode accept;
    } cases[] = {
        {"Open a file", QFileDialog::ExistingFile, QFileDialog::AcceptOpen},
        {"Save a file", QFileDialog::AnyFile, QFileDialog::AcceptSave},
        {"Choose a folder", QFileDialog::Directory, QFileDialog::AcceptOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileDialog dialog(nullptr, {m_folders.Home()});
        dialog->setFileMode(c.mode);
        dialog->setAcceptMode(c.accept);
        const QMetaObject& qt = QFileDialog::staticMetaObject;
        for (const char* slot : kQtSlotsThatLook) {
            bool known = false;
            for (int i = 0; i < qt.methodCount() && !known; ++i)
                known = qt.method(i).name() == slot;
            EXPECT_TRUE(known) << slot << " is no slot of this Qt's dialog: the list is out of date";
        }
        QStringList reaching;
        for (const QString& connection : ConnectionsInto(*dialog))
            for (const char* slot : kQtSlotsThatLook)
                if (connection.contains(QLatin1Char(' ') + QLatin1String(slot) + QLatin1Char('(')))
                    reaching << connection;
        // A name edited in a list reaches the model (which renames) through its view's slot.
        for (const QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
            for (const QString& connection : ConnectionsInto(*view))
                if (connection.contains(QLatin1String(" commitData(")))
                    reaching << view->objectName() + QLatin1Char(' ') + connection;
        EXPECT_TRUE(reaching.isEmpty()) << reaching.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(ConnectionsInto(*dialog).size() > 0) << "Qt told no connection at all";
    }
}

// The two ways a card stops: the system still answers for its root and the root's entries
// while everything below waits (a card in a reader), or every request waits, the attributes
// of the root's entries too (a frozen FUSE or network mount).
enum class CardStop { BelowTheRoot, Everything };
constexpr CardStop kCardStops[] = {CardStop::BelowTheRoot, CardStop::Everything};
const char* Named(CardStop stop)
{
    return stop == CardStop::BelowTheRoot ? "below the root" : "everything";
}
// The folder whose requests the card holds: below, the folder under its root the test acts on.
QString HeldFolder(CardStop stop, const QString& card, const QString& below)
{
    return stop == CardStop::BelowTheRoot ? below : card;
}

// Every other route of the dialog that would look at a card that stopped is refused, in both
// ways a card stops, and said to be: nothing happens that Qt's own slot would have done, the
// text stays as typed, and no message of Qt's own says more (a "Directory not found" for a
// shortened path, say). Qt's own slots would look the paths up on the UI thread and hold the
// window until the card answers.
TEST_F(FileDialogCardTest, EveryRouteOntoACardThatStoppedIsRefusedAndSaidToBe)
{
    const QString dcim = m_folders.NewFolder(QStringLiteral("media/card/DCIM"));
    const QString clips = m_folders.NewFolder(QStringLiteral("media/card/DCIM/100MEDIA"));
    const QString clip = dcim + QStringLiteral("/clip.avi");
    ASSERT_TRUE(MakeFile(clip));
    using Act = std::function<void(QFileDialog&)>;
    using Check = std::function<void(QFileDialog&)>;
    const auto activate = [](QFileDialog& dialog) {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    };
    const auto trigger = [](QFileDialog& dialog, const char* name) {
        auto* action = dialog.findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->setEnabled(true); // as the context menu enables it over an entry
        action->trigger();
    };
    const auto selectClip = [&](QFileDialog& dialog) {
        const QRect row = RowOf(dialog, clip);
        ASSERT_FALSE(row.isEmpty());
        QTest::mouseClick(ListView(dialog)->viewport(), Qt::LeftButton, {}, row.center());
    };
    const auto noNewFolder = [&](QFileDialog&) {
        EXPECT_EQ(QDir(dcim).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList {QStringLiteral("100MEDIA")});
    };
    const auto stillOpen = [](QFileDialog& dialog) {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    };
    // The user types a name and presses Enter; the dialog stays, with the name as typed.
    const auto typeAndEnter = [](const char* name) {
        return [name](QFileDialog& dialog) {
            Type(dialog, QLatin1String(name));
            QTest::keyClick(NameField(dialog), Qt::Key_Return);
        };
    };
    const auto openWithText = [&](const char* name) {
        return [&, name](QFileDialog& dialog) {
            stillOpen(dialog);
            EXPECT_EQ(NameField(dialog)->text().toStdString(), name);
        };
    };
    const struct Case {
        const char* what;
        QString start;
        QFileDialog::FileMode mode;
        Act before; // while the card answers
        Act act;    // once it stopped
        Check check;
        QString given = {}; // the name the program gives the dialog before it shows
    } cases[] = {
        {"a single click on a card folder", m_card, QFileDialog::Directory, {}, [&](QFileDialog& dialog) {
             const QRect row = RowOf(dialog, dcim);
             ASSERT_FALSE(row.isEmpty());
             QTest::mouseClick(ListView(dialog)->viewport(), Qt::LeftButton, {}, row.center());
         }, [](QFileDialog& dialog) { EXPECT_EQ(NameField(dialog)->text().toStdString(), ""); }},
        {"Ctrl+Up", clips, QFileDialog::Directory, activate, [&](QFileDialog& dialog) {
             QTest::keyClick(ListView(dialog), Qt::Key_Up, Qt::ControlModifier);
         }, {}},
        {"New Folder", dcim, QFileDialog::Directory, {}, [](QFileDialog& dialog) {
             ClickButton(dialog, "newFolderButton");
         }, noNewFolder},
        {"New Folder of the context menu", dcim, QFileDialog::Directory, {}, [&](QFileDialog& dialog) {
             trigger(dialog, "qt_new_folder_action");
         }, noNewFolder},
        {"Rename", dcim, QFileDialog::ExistingFile, selectClip, [&](QFileDialog& dialog) { trigger(dialog, "qt_rename_action"); }, [](QFileDialog& dialog) {
             const QList<QLineEdit*> editors = ListView(dialog)->viewport()->findChildren<QLineEdit*>();
             EXPECT_TRUE(std::none_of(editors.begin(), editors.end(), [](QLineEdit* e) { return e->isVisible(); }))
                 << "the name is open for editing";
         }},
        {"Look in with a card folder in the history", m_folders.Home(), QFileDialog::Directory, [&](QFileDialog& dialog) {
             dialog.setHistory({m_folders.Home(), clips});
         }, [](QFileDialog& dialog) {
             auto* lookIn = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
             ASSERT_NE(lookIn, nullptr);
             QTest::mouseClick(lookIn, Qt::LeftButton);
         }, [&](QFileDialog& dialog) {
             auto* lookIn = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
             for (int row = 0; row < lookIn->count(); ++row)
                 EXPECT_NE(lookIn->itemData(row, Qt::UserRole + 1).toUrl(), QUrl::fromLocalFile(clips)) << "listed";
             lookIn->hidePopup();
         }},
        {"Save with a typed name", dcim, QFileDialog::AnyFile, {}, typeAndEnter("drive.csv"), openWithText("drive.csv")},
        {"Save with a given name", dcim, QFileDialog::AnyFile, {}, [](QFileDialog& dialog) {
             auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
             ASSERT_NE(buttons, nullptr);
             ASSERT_NE(buttons->button(QDialogButtonBox::Save), nullptr);
             ASSERT_TRUE(buttons->button(QDialogButtonBox::Save)->isEnabled());
             QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
         }, stillOpen, QStringLiteral("drive.csv")},
        {"Choose a typed card folder", m_card, QFileDialog::Directory, {}, typeAndEnter("DCIM"), openWithText("DCIM")},
        {"F2 and a new name", dcim, QFileDialog::ExistingFile, [&](QFileDialog& dialog) {
             dialog.setViewMode(QFileDialog::List); // the list shows, and takes the keys
             selectClip(dialog);
         }, [&](QFileDialog& dialog) {
             activate(dialog);
             ListView(dialog)->setFocus();
             QTest::keyClick(ListView(dialog), Qt::Key_F2);
             QLineEdit* editor = nullptr;
             ASSERT_TRUE(QTest::qWaitFor([&] {
                 const QList<QLineEdit*> editors = ListView(dialog)->viewport()->findChildren<QLineEdit*>();
                 const auto open = std::find_if(editors.begin(), editors.end(), [](QLineEdit* e) { return e->isVisible(); });
                 editor = open == editors.end() ? nullptr : *open;
                 return editor != nullptr;
             })) << "F2 opened no editor";
             editor->selectAll();
             QTest::keyClicks(editor, QStringLiteral("renamed.avi"));
             QTest::keyClick(editor, Qt::Key_Return);
             // The list commits the name, and closes its editor, as it next handles its events.
             const QPointer<QLineEdit> edited = editor;
             EXPECT_TRUE(QTest::qWaitFor([&] { return !edited || !edited->isVisible(); })) << "the editor stays";
         }, [&](QFileDialog&) {
             EXPECT_TRUE(QFile::exists(clip));
             EXPECT_FALSE(QFile::exists(dcim + QStringLiteral("/renamed.avi")));
         }},
        {"Look in's list, the card folder chosen", m_folders.Home(), QFileDialog::Directory, [&](QFileDialog& dialog) {
             dialog.setHistory({m_folders.Home(), clips});
             QTest::mouseClick(LookIn(dialog), Qt::LeftButton); // the list opens while the card answers
             ASSERT_TRUE(QTest::qWaitFor([&] { return LookIn(dialog)->view()->isVisible(); }));
         }, [&](QFileDialog& dialog) {
             QComboBox* lookIn = LookIn(dialog);
             const int row = lookIn->findData(QUrl::fromLocalFile(clips), kLookInUrlRole);
             ASSERT_GE(row, 0) << "not listed";
             lookIn->view()->setCurrentIndex(lookIn->model()->index(row, 0));
             QTest::keyClick(lookIn->view(), Qt::Key_Return);
         }, [&](QFileDialog& dialog) {
             EXPECT_EQ(LookIn(dialog)->currentData(kLookInUrlRole).toUrl().toLocalFile().toStdString(),
                       m_folders.Home().toStdString()) << "the box names the folder refused";
         }},
    };
    // Qt's own messages (a modal box) would stop the test: each is counted and closed.
    int qtMessages = 0;
    QTimer closeMessages;
    QObject::connect(&closeMessages, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++qtMessages;
            box->reject();
        }
    });
    closeMessages.start(20);
    for (const CardStop stop : kCardStops) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Named(stop));
            SCOPED_TRACE(c.what);
            std::optional<CFileDialog> dialog;
            dialog.emplace(nullptr, QStringList {c.start});
            (*dialog)->setFileMode(c.mode);
            (*dialog)->setAcceptMode(c.mode == QFileDialog::AnyFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            if (!c.given.isEmpty())
                (*dialog)->selectFile(c.given);
            (*dialog)->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&**dialog));
            if (c.before)
                c.before(**dialog);
            const QString was = (*dialog)->directory().absolutePath();
            qtMessages = 0;
            {
                CardMountPoint card(m_card);
                SilentFolder silent(HeldFolder(stop, m_card, dcim), m_card);
                c.act(**dialog);
                ASSERT_TRUE(RoutesAnswered(**dialog));
                EXPECT_TRUE(SaysCardDoesNotAnswer(**dialog));
                EXPECT_EQ((*dialog)->directory().absolutePath().toStdString(), was.toStdString());
                if (c.check)
                    c.check(**dialog);
                EXPECT_EQ(qtMessages, 0) << "Qt's dialog said more";
                (*dialog)->reject();
            }
        }
    }
}

// The user types the local folder beside the card, sees it completed and takes it: the dialog's
// model listed the folder that holds both for the completion, and so looked at the card's mount
// point, which its listing thread may still wait for. The dialog's end waits for nothing: it is kept, hidden and ownerless, while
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
            const auto* completer = (*dialog)->findChild<QCompleter*>();
            ASSERT_TRUE(QTest::qWaitFor([&] { return completer->completionPrefix() == m_local; }, 10000));
            QTest::keyClick(NameField(**dialog), Qt::Key_Return);
        });
        QTimer::singleShot(20000, &**dialog, [&] { (*dialog)->reject(); }); // not taken: no hang
        EXPECT_EQ(dialog->Run(), m_local);
        EXPECT_LT(MillisecondsOf([&] { dialog.reset(); }), kDialogShowsWithinMs);

        // A later dialog's check asks what the kept one looked at: the card does not answer.
        std::optional<CFileDialog> meanwhile;
        EXPECT_LT(MillisecondsOf([&] { meanwhile.emplace(nullptr, QStringList {m_folders.Home()}); }), kDialogShowsWithinMs);
        ASSERT_FALSE(kept.isNull()) << "let go while the card it looked at does not answer";
        EXPECT_FALSE(kept->isVisible());
        EXPECT_EQ(kept->parent(), nullptr);
    } // the card answers again
    CFileDialog next(nullptr, {m_folders.Home()});
    EXPECT_TRUE(kept.isNull());
}

// Qt's listing thread looks up where each entry of a folder leads: a link in home to the card
// (~/dashcam) holds it while the card does not answer, though home itself answers. A dialog that
// listed home is kept while the card behind the link does not answer, and goes once it does.
TEST_F(FileDialogCardTest, ADialogThatListedALinkToASilentCardIsKeptUntilTheCardAnswers)
{
    const QString link = m_folders.Home() + QStringLiteral("/dashcam");
    ASSERT_TRUE(QFile::link(m_card, link));
    QPointer<QFileDialog> kept;
    {
        std::optional<CFileDialog> dialog;
        MakeFolderDialog(dialog, m_folders.Home());
        (*dialog)->show();
        ASSERT_FALSE(RowOf(**dialog, link).isEmpty()); // listed
        kept = &**dialog;
    }
    {
        SilentFolder silent(m_card);
        CFileDialog meanwhile(nullptr, {m_folders.Home()});
        EXPECT_FALSE(kept.isNull()) << "let go while the card behind a link it listed does not answer";
    } // the card answers again
    CFileDialog next(nullptr, {m_folders.Home()});
    EXPECT_TRUE(kept.isNull());
}

// A dialog that shows home lists it on its listing thread, which waits on a link in home to a
// card that does not answer (~/dashcam), showing home empty meanwhile: the dialog says the card
// does not answer, and says nothing while the card answers.
TEST_F(FileDialogCardTest, ADialogShowingALinkToASilentCardSaysTheCardDoesNotAnswer)
{
    ASSERT_TRUE(QFile::link(m_card, m_folders.Home() + QStringLiteral("/dashcam")));
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "the card does not answer" : "the card answers");
        std::optional<CardMountPoint> card;
        std::optional<SilentFolder> stopped;
        if (silent)
            stopped.emplace(m_card);
        else
            card.emplace(m_card);
        const CFileDialog dialog(nullptr, {m_folders.Home()});
        EXPECT_EQ(dialog.StartFolder().toStdString(), m_folders.Home().toStdString());
        EXPECT_EQ(SaysCardDoesNotAnswer(*dialog), silent);
    }
}

// A card's folder reached through a link in home (~/dashcam -> the card) is the card's: every
// route onto it is asked as a route onto the card, and refused while the card does not answer,
// instead of being looked up by Qt's dialog on the UI thread.
TEST_F(FileDialogCardTest, ACardFolderReachedThroughALinkIsAskedAsTheCards)
{
    m_folders.NewFolder(QStringLiteral("media/card/DCIM/100MEDIA"));
    const QString link = m_folders.Home() + QStringLiteral("/dashcam");
    ASSERT_TRUE(QFile::link(m_card, link));
    const QString dcim = link + QStringLiteral("/DCIM");
    using Act = std::function<void(QFileDialog&)>;
    const struct Case {
        const char* what;
        Act act;
    } cases[] = {
        {"New Folder", [](QFileDialog& dialog) { ClickButton(dialog, "newFolderButton"); }},
        {"Parent", [](QFileDialog& dialog) { ClickButton(dialog, "toParentButton"); }},
        {"Enter on a folder", [&](QFileDialog& dialog) {
             const QRect row = RowOf(dialog, dcim + QStringLiteral("/100MEDIA"));
             ASSERT_FALSE(row.isEmpty());
             QTest::mouseClick(ListView(dialog)->viewport(), Qt::LeftButton, {}, row.center());
             QTest::keyClick(ListView(dialog), Qt::Key_Return);
         }},
        {"a typed folder", [](QFileDialog& dialog) {
             Type(dialog, QStringLiteral("100MEDIA"));
             QTest::keyClick(NameField(dialog), Qt::Key_Return);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<CFileDialog> dialog;
        MakeFolderDialog(dialog, dcim);
        ASSERT_EQ(dialog->StartFolder(), dcim);
        (*dialog)->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&**dialog));
        {
            SilentFolder silent(m_card);
            c.act(**dialog);
            ASSERT_TRUE(RoutesAnswered(**dialog));
            EXPECT_TRUE(SaysCardDoesNotAnswer(**dialog));
            EXPECT_EQ((*dialog)->directory().absolutePath().toStdString(), dcim.toStdString());
            EXPECT_TRUE((*dialog)->isVisible());
            EXPECT_EQ(QDir(dcim).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList {QStringLiteral("100MEDIA")});
            (*dialog)->reject();
        }
    }
}

// Qt's dialog looks on the UI thread at a path typed in its name field, and its completion at
// each folder on the way: a path into a card that does not answer, by its mount point or through
// a link in home (~/dashcam), is kept as typed, letter for letter (every key reaches the field at
// once: the card is asked about the text meanwhile), and not completed, and the dialog says the
// card does not answer, after the limit at one question only; Choose stays usable, and takes the
// path once the card answers. A card that answers (asked all the same) completes the path as it
// is typed.
TEST_F(FileDialogCardTest, APathTypedIntoASilentCardIsKeptAsTypedAndSaidNotToAnswer)
{
    const QString dcim = m_folders.NewFolder(QStringLiteral("media/card/DCIM"));
    ASSERT_TRUE(QFile::link(m_card, m_folders.Home() + QStringLiteral("/dashcam")));
    const struct Case {
        const char* what;
        QString typed;
        bool silent;
    } cases[] = {
        {"the card answers", dcim, false},
        {"the card does not answer", dcim, true},
        {"through a link, the card answers", QStringLiteral("~/dashcam/DCIM"), false},
        {"through a link, the card does not answer", QStringLiteral("~/dashcam/DCIM"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<CardMountPoint> card;
        std::optional<SilentFolder> silent;
        if (c.silent)
            silent.emplace(m_card);
        else
            card.emplace(m_card);
        std::optional<CFileDialog> dialog;
        MakeFolderDialog(dialog, m_folders.Home());
        (*dialog)->show();
        const int heldBefore = silent ? silent->Held() : 0; // what dialogs kept before asked
        EXPECT_LT(MillisecondsOf([&] { Type(**dialog, c.typed); }), kDialogShowsWithinMs);
        EXPECT_EQ(NameField(**dialog)->text().toStdString(), c.typed.toStdString());
        ASSERT_TRUE(TextAnswered(**dialog));
        EXPECT_EQ(SaysCardDoesNotAnswer(**dialog), c.silent);
        // The card answers in turn: once it held a question for the limit, the keys after it
        // are refused without asking it again (each would wait the limit).
        if (c.silent)
            EXPECT_LE(silent->Held() - heldBefore, 1);
        const auto* completer = (*dialog)->findChild<QCompleter*>();
        ASSERT_NE(completer, nullptr);
        EXPECT_EQ(completer->completionPrefix() == c.typed, !c.silent) << "completed: " << completer->completionPrefix().toStdString();

        silent.reset(); // the card answers
        auto* buttons = (*dialog)->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        QPushButton* choose = buttons->button(QDialogButtonBox::Open);
        ASSERT_NE(choose, nullptr);
        ASSERT_TRUE(choose->isEnabled());
        QTest::mouseClick(choose, Qt::LeftButton);
        ASSERT_TRUE(RoutesAnswered(**dialog));
        EXPECT_EQ((*dialog)->result(), int(QDialog::Accepted));
        ASSERT_EQ((*dialog)->selectedFiles().size(), 1);
        EXPECT_EQ(QFileInfo((*dialog)->selectedFiles().constFirst()).canonicalFilePath().toStdString(),
                  QFileInfo(dcim).canonicalFilePath().toStdString());
    }
}

// A single click on a card folder and Choose, while the card holds its answer: the window does
// not wait for the card (each route is held until its paths answered, the user's next click
// reaching the dialog at once), and both are refused at the limit, with the notice. Once the
// card answers, Choose takes the folder that stayed selected.
TEST_F(FileDialogCardTest, AClickAndChooseOnACardThatHoldsItsAnswerLeaveTheWindowToTheUser)
{
    const QString dcim = m_folders.NewFolder(QStringLiteral("media/card/DCIM"));
    std::optional<CFileDialog> dialog;
    MakeFolderDialog(dialog, m_card);
    (*dialog)->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&**dialog));
    const QRect row = RowOf(**dialog, dcim);
    ASSERT_FALSE(row.isEmpty());
    const auto* guard = (*dialog)->findChild<CTypedPathGuard*>();
    ASSERT_NE(guard, nullptr);
    auto* buttons = (*dialog)->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QPushButton* choose = buttons->button(QDialogButtonBox::Open);
    ASSERT_NE(choose, nullptr);
    CardMountPoint card(m_card);
    {
        SilentFolder held(dcim, m_card);
        QTest::mouseClick(ListView(**dialog)->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_TRUE(guard->RoutesHeld()) << "the click waited for the card";
        choose->setEnabled(true); // as Qt's dialog would once it saw the selection
        QTest::mouseClick(choose, Qt::LeftButton);
        EXPECT_TRUE(guard->RoutesHeld()) << "Choose waited for the card";
        EXPECT_NE((*dialog)->result(), int(QDialog::Accepted));

        ASSERT_TRUE(RoutesAnswered(**dialog));
        EXPECT_TRUE(SaysCardDoesNotAnswer(**dialog));
        EXPECT_TRUE((*dialog)->isVisible());
        EXPECT_NE((*dialog)->result(), int(QDialog::Accepted));
        EXPECT_EQ(NameField(**dialog)->text().toStdString(), "");
    }
    const std::string dcimPath = QFile::encodeName(dcim).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CCardState::Answers(dcimPath) && CCardState::HeldFor(dcimPath).count() == 0; }, 10000));
    choose->setEnabled(true);
    QTest::mouseClick(choose, Qt::LeftButton);
    ASSERT_TRUE(RoutesAnswered(**dialog));
    EXPECT_EQ((*dialog)->result(), int(QDialog::Accepted));
    ASSERT_EQ((*dialog)->selectedFiles().size(), 1);
    EXPECT_EQ((*dialog)->selectedFiles().constFirst().toStdString(), dcim.toStdString());
}

// A card whose root answers (the system keeps it) while a folder under it does not, or one that
// holds every request: every way into that folder the dialog offers is asked first and refused
// with the notice, and the dialog stays where it was, answering the user (Escape closes it).
// Qt's own way would look the folder up on the UI thread and hold the window until the card
// answers.
TEST_F(FileDialogCardTest, EveryWayIntoAFolderThatDoesNotAnswerIsRefusedAndSaidToBe)
{
    const QString dcim = m_folders.NewFolder(QStringLiteral("media/card/DCIM"));
    const QString clips = m_folders.NewFolder(QStringLiteral("media/card/DCIM/100MEDIA"));
    using Act = std::function<void(QFileDialog&)>;
    const auto doubleClick = [&](QFileDialog& dialog) {
        const QRect row = RowOf(dialog, dcim);
        ASSERT_FALSE(row.isEmpty());
        // A double-click is a click, then a second press that the system tells as a double one.
        QTest::mouseClick(ListView(dialog)->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(ListView(dialog)->viewport(), Qt::LeftButton, {}, row.center());
    };
    const auto enter = [&](QFileDialog& dialog) {
        const QRect row = RowOf(dialog, dcim);
        ASSERT_FALSE(row.isEmpty());
        QTest::mouseClick(ListView(dialog)->viewport(), Qt::LeftButton, {}, row.center());
        QTest::keyClick(ListView(dialog), Qt::Key_Return);
    };
    const struct Case {
        const char* what;
        QString start;
        Act before; // while the card answers
        Act act;    // once DCIM does not
    } cases[] = {
        {"a double-click", m_card, {}, doubleClick},
        {"Enter", m_card, {}, enter},
        {"the sidebar", m_card, {}, [&](QFileDialog& dialog) {
             dialog.setSidebarUrls({QUrl::fromLocalFile(m_folders.Home()), QUrl::fromLocalFile(dcim)});
             auto* sidebar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
             ASSERT_NE(sidebar, nullptr);
             const QRect row = sidebar->visualRect(sidebar->model()->index(1, 0));
             QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, row.center());
         }},
        {"Back", m_card, [&](QFileDialog& dialog) {
             doubleClick(dialog);
             ClickButton(dialog, "toParentButton");
         }, [&](QFileDialog& dialog) { ClickButton(dialog, "backButton"); }},
        {"Forward", m_card, [&](QFileDialog& dialog) {
             doubleClick(dialog);
             ClickButton(dialog, "backButton");
         }, [&](QFileDialog& dialog) { ClickButton(dialog, "forwardButton"); }},
        {"Parent", clips, {}, [&](QFileDialog& dialog) { ClickButton(dialog, "toParentButton"); }},
        {"Backspace", clips, {}, [&](QFileDialog& dialog) {
             QTest::mouseClick(ListView(dialog)->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
             QTest::keyClick(ListView(dialog), Qt::Key_Backspace);
         }},
    };
    for (const CardStop stop : kCardStops) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Named(stop));
            SCOPED_TRACE(c.what);
            std::optional<CFileDialog> dialog;
            MakeFolderDialog(dialog, c.start);
            (*dialog)->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&**dialog));
            if (c.before)
                c.before(**dialog);
            const QString was = (*dialog)->directory().absolutePath();
            {
                CardMountPoint card(m_card);
                SilentFolder silent(HeldFolder(stop, m_card, dcim), m_card);
                c.act(**dialog);
                EXPECT_EQ((*dialog)->directory().absolutePath().toStdString(), was.toStdString());
                EXPECT_TRUE(SaysCardDoesNotAnswer(**dialog));
                QTest::keyClick(&**dialog, Qt::Key_Escape);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !(*dialog)->isVisible(); }, 5000)) << "the dialog answers";
            }
        }
    }
}

// A dialog kept as it went lists nothing more, and stays until every folder it listed or
// showed answers: its listing thread may still wait in a folder under the card's root, which
// answers.
TEST_F(FileDialogCardTest, AKeptDialogListsNothingMoreAndWaitsForTheFolderItShowed)
{
    const QString dcim = m_folders.NewFolder(QStringLiteral("media/card/DCIM"));
    QPointer<QFileDialog> kept;
    {
        CFileDialog dialog(nullptr, {dcim});
        ASSERT_EQ(dialog.StartFolder(), dcim);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*dialog));
        kept = &*dialog;
    }
    ASSERT_FALSE(kept.isNull());
    auto* model = kept->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(model->canFetchMore(model->index(QStringLiteral("/")))) << "the kept dialog listed /";
    {
        CardMountPoint card(m_card);
        SilentFolder silent(dcim, m_card);
        CFileDialog meanwhile(nullptr, {m_folders.Home()});
        EXPECT_FALSE(kept.isNull()) << "let go while the folder it showed does not answer";
    }
    CFileDialog next(nullptr, {m_folders.Home()});
    EXPECT_TRUE(kept.isNull());
}

// Nothing dragged onto the dialog is taken, whatever the card does: Qt's model would move a file
// dropped onto a folder of the list on the UI thread (reading a whole recording from a card to
// another disk), and the sidebar looks up a folder dragged over it, and keeps it.
TEST_F(FileDialogCardTest, NothingDroppedOntoTheDialogIsTaken)
{
    const QString folder = m_folders.NewFolder(QStringLiteral("media/local/trip"));
    const QString dcim = m_folders.NewFolder(QStringLiteral("media/card/DCIM"));
    const QString clip = dcim + QStringLiteral("/clip.avi");
    ASSERT_TRUE(MakeFile(clip));
    std::optional<CFileDialog> dialog;
    dialog.emplace(nullptr, QStringList {m_local});
    (*dialog)->setFileMode(QFileDialog::ExistingFile);
    (*dialog)->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&**dialog));
    auto* sidebar = (*dialog)->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    const QList<QUrl> places = (*dialog)->sidebarUrls();
    const struct Case {
        const char* what;
        QString dragged;
        QWidget* target;
        QPoint at;
    } cases[] = {
        {"a card file onto a folder of the list", clip, ListView(**dialog)->viewport(), RowOf(**dialog, folder).center()},
        {"a card folder onto the sidebar", dcim, sidebar->viewport(), QPoint(2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMimeData dragged;
        dragged.setUrls({QUrl::fromLocalFile(c.dragged)});
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
        QDragEnterEvent enter(c.at, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c.target, &enter);
        EXPECT_FALSE(enter.isAccepted());
        QDragMoveEvent move(c.at, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c.target, &move);
        QDropEvent drop(c.at, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c.target, &drop);
        EXPECT_TRUE(QFile::exists(clip)) << "moved";
        EXPECT_TRUE(QDir(folder).isEmpty());
        EXPECT_EQ((*dialog)->sidebarUrls(), places);
    }
    (*dialog)->reject();
}

// A window that counts the presses of the mouse it receives.
class ClickCountingWindow : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

// The lists that show in windows of their own (a completion's, a box's), by their classes.
QStringList ShownPopups()
{
    QStringList shown;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() == Qt::Popup)
            shown << QLatin1String(widget->metaObject()->className());
    return shown;
}

// The name field's completion list is a window of its own: it goes with the dialog, however the
// dialog ends (Escape while the list shows closes the list, as in any field), instead of staying
// on screen over the window below and taking its next click; and a dialog that ends before the
// card answered about the text it was typing is not completed when the answer comes.
TEST_F(FileDialogCardTest, TheCompletionListGoesWithTheDialog)
{
    for (const QString& folder : {m_folders.Home(), m_card})
        for (const char* name : {"alpha", "alps"})
            ASSERT_TRUE(QDir(folder).mkdir(QLatin1String(name)));
    const CardMountPoint card(m_card); // it answers: a text typed there is asked first
    ClickCountingWindow window;
    window.resize(320, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    enum class Ending { Cancelled, Escape, Accepted, BeforeTheAnswer };
    const struct Case {
        const char* what;
        QString folder;
        Ending ending;
    } cases[] = {
        {"cancelled", m_folders.Home(), Ending::Cancelled},
        {"Escape", m_folders.Home(), Ending::Escape},
        {"accepted", m_folders.Home(), Ending::Accepted},
        {"cancelled on the card", m_card, Ending::Cancelled},
        {"cancelled before the card answered", m_card, Ending::BeforeTheAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<CFileDialog> dialog;
        dialog.emplace(&window, QStringList {c.folder});
        (*dialog)->setFileMode(QFileDialog::Directory);
        (*dialog)->setOption(QFileDialog::ShowDirsOnly);
        (*dialog)->show();
        ASSERT_FALSE(RowOf(**dialog, c.folder + QStringLiteral("/alps")).isEmpty()); // listed
        Type(**dialog, QStringLiteral("al"));
        auto* completer = (*dialog)->findChild<QCompleter*>();
        ASSERT_NE(completer, nullptr);
        if (c.ending != Ending::BeforeTheAnswer)
            ASSERT_TRUE(QTest::qWaitFor([&] { return completer->popup()->isVisible(); }, 10000));
        switch (c.ending) {
        case Ending::Cancelled:
        case Ending::BeforeTheAnswer: // no event ran since the keys: the answer is still to come
            (*dialog)->reject();
            break;
        case Ending::Escape: // the first closes the list, the second the dialog
            QTest::keyClick(completer->popup(), Qt::Key_Escape);
            ASSERT_FALSE(completer->popup()->isVisible());
            ASSERT_TRUE((*dialog)->isVisible());
            QTest::keyClick(NameField(**dialog), Qt::Key_Escape);
            break;
        case Ending::Accepted:
            NameField(**dialog)->setText(c.folder + QStringLiteral("/alpha"));
            QMetaObject::invokeMethod(&**dialog, "accept");
            break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(*dialog)->isVisible(); }, 5000));
        ASSERT_TRUE(TextAnswered(**dialog)) << "a question about the text is still under way";
        EXPECT_FALSE(completer->popup()->isVisible());
        EXPECT_TRUE(ShownPopups().isEmpty()) << ShownPopups().join(QLatin1Char(' ')).toStdString();
        const int presses = window.presses;
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(window.presses, presses + 1) << "the click went to a list left over";
    }
}

// A card that holds a save in its rename holds the folder it renames in: a path typed into that
// folder reaches the name field key by key at once (the card is asked about the text meanwhile,
// not at each key); Save, pressed while the text is asked, is refused, the dialog saying the card
// has not finished saving, and once the text's own question is given up on, the dialog says so
// still and completes nothing.
TEST_F(FileDialogCardTest, APathTypedWhileTheCardHoldsASaveReachesTheFieldAtOnce)
{
    const QString finishing = QStringLiteral("The SD card has not finished saving.");
    GetResourceManager()->SetText(kCardHoldsSaveText, finishing);
    const QString setup = m_folders.NewFolder(QStringLiteral("media/card/SETUP"));
    const QString config = setup + QStringLiteral("/config.bin");
    const auto notice = [](const QFileDialog& dialog) {
        const auto* line = dialog.findChild<QLabel*>(QStringLiteral("cardNotAnswering"));
        return line && line->isVisibleTo(&dialog) ? line->text() : QString();
    };
    HeldWrites saves(HeldWrites::HeldAt::Rename);
    {
        SilentFolder held(setup, m_card);
        ASSERT_EQ(saves.HoldASave(config, QByteArray(512, 'x')).outcome, CardFileCall::SaveOutcome::StillHeld);
        std::optional<CFileDialog> dialog;
        dialog.emplace(nullptr, QStringList {m_folders.Home()});
        (*dialog)->setAcceptMode(QFileDialog::AcceptSave);
        (*dialog)->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&**dialog));
        Type(**dialog, config);
        EXPECT_EQ(NameField(**dialog)->text().toStdString(), config.toStdString());
        EXPECT_EQ(notice(**dialog), QString()) << "the keys waited for the card";

        // Save at once, the text still being asked: refused for the save the card holds.
        auto* buttons = (*dialog)->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        QPushButton* save = buttons->button(QDialogButtonBox::Save);
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_TRUE(RoutesAnswered(**dialog));
        EXPECT_TRUE((*dialog)->isVisible());
        EXPECT_NE((*dialog)->result(), int(QDialog::Accepted));
        EXPECT_EQ(notice(**dialog), finishing);

        ASSERT_TRUE(TextAnswered(**dialog));
        EXPECT_EQ(notice(**dialog), finishing);
        EXPECT_NE((*dialog)->findChild<QCompleter*>()->completionPrefix(), config);
        EXPECT_EQ(NameField(**dialog)->text().toStdString(), config.toStdString());
        (*dialog)->reject();
    }
    saves.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saves.Returned(); }, 10000));
}

// One question about the typed text is under way at a time, and a text typed while it is
// supersedes it: here the card is asked about a path pasted into the field (one change), the
// user types a local folder over it before any answer came, and the answer about the pasted path
// that comes at the limit (the card does not answer) is dropped: the dialog says nothing of the
// card, and completes the text as it is now.
TEST_F(FileDialogCardTest, ALateAnswerAboutATextTypedOverIsDropped)
{
    const QString dcim = m_folders.NewFolder(QStringLiteral("media/card/DCIM"));
    const QString alpha = m_folders.NewFolder(QStringLiteral("home/alpha"));
    SilentFolder silent(dcim, m_card);
    std::optional<CFileDialog> dialog;
    MakeFolderDialog(dialog, m_folders.Home());
    (*dialog)->show();
    ASSERT_FALSE(RowOf(**dialog, alpha).isEmpty()); // listed
    const auto* guard = (*dialog)->findChild<CTypedPathGuard*>();
    ASSERT_NE(guard, nullptr);
    Type(**dialog, QString()); // the field has the focus
    QLineEdit* field = NameField(**dialog);
    field->setText(dcim + QStringLiteral("/clips"));
    ASSERT_TRUE(guard->Asking()) << "the card was not asked";

    field->selectAll();
    QTest::keyClicks(field, alpha);
    EXPECT_EQ(field->text().toStdString(), alpha.toStdString());
    ASSERT_TRUE(TextAnswered(**dialog));
    EXPECT_FALSE(SaysCardDoesNotAnswer(**dialog)) << "the answer about the text typed over was taken";
    const auto* completer = (*dialog)->findChild<QCompleter*>();
    EXPECT_EQ(completer->completionPrefix().toStdString(), alpha.toStdString());
    (*dialog)->reject();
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
