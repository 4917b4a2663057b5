// Splits a mail text at CR LF for line-by-line checks; what follows the last
// CR LF is the last element, empty when the text ends with one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formsmith::mail {

inline std::vector<std::string> splitCrLf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t brk; (brk = text.find("\r\n", pos)) != std::string_view::npos; pos = brk + 2) {
        lines.emplace_back(text.substr(pos, brk - pos));
    }
    lines.emplace_back(text.substr(pos));
    return lines;
}

}  // namespace formsmith::mail
