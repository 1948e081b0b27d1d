/*
 * Builds Qt widgets from a dialog template and keeps them in an id table that every helper goes
 * through. BuildControls creates, places and records each control, then wires its Qt signals to
 * OnCommand with notify codes; the destructor cuts those connections. The text, check, enable,
 * show and move helpers look up a control by id and do nothing for an unknown or destroyed one.
 * Once FitTextsToFreeRoom has named a host, each caption set through SetDlgItemText is also
 * widened into the free space beside it, which MissingWidth and FreeRoomBeside measure.
 */
#include "DialogItems.h"

#include "DialogButtonStyle.h"
#include "DialogCheckBox.h"
#include "DialogRadioButton.h"
#include "WinUser.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Dynamic property that stores each built control's template id; DlgCtrlId reads it back.
const char* const kIdProperty = "dlgCtrlId";

// An exclusive group refuses to uncheck its checked button; lift that for the moment.
void SetButtonChecked(QAbstractButton* button, bool checked)
{
    // When the state already matches, nothing is touched, so a checked button asked to stay
    // checked never has its group's exclusivity lifted.
    if (button->isChecked() == checked)
        return;
    QButtonGroup* group = button->group();
    bool exclusive = group && group->exclusive();
    // Only unchecking needs the lift: checking a button in an exclusive group unchecks the group's
    // other button by itself.
    if (exclusive && !checked)
        group->setExclusive(false);
    button->setChecked(checked);
    if (exclusive && !checked)
        group->setExclusive(true);
}

// CenterText wins when both horizontal flags are set, then RightText, else left; vertical is top
// unless VCenter is set.
Qt::Alignment TextAlignment(std::uint32_t style)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (style & DlgStyle::CenterText)
        horizontal = Qt::AlignHCenter;
    else if (style & DlgStyle::RightText)
        horizontal = Qt::AlignRight;
    return horizontal | ((style & DlgStyle::VCenter) ? Qt::AlignVCenter : Qt::AlignTop);
}

// Where the ink of a one-line text ends: a last glyph's advance may reach past it, and only
// cut ink is a fault.
int InkRight(const QString& text, const QFont& font)
{
    // tightBoundingRect measures ink from the text origin, so right() + 1 counts the pixel columns
    // up to and including the last inked one.
    return text.isEmpty() ? 0 : QFontMetrics(font).tightBoundingRect(text).right() + 1;
}

// The room a check box or radio button leaves its caption, and the caption's width.
struct CaptionFit {
    int room = 0;
    int needed = 0;
};

// The room is the button width less the indicator and gap the button's own style reports; for
// example a 60 px button with a 13 px indicator and a 4 px gap leaves 43 px for the caption.
CaptionFit ButtonCaptionFit(const QAbstractButton& button)
{
    const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
    const QStyle* style = button.style();
    const int indicator = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, &button);
    const int gap = style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, &button);
    QString caption = button.text();
    // Drops the mnemonic marks that are not drawn: "&Save" is measured as "Save", and "&&" keeps
    // one ampersand because only its second mark is not followed by another.
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const int text = InkRight(caption, button.font());
    return { button.width() - indicator - gap, text };
}

// How much wider than today a control must be to show its whole text; 0 when it shows it.
int MissingWidth(const QWidget& control)
{
    // Push buttons and any other button that is neither a check box nor a radio button are never
    // widened.
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        if (!qobject_cast<const QRadioButton*>(button) && !qobject_cast<const QCheckBox*>(button))
            return 0;
        const CaptionFit fit = ButtonCaptionFit(*button);
        return std::max(0, fit.needed - fit.room);
    }
    const auto* label = qobject_cast<const QLabel*>(&control);
    // Empty labels, labels showing a pixmap and centred or right-aligned statics report 0.
    if (!label || label->text().isEmpty() || !label->pixmap().isNull() || !(label->alignment() & Qt::AlignLeft))
        return 0;
    // The one-line need counts the margin on both sides; for example 110 px of ink with no margin
    // in a 100 px label is 10 px short, unless word wrap still fits the height.
    const int oneLine = InkRight(label->text(), label->font()) + 2 * label->margin();
    if (oneLine <= label->width())
        return 0;
    // A wrapping static may take more lines as long as they fit its height.
    if (label->wordWrap() && label->heightForWidth(label->width()) <= label->height())
        return 0;
    return oneLine - label->width();
}

