/*
 * Exercises the Qt layer that turns a Windows-style DialogTemplate into widgets: dialog units
 * mapped to pixels, one widget per control with its id, kind, rectangle and style, the text and
 * number helpers, and clicks reported to OnCommand as BN_CLICKED. Manual buttons change only when
 * the handler sets them, while automatic ones toggle within their group. Layout rules apply per
 * model, variant and condition, modal runs end through EndDialog, and TemplatePage builds the same
 * template inside a parent. Every test starts from TestTemplate, through TestDialog, which records
 * commands, or BuiltDialog, which only builds.
 */
#include "platform/ui/DialogItems.h"
#include "platform/ui/DialogCheckBox.h"
#include "platform/ui/DialogRadioButton.h"
#include "platform/ui/TemplateDialog.h"
#include "platform/ui/TemplatePage.h"
#include "platform/ui/WinUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Template of 200 by 120 dialog units used by every test. The Group style starts a new radio
// group, so 101 and 102 form one manual group, 110 and 111 one automatic group and 112 a group of
// its own; the static with id -1 has no id to look up, 140 starts hidden and disabled, and 160 is
// built by its factory as a QLabel under the given parent.
DialogTemplate TestTemplate()
{
    DialogTemplate t;
    t.id = 900;
    t.caption = QStringLiteral("Test Dialog");
    t.cx = 200;
    t.cy = 120;
    t.controls = {
        {100, ControlKind::GroupBox, {4, 4, 120, 60}, DlgStyle::None, QStringLiteral("Frame"), {}},
        {101, ControlKind::RadioButton, {10, 14, 50, 10}, DlgStyle::Group, QStringLiteral("Manual A"), {}},
        {102, ControlKind::RadioButton, {10, 26, 50, 10}, DlgStyle::None, QStringLiteral("Manual B"), {}},
        {110, ControlKind::AutoRadioButton, {70, 14, 50, 10}, DlgStyle::Group, QStringLiteral("Auto A"), {}},
        {111, ControlKind::AutoRadioButton, {70, 26, 50, 10}, DlgStyle::None, QStringLiteral("Auto B"), {}},
        {112, ControlKind::AutoRadioButton, {70, 38, 50, 10}, DlgStyle::Group, QStringLiteral("Auto C (own group)"), {}},
        {120, ControlKind::CheckBox, {10, 70, 60, 10}, DlgStyle::None, QStringLiteral("Manual check"), {}},
        {121, ControlKind::AutoCheckBox, {80, 70, 60, 10}, DlgStyle::None, QStringLiteral("Auto check"), {}},
        {130, ControlKind::Edit, {10, 84, 60, 12}, DlgStyle::Number, QStringLiteral("12"), {}},
        {131, ControlKind::ComboBox, {80, 84, 60, 80}, DlgStyle::DropDownList, QString(), {}},
        {-1, ControlKind::Text, {130, 4, 60, 8}, DlgStyle::None, QStringLiteral("unnamed"), {}},
        {140, ControlKind::Text, {130, 14, 60, 8}, DlgStyle::Hidden | DlgStyle::Disabled, QStringLiteral("hidden"), {}},
        {150, ControlKind::ListView, {130, 30, 60, 40}, DlgStyle::None, QString(), {}},
        {160, ControlKind::Custom, {130, 74, 60, 10}, DlgStyle::None, QString(),
         [](QWidget* parent) { return new QLabel(QStringLiteral("custom"), parent); }},
        {IDOK, ControlKind::DefPushButton, {90, 102, 50, 14}, DlgStyle::None, QStringLiteral("OK"), {}},
        {IDCANCEL, ControlKind::PushButton, {145, 102, 50, 14}, DlgStyle::None, QStringLiteral("Cancel"), {}},
    };
    return t;
}

