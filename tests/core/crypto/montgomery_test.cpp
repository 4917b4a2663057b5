// The Montgomery kernels, each checked on its own against OpenSSL: the process
// uses only one of them, so the other would otherwise go untested on this machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "core/crypto/montgomery.h"
#include "core/crypto/montgomery_adx.h"
#include "core/crypto/montgomery_word32.h"
#include "openssl_reference.h"

namespace formsmith::crypto::mont {
namespace {

using reference::Bn;
using reference::BnCtx;

template <int L>
Bn limbsToBn(const Limb* v) {
    unsigned char bytes[8 * L];
    for (int i = 0; i < 8 * L; ++i) bytes[i] = static_cast<unsigned char>(v[i / 8] >> (8 * (i % 8)));
    return Bn(BN_lebin2bn(bytes, sizeof bytes, nullptr));
}

template <int L>
void limbsFromBn(Limb* out, const BIGNUM* b) {
    unsigned char bytes[8 * L];
    ASSERT_EQ(BN_bn2lebinpad(b, bytes, sizeof bytes), static_cast<int>(sizeof bytes));
    for (int j = 0; j < L; ++j) out[j] = 0;
    for (int i = 0; i < 8 * L; ++i) out[i / 8] |= Limb{bytes[i]} << (8 * (i % 8));
}

// Checks one kernel's mul and sqr against a * b * R^-1 mod m computed by OpenSSL,
// on random moduli of full and of shorter length and on edge operands.
template <int L, typename Kernel>
void checkKernel(const char* kernelName) {
    SCOPED_TRACE(std::string(kernelName) + " L=" + std::to_string(L));
    BnCtx ctx(BN_CTX_new());
    std::mt19937_64 rng(L * 1000 + 7);
    Bn r(BN_new());
    BN_set_bit(r.get(), 64 * L);
    for (int trial = 0; trial < 12; ++trial) {
        // Moduli of L limbs, and shorter ones (upper limbs zero), all odd.
        Limb m[L] = {};
        const int used = trial % 3 == 2 ? 1 + static_cast<int>(rng() % L) : L;
        for (int j = 0; j < used; ++j) m[j] = rng();
        m[0] |= 1;
        if (m[used - 1] == 0) m[used - 1] = 1;
        Context<L> c;
        initContext<L>(c, m);
        const Bn mBn = limbsToBn<L>(m);
        Bn rInverse(BN_mod_inverse(nullptr, r.get(), mBn.get(), ctx.get()));
        ASSERT_TRUE(rInverse);

        // a anywhere below R (mul accepts an unreduced first operand), b below m.
        Limb a[L], b[L], all[L];
        for (int j = 0; j < L; ++j) {
            a[j] = rng();
            all[j] = ~Limb{0};
        }
        Bn bBn(BN_new());
        ASSERT_EQ(BN_rand_range(bBn.get(), mBn.get()), 1);
        limbsFromBn<L>(b, bBn.get());
        Bn mMinusOne(BN_dup(mBn.get()));
        BN_sub_word(mMinusOne.get(), 1);
        Limb top[L];
        limbsFromBn<L>(top, mMinusOne.get());

        const Limb* firsts[] = {a, all, top, b};
        const Limb* seconds[] = {b, top};
        for (const Limb* x : firsts) {
            for (const Limb* y : seconds) {
                Limb got[L];
                Kernel::template mul<L>(got, x, y, c);
                Bn expected(BN_new());
                const Bn xBn = limbsToBn<L>(x);
                const Bn yBn = limbsToBn<L>(y);
                BN_mod_mul(expected.get(), xBn.get(), yBn.get(), mBn.get(), ctx.get());
                BN_mod_mul(expected.get(), expected.get(), rInverse.get(), mBn.get(), ctx.get());
                const Bn gotBn = limbsToBn<L>(got);
                EXPECT_EQ(BN_cmp(gotBn.get(), expected.get()), 0) << "mul, trial " << trial;
            }
        }
        for (const Limb* x : {b, top}) {
            Limb got[L];
            Kernel::template sqr<L>(got, x, c);
            Bn expected(BN_new());
            const Bn xBn = limbsToBn<L>(x);
            BN_mod_mul(expected.get(), xBn.get(), xBn.get(), mBn.get(), ctx.get());
            BN_mod_mul(expected.get(), expected.get(), rInverse.get(), mBn.get(), ctx.get());
            const Bn gotBn = limbsToBn<L>(got);
            EXPECT_EQ(BN_cmp(gotBn.get(), expected.get()), 0) << "sqr, trial " << trial;
        }
        // The result may overwrite an operand.
        Limb inPlace[L];
        Limb separate[L];
        for (int j = 0; j < L; ++j) inPlace[j] = b[j];
        Kernel::template mul<L>(separate, b, top, c);
        Kernel::template mul<L>(inPlace, inPlace, top, c);
        for (int j = 0; j < L; ++j) EXPECT_EQ(inPlace[j], separate[j]);
    }
}

template <typename Kernel>
void checkAllWidths(const char* name) {
    checkKernel<8, Kernel>(name);
    checkKernel<12, Kernel>(name);
    checkKernel<16, Kernel>(name);
    checkKernel<24, Kernel>(name);
}

TEST(MontgomeryKernel, Portable) { checkAllWidths<PortableKernel>("portable"); }

// The WebAssembly build's kernel, run here on every build.
TEST(MontgomeryKernel, Word32) { checkAllWidths<Word32Kernel>("word32"); }

TEST(MontgomeryKernel, Word32AgreesWithPortableOnRandomOperands) {
    std::mt19937_64 rng(3232);
    constexpr int L = 24;
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        Limb m[L];
        for (Limb& limb : m) limb = rng();
        m[0] |= 1;
        if (trial % 4 == 1) m[L - 1] >>= 1 + rng() % 63;  // shorter moduli too
        m[L - 1] |= trial % 4 == 1 ? 0 : Limb{1} << 63;
        Context<L> c;
        initContext<L>(c, m);
        // b below m: a Montgomery product of random limbs; a below R.
        Limb a[L], b[L];
        for (Limb& limb : a) limb = trial % 8 == 3 ? ~Limb{0} : rng();
        for (Limb& limb : b) limb = rng();
        PortableKernel::mul<L>(b, b, c.one, c);
        Limb portable[L], word32[L];
        PortableKernel::mul<L>(portable, a, b, c);
        Word32Kernel::mul<L>(word32, a, b, c);
        ASSERT_TRUE(std::equal(portable, portable + L, word32)) << "mul";
        PortableKernel::sqr<L>(portable, b, c);
        Word32Kernel::sqr<L>(word32, b, c);
        ASSERT_TRUE(std::equal(portable, portable + L, word32)) << "sqr";
    }
}

TEST(MontgomeryKernel, Adx) {
#ifdef FORMSMITH_HAVE_ADX_KERNEL
    if (!adxAvailable()) GTEST_SKIP() << "this processor lacks BMI2/ADX";
    checkAllWidths<AdxKernel>("adx");
#else
    GTEST_SKIP() << "not an x86-64 build";
#endif
}

// x^2 R^-1 mod m by OpenSSL.
Bn montgomerySquare(const Bn& x, const Bn& m, const Bn& rInverse, BN_CTX* ctx) {
    Bn expected(BN_new());
    BN_mod_mul(expected.get(), x.get(), x.get(), m.get(), ctx);
    BN_mod_mul(expected.get(), expected.get(), rInverse.get(), m.get(), ctx);
    return expected;
}

// The dedicated squaring takes a different route from mul (cross products once,
// doubled, squares added, then a separate reduction), so it is checked against
// OpenSSL and against mul(x, x) on many operands, with moduli whose limbs are
// all ones (long carry runs in the reduction) as well as random ones.
template <int L, typename Kernel>
void checkSquare(const char* kernelName) {
    SCOPED_TRACE(std::string(kernelName) + " L=" + std::to_string(L));
    BnCtx ctx(BN_CTX_new());
    std::mt19937_64 rng(L * 77 + 3);
    Bn r(BN_new());
    BN_set_bit(r.get(), 64 * L);
    std::vector<std::array<Limb, L>> moduli(4);
    for (int j = 0; j < L; ++j) {
        moduli[0][j] = rng() | 1;                                    // random, full length
        moduli[1][j] = ~Limb{0};                                     // R - 1
        moduli[2][j] = j == L - 1 ? ~Limb{0} : rng() | 1;            // top limb all ones
        moduli[3][j] = j == L - 1 ? Limb{1} << 63 : j == 0 ? 1 : 0;  // 2^(64L-1) + 1
    }
    for (std::size_t k = 0; k < moduli.size(); ++k) {
        SCOPED_TRACE("modulus " + std::to_string(k));
        Context<L> c;
        initContext<L>(c, moduli[k].data());
        const Bn mBn = limbsToBn<L>(moduli[k].data());
        Bn rInverse(BN_mod_inverse(nullptr, r.get(), mBn.get(), ctx.get()));
        ASSERT_TRUE(rInverse);

        // 0, 1, m - 1, m - 2, R mod m, 2^(64L) - 1 mod m, then random values below m.
        std::vector<Bn> operands;
        operands.emplace_back(BN_new());
        BN_zero(operands.back().get());
        operands.emplace_back(BN_new());
        BN_one(operands.back().get());
        for (int sub : {1, 2}) {
            operands.emplace_back(BN_dup(mBn.get()));
            BN_sub_word(operands.back().get(), static_cast<BN_ULONG>(sub));
        }
        operands.push_back(limbsToBn<L>(c.one));
        Bn allOnes(BN_new());
        BN_set_bit(allOnes.get(), 64 * L);
        BN_sub_word(allOnes.get(), 1);
        operands.emplace_back(BN_new());
        BN_nnmod(operands.back().get(), allOnes.get(), mBn.get(), ctx.get());
        for (int i = 0; i < 40; ++i) {
            operands.emplace_back(BN_new());
            ASSERT_EQ(BN_rand_range(operands.back().get(), mBn.get()), 1);
        }
        for (std::size_t i = 0; i < operands.size(); ++i) {
            Limb x[L];
            limbsFromBn<L>(x, operands[i].get());
            Limb squared[L];
            Limb product[L];
            Kernel::template sqr<L>(squared, x, c);
            Kernel::template mul<L>(product, x, x, c);
            const Bn gotBn = limbsToBn<L>(squared);
            const Bn expected = montgomerySquare(operands[i], mBn, rInverse, ctx.get());
            EXPECT_EQ(BN_cmp(gotBn.get(), expected.get()), 0) << "operand " << i;
            for (int j = 0; j < L; ++j) EXPECT_EQ(squared[j], product[j]) << "operand " << i << " limb " << j;
            // In place, as the power loop calls it.
            Kernel::template sqr<L>(x, x, c);
            for (int j = 0; j < L; ++j) EXPECT_EQ(x[j], squared[j]) << "operand " << i << " in place";
        }
    }
}

template <typename Kernel>
void checkSquareAllWidths(const char* name) {
    checkSquare<8, Kernel>(name);
    checkSquare<12, Kernel>(name);
    checkSquare<16, Kernel>(name);
    checkSquare<24, Kernel>(name);
}

TEST(MontgomeryKernel, PortableSquare) { checkSquareAllWidths<PortableKernel>("portable"); }

#ifdef FORMSMITH_HAVE_ADX_KERNEL
// The assembly's double-length products before reduction, exact for any
// operands below R: checked against BN_mul and BN_sqr on operands whose limbs
// are all ones, zero, one bit, alternating, or random.
template <int L>
void checkAdxProducts() {
    SCOPED_TRACE("L=" + std::to_string(L));
    BnCtx ctx(BN_CTX_new());
    std::mt19937_64 rng(L * 31 + 5);
    std::vector<std::array<Limb, L>> operands(7);
    for (int j = 0; j < L; ++j) {
        operands[0][j] = 0;
        operands[1][j] = ~Limb{0};
        operands[2][j] = j == L - 1 ? Limb{1} << 63 : 0;
        operands[3][j] = j % 2 == 0 ? ~Limb{0} : 0;
        operands[4][j] = rng();
        operands[5][j] = rng();
        operands[6][j] = j == 0 ? 1 : ~Limb{0};
    }
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const Bn xBn = limbsToBn<L>(operands[i].data());
        Limb t[2 * L];
        AdxKernel::square<L>(t, operands[i].data());
        Bn expected(BN_new());
        BN_sqr(expected.get(), xBn.get(), ctx.get());
        EXPECT_EQ(BN_cmp(limbsToBn<2 * L>(t).get(), expected.get()), 0) << "square " << i;
        for (std::size_t k = 0; k < operands.size(); ++k) {
            AdxKernel::product<L>(t, operands[i].data(), operands[k].data());
            const Bn yBn = limbsToBn<L>(operands[k].data());
            BN_mul(expected.get(), xBn.get(), yBn.get(), ctx.get());
            EXPECT_EQ(BN_cmp(limbsToBn<2 * L>(t).get(), expected.get()), 0) << "product " << i << " " << k;
        }
    }
}
#endif