// The free columns beside a control: how far it may grow to the left and to the right without
// covering a visible sibling or crossing a frame line.
struct FreeRoom {
    int left;
    int right;
};

// Starts from the whole host width and narrows both sides: a visible group box that wholly
// contains the control clamps them 3 px inside its frame, and any other visible sibling sharing
// some of the control's rows without overlapping it caps the side it lies on. Siblings in other
// rows, or already overlapping the control, are ignored.
FreeRoom FreeRoomBeside(const QWidget& control, const QWidget& host)
{
    const QRect place = control.geometry();
    FreeRoom room { 0, host.width() - 1 };
    for (const QObject* child : host.children()) {
        const auto* other = qobject_cast<const QWidget*>(child);
        if (!other || other == &control || !other->isVisibleTo(&host))
            continue;
        const QRect frame = other->geometry();
        if (qobject_cast<const QGroupBox*>(other) && frame.contains(place)) {
            room.left = std::max(room.left, frame.left() + 3); // inside its frame line
            room.right = std::min(room.right, frame.right() - 3);
            continue;
        }
        const bool sameRows = frame.top() <= place.bottom() && frame.bottom() >= place.top();
        if (!sameRows || frame.intersects(place))
            continue;
        // A sibling whose left edge is right of the control's caps the right side one pixel before
        // it; any other caps the left side one pixel after it.
        if (frame.left() > place.left())
            room.right = std::min(room.right, frame.left() - 1);
        else
            room.left = std::max(room.left, frame.right() + 1);
    }
    return room;
}

} // namespace

DialogItems::DialogItems(DialogTemplate dialogTemplate)
    : m_template(std::move(dialogTemplate))
{
}

DialogItems::~DialogItems()
{
    // The controls outlive this part of the object (the widget base destroys them later); they
    // must not call OnCommand any more.
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

QWidget* DialogItems::GetDlgItem(int id) const
{
    // m_items holds QPointers, so a control Qt has already deleted comes back as nullptr.
    auto it = m_items.constFind(id);
    return it == m_items.constEnd() ? nullptr : it.value().data();
}

int DialogItems::DlgCtrlId(const QWidget* control)
{
    // A widget that never got the property yields an invalid QVariant, whose toInt is 0.
    return control ? control->property(kIdProperty).toInt() : 0;
}

void DialogItems::SetDlgItemText(int id, const QString& text)
{
    QWidget* item = GetDlgItem(id);
    if (!item)
        return;
    // A combo box without an edit field ignores the text; any widget not matched here gets the Qt
    // property named text.
    if (auto* group = qobject_cast<QGroupBox*>(item))
        group->setTitle(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(item))
        plain->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(item)) {
        if (combo->isEditable())
            combo->setEditText(text);
    } else
        item->setProperty("text", text);
    // A text set once the dialog is up gets the same room as the texts it started with.
    FitTextToFreeRoom(*item);
}

QString DialogItems::GetDlgItemText(int id) const
{
    QWidget* item = GetDlgItem(id);
    if (!item)
        return QString();
    if (auto* group = qobject_cast<QGroupBox*>(item))
        return group->title();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(item))
        return plain->toPlainText();
    // A combo box reports its current text whether or not it is editable, though SetDlgItemText
    // writes only editable ones.
    if (auto* combo = qobject_cast<QComboBox*>(item))
        return combo->currentText();
    return item->property("text").toString();
}

void DialogItems::SetDlgItemInt(int id, int value)
{
    SetDlgItemText(id, QString::number(value));
}

