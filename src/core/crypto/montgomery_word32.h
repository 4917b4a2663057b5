// A Montgomery kernel on 32-bit words with 64-bit products, for targets
// without a fast 64x64->128 multiply (WebAssembly builds a 128-bit product
// from four 32-bit ones and a call). It takes the same 64-bit limb arrays and
// Context as the portable kernel: L limbs are 2L words, R = 2^(64L) is the
// same, and -m^-1 mod 2^32 is the low word of the context's minv, so both
// kernels give identical results. Like the portable kernel it has no branch
// or memory index that depends on the operands.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/crypto/montgomery.h"

namespace formsmith::crypto::mont {

static_assert(std::endian::native == std::endian::little, "limbs are viewed as words least significant first");

struct Word32Kernel {
    using Word = std::uint32_t;
    using Double = std::uint64_t;

    // r = t + top * 2^(32N) reduced once by m, for a value below 2m, by mask.
    template <int N>
    static void finalSubtract(Word* r, const Word* t, Word top, const Word* m) {
        Word d[N];
        Word borrow = 0;
#pragma GCC unroll 96
        for (int j = 0; j < N; ++j) {
            const Double s = Double{t[j]} - m[j] - borrow;
            d[j] = static_cast<Word>(s);
            borrow = static_cast<Word>(s >> 32) & 1;
        }
        const Word keep = 0 - (borrow & (top ^ 1));
#pragma GCC unroll 96
        for (int j = 0; j < N; ++j) r[j] = (t[j] & keep) | (d[j] & ~keep);
    }

    // r = a * b / R mod m (coarsely integrated operand scanning); a below R,
    // b below m; r may alias a or b.
    template <int L>
    static void mul(Limb* r, const Limb* a, const Limb* b, const Context<L>& c) {
        constexpr int N = 2 * L;
        Word x[N], y[N], m[N];
        std::memcpy(x, a, sizeof x);
        std::memcpy(y, b, sizeof y);
        std::memcpy(m, c.m, sizeof m);
        const auto minv = static_cast<Word>(c.minv);
        Word t[N + 1] = {};
        for (int i = 0; i < N; ++i) {
            const Word yi = y[i];
            Double s = Double{x[0]} * yi + t[0];
            Word c1 = static_cast<Word>(s >> 32);
            const auto u = static_cast<Word>(s);
            const Word q = u * minv;
            Double s2 = Double{q} * m[0] + u;
            Word c2 = static_cast<Word>(s2 >> 32);
#pragma GCC unroll 96
            for (int j = 1; j < N; ++j) {
                s = Double{x[j]} * yi + t[j] + c1;
                c1 = static_cast<Word>(s >> 32);
                s2 = Double{q} * m[j] + static_cast<Word>(s) + c2;
                c2 = static_cast<Word>(s2 >> 32);
                t[j - 1] = static_cast<Word>(s2);
            }
            s = Double{t[N]} + c1 + c2;
            t[N - 1] = static_cast<Word>(s);
            t[N] = static_cast<Word>(s >> 32);
        }
        Word out[N];
        finalSubtract<N>(out, t, t[N], m);
        std::memcpy(r, out, sizeof out);
    }

    // r = a^2 / R mod m for a below m: cross products once, doubled, plus
    // the squares, then N reduction rounds.
    template <int L>
    static void sqr(Limb* r, const Limb* a, const Context<L>& c) {
        constexpr int N = 2 * L;
        Word x[N], m[N];
        std::memcpy(x, a, sizeof x);
        std::memcpy(m, c.m, sizeof m);
        const auto minv = static_cast<Word>(c.minv);
        Word p[2 * N] = {};
        for (int i = 0; i < N - 1; ++i) {
            Word carry = 0;
            const Word xi = x[i];
#pragma GCC unroll 96
            for (int j = i + 1; j < N; ++j) {
                const Double s = Double{xi} * x[j] + p[i + j] + carry;
                p[i + j] = static_cast<Word>(s);
                carry = static_cast<Word>(s >> 32);
            }
            p[i + N] = carry;
        }
        Word carry = 0;
#pragma GCC unroll 96
        for (int i = 0; i < N; ++i) {
            const Double sq = Double{x[i]} * x[i];
            const Word lo = p[2 * i];
            const Word hi = p[2 * i + 1];
            const Double s1 = Double{static_cast<Word>(lo << 1)} + static_cast<Word>(sq) + carry;
            const Word hiDoubled = (hi << 1) | (lo >> 31);
            const Double s2 = Double{hiDoubled} + static_cast<Word>(sq >> 32) + static_cast<Word>(s1 >> 32);
            p[2 * i] = static_cast<Word>(s1);
            p[2 * i + 1] = static_cast<Word>(s2);
            carry = static_cast<Word>(s2 >> 32) + (hi >> 31);
        }
        Word top = 0;
        for (int i = 0; i < N; ++i) {
            const Word q = p[i] * minv;
            Word k = 0;
#pragma GCC unroll 96
            for (int j = 0; j < N; ++j) {
                const Double s = Double{q} * m[j] + p[i + j] + k;
                p[i + j] = static_cast<Word>(s);
                k = static_cast<Word>(s >> 32);
            }
            const Double s = Double{p[i + N]} + k + top;
            p[i + N] = static_cast<Word>(s);
            top = static_cast<Word>(s >> 32);
        }
        Word out[N];
        finalSubtract<N>(out, p + N, top, m);
        std::memcpy(r, out, sizeof out);
    }
};

}  // namespace formsmith::crypto::mont
