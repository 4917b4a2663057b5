// The designer's property editors: one row per component key that a merchant
// edits, taken from the project text's key table, with the editor family
// that edits it, the name it goes by and the words of its undo step. The
// popup menus and the Properties window both walk this table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/project/project_keys.h"

namespace formsmith {

enum class EditorFamily {
    Text,        // one line of text
    Integer,     // a number typed as text
    Flag,        // on or off
    WordChoice,  // one word of the key's word list
    Lines,       // several lines (memo text, items)
    Colour,      // the colour dialog
    Typeface,    // the typeface dialog
    Script,      // the script choice dialog
};

struct PropertyEditorRow {
    ComponentKey key;
    EditorFamily family;
    std::string_view label;  // "Caption", "Scroll bars", ... as the Properties window shows it
    // The undo step's text, %1 standing for the component's name
    // ("Rename %1", "Set Caption of %1").
    std::string_view undoText;
    KindSet kinds;  // the kinds that have this property in the designer
};

// Every editable key in the order the Properties window lists them.
std::span<const PropertyEditorRow> propertyEditorRows();

// The row of `key`, or nullptr for a key the designer does not edit.
const PropertyEditorRow* findPropertyEditor(ComponentKey key);

// The undo text for a change of `key` that turned `before` into `after`
// ("Rename Edit1" names the old name, "Uncheck CheckBox1" the new state).
std::string undoTextFor(ComponentKey key, const ComponentRecord& before, const ComponentRecord& after);

// True when components of `kind` have the property `key` in the designer.
bool kindHasProperty(ComponentKind kind, ComponentKey key);

}  // namespace formsmith