TEST(MontgomeryKernel, AdxSquare) {
#ifdef FORMSMITH_HAVE_ADX_KERNEL
    if (!adxAvailable()) GTEST_SKIP() << "this processor lacks BMI2/ADX";
    checkAdxProducts<8>();
    checkAdxProducts<12>();
    checkAdxProducts<16>();
    checkAdxProducts<24>();
    checkSquareAllWidths<AdxKernel>("adx");
#else
    GTEST_SKIP() << "not an x86-64 build";
#endif
}

#ifdef FORMSMITH_HAVE_ADX_KERNEL
// The assembly's final subtraction against the portable one, on the values
// around its decision: t just below m (kept), m itself and just above
// (subtracted), the largest t + 2^(64L) below 2m (subtracted, top set), and
// random values below 2m.
template <int L>
void checkSubtractOnce() {
    SCOPED_TRACE("L=" + std::to_string(L));
    std::mt19937_64 rng(L * 13 + 1);
    Limb m[L];
    for (int j = 0; j < L; ++j) m[j] = rng();
    m[0] |= 1;
    m[L - 1] |= Limb{1} << 63;  // like the table moduli: 2m does not fit in L limbs
    struct Case {
        std::array<Limb, L> t;
        Limb top;
    };
    std::vector<Case> cases;
    auto addToM = [&](Limb delta, bool negative) {
        Case k{};
        Limb carry = 0;
        for (int j = 0; j < L; ++j) {
            const Limb d = j == 0 ? delta : 0;
            const Wide s = negative ? Wide{m[j]} - d - carry : Wide{m[j]} + d + carry;
            k.t[j] = static_cast<Limb>(s);
            carry = static_cast<Limb>(s >> 64) & 1;
        }
        k.top = 0;
        cases.push_back(k);
    };
    addToM(1, true);   // m - 1
    addToM(0, false);  // m
    addToM(1, false);  // m + 1
    Case zero{};
    cases.push_back(zero);
    // 2m - 1 = (2m - 1 mod 2^(64L)) with top = 1.
    Case twiceLess{};
    Limb carry = 0;
    for (int j = 0; j < L; ++j) {
        const Limb doubled = (m[j] << 1) | carry;
        carry = m[j] >> 63;
        twiceLess.t[j] = doubled;
    }
    twiceLess.t[0] -= 1;  // m is odd, so 2m has a zero low bit and no borrow
    twiceLess.top = carry;
    cases.push_back(twiceLess);
    for (int i = 0; i < 20; ++i) {
        Case k{};
        for (int j = 0; j < L; ++j) k.t[j] = rng();
        k.top = 0;
        if (i % 2 == 1 && twiceLess.top == 1 && twiceLess.t[L - 1] > 0) {
            // Above 2^(64L) and below 2m: a top limb below that of 2m - 1.
            k.t[L - 1] = rng() % twiceLess.t[L - 1];
            k.top = 1;
        }
        cases.push_back(k);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Limb expected[L];
        Limb got[L];
        finalSubtract<L>(expected, cases[i].t.data(), cases[i].top, m);
        AdxKernel::subtractOnce<L>(got, cases[i].t.data(), cases[i].top, m);
        for (int j = 0; j < L; ++j) EXPECT_EQ(got[j], expected[j]) << "case " << i << " limb " << j;
        // In place, as the callers may use it.
        std::array<Limb, L> inPlace = cases[i].t;
        AdxKernel::subtractOnce<L>(inPlace.data(), inPlace.data(), cases[i].top, m);
        for (int j = 0; j < L; ++j) EXPECT_EQ(inPlace[j], expected[j]) << "case " << i << " in place";
    }
    // The decision itself, independently of the portable code: m - 1 is kept,
    // m gives zero, 2m - 1 gives m - 1.
    Limb out[L];
    AdxKernel::subtractOnce<L>(out, cases[0].t.data(), 0, m);
    for (int j = 0; j < L; ++j) EXPECT_EQ(out[j], cases[0].t[j]);
    AdxKernel::subtractOnce<L>(out, cases[1].t.data(), 0, m);
    for (int j = 0; j < L; ++j) EXPECT_EQ(out[j], Limb{0});
    AdxKernel::subtractOnce<L>(out, twiceLess.t.data(), twiceLess.top, m);
    for (int j = 0; j < L; ++j) EXPECT_EQ(out[j], cases[0].t[j]);
}
#endif

TEST(MontgomeryKernel, AdxFinalSubtractionMatchesPortable) {
#ifdef FORMSMITH_HAVE_ADX_KERNEL
    if (!adxAvailable()) GTEST_SKIP() << "this processor lacks BMI2/ADX";
    checkSubtractOnce<8>();
    checkSubtractOnce<12>();
    checkSubtractOnce<16>();
    checkSubtractOnce<24>();
#else
    GTEST_SKIP() << "not an x86-64 build";
#endif
}

TEST(MontgomeryKernel, ConstantTimeSelectReadsTheRightEntry) {
    Limb table[16][8];
    for (int k = 0; k < 16; ++k) {
        for (int j = 0; j < 8; ++j) table[k][j] = static_cast<Limb>(k * 100 + j);
    }
    for (Limb index = 0; index < 16; ++index) {
        Limb out[8];
        select<8>(out, &table[0][0], 16, index);
        for (int j = 0; j < 8; ++j) EXPECT_EQ(out[j], table[index][j]) << index;
    }
}

}  // namespace
}  // namespace formsmith::crypto::mont
