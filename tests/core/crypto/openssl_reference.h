// Conversions between our word-form numbers and OpenSSL's BIGNUM, which the
// tests use as the independent reference, plus seeded random numbers.
#pragma once

#include <openssl/bn.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "core/crypto/bignum.h"

namespace formsmith::crypto::reference {

struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

struct BnCtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using BnCtx = std::unique_ptr<BN_CTX, BnCtxFree>;

// The low `words` words of n as a BIGNUM.
inline Bn toBn(const BigNum& n, int words = kMaxWords) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(words) * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(n.w[i / 4] >> (8 * (i % 4)));
    return Bn(BN_lebin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
}

// A BIGNUM below 2^1536 in word form.
inline BigNum fromBn(const BIGNUM* b) {
    std::vector<unsigned char> bytes(kMaxWords * 4);
    BN_bn2lebinpad(b, bytes.data(), static_cast<int>(bytes.size()));
    BigNum n;
    for (std::size_t i = 0; i < bytes.size(); ++i) n.w[i / 4] |= std::uint32_t{bytes[i]} << (8 * (i % 4));
    return n;
}

// Uniformly random low `words` words, zero above.
inline BigNum randomWords(std::mt19937_64& rng, int words) {
    BigNum n;
    for (int i = 0; i < words; ++i) n.w[i] = static_cast<std::uint32_t>(rng());
    return n;
}

// A random odd modulus of exactly `words` words (top word non-zero).
inline BigNum randomModulus(std::mt19937_64& rng, int words) {
    BigNum m = randomWords(rng, words);
    m.w[0] |= 1;
    if (m.w[words - 1] == 0) m.w[words - 1] = 1;
    return m;
}

inline BigNum allOnes(int words) {
    BigNum n;
    for (int i = 0; i < words; ++i) n.w[i] = 0xFFFFFFFFu;
    return n;
}

}  // namespace formsmith::crypto::reference
