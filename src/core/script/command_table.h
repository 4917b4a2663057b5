// The script command catalogue: one row per command with its handler, the
// script editor's status-line text and its parameters. The interpreter
// dispatches through it and the designer lists commands from it.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace formsmith {

class CommandContext;
using CommandHandler = void (*)(CommandContext&);

enum class ParameterKind {
    None,      // marks the unused slots of a row
    Target,    // variable that receives the result
    TargetIn,  // variable whose content is also an input
    Text,      // variable or quoted literal read as text
    Numeric,   // variable or quoted literal read as a number
    TextOrNumber,  // text or number, as GoToIf's type decides
    Raw,       // taken as written: names, operators, types, clock parts, keys
    FreeText,  // a remark's text after "; "
};

struct ParameterInfo {
    ParameterKind kind = ParameterKind::None;
    std::string_view role;  // what the parameter means, e.g. "start", "label"
};

struct CommandRow {
    std::string_view name;     // catalogue spelling, as the editor writes it
    std::string_view keyword;  // what the line parser yields: the lower-cased name, ";" for Remark
    CommandHandler handler;
    std::string_view statusText;
    std::array<ParameterInfo, 6> parameters;

    int parameterCount() const {
        int count = 0;
        while (count < 6 && parameters[static_cast<std::size_t>(count)].kind != ParameterKind::None) ++count;
        return count;
    }
};

// Every command in the editor's command-list order.
std::span<const CommandRow> commandTable();

// The row whose keyword equals `keyword` (already lower-cased), or nullptr.
const CommandRow* findCommand(std::string_view keyword);

}  // namespace formsmith
