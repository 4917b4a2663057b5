// The script check's findings on the designer's console: `formsmith
// --compile` and `--check` print one "warning: " line for each.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string_view>

namespace formsmith::designer {

// Checks the scripts of `projectText` as the order form reads it and prints
// each finding on its own line; returns how many there were.
std::size_t printScriptWarnings(std::string_view projectText, std::ostream& err);

}  // namespace formsmith::designer
