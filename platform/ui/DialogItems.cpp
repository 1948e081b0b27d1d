#include "DialogItems.h"

#include "DialogCheckBox.h"
#include "DialogRadioButton.h"
#include "WinUser.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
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
#include <QTabBar>
#include <QTreeWidget>

namespace {

const char* const kIdProperty = "dlgCtrlId";

// An exclusive group refuses to uncheck its checked button; lift that for the moment.
void SetButtonChecked(QAbstractButton* button, bool checked)
{
    if (button->isChecked() == checked)
        return;
    QButtonGroup* group = button->group();
    bool exclusive = group && group->exclusive();
    if (exclusive && !checked)
        group->setExclusive(false);
    button->setChecked(checked);
    if (exclusive && !checked)
        group->setExclusive(true);
}

Qt::Alignment TextAlignment(std::uint32_t style)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (style & DlgStyle::CenterText)
        horizontal = Qt::AlignHCenter;
    else if (style & DlgStyle::RightText)
        horizontal = Qt::AlignRight;
    return horizontal | ((style & DlgStyle::VCenter) ? Qt::AlignVCenter : Qt::AlignTop);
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
    auto it = m_items.constFind(id);
    return it == m_items.constEnd() ? nullptr : it.value().data();
}

int DialogItems::DlgCtrlId(const QWidget* control)
{
    return control ? control->property(kIdProperty).toInt() : 0;
}

void DialogItems::SetDlgItemText(int id, const QString& text)
{
    QWidget* item = GetDlgItem(id);
    if (!item)
        return;
    if (auto* group = qobject_cast<QGroupBox*>(item))
        group->setTitle(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(item))
        plain->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(item)) {
        if (combo->isEditable())
            combo->setEditText(text);
    } else
        item->setProperty("text", text);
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

void DialogItems::ApplyLayoutRules(const std::vector<LayoutRule>& rules, int model, int variant)
{
    for (const LayoutRule& rule : rules) {
        if (!rule.Matches(model, variant))
            continue;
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
    QSize clientSize = MapDialogSize(m_template.cx, m_template.cy);
    if (m_built)
        return clientSize;
    m_built = true;
    host->setFont(DialogFont());

    QButtonGroup* radioGroup = nullptr;
    std::vector<QWidget*> groupBoxes;
    for (const DialogControl& control : m_template.controls) {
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
        if ((control.style & DlgStyle::NoTabStop) && widget->focusPolicy() != Qt::NoFocus)
            widget->setFocusPolicy(Qt::ClickFocus);

        if (control.kind == ControlKind::AutoRadioButton) {
            if (!radioGroup) {
                radioGroup = new QButtonGroup(host);
                radioGroup->setExclusive(true);
            }
            radioGroup->addButton(static_cast<QAbstractButton*>(widget));
        }
        if (control.kind == ControlKind::GroupBox)
            groupBoxes.push_back(widget);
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
        button->setAutoDefault(false);
        button->setDefault(control.kind == ControlKind::DefPushButton);
        return button;
    }
    case ControlKind::CheckBox: return new DialogCheckBox(control.text, false, host);
    case ControlKind::AutoCheckBox: return new DialogCheckBox(control.text, true, host);
    case ControlKind::RadioButton: return new DialogRadioButton(control.text, false, host);
    case ControlKind::AutoRadioButton: return new DialogRadioButton(control.text, true, host);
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
    case ControlKind::Custom: return control.create ? control.create(host) : nullptr;
    }
    return nullptr;
}

void DialogItems::ConnectCommands(QWidget* host, QWidget* widget, const DialogControl& control)
{
    const int id = control.id;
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

bool DialogItems::OnCommand(int, int)
{
    return false;
}