// Records commands; handles the manual radios as a Windows handler would.
class TestDialog : public TemplateDialog {
public:
    TestDialog() : TemplateDialog(TestTemplate()) {}
    // Every (id, code) pair OnCommand receives, in arrival order.
    std::vector<std::pair<int, int>> commands;
    int initCount = 0;
    // When false, clicks on the manual radios are only recorded, leaving their state as it was.
    bool handleRadios = true;
    // Result handed to EndDialog when IDCANCEL arrives; the run test sets 0 to tell this path
    // apart from a plain IDCANCEL.
    int cancelResult = IDCANCEL;

protected:
    bool OnInitDialog() override
    {
        // Counts calls, since the tests expect OnInitDialog exactly once per build.
        ++initCount;
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        commands.emplace_back(id, code);
        if (handleRadios && (id == 101 || id == 102) && code == BN_CLICKED) {
            CheckRadioButton(101, 102, id);
            return true;
        }
        // Closing the window also arrives here, as the "closed" run case shows by ending with its
        // cancelResult of 0.
        if (id == IDCANCEL) {
            EndDialog(cancelResult);
            return true;
        }
        // Everything else, IDOK included, goes to the base handler; in the run test that ends the
        // dialog with IDOK.
        return TemplateDialog::OnCommand(id, code);
    }
};

// Builds a TestDialog's controls without running it.
class BuiltDialog : public TestDialog {
public:
    // Create builds the controls and runs OnInitDialog once; hide() keeps the widget off screen
    // until a test calls show().
    BuiltDialog() { Create(); hide(); }
};

} // namespace

TEST(DialogUnits, MapLikeTheDialogManagerWithFixedBaseUnits)
{
    // Expected pixels follow fixed base units, a horizontal factor of 6/4 and a vertical one of
    // 13/8, each product rounded half away from zero.
    struct Case {
        DlgRect dlu;
        QRect pixels;
    };
    const Case cases[] = {
        {{0, 0, 4, 8}, QRect(0, 0, 6, 13)},          // one base unit each way
        {{1, 1, 1, 1}, QRect(2, 2, 2, 2)},           // 1.5 and 1.625 round up
        {{7, 7, 50, 14}, QRect(11, 11, 75, 23)},     // 10.5 -> 11, 11.375 -> 11, 22.75 -> 23
        {{375, 226, 375, 226}, QRect(563, 367, 563, 367)}, // 562.5 -> 563, 367.25 -> 367
        {{-1, -3, 2, 3}, QRect(-2, -5, 3, 5)},       // halves away from zero also below zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapDialogRect(c.dlu), c.pixels) << c.dlu.x << "," << c.dlu.y << "," << c.dlu.cx << "," << c.dlu.cy;
    }
    // 200 × 1.5 = 300 and 120 × 1.625 = 195, the size every built dialog and page takes.
    EXPECT_EQ(MapDialogSize(200, 120), QSize(300, 195));
    // A zero divisor gives -1 instead of a division.
    EXPECT_EQ(DialogMulDiv(5, 1, 0), -1);
}

