// Key sizes and the hexadecimal text form of fixed-size big numbers.
#include "core/crypto/bignum.h"

namespace formsmith::crypto {

std::optional<KeySize> keySizeFromBits(int bits) {
    for (KeySize s : kAllKeySizes) {
        if (bitsOf(s) == bits) return s;
    }
    return std::nullopt;
}

std::optional<KeySize> keySizeFromHexDigits(std::size_t digits) {
    for (KeySize s : kAllKeySizes) {
        if (static_cast<std::size_t>(hexDigits(s)) == digits) return s;
    }
    return std::nullopt;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string hexWord(std::uint32_t word) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, word >>= 4) text[static_cast<std::size_t>(i)] = kDigits[word & 0xF];
    return text;
}

std::string toText(const BigNum& n, int words) {
    if (words < 0) words = 0;
    if (words > kMaxWords) words = kMaxWords;
    std::string text;
    text.reserve(static_cast<std::size_t>(words) * 8);
    for (int i = words - 1; i >= 0; --i) text += hexWord(n.w[i]);
    return text;
}

bool parseHexWord(std::string_view group, std::uint32_t& out) {
    if (group.size() != 8) return false;
    std::uint32_t value = 0;
    for (char c : group) {
        const int digit = hexDigitValue(c);
        if (digit < 0) return false;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    out = value;
    return true;
}

std::optional<std::string> parseWordGroups(std::string_view text, int words, BigNum& out) {
    if (words < 0) words = 0;
    if (words > kMaxWords) words = kMaxWords;
    out = BigNum{};
    for (int k = 0; k < words; ++k) {
        const std::size_t start = static_cast<std::size_t>(k) * 8;
        const std::string_view group = start < text.size() ? text.substr(start, 8) : std::string_view{};
        std::uint32_t value = 0;
        if (!parseHexWord(group, value)) {
            out = BigNum{};
            return std::string(group);
        }
        out.w[words - 1 - k] = value;
    }
    return std::nullopt;
}

}  // namespace formsmith::crypto
