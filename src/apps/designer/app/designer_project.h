// The designer's reading of a project text, shared by Open and the
// command-line compiler so both give the same project: the core reader with
// the designer's rules, then what New's window gives a project whose text
// leaves it out (form size and caption, each component's creation values).
#pragma once

#include <string>
#include <string_view>

#include "core/project/project_reader.h"

namespace formsmith::designer {

inline constexpr std::string_view kUntitledFileName = "Untitled.fss";

// What was read (up to a read error) completed as the design window builds
// it. The error is the reader's message, empty when all was read.
ReadResult readDesignerProject(std::string_view text);

// The project text the designer saves and compiles for `text`: Open, then
// BuildProjectText. Empty with `error` set when the text has a read error.
std::string designerProjectText(std::string_view text, std::string& error);

}  // namespace formsmith::designer
