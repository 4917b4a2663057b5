// Montgomery arithmetic on fixed-size numbers of L 64-bit limbs (least
// significant first), templated on L so every loop has a known trip count.
// Internal to the crypto library; all buffers are caller-owned and fixed-size.
#pragma once

#include <cstdint>

namespace formsmith::crypto::mont {

using Limb = std::uint64_t;
__extension__ typedef unsigned __int128 Wide;

// The modulus and the constants every product needs. m is odd and below R = 2^(64L).
template <int L>
struct Context {
    Limb m[L];
    Limb minv;    // -m^-1 mod 2^64
    Limb one[L];  // R mod m: 1 in Montgomery form
    Limb r2[L];   // R^2 mod m: turns a number into Montgomery form
};

// All-ones when x == 0, else zero, without a branch on x.
inline Limb isZeroMask(Limb x) { return ((x | (0 - x)) >> 63) - 1; }

// r = t + top * 2^(64L) reduced once by m, for a value below 2m. Always
// computes the difference and selects with a mask, so timing does not tell
// whether the subtraction happened. r may alias t.
template <int L>
inline void finalSubtract(Limb* r, const Limb* t, Limb top, const Limb* m) {
    Limb d[L];
    Limb borrow = 0;
#pragma GCC unroll 48
    for (int j = 0; j < L; ++j) {
        const Wide s = Wide{t[j]} - m[j] - borrow;
        d[j] = static_cast<Limb>(s);
        borrow = static_cast<Limb>(s >> 64) & 1;
    }
    // Keep t only when it was below m: no limb above and a borrow out.
    const Limb keep = 0 - (borrow & (top ^ 1));
#pragma GCC unroll 48
    for (int j = 0; j < L; ++j) r[j] = (t[j] & keep) | (d[j] & ~keep);
}

// Adds twice the cross products held in t[0..2L-1] to the squares a[i]^2:
// t becomes a^2.
template <int L>
inline void doubleAndAddSquares(Limb* t, const Limb* a) {
    Limb carry = 0;
#pragma GCC unroll 48
    for (int i = 0; i < L; ++i) {
        const Wide sq = Wide{a[i]} * a[i];
        const Limb lo = t[2 * i];
        const Limb hi = t[2 * i + 1];
        const Wide s1 = Wide{static_cast<Limb>(lo << 1)} + static_cast<Limb>(sq) + carry;
        const Limb hiDoubled = (hi << 1) | (lo >> 63);
        const Wide s2 = Wide{hiDoubled} + static_cast<Limb>(sq >> 64) + static_cast<Limb>(s1 >> 64);
        t[2 * i] = static_cast<Limb>(s1);
        t[2 * i + 1] = static_cast<Limb>(s2);
        carry = static_cast<Limb>(s2 >> 64) + (hi >> 63);
    }
}

// The portable kernel: plain C++ with 128-bit products, for any 64-bit target.
struct PortableKernel {
    // r = a * b / R mod m (coarsely integrated operand scanning). a may be any
    // value below R, b below m; r may alias a or b.
    template <int L>
    static void mul(Limb* r, const Limb* a, const Limb* b, const Context<L>& c) {
        Limb t[L + 1] = {};
        for (int i = 0; i < L; ++i) {
            const Limb bi = b[i];
            Wide s = Wide{a[0]} * bi + t[0];
            Limb c1 = static_cast<Limb>(s >> 64);
            const Limb u = static_cast<Limb>(s);
            const Limb q = u * c.minv;
            Wide s2 = Wide{q} * c.m[0] + u;
            Limb c2 = static_cast<Limb>(s2 >> 64);
#pragma GCC unroll 48
            for (int j = 1; j < L; ++j) {
                s = Wide{a[j]} * bi + t[j] + c1;
                c1 = static_cast<Limb>(s >> 64);
                s2 = Wide{q} * c.m[j] + static_cast<Limb>(s) + c2;
                c2 = static_cast<Limb>(s2 >> 64);
                t[j - 1] = static_cast<Limb>(s2);
            }
            s = Wide{t[L]} + c1 + c2;
            t[L - 1] = static_cast<Limb>(s);
            t[L] = static_cast<Limb>(s >> 64);
        }
        finalSubtract<L>(r, t, t[L], c.m);
    }