TEST(DialogBuilder, BuildsEveryControlWithItsIdKindRectangleAndStyle)
{
    BuiltDialog dlg;
    EXPECT_EQ(dlg.initCount, 1);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Test Dialog"));
    // The window gets the template's 200 by 120 units through the same mapping.
    EXPECT_EQ(dlg.size(), QSize(300, 195));

    EXPECT_NE(dlg.Item<QGroupBox>(100), nullptr);
    ASSERT_NE(dlg.Item<DialogRadioButton>(101), nullptr);
    // Plain RadioButton and CheckBox kinds build manual buttons and the Auto kinds automatic ones,
    // both as the same widget classes.
    EXPECT_FALSE(dlg.Item<DialogRadioButton>(101)->IsAutomatic());
    ASSERT_NE(dlg.Item<DialogRadioButton>(110), nullptr);
    EXPECT_TRUE(dlg.Item<DialogRadioButton>(110)->IsAutomatic());
    ASSERT_NE(dlg.Item<DialogCheckBox>(120), nullptr);
    EXPECT_FALSE(dlg.Item<DialogCheckBox>(120)->IsAutomatic());
    ASSERT_NE(dlg.Item<DialogCheckBox>(121), nullptr);
    EXPECT_TRUE(dlg.Item<DialogCheckBox>(121)->IsAutomatic());
    EXPECT_NE(dlg.Item<QLineEdit>(130), nullptr);
    EXPECT_NE(dlg.Item<QTreeWidget>(150), nullptr);
    ASSERT_NE(dlg.Item<QLabel>(160), nullptr);
    EXPECT_EQ(dlg.Item<QLabel>(160)->text(), QStringLiteral("custom"));
    EXPECT_EQ(dlg.GetDlgItem(-1), nullptr); // unnamed statics are not found by id
    // An id the template never names also gives nullptr.
    EXPECT_EQ(dlg.GetDlgItem(999), nullptr);
    EXPECT_TRUE(dlg.Item<QPushButton>(IDOK)->isDefault());
    EXPECT_FALSE(dlg.Item<QPushButton>(IDCANCEL)->isDefault());

    // Template rectangle {10, 14, 50, 10}: 15, 22.75 → 23, 75 and 16.25 → 16.
    EXPECT_EQ(dlg.GetDlgItem(101)->geometry(), QRect(15, 23, 75, 16));
    EXPECT_EQ(DialogItems::DlgCtrlId(dlg.GetDlgItem(131)), 131);
    // Its template height of 80 units would be 130 pixels.
    EXPECT_LE(dlg.GetDlgItem(131)->height(), 23); // the closed combo is one line, not its list height

    // Hidden and Disabled are combined flags, and each one applies.
    EXPECT_TRUE(dlg.GetDlgItem(140)->isHidden());
    EXPECT_FALSE(dlg.GetDlgItem(140)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(101)->isHidden());

    // The group box is drawn behind the controls it frames.
    QList<QWidget*> children = dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(children.indexOf(dlg.GetDlgItem(100)), 0);
}

TEST(DialogBuilder, TextAndNumberHelpersReachEveryKind)
{
    BuiltDialog dlg;
    // The text setter reaches each kind's own text: the group box title, the button caption and
    // the label text.
    dlg.SetDlgItemText(100, QStringLiteral("New frame"));
    EXPECT_EQ(dlg.Item<QGroupBox>(100)->title(), QStringLiteral("New frame"));
    dlg.SetDlgItemText(101, QStringLiteral("Radio"));
    EXPECT_EQ(dlg.GetDlgItemText(101), QStringLiteral("Radio"));
    dlg.SetDlgItemText(140, QStringLiteral("Static"));
    EXPECT_EQ(dlg.Item<QLabel>(140)->text(), QStringLiteral("Static"));

    bool ok = false;
    // The number edit's template text "12" parses, and ok reports success.
    EXPECT_EQ(dlg.GetDlgItemInt(130, &ok), 12);
    EXPECT_TRUE(ok);
    dlg.SetDlgItemInt(130, 4500);
    EXPECT_EQ(dlg.GetDlgItemText(130), QStringLiteral("4500"));
    dlg.SetDlgItemText(130, QString());
    // Empty text is no number: the result is 0 and ok is false.
    EXPECT_EQ(dlg.GetDlgItemInt(130, &ok), 0);
    EXPECT_FALSE(ok);

    // Setting an edit's text is a change notification, as EN_CHANGE is.
    dlg.commands.clear();
    dlg.SetDlgItemText(130, QStringLiteral("7"));
    // ASSERT first, since back() on an empty vector is undefined.
    ASSERT_FALSE(dlg.commands.empty());
    EXPECT_EQ(dlg.commands.back(), std::make_pair(130, EN_CHANGE));

    // Digits only in a number edit.
    QLineEdit* edit = dlg.Item<QLineEdit>(130);
    edit->clear();
    // The Number style drops the letter typed between the digits.
    QTest::keyClicks(edit, QStringLiteral("4a2"));
    EXPECT_EQ(edit->text(), QStringLiteral("42"));
}