int DialogItems::GetDlgItemInt(int id, bool* ok) const
{
    bool parsed = false;
    // Surrounding blanks are trimmed first: " 42 " gives 42, while "4x" or an empty text gives 0
    // with ok false.
    int value = GetDlgItemText(id).trimmed().toInt(&parsed);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

void DialogItems::CheckDlgButton(int id, bool checked)
{
    if (auto* button = Item<QAbstractButton>(id))
        SetButtonChecked(button, checked);
}

bool DialogItems::IsDlgButtonChecked(int id) const
{
    auto* button = Item<QAbstractButton>(id);
    return button && button->isChecked();
}

void DialogItems::CheckRadioButton(int first, int last, int check)
{
    // Uncheck first so that an exclusive group never sees two checked buttons.
    for (int id = first; id <= last; ++id) {
        if (id != check)
            CheckDlgButton(id, false);
    }
    // A check outside first..last leaves every button of the range unchecked; ids without a
    // control are skipped by CheckDlgButton.
    if (check >= first && check <= last)
        CheckDlgButton(check, true);
}

void DialogItems::EnableDlgItem(int id, bool enable)
{
    if (QWidget* item = GetDlgItem(id))
        item->setEnabled(enable);
}

void DialogItems::ShowDlgItem(int id, bool show)
{
    if (QWidget* item = GetDlgItem(id))
        item->setVisible(show);
}

void DialogItems::MoveDlgItem(int id, const DlgRect& dialogUnits)
{
    MoveDlgItemPixels(id, MapDialogRect(dialogUnits));
}

void DialogItems::MoveDlgItemPixels(int id, const QRect& pixels)
{
    if (QWidget* item = GetDlgItem(id))
        item->setGeometry(pixels);
}

// Recording the host is what makes later SetDlgItemText calls fit their texts too; controls
// already destroyed are skipped.
void DialogItems::FitTextsToFreeRoom(QWidget* host)
{
    m_fitHost = host;
    for (const QPointer<QWidget>& item : std::as_const(m_items))
        if (item)
            FitTextToFreeRoom(*item);
}

void DialogItems::FitTextToFreeRoom(QWidget& item) const
{
    // Nothing happens before a host is recorded, for hidden controls, or for controls that are not
    // direct children of that host, because FreeRoomBeside measures only the host's direct
    // children.
    if (!m_fitHost || !item.isVisibleTo(m_fitHost) || item.parentWidget() != m_fitHost)
        return;
    const int missing = MissingWidth(item);
    if (missing == 0)
        return;
    const FreeRoom room = FreeRoomBeside(item, *m_fitHost);
    const QRect place = item.geometry();
    QRect fitted = place;
    // Grows the right edge by the missing width, capped by the free room and never shrinking it;
    // for example right edge 99, 20 px missing and room up to 110 give 110, still 9 px short.
    fitted.setRight(std::max(place.right(), std::min(place.right() + missing, room.right)));
    // A static text that still lacks room may start earlier; a button keeps its indicator's place.
    const int stillMissing = missing - (fitted.right() - place.right());
    if (stillMissing > 0 && qobject_cast<QLabel*>(&item))
        fitted.setLeft(std::min(place.left(), std::max(place.left() - stillMissing, room.left)));
    if (fitted != place)
        item.setGeometry(fitted);
}

// Rules act in table order, so on the same control a later matching rule overrides an earlier one.
void DialogItems::ApplyLayoutRules(const std::vector<LayoutRule>& rules, int model, int variant)
{
    for (const LayoutRule& rule : rules) {
        if (!rule.Matches(model, variant))
            continue;
        // A lastId at or below id makes the rule cover id alone.
        int last = rule.lastId > rule.id ? rule.lastId : rule.id;
        for (int id = rule.id; id <= last; ++id) {
            if (!GetDlgItem(id))
                continue;
            switch (rule.action) {
            case LayoutAction::Hide: ShowDlgItem(id, false); break;
            case LayoutAction::Show: ShowDlgItem(id, true); break;
            case LayoutAction::Enable: EnableDlgItem(id, true); break;
            case LayoutAction::Disable: EnableDlgItem(id, false); break;
            case LayoutAction::Move: MoveDlgItem(id, rule.rect); break;
            case LayoutAction::MovePixels:
                // MovePixels takes the rule's rectangle as pixels as it stands, without the
                // dialog-unit mapping.
                MoveDlgItemPixels(id, QRect(rule.rect.x, rule.rect.y, rule.rect.cx, rule.rect.cy));
                break;
            case LayoutAction::SetText: SetDlgItemText(id, rule.text); break;
            case LayoutAction::Check: CheckDlgButton(id, true); break;
            case LayoutAction::Uncheck: CheckDlgButton(id, false); break;
            }
        }
    }
}

QSize DialogItems::BuildControls(QWidget* host)
{
    // The size is computed even on a repeat call, which returns it without creating anything
    // again.
    QSize clientSize = MapDialogSize(m_template.cx, m_template.cy);
    if (m_built)
        return clientSize;
    m_built = true;
    // Child widgets take the host's font, so every control shows the dialog font.
    host->setFont(DialogFont());

    QButtonGroup* radioGroup = nullptr;
    std::vector<QWidget*> groupBoxes;
    for (const DialogControl& control : m_template.controls) {
        // A Group-flagged line closes the current radio group and the next automatic radio button
        // opens a new one; other controls between radios do not end a group.
        if (control.style & DlgStyle::Group)
            radioGroup = nullptr;
        QWidget* widget = CreateControl(host, control);
        if (!widget)
            continue;
        widget->setProperty(kIdProperty, control.id);
        widget->setObjectName(QStringLiteral("dlgItem%1").arg(control.id));

        QRect geometry = MapDialogRect(control.rect);
        if (control.kind == ControlKind::ComboBox) {
            // The template height includes the drop-down list; the closed box is one line.
            geometry.setHeight(std::min(geometry.height(), std::max(widget->sizeHint().height(), 21)));
        }
        widget->setGeometry(geometry);
        if (control.style & DlgStyle::Hidden)
            widget->setHidden(true);
        if (control.style & DlgStyle::Disabled)
            widget->setEnabled(false);
        // Controls that take no focus keep NoFocus; the others can still be focused by a click but
        // not by Tab.
        if ((control.style & DlgStyle::NoTabStop) && widget->focusPolicy() != Qt::NoFocus)
            widget->setFocusPolicy(Qt::ClickFocus);

        // Only automatic radios join a QButtonGroup; non-automatic ones stay independent and are
        // set through CheckRadioButton.
        if (control.kind == ControlKind::AutoRadioButton) {
            if (!radioGroup) {
                radioGroup = new QButtonGroup(host);
                radioGroup->setExclusive(true);
            }
            radioGroup->addButton(static_cast<QAbstractButton*>(widget));
        }
        if (control.kind == ControlKind::GroupBox)
            groupBoxes.push_back(widget);
        // Ids 0 and -1 are not recorded, and on a duplicate id the first control keeps it, so
        // GetDlgItem finds only that one; every control is still connected.
        if (control.id != 0 && control.id != -1 && !m_items.contains(control.id))
            m_items.insert(control.id, widget);
        ConnectCommands(host, widget, control);
    }
    // A group box is only a frame: the controls inside it are its siblings and stay on top.
    for (QWidget* box : groupBoxes)
        box->lower();
    return clientSize;
}

QWidget* DialogItems::CreateControl(QWidget* host, const DialogControl& control)
{
    const std::uint32_t style = control.style;
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(control.text, host);
        // Without autoDefault a focused push button does not take over Enter, so only the
        // template's default button does.
        button->setAutoDefault(false);
        button->setDefault(control.kind == ControlKind::DefPushButton);
        return button;
    }
    case ControlKind::CheckBox:
    case ControlKind::AutoCheckBox: {
        auto* box = new DialogCheckBox(control.text, control.kind == ControlKind::AutoCheckBox, host);
        box->setStyle(DialogButtonStyle::Instance());
        return box;
    }
    case ControlKind::RadioButton:
    case ControlKind::AutoRadioButton: {
        auto* radio = new DialogRadioButton(control.text, control.kind == ControlKind::AutoRadioButton, host);
        radio->setStyle(DialogButtonStyle::Instance());
        return radio;
    }
    case ControlKind::GroupBox: {
        auto* box = new QGroupBox(control.text, host);
        box->setFocusPolicy(Qt::NoFocus);
        if (style & DlgStyle::CenterText)
            box->setAlignment(Qt::AlignHCenter); // BS_CENTER: the title centred on the frame
        return box;
    }
    case ControlKind::Text:
    case ControlKind::Picture: {
        auto* label = new QLabel(control.text, host);
        label->setAlignment(TextAlignment(style));
        // Text statics wrap unless VCenter is set; a Picture never wraps.
        label->setWordWrap(control.kind == ControlKind::Text && !(style & DlgStyle::VCenter));
        if (style & DlgStyle::Border)
            label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        return label;
    }
    case ControlKind::Edit: {
        if (style & DlgStyle::Multiline) {
            auto* edit = new QPlainTextEdit(control.text, host);
            edit->setReadOnly(style & DlgStyle::ReadOnly);
            return edit;
        }
        auto* edit = new QLineEdit(control.text, host);
        edit->setReadOnly(style & DlgStyle::ReadOnly);
        // A single-line edit drops VCenter from the mapping and is always centred vertically.
        edit->setAlignment(TextAlignment(style & ~DlgStyle::VCenter) | Qt::AlignVCenter);
        if (style & DlgStyle::Password)
            edit->setEchoMode(QLineEdit::Password);
        if (style & DlgStyle::Number)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        return edit;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(host);
        combo->setEditable(!(style & DlgStyle::DropDownList));
        return combo;
    }
    case ControlKind::ListBox: return new QListWidget(host);
    case ControlKind::ListView: {
        auto* list = new QTreeWidget(host);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->header()->setStretchLastSection(false);
        return list;
    }
    case ControlKind::TabControl: return new QTabBar(host);
    case ControlKind::TrackBar:
        return new QSlider((style & DlgStyle::Vertical) ? Qt::Vertical : Qt::Horizontal, host);
    case ControlKind::Progress: return new QProgressBar(host);
    case ControlKind::DateTimePicker: return new QDateTimeEdit(host);
    // Without a create function no widget is made, and BuildControls skips the line entirely.
    case ControlKind::Custom: return control.create ? control.create(host) : nullptr;
    }
    return nullptr;
}

