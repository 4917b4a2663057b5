// Reads project text into a project model, with the reading rules shared by
// the designer (opening a ".fss" file) and the runtime (reading its payload).
#pragma once

#include "core/project/project_model.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    // Where the read error stands: its line (from 1) and its key as written.
    std::size_t errorLine = 0;
    std::string errorKey;
    // A "control=form" line was found anywhere in the text (also after a read
    // error): a text without one is not a project.
    bool hasForm = false;
    // Blocks read but not kept (counted up to a read error): components past
    // the 256th, scripts past the 100th, blocks of an unknown kind.
    std::size_t droppedComponents = 0;
    std::size_t droppedScripts = 0;
    std::size_t unknownBlocks = 0;
    // The line of the "page" key that created each component of the model.
    std::vector<std::size_t> componentLines;

    bool ok() const { return error.empty(); }
    bool droppedAny() const { return droppedComponents + droppedScripts + unknownBlocks > 0; }
};

// Reads `text` as bytes: lines end at CR LF, CR or LF; a UTF-8 byte-order mark
// before the first line is skipped; any other byte, NUL included, belongs to
// its line. Reading stops at the first read error (an integer key whose value
// is not an integer, or a component on a page that does not exist) and keeps
// what was read before it. Component blocks after the 256th and script blocks
// after the 100th are skipped and counted, so no builder's table can overflow.
ReadResult readProjectText(std::string_view text, ReadOptions options = {});

// The read error messages, also shown by the designer and the runtime.
std::string invalidIntegerMessage(std::string_view value);
std::string listIndexMessage(std::int32_t index);

}  // namespace formsmith