TEST(DialogBuilder, NonAutomaticButtonsKeepTheirStateUntilTheHandlerSetsIt)
{
    BuiltDialog dlg;
    dlg.handleRadios = false;
    dlg.show();
    // The click reaches OnCommand, but with handleRadios false nothing checks the button.
    QTest::mouseClick(dlg.GetDlgItem(101), Qt::LeftButton);
    EXPECT_FALSE(dlg.IsDlgButtonChecked(101)); // the click alone does not check it
    ASSERT_FALSE(dlg.commands.empty());
    EXPECT_EQ(dlg.commands.back(), std::make_pair(101, BN_CLICKED));

    dlg.handleRadios = true;
    // With the handler back on, CheckRadioButton(101, 102, id) checks the clicked radio and
    // unchecks the other.
    QTest::mouseClick(dlg.GetDlgItem(102), Qt::LeftButton);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(102));
    QTest::mouseClick(dlg.GetDlgItem(101), Qt::LeftButton);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(101));
    EXPECT_FALSE(dlg.IsDlgButtonChecked(102));

    // A value outside the group leaves every radio unchecked.
    dlg.CheckRadioButton(101, 102, 105);
    EXPECT_FALSE(dlg.IsDlgButtonChecked(101));
    EXPECT_FALSE(dlg.IsDlgButtonChecked(102));

    // A manual check box ignores the click; the handler's CheckDlgButton decides.
    QTest::mouseClick(dlg.GetDlgItem(120), Qt::LeftButton);
    EXPECT_FALSE(dlg.IsDlgButtonChecked(120));
    EXPECT_EQ(dlg.commands.back(), std::make_pair(120, BN_CLICKED));
    // Once the handler has checked it, further clicks leave the state alone as well.
    dlg.CheckDlgButton(120, true);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(120));
    QTest::mouseClick(dlg.GetDlgItem(120), Qt::LeftButton);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(120));

    // An automatic one toggles by itself.
    QTest::mouseClick(dlg.GetDlgItem(121), Qt::LeftButton);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(121));
    EXPECT_EQ(dlg.commands.back(), std::make_pair(121, BN_CLICKED));
}

TEST(DialogBuilder, TheWholeControlRectangleTakesClicks)
{
    BuiltDialog dlg;
    dlg.show();
    for (int id : {101, 110, 120, 121}) {
        QWidget* item = dlg.GetDlgItem(id);
        dlg.commands.clear();
        // Far right of the control, past its caption.
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(item->width() - 2, item->height() / 2));
        // Exactly one command per click at the far edge, for each radio and check box kind.
        ASSERT_EQ(dlg.commands.size(), 1u) << id;
        EXPECT_EQ(dlg.commands.back(), std::make_pair(id, BN_CLICKED));
    }
    EXPECT_TRUE(dlg.IsDlgButtonChecked(101)); // by the handler
    EXPECT_TRUE(dlg.IsDlgButtonChecked(110));
    // TestDialog never checks 120, so the manual check box stays as it was.
    EXPECT_FALSE(dlg.IsDlgButtonChecked(120));
    EXPECT_TRUE(dlg.IsDlgButtonChecked(121));
}

TEST(DialogBuilder, AutomaticRadiosAreExclusiveWithinTheirGroupOnly)
{
    BuiltDialog dlg;
    dlg.show();
    QTest::mouseClick(dlg.GetDlgItem(110), Qt::LeftButton);
    QTest::mouseClick(dlg.GetDlgItem(112), Qt::LeftButton);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(110)); // 112 starts its own group
    EXPECT_TRUE(dlg.IsDlgButtonChecked(112));
    QTest::mouseClick(dlg.GetDlgItem(111), Qt::LeftButton);
    // Clicking 111 unchecks 110, its group partner, while 112 stays in its own group.
    EXPECT_FALSE(dlg.IsDlgButtonChecked(110));
    EXPECT_TRUE(dlg.IsDlgButtonChecked(111));
    // The manual radios are no part of the automatic group.
    dlg.CheckDlgButton(101, true);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(111));
    // The program can clear an exclusive group entirely.
    dlg.CheckRadioButton(110, 111, 0);
    EXPECT_FALSE(dlg.IsDlgButtonChecked(110));
    EXPECT_FALSE(dlg.IsDlgButtonChecked(111));
}

