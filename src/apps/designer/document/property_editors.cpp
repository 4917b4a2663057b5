// The property editor table, derived from the key rows of the project text.
#include "apps/designer/document/property_editors.h"

#include <algorithm>
#include <vector>

#include "core/project/component_kinds.h"

namespace formsmith {

namespace {

using K = ComponentKey;
using F = EditorFamily;

// What the designer edits for a key beyond its value type: its label, undo
// words and, where the type alone does not tell, its editor. Keys not listed
// here (page, the font height a label's height decides) are set by other
// means.
struct Override {
    K key;
    std::string_view label;
    std::string_view undoText;
    std::optional<F> family;
};

// clang-format off
constexpr Override kOverrides[] = {
    {K::Name, "Name", "Rename %1", std::nullopt},
    {K::Caption, "Caption", "Set Caption of %1", std::nullopt},
    {K::Text, "Text", "Set Text of %1", std::nullopt},
    {K::Line, "Items", "Set Items of %1", std::nullopt},
    {K::FontName, "Typeface", "Set Typeface of %1", F::Typeface},
    {K::Color, "Colour", "Set Colour of %1", std::nullopt},
    {K::Bold, "Bold", "Set Bold of %1", std::nullopt},
    {K::Align, "Alignment", "Set Alignment of %1", std::nullopt},
    {K::ReadOnly, "Read-only", "Set Read-only of %1", std::nullopt},
    {K::ScrollBars, "Scroll bars", "Set Scroll bars of %1", std::nullopt},
    {K::Checked, "Checked", "Check %1", std::nullopt},
    {K::Columns, "Columns", "Set Columns of %1", std::nullopt},
    {K::MinValue, "MinValue", "Set MinValue of %1", std::nullopt},
    {K::MaxValue, "MaxValue", "Set MaxValue of %1", std::nullopt},
    {K::Value, "Value", "Change %1", std::nullopt},
    {K::Event, "Event script", "Set Script of %1", F::Script},
    {K::Left, "Left", "Move %1", std::nullopt},
    {K::Top, "Top", "Move %1", std::nullopt},
    {K::Width, "Width", "Resize %1", std::nullopt},
    {K::Height, "Height", "Resize %1", std::nullopt},
};
// clang-format on

F familyOf(KeyValueType type) {
    switch (type) {
    case KeyValueType::Integer:
        return F::Integer;
    case KeyValueType::Text:
        return F::Text;
    case KeyValueType::Flag:
        return F::Flag;
    case KeyValueType::Words:
        return F::WordChoice;
    case KeyValueType::Lines:
        return F::Lines;
    case KeyValueType::Colour:
        return F::Colour;
    }
    return F::Text;
}

std::vector<PropertyEditorRow> buildRows() {
    std::vector<PropertyEditorRow> rows;
    for (const Override& o : kOverrides) {
        const ComponentKeyRow& key = componentKeyRow(o.key);
        KindSet kinds = 0;
        // Labels read an "event" key but run no script: the designer offers
        // the property only where the kind's control has an event.
        for (const ComponentKindInfo& info : componentKinds())
            if ((key.kinds & kindBit(info.kind)) && (o.key != K::Event || info.hasEvent)) kinds |= kindBit(info.kind);
        rows.push_back({o.key, o.family.value_or(familyOf(key.type)), o.label, o.undoText, kinds});
    }
    return rows;
}

const std::vector<PropertyEditorRow>& rows() {
    static const std::vector<PropertyEditorRow> table = buildRows();
    return table;
}

}  // namespace

std::span<const PropertyEditorRow> propertyEditorRows() { return rows(); }

const PropertyEditorRow* findPropertyEditor(ComponentKey key) {
    const auto& table = rows();
    const auto it =
        std::find_if(table.begin(), table.end(), [key](const PropertyEditorRow& r) { return r.key == key; });
    return it == table.end() ? nullptr : &*it;
}

std::string undoTextFor(ComponentKey key, const ComponentRecord& before, const ComponentRecord& after) {
    const PropertyEditorRow* row = findPropertyEditor(key);
    std::string text(row ? row->undoText : std::string_view("Change %1"));
    if (key == K::Checked && !after.checked) text = "Uncheck %1";
    // A memo's lines are its text, as its menu calls them.
    if (key == K::Line && before.kind == ComponentKind::Memo) text = "Set Text of %1";
    if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, before.name);
    return text;
}

bool kindHasProperty(ComponentKind kind, ComponentKey key) {
    const PropertyEditorRow* row = findPropertyEditor(key);
    return row && (row->kinds & kindBit(kind));
}

}  // namespace formsmith