void DialogItems::ConnectCommands(QWidget* host, QWidget* widget, const DialogControl& control)
{
    const int id = control.id;
    // Each lambda captures this, which is why the destructor disconnects them; host is the
    // connection context, so the slots also stop once host is destroyed.
    auto command = [this, id](int code) { OnCommand(id, code); };
    if (control.kind == ControlKind::Custom)
        return; // custom controls report through their own signals
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        m_connections.push_back(QObject::connect(button, &QAbstractButton::clicked, host, [command] { command(BN_CLICKED); }));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        m_connections.push_back(QObject::connect(edit, &QLineEdit::textChanged, host, [command] { command(EN_CHANGE); }));
        m_connections.push_back(QObject::connect(edit, &QLineEdit::editingFinished, host, [command] { command(EN_KILLFOCUS); }));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        m_connections.push_back(QObject::connect(plain, &QPlainTextEdit::textChanged, host, [command] { command(EN_CHANGE); }));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        m_connections.push_back(QObject::connect(combo, &QComboBox::activated, host, [command] { command(CBN_SELCHANGE); }));
        if (combo->isEditable())
            m_connections.push_back(
                QObject::connect(combo, &QComboBox::editTextChanged, host, [command] { command(CBN_EDITCHANGE); }));
    } else if (auto* listBox = qobject_cast<QListWidget*>(widget)) {
        m_connections.push_back(
            QObject::connect(listBox, &QListWidget::currentRowChanged, host, [command] { command(LBN_SELCHANGE); }));
    }
}

// The base handles no command and reports each one as unhandled.
bool DialogItems::OnCommand(int, int)
{
    return false;
}