TEST(DialogBuilder, ComboSelectionIsReportedForUserChoicesOnly)
{
    BuiltDialog dlg;
    auto* combo = dlg.Item<QComboBox>(131);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    dlg.commands.clear();
    combo->setCurrentIndex(1); // the program's own change
    // setCurrentIndex sends nothing; only activated turns into CBN_SELCHANGE.
    EXPECT_TRUE(dlg.commands.empty());
    emit combo->activated(0); // what a user's choice emits
    ASSERT_EQ(dlg.commands.size(), 1u);
    EXPECT_EQ(dlg.commands.back(), std::make_pair(131, CBN_SELCHANGE));
}

TEST(DialogLayoutRules, ApplyByModelVariantAndCondition)
{
    bool conditionHolds = false;
    // By position each rule gives a model mask, a variant mask, an optional condition, an action,
    // a first id, a second id, a rectangle and a text. The second id closes a range, as Hide
    // 101..102 and Check 120..121 reach both buttons. Move takes dialog units and MovePixels raw
    // pixels: {0, 0, 40, 16} becomes 60 by 26 pixels, while {1, 2, 30, 40} stays as given.
    const std::vector<LayoutRule> rules = {
        {ModelMask({12, 15, 16}), AllVariants, {}, LayoutAction::Disable, 120, 0, {}, {}},
        {ModelMask({0, 1, 2, 3, 4}), AllVariants, {}, LayoutAction::Hide, 101, 102, {}, {}},
        {AllModels, VariantBit(1), {}, LayoutAction::SetText, 100, 0, {}, QStringLiteral("OBD")},
        {AllModels, AllVariants, [&] { return conditionHolds; }, LayoutAction::Show, 140, 0, {}, {}},
        {ModelMask({-1}), AllVariants, {}, LayoutAction::Move, 150, 0, {0, 0, 40, 16}, {}},
        {ModelMask({19}), AllVariants, {}, LayoutAction::MovePixels, 150, 0, {1, 2, 30, 40}, {}},
        {ModelMask({19}), AllVariants, {}, LayoutAction::Check, 120, 121, {}, {}},
        {ModelMask({12}), AllVariants, {}, LayoutAction::Hide, 990, 995, {}, {}}, // missing ids are skipped
    };
    struct Case {
        int model;
        int variant;
        bool condition;
        bool checkEnabled, radiosVisible, staticVisible, checksChecked;
        QString frameTitle;
        QRect listGeometry;
    };
    // Template rectangle {130, 30, 60, 40} mapped: 195, 48.75 → 49, 90, 65.
    const QRect listAtStart(195, 49, 90, 65);
    // Model 12 only disables 120, as the 990..995 rule finds no control; model 3 under variant 1
    // hides the radios and retitles the frame; model 11 shows 140 only because the condition
    // holds; -1 matches the ModelMask({-1}) rule; model 19 under variant 2 gets no variant-1 text.
    const Case cases[] = {
        {12, 0, false, false, true, false, false, QStringLiteral("Frame"), listAtStart},
        {3, 1, false, true, false, false, false, QStringLiteral("OBD"), listAtStart},
        {11, 0, true, true, true, true, false, QStringLiteral("Frame"), listAtStart},
        {-1, 0, false, true, true, false, false, QStringLiteral("Frame"), QRect(0, 0, 60, 26)},
        {19, 2, false, true, true, false, true, QStringLiteral("Frame"), QRect(1, 2, 30, 40)},
    };
    for (const Case& c : cases) {
        // A fresh dialog per case, so one case's changes never carry into the next.
        BuiltDialog dlg;
        EXPECT_EQ(dlg.GetDlgItem(150)->geometry(), listAtStart);
        // The condition lambda captures this flag by reference, so it reads the value set here
        // when ApplyLayoutRules runs.
        conditionHolds = c.condition;
        dlg.ApplyLayoutRules(rules, c.model, c.variant);
        SCOPED_TRACE(c.model);
        EXPECT_EQ(dlg.GetDlgItem(120)->isEnabled(), c.checkEnabled);
        EXPECT_EQ(!dlg.GetDlgItem(101)->isHidden(), c.radiosVisible);
        EXPECT_EQ(!dlg.GetDlgItem(102)->isHidden(), c.radiosVisible);
        EXPECT_EQ(!dlg.GetDlgItem(140)->isHidden(), c.staticVisible);
        EXPECT_EQ(dlg.IsDlgButtonChecked(120), c.checksChecked);
        EXPECT_EQ(dlg.IsDlgButtonChecked(121), c.checksChecked);
        EXPECT_EQ(dlg.GetDlgItemText(100), c.frameTitle);
        EXPECT_EQ(dlg.GetDlgItem(150)->geometry(), c.listGeometry);
    }
}

