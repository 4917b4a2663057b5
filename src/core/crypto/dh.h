// The Diffie-Hellman operations over the four fixed safe-prime moduli
// (generator 2) and the general modular power they rest on.
#pragma once

#include <array>
#include <cstdint>

#include "core/crypto/bignum.h"

namespace formsmith::crypto {

using SessionKey = std::array<std::uint8_t, 20>;

// The table modulus p for a key size (exact bit length, p = 2q + 1, p = 3 mod 8).
const BigNum& modulusFor(KeySize size);

// 2^e mod p for the size's modulus. `e` may use all 48 words.
BigNum publicValue(const BigNum& e, KeySize size);

// SHA-1 over the size/8-byte little-endian byte form of (base^e mod p), in key
// form. `base` need not be reduced.
SessionKey sharedKey(const BigNum& e, const BigNum& base, KeySize size);

// base^e mod m over the low n words (1..48) of base and m; the exponent is
// taken in full. m must be odd with a non-zero top word (n words); base need
// not be reduced. An even m or an n outside 1..48 gives zero. Used by tests
// and tools.
BigNum powMod(const BigNum& base, const BigNum& e, const BigNum& m, int n);

}  // namespace formsmith::crypto
