// Fixed-size big numbers in word form (32-bit words, least significant
// first, 48 words) and the four key sizes of the block format.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace formsmith::crypto {

inline constexpr int kMaxWords = 48;  // 1536 bits

struct BigNum {
    std::array<std::uint32_t, kMaxWords> w{};
    bool operator==(const BigNum&) const = default;
};

enum class KeySize : int { Bits512 = 512, Bits768 = 768, Bits1024 = 1024, Bits1536 = 1536 };

inline constexpr std::array<KeySize, 4> kAllKeySizes{KeySize::Bits512, KeySize::Bits768, KeySize::Bits1024,
                                                     KeySize::Bits1536};

constexpr int bitsOf(KeySize s) { return static_cast<int>(s); }
constexpr int wordCount(KeySize s) { return bitsOf(s) / 32; }
constexpr int hexDigits(KeySize s) { return bitsOf(s) / 4; }
// RC4 key length used with a key size: 7, 10, 16 or 20 bytes.
constexpr int sessionKeyLength(KeySize s) {
    switch (s) {
    case KeySize::Bits768:
        return 10;
    case KeySize::Bits1024:
        return 16;
    case KeySize::Bits1536:
        return 20;
    default:
        return 7;
    }
}
std::optional<KeySize> keySizeFromBits(int bits);
std::optional<KeySize> keySizeFromHexDigits(std::size_t digits);

// Value of one hexadecimal digit in either case, or -1.
int hexDigitValue(char c);

// Text form: `words` words, most significant first, 8 upper-case digits each.
std::string toText(const BigNum& n, int words);

// Reads `words` groups of 8 hexadecimal digits from fixed positions of
// `text`, the first group being the most significant word. Returns the
// offending group (possibly short or empty) when a group is not valid
// hexadecimal; otherwise std::nullopt and the number in `out`.
std::optional<std::string> parseWordGroups(std::string_view text, int words, BigNum& out);

// One 8-character group as a 32-bit value; false when not valid hexadecimal.
bool parseHexWord(std::string_view group, std::uint32_t& out);

// The 8 upper-case hexadecimal digits of one word, as key texts write it.
std::string hexWord(std::uint32_t word);

}  // namespace formsmith::crypto
