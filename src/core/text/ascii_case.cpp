// ASCII-only lower- and upper-casing.
#include "core/text/ascii_case.h"

namespace formsmith {

// Only bytes 'A' to 'Z' change; every byte of a multi-byte UTF-8 character is 0x80 or above, so
// those characters pass through intact.
std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The same rule, from 'a' to 'z' upward.
std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace formsmith
