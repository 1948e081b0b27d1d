#pragma once
// Template lines of the two Additional templates (181 and 182).

#include "platform/ui/DialogTemplate.h"

namespace AdditionalTemplateControls {

inline DialogControl Group(int id, DlgRect r, const char* text, std::uint32_t style = DlgStyle::None)
{
    return { id, ControlKind::GroupBox, r, style, QString::fromUtf8(text), {} };
}
inline DialogControl Option(int id, DlgRect r, const char* text = "", std::uint32_t style = DlgStyle::None)
{
    return { id, ControlKind::RadioButton, r, style, QString::fromUtf8(text), {} };
}
// One-line labels, centred in their height: the Hangul and Han faces stand taller than the
// 8-unit lines of these templates and would lose their bottom edge at the top.
inline DialogControl Label(int id, DlgRect r, const char* text, std::uint32_t style = DlgStyle::None)
{
    return { id, ControlKind::Text, r, style | DlgStyle::VCenter, QString::fromUtf8(text), {} };
}
inline DialogControl Box(int id, DlgRect r) { return { id, ControlKind::CheckBox, r, DlgStyle::None, {}, {} }; }
// The Wi-Fi name and password: plain edits, the password shown as typed.
inline DialogControl WifiEdit(int id, DlgRect r) { return { id, ControlKind::Edit, r, DlgStyle::None, {}, {} }; }
inline DialogControl ChannelList(int id, DlgRect r)
{
    return { id, ControlKind::ComboBox, r, DlgStyle::DropDownList, {}, {} };
}

} // namespace AdditionalTemplateControls