TEST(TemplateDialogRun, ButtonsEscapeAndCloseEndTheDialogThroughTheCommandHandler)
{
    struct Case {
        const char* what;
        std::function<void(TestDialog&)> act;
        int cancelResult;
        int expected;
    };
    // Return pressed on a radio ends the dialog with IDOK, the id of the default push button.
    const Case cases[] = {
        {"OK clicked", [](TestDialog& d) { QTest::mouseClick(d.GetDlgItem(IDOK), Qt::LeftButton); }, IDCANCEL, IDOK},
        {"Cancel clicked", [](TestDialog& d) { QTest::mouseClick(d.GetDlgItem(IDCANCEL), Qt::LeftButton); }, 0, 0},
        {"Escape", [](TestDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, IDCANCEL, IDCANCEL},
        {"Enter", [](TestDialog& d) { QTest::keyClick(d.GetDlgItem(101), Qt::Key_Return); }, IDCANCEL, IDOK},
        {"closed", [](TestDialog& d) { d.close(); }, 0, 0},
    };
    for (const Case& c : cases) {
        TestDialog dlg;
        dlg.cancelResult = c.cancelResult;
        // The zero-delay timer fires once DoModal's own loop runs, so the action hits a live modal
        // dialog; c and dlg outlive it because DoModal blocks until the dialog ends.
        QTimer::singleShot(0, &dlg, [&] { c.act(dlg); });
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.what;
        // DoModal builds the dialog and runs OnInitDialog once per run.
        EXPECT_EQ(dlg.initCount, 1) << c.what;
        EXPECT_FALSE(dlg.isVisible()) << c.what;
    }
}

TEST(TemplateDialogRun, ADialogAlreadyRunningCannotStartAgain)
{
    TestDialog dlg;
    int nested = 0;
    // Inside the running loop a second DoModal returns -1 at once; EndDialog(IDOK) then ends the
    // outer run.
    QTimer::singleShot(0, &dlg, [&] {
        nested = dlg.DoModal();
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(nested, -1);
}

TEST(TemplatePageCreate, BuildsInsideItsParentOnceAndReportsCommands)
{
    class Page : public TemplatePage {
    public:
        Page() : TemplatePage(TestTemplate()) {}
        int inits = 0;
        std::vector<std::pair<int, int>> commands;

    protected:
        bool OnInitDialog() override
        {
            ++inits;
            EXPECT_NE(GetDlgItem(130), nullptr); // the controls exist by then
            return true;
        }
        bool OnCommand(int id, int code) override
        {
            commands.emplace_back(id, code);
            return true;
        }
    };
    QWidget host;
    // Allocated with new: Create makes host its parent, and host deletes it when it goes out of
    // scope.
    Page* page = new Page;
    // Before Create there are no controls.
    EXPECT_EQ(page->GetDlgItem(130), nullptr);
    EXPECT_TRUE(page->Create(&host));
    // A second Create fails and builds nothing new, so inits stays 1.
    EXPECT_FALSE(page->Create(&host));
    EXPECT_EQ(page->parentWidget(), &host);
    EXPECT_EQ(page->inits, 1);
    EXPECT_EQ(page->size(), QSize(300, 195));
    host.show();
    // The page's OnCommand returns true without calling the base, so the click is only recorded.
    QTest::mouseClick(page->GetDlgItem(IDOK), Qt::LeftButton);
    ASSERT_EQ(page->commands.size(), 1u);
    EXPECT_EQ(page->commands.back(), std::make_pair(IDOK, BN_CLICKED));
}
