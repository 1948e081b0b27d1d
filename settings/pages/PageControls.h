#pragma once
// Shorthands for the lines of a page template: one call per control, caption in UTF-8.

#include "platform/ui/DialogTemplate.h"

#include <QString>

namespace PageControls {

inline DialogControl Make(int id, ControlKind kind, DlgRect rect, const char* text = "", std::uint32_t style = DlgStyle::None)
{
    return { id, kind, rect, style, QString::fromUtf8(text), {} };
}
inline DialogControl Group(int id, DlgRect r, const char* text = "", std::uint32_t style = DlgStyle::None)
{
    return Make(id, ControlKind::GroupBox, r, text, style);
}
// A plain radio button: the page checks it itself.
inline DialogControl Option(int id, DlgRect r, const char* text = "", std::uint32_t style = DlgStyle::None)
{
    return Make(id, ControlKind::RadioButton, r, text, style);
}
// A plain check box: the page sets its state itself.
inline DialogControl Box(int id, DlgRect r, const char* text) { return Make(id, ControlKind::CheckBox, r, text); }
inline DialogControl Label(int id, DlgRect r, const char* text, std::uint32_t style = DlgStyle::None)
{
    return Make(id, ControlKind::Text, r, text, style);
}
inline DialogControl Field(int id, DlgRect r, std::uint32_t style = DlgStyle::None) { return Make(id, ControlKind::Edit, r, "", style); }
inline DialogControl DropList(int id, DlgRect r) { return Make(id, ControlKind::ComboBox, r, "", DlgStyle::DropDownList); }

} // namespace PageControls
