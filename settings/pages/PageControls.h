#pragma once
// Short forms of the template lines the settings pages are made of.

#include "platform/ui/DialogTemplate.h"

namespace PageControls {

inline DialogControl Group(int id, DlgRect r, const char* text, std::uint32_t style = DlgStyle::None)
{
    return { id, ControlKind::GroupBox, r, style, QString::fromUtf8(text), {} };
}
// A plain radio button: the page checks it itself.
inline DialogControl Option(int id, DlgRect r, const char* text = "")
{
    return { id, ControlKind::RadioButton, r, DlgStyle::None, QString::fromUtf8(text), {} };
}
inline DialogControl Label(int id, DlgRect r, const char* text)
{
    return { id, ControlKind::Text, r, DlgStyle::None, QString::fromUtf8(text), {} };
}
// A plain check box: the page sets its state itself.
inline DialogControl Box(int id, DlgRect r, const char* text)
{
    return { id, ControlKind::CheckBox, r, DlgStyle::None, QString::fromUtf8(text), {} };
}

} // namespace PageControls
