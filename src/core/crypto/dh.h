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

// Builds, once, the fixed-base tables that make later work with this public
// base under the size's modulus cheaper: sharedKey(e, base, size) for an e of
// up to 160 bits then takes 40 products instead of about 215, and
// publicValue's table for 2 is built too. A table costs about 600 products
// to build and 2.5 KiB per 64 key bits, so it is worth it where products are
// slow and there is idle time before the first block: the web page prepares
// its keys while the customer fills the form. At most kMaxPreparedBases
// bases are kept per size; false when the base is not kept (the limit is
// reached), true when it is prepared, now or before. Thread-safe.
inline constexpr int kMaxPreparedBases = 4;
bool prepareBase(const BigNum& base, KeySize size);

// base^e mod m over the low n words (1..48) of base and m; the exponent is
// taken in full. m must be odd with a non-zero top word (n words); base need
// not be reduced. An even m or an n outside 1..48 gives zero. Used by tests
// and tools.
BigNum powMod(const BigNum& base, const BigNum& e, const BigNum& m, int n);

}  // namespace formsmith::crypto
