// ASCII case changes for keywords, keys and script text: only the letters
// A to Z change, so UTF-8 text passes through unchanged.
#pragma once

#include <string>
#include <string_view>

namespace formsmith {

std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);

}  // namespace formsmith
