// The project model: one order form's window settings, pages, named scripts
// and components, exactly as the project text carries them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace formsmith {

inline constexpr int kMaxScripts = 100;
inline constexpr int kMaxComponents = 256;

enum class ComponentKind : int {
    Label = 1,
    Edit = 2,
    Memo = 3,
    Button = 4,
    CheckBox = 5,
    ListBox = 6,
    ComboBox = 7,
    RadioGroup = 8,
    SpinEdit = 9,
};

enum class Alignment { Left, Right, Center };
enum class ScrollBars { None, Horizontal, Vertical, Both };

// Keys a component block can carry. Their text spellings, value types and the
// kinds that use them live in the key table (core/project/project_keys.h).
enum class ComponentKey {
    Page,
    Name,
    Event,
    Left,
    Top,
    Width,
    Height,
    Caption,
    FontHeight,
    FontName,
    Color,
    Bold,
    Align,
    ReadOnly,
    ScrollBars,
    Checked,
    Columns,
    Line,
    MinValue,
    MaxValue,
    Value,
    Text,
};

inline constexpr std::int32_t kWindowTextColor = static_cast<std::int32_t>(0x80000008u);

struct ComponentRecord {
    std::int32_t page = -1;
    ComponentKind kind = ComponentKind::Label;
    std::string name;
    std::string event;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    std::string caption;                       // label, button, checkbox, radiogroup
    std::string fontName = "MS Sans Serif";    // label
    std::int32_t fontHeight = -11;             // label
    std::int32_t color = kWindowTextColor;     // label, $00BBGGRR or $800000nn
    bool bold = false;                         // label
    Alignment align = Alignment::Left;         // label
    std::string text;                          // edit
    bool readOnly = false;                     // edit, memo
    ScrollBars scrollBars = ScrollBars::None;  // memo
    bool checked = false;                      // checkbox
    std::int32_t columns = 1;                  // radiogroup
    std::vector<std::string> lines;            // memo lines; listbox/combobox/radiogroup items
    std::int32_t itemIndex = -1;               // combobox/radiogroup: 0 once an item is read
    std::int32_t minValue = 0;                 // spinedit
    std::int32_t maxValue = 0;                 // spinedit
    std::int32_t value = 0;                    // spinedit

    // The recognised keys of this component in the order they were read, one
    // entry per line, starting with the Page that created it; a repeated key
    // appears again. Builders replay it to apply properties in text order: the
    // n-th Line entry is lines[n], any other entry applies the field's final
    // value. The writer ignores it and derives the order from the kind table.
    std::vector<ComponentKey> keyOrder;

    bool operator==(const ComponentRecord&) const = default;
};

// The spin edit's limits: equal limits (both 0 at creation) mean none. A value
// above the upper limit is lowered to it, then one below the lower limit is
// raised to it, so the lower limit wins when a form sets the two the wrong
// way round. Clamping again never changes the result, which keeps a saved
// and reopened form's value where it was.
constexpr std::int32_t clampSpinValue(std::int64_t value, std::int32_t minimum, std::int32_t maximum) {
    if (minimum != maximum) {
        if (value > maximum) value = maximum;
        if (value < minimum) value = minimum;
    }
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

struct ScriptRecord {
    std::string name;
    std::vector<std::string> lines;

    bool operator==(const ScriptRecord&) const = default;
};

struct FormSettings {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string caption;
    std::int32_t tabWidth = 0;
    std::string startEvent;
    std::string exitEvent;
    std::string pageEvent;
    // 0 = point, 1 = comma. Empty when the text carried no usable "decimal" key,
    // which leaves the separator at the system setting. The designer's reader
    // keeps any integer code it finds; the writer writes an empty one as 0.
    std::optional<std::int32_t> decimal;

    // Which form keys the text carried; a builder leaves the others at its defaults.
    bool hasWidth = false;
    bool hasHeight = false;
    bool hasCaption = false;

    bool operator==(const FormSettings&) const = default;
};

// Components are kept in text order, which is the runtime's creation and tab
// order; the designer sorts them by tab position before writing.
struct ProjectModel {
    FormSettings form;
    std::vector<std::string> pages;
    std::vector<ScriptRecord> scripts;
    std::vector<ComponentRecord> components;

    bool operator==(const ProjectModel&) const = default;
};

}  // namespace formsmith
