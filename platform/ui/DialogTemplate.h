#pragma once
// A dialog template as data: the dialog's size and caption and, in creation (tab) order, its
// controls with their ids, kinds, rectangles in dialog units, styles and texts. DialogItems
// (DialogItems.h) turns such a table into Qt widgets; TemplateDialog and TemplatePage are the
// modal/modeless dialog and the child page built from one.
//
// Dialog units become pixels with the fixed base units of the 96-DPI 8-point dialog font
// (6 x 13 pixels): x * 6 / 4 and y * 13 / 8, each rounded to the nearest pixel, halves away
// from zero, exactly as the Windows dialog manager maps every coordinate and size on its own.
// Controls that other code places in pixels therefore line up with template controls.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

// A rectangle in dialog units as templates give it: origin and extent.
struct DlgRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

// What widget a template line becomes.
enum class ControlKind {
    PushButton,      // QPushButton
    DefPushButton,   // QPushButton that is the dialog's default (Enter)
    CheckBox,        // DialogCheckBox, non-automatic: a click does not change the state, the handler sets it
    AutoCheckBox,    // DialogCheckBox, automatic: toggles on a click
    RadioButton,     // DialogRadioButton, non-automatic: a click does not change the state, the handler checks it
    AutoRadioButton, // DialogRadioButton, automatic: exclusive within its group (see DlgStyle::Group)
    GroupBox,        // a titled frame drawn behind its sibling controls
    Text,            // static text (left aligned unless DlgStyle::CenterText / RightText)
    Picture,         // static picture (an empty QLabel the owner gives a pixmap)
    Edit,            // QLineEdit, or QPlainTextEdit with DlgStyle::Multiline
    ComboBox,        // QComboBox, editable unless DlgStyle::DropDownList
    ListBox,         // QListWidget
    ListView,        // QTreeWidget in report mode (no root decoration)
    TabControl,      // QTabBar (the pages are separate child dialogs, as in Windows)
    TrackBar,        // horizontal QSlider (DlgStyle::Vertical for a vertical one)
    Progress,        // QProgressBar
    DateTimePicker,  // QDateTimeEdit; the owner sets the display format
    Custom,          // made by DialogControl::create (skinned controls and the like)
};

// Style flags of a template line.
namespace DlgStyle {
constexpr std::uint32_t None = 0;
constexpr std::uint32_t Hidden = 1u << 0;      // created hidden (no WS_VISIBLE)
constexpr std::uint32_t Disabled = 1u << 1;    // created disabled (WS_DISABLED)
constexpr std::uint32_t Group = 1u << 2;       // starts a new group of automatic radio buttons (WS_GROUP)
constexpr std::uint32_t NoTabStop = 1u << 3;   // not reached by Tab
constexpr std::uint32_t Number = 1u << 4;      // edit accepts digits only (ES_NUMBER)
constexpr std::uint32_t ReadOnly = 1u << 5;    // read-only edit (ES_READONLY)
constexpr std::uint32_t Password = 1u << 6;    // edit shows bullets (ES_PASSWORD)
constexpr std::uint32_t Multiline = 1u << 7;   // multi-line edit (ES_MULTILINE)
constexpr std::uint32_t CenterText = 1u << 8;  // centred static text / edit / group title (SS_CENTER, ES_CENTER, BS_CENTER)
constexpr std::uint32_t RightText = 1u << 9;   // right-aligned static text / edit (SS_RIGHT, ES_RIGHT)
constexpr std::uint32_t DropDownList = 1u << 10; // combo box without an edit field (CBS_DROPDOWNLIST)
constexpr std::uint32_t Border = 1u << 11;     // sunken frame around a static or edit (WS_EX_CLIENTEDGE)
constexpr std::uint32_t Vertical = 1u << 12;   // vertical track bar
constexpr std::uint32_t VCenter = 1u << 13;    // static text centred vertically (SS_CENTERIMAGE)
} // namespace DlgStyle

struct DialogControl {
    int id = 0;                 // the control id GetDlgItem finds it by (-1 for unnamed statics)
    ControlKind kind = ControlKind::Text;
    DlgRect rect;               // in dialog units
    std::uint32_t style = DlgStyle::None;
    QString text;               // caption / initial text
    // For ControlKind::Custom: makes the widget as a child of parent. The builder then places,
    // names, hides or disables it like any other control.
    std::function<QWidget*(QWidget* parent)> create;
};

struct DialogTemplate {
    int id = 0;                 // the template number (for diagnostics and tests)
    QString caption;
    int cx = 0;                 // client size in dialog units
    int cy = 0;
    std::vector<DialogControl> controls; // creation order = tab order
};

// MulDiv(value, numerator, denominator): rounded to the nearest integer, halves away from zero.
int DialogMulDiv(int value, int numerator, int denominator);

// Dialog units to pixels with the fixed base units (6 x 13).
int DialogUnitsToPixelsX(int x);
int DialogUnitsToPixelsY(int y);
QRect MapDialogRect(const DlgRect& rect);
QSize MapDialogSize(int cx, int cy);

// The dialog font of every template: "Tahoma" at 8 points on a 96-DPI screen (11 pixels).
QFont DialogFont();
