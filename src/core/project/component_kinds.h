// The control-kind table: one row per kind with its project-text keyword, the
// prefix of generated names, the designer's default size and the order of its
// text keys (the keys themselves are in core/project/project_keys.h).
// The reader, the writer, the designer and the runtime all consult this table.
#pragma once

#include "core/project/project_keys.h"
#include "core/project/project_model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace formsmith {

struct ComponentKindInfo {
    ComponentKind kind;
    std::string_view keyword;     // lower-case word after "control="
    std::string_view namePrefix;  // generated names are the prefix followed by 1, 2, ...
    std::int32_t defaultWidth;
    std::int32_t defaultHeight;
    // The keys a block of this kind carries, in the order the writer puts them.
    // Optional keys (bold, align, readonly, scrollbars, checked) and the
    // repeated "line" key are listed once; the writer decides per record.
    std::span<const ComponentKey> keys;
    // Whether the kind's control has an event that runs a script. Labels have
    // none, although the reader accepts and stores an "event" key for them.
    bool hasEvent;
    // What the designer gives a new component besides its size: the caption
    // and the items ("Option 1", "Option 2" for a radio group, whose first
    // item is then selected).
    std::string_view defaultCaption = {};
    std::span<const std::string_view> defaultLines = {};
};

// All nine kinds in code order (1 to 9).
std::span<const ComponentKindInfo> componentKinds();

// The row of `kind`, which should be one of the nine codes (any other value
// gets the label row rather than a read outside the table).
const ComponentKindInfo& componentKindInfo(ComponentKind kind);

// The row whose keyword equals `keyword` exactly (callers lower-case first);
// nullptr when no kind uses it.
const ComponentKindInfo* findComponentKind(std::string_view keyword);

// The kind for an integer code, empty unless 1 to 9.
std::optional<ComponentKind> componentKindFromCode(int code);

}  // namespace formsmith
