// SHA-1 as in FIPS 180-1: the key derivation of the block format.
#include "core/crypto/sha1.h"

#include <algorithm>
#include <cstring>

#include "core/platform/platform.h"

namespace formsmith::crypto {

namespace {

constexpr std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

std::uint32_t loadBigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

}  // namespace

Sha1::~Sha1() {
    // The hashed bytes are exponents and shared values; leave none behind.
    platform::secureWipe(m_h.data(), sizeof m_h);
    platform::secureWipe(m_block.data(), sizeof m_block);
    platform::secureWipe(m_digest.data(), sizeof m_digest);
}

void Sha1::start() {
    m_h = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    m_block.fill(0);
    m_fill = 0;
    m_bytes = 0;
    m_digest.fill(0);
}

void Sha1::compress(const std::uint8_t* block) {
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t) w[t] = loadBigEndian(block + 4 * t);
    for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    std::uint32_t a = m_h[0], b = m_h[1], c = m_h[2], d = m_h[3], e = m_h[4];
    for (int t = 0; t < 80; ++t) {
        std::uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const std::uint32_t temp = rotl(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    }
    m_h[0] += a;
    m_h[1] += b;
    m_h[2] += c;
    m_h[3] += d;
    m_h[4] += e;
    platform::secureWipe(w, sizeof w);
}

void Sha1::add(const void* data, std::size_t size) {
    if (size == 0) return;  // also keeps a null pointer away from memcpy
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes += size;
    if (m_fill > 0) {
        const std::size_t take = std::min(size, m_block.size() - m_fill);
        std::memcpy(m_block.data() + m_fill, p, take);
        m_fill += take;
        p += take;
        size -= take;
        if (m_fill < m_block.size()) return;
        compress(m_block.data());
        m_fill = 0;
    }
    // Whole blocks straight from the caller's memory: no copy needed.
    while (size >= 64) {
        compress(p);
        p += 64;
        size -= 64;
    }
    if (size > 0) {
        std::memcpy(m_block.data(), p, size);
        m_fill = size;
    }
}

const Sha1Digest& Sha1::finish() {
    const std::uint64_t bits = m_bytes * 8;
    m_block[m_fill++] = 0x80;
    if (m_fill > 56) {
        std::memset(m_block.data() + m_fill, 0, 64 - m_fill);
        compress(m_block.data());
        m_fill = 0;
    }
    std::memset(m_block.data() + m_fill, 0, 56 - m_fill);
    for (int i = 0; i < 8; ++i) m_block[56 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    compress(m_block.data());
    m_fill = 0;
    for (int i = 0; i < 5; ++i) {
        m_digest[4 * i] = static_cast<std::uint8_t>(m_h[i] >> 24);
        m_digest[4 * i + 1] = static_cast<std::uint8_t>(m_h[i] >> 16);
        m_digest[4 * i + 2] = static_cast<std::uint8_t>(m_h[i] >> 8);
        m_digest[4 * i + 3] = static_cast<std::uint8_t>(m_h[i]);
    }
    return m_digest;
}

Sha1Digest sha1(const void* data, std::size_t size) {
    Sha1 hash;
    hash.add(data, size);
    return hash.finish();
}

BigNum digestNumberForm(const Sha1Digest& d) {
    BigNum n;
    for (int i = 0; i < 5; ++i) {
        // Word 0 is the last four digest bytes (H4), word 4 the first (H0).
        n.w[i] = loadBigEndian(d.data() + 16 - 4 * i);
    }
    return n;
}

Sha1Digest digestKeyForm(const Sha1Digest& d) {
    Sha1Digest k;
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = d[d.size() - 1 - i];
    return k;
}

}  // namespace formsmith::crypto