    // r = a^2 / R mod m for a below m: the cross products are formed once and
    // doubled, which saves almost half the word products of mul.
    template <int L>
    static void sqr(Limb* r, const Limb* a, const Context<L>& c) {
        Limb p[2 * L] = {};
        for (int i = 0; i < L - 1; ++i) {
            Limb carry = 0;
            const Limb ai = a[i];
#pragma GCC unroll 48
            for (int j = i + 1; j < L; ++j) {
                const Wide s = Wide{ai} * a[j] + p[i + j] + carry;
                p[i + j] = static_cast<Limb>(s);
                carry = static_cast<Limb>(s >> 64);
            }
            p[i + L] = carry;
        }
        doubleAndAddSquares<L>(p, a);
        Limb top = 0;
        for (int i = 0; i < L; ++i) {
            const Limb q = p[i] * c.minv;
            Limb k = 0;
#pragma GCC unroll 48
            for (int j = 0; j < L; ++j) {
                const Wide s = Wide{q} * c.m[j] + p[i + j] + k;
                p[i + j] = static_cast<Limb>(s);
                k = static_cast<Limb>(s >> 64);
            }
            const Wide s = Wide{p[i + L]} + k + top;
            p[i + L] = static_cast<Limb>(s);
            top = static_cast<Limb>(s >> 64);
        }
        finalSubtract<L>(r, p + L, top, c.m);
    }
};

// r = 2a mod m for a below m (a doubling needs no product).
template <int L>
inline void twice(Limb* r, const Limb* a, const Context<L>& c) {
    Limb t[L];
    Limb carry = 0;
#pragma GCC unroll 48
    for (int j = 0; j < L; ++j) {
        t[j] = (a[j] << 1) | carry;
        carry = a[j] >> 63;
    }
    finalSubtract<L>(r, t, carry, c.m);
}

// Constant-time table read: r = table[index] from `count` entries of L limbs.
// Every entry is read, so the memory access pattern does not depend on index.
template <int L>
inline void select(Limb* r, const Limb* table, int count, Limb index) {
#pragma GCC unroll 48
    for (int j = 0; j < L; ++j) r[j] = 0;
    for (int k = 0; k < count; ++k) {
        const Limb mask = isZeroMask(static_cast<Limb>(k) ^ index);
        const Limb* entry = table + static_cast<long>(k) * L;
#pragma GCC unroll 48
        for (int j = 0; j < L; ++j) r[j] |= entry[j] & mask;
    }
}

// -m0^-1 mod 2^64 for odd m0 (each Newton step doubles the correct low bits).
inline Limb negInverse(Limb m0) {
    Limb inv = m0;  // correct to 3 bits for odd m0
    for (int i = 0; i < 5; ++i) inv *= 2 - m0 * inv;
    return 0 - inv;
}

// Fills the constants for an odd modulus below R.
template <int L>
void initContext(Context<L>& c, const Limb* m) {
    for (int j = 0; j < L; ++j) c.m[j] = m[j];
    c.minv = negInverse(m[0]);
    // 1 (reduced, for m = 1), doubled 64L times for R mod m and 64L more for R^2.
    Limb v[L] = {1};
    finalSubtract<L>(v, v, 0, c.m);
    for (int k = 0; k < 64 * L; ++k) twice<L>(v, v, c);
    for (int j = 0; j < L; ++j) c.one[j] = v[j];
    for (int k = 0; k < 64 * L; ++k) twice<L>(v, v, c);
    for (int j = 0; j < L; ++j) c.r2[j] = v[j];
}

}  // namespace formsmith::crypto::mont
