// Parameter evaluation shared by every command.
#include "core/script/evaluation.h"

#include <cstdint>

#include "core/project/integer_text.h"
#include "core/script/script_fault.h"

namespace formsmith {

int targetIndex(std::string_view p) {
    if (!isVariableReference(p)) return 0;
    const std::string_view digits = p.substr(1);
    std::int32_t index = 0;
    if (!readIntegerValue(digits, index)) {
        throw ScriptFault("'" + std::string(digits) + "' is not a valid integer value");
    }
    // "v-1" reads as an integer but names no variable.
    if (index < 0 || index >= VariableStore::kCount) {
        throw ScriptFault("Variable index '" + std::string(digits) + "' is out of range");
    }
    return index;
}

namespace {

std::string_view innerText(std::string_view p) {
    return p.size() >= 2 ? p.substr(1, p.size() - 2) : std::string_view();
}

}  // namespace

std::string_view textValue(const VariableStore& variables, std::string_view p) {
    if (!p.empty() && p.front() == '"') return innerText(p);
    if (isVariableReference(p)) return variables.get(targetIndex(p));
    return p;
}

Number numberValue(const VariableStore& variables, std::string_view p, char separator) {
    std::string_view text = "0";
    if (!p.empty() && p.front() == '"') {
        text = innerText(p);
    } else if (isVariableReference(p)) {
        text = variables.get(targetIndex(p));
    }
    return readNumber(text, separator).value_or(0);
}

std::optional<std::int64_t> wholeNumberValue(const VariableStore& variables, std::string_view p) {
    if (!p.empty() && p.front() == '"') return readWholeNumber(innerText(p));
    if (isVariableReference(p)) return readWholeNumber(variables.get(targetIndex(p)));
    return 0;
}

}  // namespace formsmith
