// Reads project text into a project model, with the reading rules shared by
// the designer (opening a ".fss" file) and the runtime (reading its payload).
#pragma once

#include "core/project/project_model.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace formsmith {

// The designer and the runtime read the same text slightly differently.
enum class ReaderMode {
    // "decimal" is read as an integer code (a non-integer is a read error);
    // script names are cut to their first kDesignerScriptNameLength bytes.
    Designer,
    // "decimal" is "0" or "1"; anything else leaves the separator unchanged.
    // Script names are kept whole.
    Runtime,
};

struct ReadOptions {
    ReaderMode mode = ReaderMode::Runtime;
};

inline constexpr std::size_t kDesignerScriptNameLength = 20;

struct ReadResult {
    ProjectModel model;  // everything read before the first read error
    std::string error;   // empty, or the message of the first read error

    bool ok() const { return error.empty(); }
};

// Reads `text` as bytes: lines end at CR LF, CR or LF; a NUL byte ends the
// text. Reading stops at the first read error (an integer key whose value is
// not an integer, or a component on a page that does not exist) and keeps what
// was read before it. Component blocks after the 256th and script blocks after
// the 100th are skipped without error, so no builder's table can overflow.
ReadResult readProjectText(std::string_view text, ReadOptions options = {});

// The read error messages, also shown by the designer and the runtime.
std::string invalidIntegerMessage(std::string_view value);
std::string listIndexMessage(std::int32_t index);

}  // namespace formsmith
