// The designer's face of each component kind: its Component menu item, tool
// button, hint and spoken name, keyed by the core's kind (whose table holds
// the keyword, generated names and creation settings). The picture is
// componentIcon(kind).
#pragma once

#include <array>

#include "core/project/project_model.h"

namespace formsmith::designer {

struct DesignerKindRow {
    ComponentKind kind;
    const char* menuText;
    const char* itemName;
    const char* buttonName;
    const char* hint;
    const char* spoken;  // the button's name for a screen reader
};

// clang-format off
inline constexpr std::array<DesignerKindRow, 9> kDesignerKinds{{
    {ComponentKind::Label, "&Label", "Label1", "LabelBtn", "Label", "Place a label"},
    {ComponentKind::Edit, "&Edit", "Edit1", "EditBtn", "Edit", "Place an edit"},
    {ComponentKind::Memo, "&Memo", "Memo1", "MemoBtn", "Memo", "Place a memo"},
    {ComponentKind::Button, "&Button", "Button1", "ButtonBtn", "Button", "Place a button"},
    {ComponentKind::CheckBox, "&CheckBox", "CheckBox1", "CheckBoxBtn", "CheckBox", "Place a check box"},
    {ComponentKind::ListBox, "L&istBox", "ListBox1", "ListBoxBtn", "ListBox", "Place a list box"},
    {ComponentKind::ComboBox, "C&omboBox", "ComboBox1", "ComboBoxBtn", "ComboBox", "Place a combo box"},
    {ComponentKind::RadioGroup, "&RadioGroup", "RadioGroup1", "RadioGroupBtn", "RadioGroup", "Place a radio group"},
    {ComponentKind::SpinEdit, "&SpinEdit", "SpinEdit1", "SpinEditBtn", "SpinEdit", "Place a spin edit"},
}};
// clang-format on

}  // namespace formsmith::designer
