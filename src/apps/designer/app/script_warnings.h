// The script check's findings on the designer's console: `formsmith
// --compile` and `--check` print one "warning: " line for each.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string_view>

namespace formsmith::designer {

// Checks the scripts of `projectText` as the order form reads it and prints
// each finding on its own line, at most 100 a script and 1,000 in all, then
// "and N more" for the rest; returns how many there were in all.
std::size_t printScriptWarnings(std::string_view projectText, std::ostream& err);

}  // namespace formsmith::designer
