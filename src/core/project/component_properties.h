// The property table of GetComponent and SetComponent: one row per kind and
// property word, in the order the designer's property lists show them. The
// interpreter, the runtime, the designer and the test host all walk it.
#pragma once

#include <span>
#include <string_view>

#include "core/project/project_model.h"

namespace formsmith {

enum class ComponentProperty {
    Add,
    Caption,
    Checked,
    Clear,
    Count,
    Delete,
    Item,
    ItemIndex,
    LoadFromFile,
    SaveToFile,
    SelectedItem,
    Text,
    Value,
};

// Which access reads the integer of the command's numeric parameter as an
// index: GetComponent's item reads it from p1, SetComponent's delete and
// itemindex from p2.
enum class PropertyIndex { None, OnRead, OnSet };

struct ComponentPropertyInfo {
    ComponentKind kind;
    std::string_view word;  // lower case, compared exactly
    ComponentProperty property;
    bool readable;
    bool settable;
    PropertyIndex index;
    // Setting a different state runs the control's event script, as if the
    // customer had made the change; setting the same state raises nothing.
    bool raisesEvent;
};

// Every row, kind by kind in code order; within a kind, readable rows in the
// order of the GetComponent list and settable rows in the order of the
// SetComponent list.
std::span<const ComponentPropertyInfo> componentProperties();

// The row of `word` for `kind`, or nullptr when the kind has no such
// property. Letter case counts: "TEXT" is not "text".
const ComponentPropertyInfo* findComponentProperty(ComponentKind kind, std::string_view word);

}  // namespace formsmith
