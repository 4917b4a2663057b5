// The control-kind table.
#include "core/project/component_kinds.h"

#include <algorithm>
#include <array>

namespace formsmith {

namespace {

using K = ComponentKey;

constexpr std::array kLabelKeys{K::Page,     K::Name,  K::Left,  K::Top,    K::Caption, K::FontHeight,
                                K::FontName, K::Color, K::Width, K::Height, K::Bold,    K::Align};
constexpr std::array kEditKeys{K::Page, K::Name, K::Event, K::Left, K::Top, K::Width, K::Height, K::ReadOnly, K::Text};
constexpr std::array kMemoKeys{K::Page,  K::Name,   K::Event,    K::Left,       K::Top,
                               K::Width, K::Height, K::ReadOnly, K::ScrollBars, K::Line};
constexpr std::array kButtonKeys{K::Page, K::Name, K::Event, K::Left, K::Top, K::Width, K::Height, K::Caption};
constexpr std::array kCheckBoxKeys{K::Page,  K::Name,   K::Event,   K::Left,   K::Top,
                                   K::Width, K::Height, K::Caption, K::Checked};
constexpr std::array kListKeys{K::Page, K::Name, K::Event, K::Left, K::Top, K::Width, K::Height, K::Line};
constexpr std::array kRadioGroupKeys{K::Page,  K::Name,   K::Event,   K::Left,    K::Top,
                                     K::Width, K::Height, K::Caption, K::Columns, K::Line};
constexpr std::array kSpinEditKeys{K::Page,  K::Name,   K::Event,    K::Left,     K::Top,
                                   K::Width, K::Height, K::MinValue, K::MaxValue, K::Value};

constexpr std::array<std::string_view, 2> kRadioGroupLines{"Option 1", "Option 2"};

// The sizes other than the label's are the widget toolkit's customary
// defaults; the designer places new components at these sizes.
// clang-format off
const std::array<ComponentKindInfo, 9> kKinds{{
    {ComponentKind::Label, "label", "Label", 41, 16, kLabelKeys, false, "label"},
    {ComponentKind::Edit, "edit", "Edit", 121, 25, kEditKeys, true},
    {ComponentKind::Memo, "memo", "Memo", 185, 89, kMemoKeys, true},
    {ComponentKind::Button, "button", "Button", 75, 25, kButtonKeys, true},
    {ComponentKind::CheckBox, "checkbox", "Checkbox", 97, 17, kCheckBoxKeys, true, "Checkbox"},
    {ComponentKind::ListBox, "listbox", "Listbox", 121, 97, kListKeys, true},
    {ComponentKind::ComboBox, "combobox", "Combobox", 145, 25, kListKeys, true},
    {ComponentKind::RadioGroup, "radiogroup", "Radiogroup", 185, 105, kRadioGroupKeys, true, "RadioGroup", kRadioGroupLines},
    {ComponentKind::SpinEdit, "spinedit", "Spinedit", 121, 25, kSpinEditKeys, true},
}};
// clang-format on

}  // namespace

std::span<const ComponentKindInfo> componentKinds() { return kKinds; }

const ComponentKindInfo& componentKindInfo(ComponentKind kind) {
    // A code outside 1 to 9 can only come from a caller's cast; answering with
    // the label row keeps such a mistake from reading outside the table.
    const int code = static_cast<int>(kind);
    if (code < 1 || code > static_cast<int>(kKinds.size())) return kKinds[0];
    return kKinds[static_cast<std::size_t>(code - 1)];
}

const ComponentKindInfo* findComponentKind(std::string_view keyword) {
    const auto it = std::find_if(kKinds.begin(), kKinds.end(),
                                 [keyword](const ComponentKindInfo& row) { return row.keyword == keyword; });
    return it == kKinds.end() ? nullptr : &*it;
}

std::optional<ComponentKind> componentKindFromCode(int code) {
    if (code < 1 || code > static_cast<int>(kKinds.size())) return std::nullopt;
    return static_cast<ComponentKind>(code);
}

}  // namespace formsmith
