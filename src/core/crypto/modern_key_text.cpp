// The text forms of a modern key: its bytes as hex digits and its check
// word. Kept apart from the key file's protection (OpenSSL), so that the
// web page's WebAssembly core writes modern blocks with the same code.
#include "core/crypto/modern_key.h"

#include "core/crypto/bignum.h"

namespace formsmith::crypto {

std::string hexBytes(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(2 * size, '0');
    for (std::size_t i = 0; i < size; ++i) {
        text[2 * i] = kDigits[data[i] >> 4];
        text[2 * i + 1] = kDigits[data[i] & 0xF];
    }
    return text;
}

bool parseHexBytes(std::string_view text, std::uint8_t* out, std::size_t size) {
    if (text.size() != 2 * size) return false;
    for (std::size_t i = 0; i < size; ++i) {
        const int hi = hexDigitValue(text[2 * i]);
        const int lo = hexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return true;
}

std::uint32_t modernCheckWord(const X25519Key& publicKey) {
    return static_cast<std::uint32_t>(publicKey[0]) << 24 | static_cast<std::uint32_t>(publicKey[1]) << 16 |
           static_cast<std::uint32_t>(publicKey[2]) << 8 | publicKey[3];
}

}  // namespace formsmith::crypto
