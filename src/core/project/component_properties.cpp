// The property table of GetComponent and SetComponent.
#include "core/project/component_properties.h"

#include <algorithm>
#include <array>

namespace formsmith {

namespace {

using K = ComponentKind;
using P = ComponentProperty;
using I = PropertyIndex;

// The property words, in the order of the enumeration.
// clang-format off
constexpr std::array<std::string_view, 13> kWords{
    "add", "caption", "checked", "clear", "count", "delete", "item", "itemindex", "loadfromfile", "savetofile",
    "selecteditem", "text", "value",
};
// clang-format on

enum Access { kRead = 1, kSet = 2, kReadSet = 3 };

constexpr ComponentPropertyInfo row(K kind, P property, Access access, I index = I::None, bool raisesEvent = false) {
    return {kind,
            kWords[static_cast<std::size_t>(property)],
            property,
            (access & kRead) != 0,
            (access & kSet) != 0,
            index,
            raisesEvent};
}

// Kinds in code order. Within a kind the words run alphabetically, which is
// the order of both of the designer's lists.
// clang-format off
constexpr std::array kProperties{
    row(K::Label, P::Caption, kReadSet),
    row(K::Edit, P::Text, kReadSet),
    row(K::Memo, P::Text, kReadSet),
    row(K::Button, P::Caption, kReadSet),
    row(K::CheckBox, P::Caption, kReadSet),
    row(K::CheckBox, P::Checked, kReadSet, I::None, true),
    row(K::ListBox, P::Add, kSet),
    row(K::ListBox, P::Clear, kSet),
    row(K::ListBox, P::Count, kRead),
    row(K::ListBox, P::Delete, kSet, I::OnSet),
    row(K::ListBox, P::Item, kRead, I::OnRead),
    row(K::ListBox, P::ItemIndex, kReadSet, I::OnSet),
    row(K::ListBox, P::LoadFromFile, kSet),
    row(K::ListBox, P::SaveToFile, kRead),
    row(K::ListBox, P::SelectedItem, kRead),
    row(K::ComboBox, P::Add, kSet),
    row(K::ComboBox, P::Clear, kSet),
    row(K::ComboBox, P::Count, kRead),
    row(K::ComboBox, P::Delete, kSet, I::OnSet),
    row(K::ComboBox, P::Item, kRead, I::OnRead),
    row(K::ComboBox, P::ItemIndex, kReadSet, I::OnSet),
    row(K::ComboBox, P::LoadFromFile, kSet),
    row(K::ComboBox, P::SaveToFile, kRead),
    row(K::ComboBox, P::SelectedItem, kRead),
    row(K::RadioGroup, P::ItemIndex, kReadSet, I::OnSet, true),
    row(K::RadioGroup, P::SelectedItem, kRead),
    row(K::SpinEdit, P::Value, kReadSet, I::None, true),
};
// clang-format on

}  // namespace

std::span<const ComponentPropertyInfo> componentProperties() { return kProperties; }

const ComponentPropertyInfo* findComponentProperty(ComponentKind kind, std::string_view word) {
    const auto it = std::find_if(kProperties.begin(), kProperties.end(), [&](const ComponentPropertyInfo& info) {
        return info.kind == kind && info.word == word;
    });
    return it == kProperties.end() ? nullptr : &*it;
}

}  // namespace formsmith
