// How a command's raw parameters become a variable index, a text or a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/script/numbers.h"
#include "core/script/variable_store.h"

namespace formsmith {

// Exactly three characters starting with a lower-case "v". Such a parameter
// names a variable in every target, text and number position.
inline bool isVariableReference(std::string_view p) { return p.size() == 3 && p[0] == 'v'; }

// The variable a target parameter designates: the integer its last two
// characters spell (project-text integer syntax, so "v 5" and "v+5" name v05),
// v00 for anything that is not a variable reference. Faults: "'%s' is not a
// valid integer value" and "Variable index '%s' is out of range".
int targetIndex(std::string_view p);

// A quoted parameter without its first and last character, a variable's
// content, or the parameter itself. The view is good until the variable or
// the parameter changes.
std::string_view textValue(const VariableStore& variables, std::string_view p);

// The quoted text or variable content read as a number; 0 for anything that
// does not read, and for every other parameter.
Number numberValue(const VariableStore& variables, std::string_view p, char separator);

// numberValue as a whole number when the text is one readWholeNumber takes
// (and 0 for a parameter that is neither quoted nor a variable); nothing
// otherwise, numberValue then deciding. Faults as numberValue does.
std::optional<std::int64_t> wholeNumberValue(const VariableStore& variables, std::string_view p);

}  // namespace formsmith
