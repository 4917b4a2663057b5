// RC4 (ARCFOUR) exactly as published, nothing discarded: the stream cipher
// of encrypted report lines. Fixed storage; the state is wiped on destruction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace formsmith::crypto {

class Rc4 {
public:
    Rc4() = default;
    ~Rc4();
    Rc4(const Rc4&) = delete;
    Rc4& operator=(const Rc4&) = delete;

    // Key schedule over `size` key bytes (1..256), repeated cyclically; i = j = 0.
    void setKey(const std::uint8_t* key, std::size_t size);
    std::uint8_t next();
    // XORs `size` bytes in place with the next keystream bytes.
    void apply(std::uint8_t* data, std::size_t size);
    void wipe();

private:
    std::array<std::uint8_t, 256> m_s{};
    std::uint8_t m_i = 0;
    std::uint8_t m_j = 0;
};

}  // namespace formsmith::crypto
