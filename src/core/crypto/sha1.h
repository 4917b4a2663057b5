// SHA-1 (FIPS 180-1): the key derivation of the block format. Fixed-size
// context, no allocation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/crypto/bignum.h"

namespace formsmith::crypto {

using Sha1Digest = std::array<std::uint8_t, 20>;

class Sha1 {
public:
    Sha1() { start(); }
    ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;

    void start();
    // Appends `size` bytes; any size, including 0.
    void add(const void* data, std::size_t size);
    // Pads and publishes the digest; start() begins the next hash.
    const Sha1Digest& finish();
    const Sha1Digest& digest() const { return m_digest; }

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 5> m_h{};
    std::array<std::uint8_t, 64> m_block{};
    std::size_t m_fill = 0;
    std::uint64_t m_bytes = 0;
    Sha1Digest m_digest{};
};

Sha1Digest sha1(const void* data, std::size_t size);

// The digest as an unsigned 160-bit number (its big-endian bytes are the digest),
// in a zeroed 48-word buffer: words 0..4 hold H4, H3, H2, H1, H0.
BigNum digestNumberForm(const Sha1Digest& d);

// The digest bytes reversed: D[19], D[18], ..., D[0]. A cipher key of N bytes is
// the first N of these.
Sha1Digest digestKeyForm(const Sha1Digest& d);

}  // namespace formsmith::crypto
