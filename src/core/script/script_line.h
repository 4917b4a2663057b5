// Splitting one script line into its command word and up to six parameters,
// the way both the interpreter and the script editor read lines.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/text/ascii_case.h"

namespace formsmith {

inline constexpr int kMaxParameters = 6;

struct ParsedLine {
    std::string command;  // lower-cased; ";" for a remark
    // Exactly as written: quotes kept, blanks kept; missing ones are empty.
    std::array<std::string, kMaxParameters> parameters;

    // Parameter k, 1-based as scripts count them.
    const std::string& parameter(int k) const { return parameters[static_cast<std::size_t>(k - 1)]; }

    bool operator==(const ParsedLine&) const = default;
};

ParsedLine parseScriptLine(std::string_view line);

}  // namespace formsmith
