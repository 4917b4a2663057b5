// Integer syntax of the project text (decimal or "$" hexadecimal, 32 bits).
#include "core/project/integer_text.h"

#include <cstddef>

namespace formsmith {

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool readIntegerValue(std::string_view text, std::int32_t& out) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size()) return false;

    if (text[i] == '$') {
        ++i;
        const std::size_t digits = text.size() - i;
        if (digits == 0 || digits > 8) return false;
        std::uint32_t value = 0;
        for (; i < text.size(); ++i) {
            const int d = hexDigitValue(text[i]);
            if (d < 0) return false;
            value = (value << 4) | static_cast<std::uint32_t>(d);
        }
        // Hexadecimal fills the 32 bits, so the sign applies modulo 2^32.
        if (negative) value = 0u - value;
        out = static_cast<std::int32_t>(value);
        return true;
    }

    // Accumulate the magnitude in 64 bits; the limit differs by one between
    // the negative and the positive side.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > limit) return false;
    }
    const std::uint32_t bits =
        negative ? 0u - static_cast<std::uint32_t>(magnitude) : static_cast<std::uint32_t>(magnitude);
    out = static_cast<std::int32_t>(bits);
    return true;
}

}  // namespace formsmith
