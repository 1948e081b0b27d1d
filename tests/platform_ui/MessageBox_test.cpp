/*
 * Tests ShowMessageBox in two ways. With a MessageBoxRecorder alive, no box appears: each call is
 * recorded with its owner, text, type and caption, and is answered from the recorder's queue or
 * else with its constructor's answer. Without a recorder, a real modal QMessageBox is shown. Each
 * of those tests arms a zero-delay timer before the call, and the timer inspects and answers the
 * box from inside its modal loop.
 */
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

TEST(MessageBoxCaption, IsTheShowingWindowsTitleOrError)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Device Settings"));
    QWidget child(&window);
    QWidget untitled;

    // Queued answers are used first, one per box. Every box after that gets IDNO.
    MessageBoxRecorder recorder(IDNO);
    recorder.QueueAnswer(IDYES);
    // The child has no title of its own, so the caption comes from the window it sits in.
    EXPECT_EQ(ShowMessageBox(&child, QStringLiteral("first"), MB_YESNO | MB_ICONQUESTION), IDYES);
    // A box with no owner gets the caption "Error", as does the untitled widget below.
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("second"), MB_ICONWARNING), IDNO);
    EXPECT_EQ(ShowMessageBox(&untitled, QStringLiteral("third")), IDNO);
    // An explicit caption takes precedence over the owner's window title.
    EXPECT_EQ(ShowMessageBox(&window, QStringLiteral("fourth"), MB_OK, QStringLiteral("Select Drive")), IDNO);

    ASSERT_EQ(recorder.Shown().size(), 4u);
    EXPECT_EQ(recorder.Shown()[0].caption, QStringLiteral("Device Settings"));
    EXPECT_EQ(recorder.Shown()[0].owner, &child);
    EXPECT_EQ(recorder.Shown()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(recorder.Shown()[0].text, QStringLiteral("first"));
    EXPECT_EQ(recorder.Shown()[1].caption, QStringLiteral("Error"));
    EXPECT_EQ(recorder.Shown()[2].caption, QStringLiteral("Error"));
    EXPECT_EQ(recorder.Shown()[3].caption, QStringLiteral("Select Drive"));
}

TEST(MessageBoxRecorderScope, RestoresThePreviousHook)
{
    MessageBoxRecorder outer(IDCANCEL);
    {
        // While inner lives it takes every call. Its destructor hands the hook back to outer, so
        // only "y" is recorded by outer and the count is 1.
        MessageBoxRecorder inner(IDOK);
        EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("x")), IDOK);
    }
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("y")), IDCANCEL);
    EXPECT_EQ(outer.Shown().size(), 1u);
}

// The real box: buttons, icon, caption and result ids, answered by clicking and by Escape.
TEST(MessageBoxShown, MapsButtonSetsIconsAndResults)
{
    // Each case gives a box type, the icon and button count it must show, the button to press, and
    // the result id expected.
    struct Case {
        std::uint32_t type;
        QMessageBox::Icon icon;
        int buttonCount;
        const char* press; // button text to click, or "Escape"
        int expected;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONWARNING, QMessageBox::Warning, 1, "Escape", IDOK},
        {MB_OKCANCEL | MB_ICONINFORMATION, QMessageBox::Information, 2, "Escape", IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, 2, "&No", IDNO},
        {MB_YESNOCANCEL | MB_ICONERROR, QMessageBox::Critical, 3, "&Yes", IDYES},
        {MB_YESNOCANCEL, QMessageBox::NoIcon, 3, "Escape", IDCANCEL},
        {MB_RETRYCANCEL, QMessageBox::NoIcon, 2, "&Retry", IDRETRY},
        {MB_ABORTRETRYIGNORE, QMessageBox::NoIcon, 3, "&Ignore", IDIGNORE},
        {MB_CANCELTRYCONTINUE, QMessageBox::NoIcon, 3, "&Continue", IDCONTINUE},
    };
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Tavo"));
    for (const Case& c : cases) {
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        // A zero-delay timer fires only once ShowMessageBox's modal loop is running, so the active
        // modal widget is the box. The values are captured by reference and checked after the call
        // returns.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            icon = box->icon();
            buttons = box->buttons().size();
            // Escape picks the box's escape button: the lone OK gives IDOK, and Cancel gives
            // IDCANCEL where one exists.
            if (QString::fromLatin1(c.press) == QLatin1String("Escape")) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                // Ampersands are stripped from both texts, so "&No" matches the button whether or
                // not its text carries a mnemonic.
                if (button->text().remove(QLatin1Char('&')) == QString::fromLatin1(c.press).remove(QLatin1Char('&'))) {
                    button->click();
                    return;
                }
            }
            ADD_FAILURE() << "no button " << c.press;
            // Closing the box ends the modal loop, so a missing button fails the test instead of
            // hanging it.
            box->done(0);
        });
        EXPECT_EQ(ShowMessageBox(&owner, QStringLiteral("text"), c.type), c.expected) << c.type;
        EXPECT_EQ(caption, QStringLiteral("Tavo"));
        EXPECT_EQ(icon, c.icon) << c.type;
        EXPECT_EQ(buttons, c.buttonCount) << c.type;
    }
}

TEST(MessageBoxShown, YesNoBoxIgnoresEscapeAndClose)
{
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // A Yes/No box has no Cancel, so Escape and close must both leave it visible. The Yes
        // click afterwards is the only thing that ends the loop.
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        stillOpen = box->isVisible();
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::YesRole)
                button->click();
        }
    });
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("Continue?"), MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_TRUE(stillOpen);
}

TEST(MessageBoxShown, SecondDefaultButtonAnswersEnter)
{
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Return);
    });
    // MB_DEFBUTTON2 makes the second button, No, the default, so Return gives IDNO.
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("Delete?"), MB_YESNO | MB_DEFBUTTON2), IDNO);
}

// Texts carry what the card says (volume labels, file names): markup in them is shown as
// typed, never rendered, so a label such as "<tt><!--" cannot hide the question after it.
TEST(MessageBoxShown, TextIsShownAsTyped)
{
    const QString text = QStringLiteral("Format <tt><!--\r\n\r\nAll data on the card will be erased. Continue?");
    QString shown;
    bool plain = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The text label is found by that object name inside the box.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // The label must be in plain-text format and hold the text unchanged, markup and CRLFs
        // included, so nothing was rendered or dropped.
        plain = label->textFormat() == Qt::PlainText;
        shown = label->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowMessageBox(nullptr, text, MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
    EXPECT_TRUE(plain);
    EXPECT_EQ(shown, text);
}
