// The modular powers and Diffie-Hellman operations checked against OpenSSL's
// BN_mod_exp on random inputs of every size, and the four moduli's properties.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <random>
#include <string>
#include <vector>

#include "core/crypto/dh.h"
#include "core/crypto/sha1.h"
#include "openssl_reference.h"

namespace formsmith::crypto {
namespace {

using reference::allOnes;
using reference::Bn;
using reference::BnCtx;
using reference::fromBn;
using reference::randomModulus;
using reference::randomWords;
using reference::toBn;

BigNum referencePower(const BigNum& base, const BigNum& e, const BigNum& m, int words, BN_CTX* ctx) {
    Bn r(BN_new());
    Bn b = toBn(base, words);
    Bn x = toBn(e);
    Bn p = toBn(m, words);
    EXPECT_EQ(BN_mod_exp(r.get(), b.get(), x.get(), p.get(), ctx), 1);
    return fromBn(r.get());
}

// SHA-1 over the size/8-byte little-endian form of v, reversed: the session key.
SessionKey referenceSessionKey(const BigNum& v, KeySize size) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(bitsOf(size) / 8));
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(v.w[i / 4] >> (8 * (i % 4)));
    std::uint8_t digest[20];
    SHA1(bytes.data(), bytes.size(), digest);
    SessionKey key;
    for (int i = 0; i < 20; ++i) key[i] = digest[19 - i];
    return key;
}

// Exponents that matter: 0, 1, 2, 160-bit ones (random and all ones), full n
// words, and the whole 48-word buffer.
std::vector<BigNum> exponents(std::mt19937_64& rng, int words) {
    std::vector<BigNum> es;
    BigNum e;
    es.push_back(e);
    e.w[0] = 1;
    es.push_back(e);
    e.w[0] = 2;
    es.push_back(e);
    es.push_back(allOnes(5));
    for (int k = 0; k < 3; ++k) es.push_back(randomWords(rng, 5));
    BigNum small = randomWords(rng, 5);
    small.w[4] = 0;
    small.w[3] &= 0xFFFFu;  // a short exponent: leading zero words and bits
    es.push_back(small);
    es.push_back(randomWords(rng, words));
    es.push_back(randomWords(rng, kMaxWords));
    return es;
}

class DhBySize : public ::testing::TestWithParam<KeySize> {
protected:
    BnCtx m_ctx{BN_CTX_new()};
    std::mt19937_64 m_rng{static_cast<unsigned>(bitsOf(GetParam()))};
    KeySize size() const { return GetParam(); }
    int words() const { return wordCount(GetParam()); }
    const BigNum& p() const { return modulusFor(GetParam()); }
};

TEST_P(DhBySize, PublicValueMatchesOpenSsl) {
    BigNum two;
    two.w[0] = 2;
    for (const BigNum& e : exponents(m_rng, words())) {
        SCOPED_TRACE(toText(e, kMaxWords));
        const BigNum expected = referencePower(two, e, p(), words(), m_ctx.get());
        EXPECT_EQ(publicValue(e, size()), expected);
        EXPECT_EQ(powMod(two, e, p(), words()), expected);
    }
}

TEST_P(DhBySize, SharedKeyMatchesOpenSsl) {
    std::vector<BigNum> bases;
    Bn reduced(BN_new());
    Bn pBn = toBn(p(), words());
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(BN_rand_range(reduced.get(), pBn.get()), 1);
        bases.push_back(fromBn(reduced.get()));
    }
    bases.push_back(randomWords(m_rng, words()));  // usually not below p
    bases.push_back(allOnes(words()));             // 2^(32n) - 1, far above p
    bases.push_back(p());                          // p itself: residue 0
    BigNum pMinusOne = p();
    pMinusOne.w[0] -= 1;
    bases.push_back(pMinusOne);
    for (const BigNum& b : bases) {
        for (const BigNum& e : exponents(m_rng, words())) {
            SCOPED_TRACE("base " + toText(b, words()) + " exponent " + toText(e, kMaxWords));
            const BigNum value = referencePower(b, e, p(), words(), m_ctx.get());
            EXPECT_EQ(powMod(b, e, p(), words()), value);
            EXPECT_EQ(sharedKey(e, b, size()), referenceSessionKey(value, size()));
        }
    }
}

// Many random 160-bit exponents and reduced bases against OpenSSL's
// constant-time power, plus exponents whose 4-bit windows sit at the edges:
// only the top bit, only the lowest window, alternating full and empty windows.
TEST_P(DhBySize, SharedKeyMatchesOpenSslConstantTimePower) {
    Bn pBn = toBn(p(), words());
    BN_MONT_CTX* montCtx = BN_MONT_CTX_new();
    ASSERT_NE(montCtx, nullptr);
    ASSERT_EQ(BN_MONT_CTX_set(montCtx, pBn.get(), m_ctx.get()), 1);
    std::vector<BigNum> es;
    for (int k = 0; k < 40; ++k) es.push_back(randomWords(m_rng, 5));
    BigNum topBit;
    topBit.w[4] = 0x80000000u;
    es.push_back(topBit);
    BigNum lowWindow;
    lowWindow.w[0] = 0xFu;
    es.push_back(lowWindow);
    BigNum alternating;
    for (int i = 0; i < 5; ++i) alternating.w[i] = 0xF0F0F0F0u;
    es.push_back(alternating);
    for (const BigNum& e : es) {
        Bn b(BN_new());
        ASSERT_EQ(BN_rand_range(b.get(), pBn.get()), 1);
        Bn x = toBn(e);
        BN_set_flags(x.get(), BN_FLG_CONSTTIME);
        Bn r(BN_new());
        ASSERT_EQ(BN_mod_exp_mont_consttime(r.get(), b.get(), x.get(), pBn.get(), m_ctx.get(), montCtx), 1);
        SCOPED_TRACE("exponent " + toText(e, 5));
        EXPECT_EQ(sharedKey(e, fromBn(b.get()), size()), referenceSessionKey(fromBn(r.get()), size()));
    }
    BN_MONT_CTX_free(montCtx);
}

TEST_P(DhBySize, SharedKeyHashesTheFullByteFormEvenWithLeadingZeroWords) {
    // With exponent 1 the power is the base reduced; small results have high zero words.
    BigNum one;
    one.w[0] = 1;
    BigNum zero;
    BigNum small;
    small.w[0] = 0x12345678u;
    BigNum aboveP = p();  // p + small, not reduced
    std::uint64_t carry = 0x12345678u;
    for (int i = 0; i < words() && carry != 0; ++i) {
        carry += aboveP.w[i];
        aboveP.w[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    ASSERT_EQ(carry, 0u) << "p + small still fits in n words";
    EXPECT_EQ(sharedKey(one, aboveP, size()), referenceSessionKey(small, size()));
    EXPECT_EQ(sharedKey(one, small, size()), referenceSessionKey(small, size()));
    EXPECT_EQ(sharedKey(one, zero, size()), referenceSessionKey(zero, size()));
    EXPECT_EQ(sharedKey(zero, small, size()), referenceSessionKey(one, size())) << "b^0 = 1";
}

TEST_P(DhBySize, BothSidesAgreeOnTheSessionKey) {
    for (int k = 0; k < 4; ++k) {
        const BigNum x = randomWords(m_rng, 5);  // the merchant's private key
        const BigNum y = randomWords(m_rng, 5);  // the block's ephemeral exponent
        const BigNum publicX = publicValue(x, size());
        const BigNum publicY = publicValue(y, size());
        EXPECT_EQ(sharedKey(y, publicX, size()), sharedKey(x, publicY, size()));
        EXPECT_NE(sharedKey(y, publicX, size()), sharedKey(y, publicY, size()));
    }
}

// A prepared base takes another route to the same keys: every exponent of
// the table (160-bit ones through the table, longer ones the window way),
// for reduced and unreduced bases, each checked before and after preparing.
// Only this test prepares bases, so the limit per size is its own.
TEST_P(DhBySize, PreparedBasesGiveTheSameKeys) {
    Bn reduced(BN_new());
    Bn pBn = toBn(p(), words());
    ASSERT_EQ(BN_rand_range(reduced.get(), pBn.get()), 1);
    BigNum pMinusOne = p();
    pMinusOne.w[0] -= 1;
    const std::vector<BigNum> bases = {fromBn(reduced.get()), allOnes(words()), pMinusOne, p()};
    ASSERT_EQ(static_cast<int>(bases.size()), kMaxPreparedBases);
    const std::vector<BigNum> es = exponents(m_rng, words());
    for (const BigNum& b : bases) {
        SCOPED_TRACE("base " + toText(b, words()));
        std::vector<SessionKey> before;
        for (const BigNum& e : es) before.push_back(sharedKey(e, b, size()));
        EXPECT_TRUE(prepareBase(b, size()));
        EXPECT_TRUE(prepareBase(b, size())) << "a base prepared before stays prepared";
        for (std::size_t k = 0; k < es.size(); ++k) {
            SCOPED_TRACE("exponent " + toText(es[k], kMaxWords));
            const BigNum value = referencePower(b, es[k], p(), words(), m_ctx.get());
            EXPECT_EQ(sharedKey(es[k], b, size()), referenceSessionKey(value, size()));
            EXPECT_EQ(sharedKey(es[k], b, size()), before[k]);
        }
    }
    // Past the limit a base is refused and still gives the right keys.
    const BigNum extra = randomWords(m_rng, words());
    EXPECT_FALSE(prepareBase(extra, size()));
    const BigNum e = randomWords(m_rng, 5);
    EXPECT_EQ(sharedKey(e, extra, size()),
              referenceSessionKey(referencePower(extra, e, p(), words(), m_ctx.get()), size()));
    // Words above the size's own are not part of the base, prepared or not.
    if (words() < kMaxWords) {
        BigNum widened = bases[0];
        widened.w[static_cast<std::size_t>(words())] = 0xFFFFFFFFu;
        EXPECT_TRUE(prepareBase(widened, size()));
        EXPECT_EQ(sharedKey(e, widened, size()), sharedKey(e, bases[0], size()));
    }
}

TEST_P(DhBySize, ModulusIsASafePrimeOfTheExactSize) {
    const Bn pBn = toBn(p());
    EXPECT_EQ(BN_num_bits(pBn.get()), bitsOf(size()));
    EXPECT_EQ(BN_mod_word(pBn.get(), 8), 3u) << "2 must be a non-residue so it generates the group";
    EXPECT_EQ(BN_check_prime(pBn.get(), m_ctx.get(), nullptr), 1);
    Bn q(BN_new());
    ASSERT_EQ(BN_rshift1(q.get(), pBn.get()), 1);  // (p - 1) / 2 for odd p
    EXPECT_EQ(BN_check_prime(q.get(), m_ctx.get(), nullptr), 1);
    for (int i = words(); i < kMaxWords; ++i) EXPECT_EQ(p().w[i], 0u) << "word " << i;
}

INSTANTIATE_TEST_SUITE_P(AllSizes, DhBySize, ::testing::ValuesIn(kAllKeySizes),
                         [](const auto& p) { return std::to_string(bitsOf(p.param)); });

TEST(Moduli, OnlyTheFourSizesHaveOne) {
    EXPECT_EQ(modulusFor(static_cast<KeySize>(1000)), BigNum{});
    EXPECT_NE(modulusFor(KeySize::Bits512), modulusFor(KeySize::Bits768));
}

TEST(PowMod, RandomModuliOfEveryWordCountMatchOpenSsl) {
    // Word counts between the compiled widths run in the next wider one.
    BnCtx ctx(BN_CTX_new());
    std::mt19937_64 rng(42);
    for (int n : {1, 2, 5, 8, 15, 16, 17, 23, 24, 25, 31, 32, 33, 40, 47, 48}) {
        for (int k = 0; k < 3; ++k) {
            const BigNum m = randomModulus(rng, n);
            Bn r(BN_new());
            const Bn mBn = toBn(m, n);
            ASSERT_EQ(BN_rand_range(r.get(), mBn.get()), 1);
            const BigNum reduced = fromBn(r.get());
            for (const BigNum& b : {reduced, randomWords(rng, n), allOnes(n)}) {
                for (const BigNum& e : {randomWords(rng, 5), randomWords(rng, n), BigNum{}}) {
                    SCOPED_TRACE("n=" + std::to_string(n) + " m=" + toText(m, n) + " b=" + toText(b, n) +
                                 " e=" + toText(e, n));
                    EXPECT_EQ(powMod(b, e, m, n), referencePower(b, e, m, n, ctx.get()));
                }
            }
        }
    }
}

TEST(PowMod, ExponentZeroAndOne) {
    std::mt19937_64 rng(3);
    const BigNum m = randomModulus(rng, 16);
    const BigNum b = randomWords(rng, 16);
    BigNum one;
    one.w[0] = 1;
    EXPECT_EQ(powMod(b, BigNum{}, m, 16), one);
    BnCtx ctx(BN_CTX_new());
    EXPECT_EQ(powMod(b, one, m, 16), referencePower(b, one, m, 16, ctx.get())) << "b mod m";
    BigNum unit;  // modulus 1: everything is 0
    unit.w[0] = 1;
    EXPECT_EQ(powMod(b, BigNum{}, unit, 1), BigNum{});
}

TEST(PowMod, BrokenPreconditionsGiveZeroInsteadOfReadingOutOfBounds) {
    BigNum even;
    even.w[0] = 10;
    BigNum two;
    two.w[0] = 2;
    EXPECT_EQ(powMod(two, two, even, 1), BigNum{});
    BigNum odd = even;
    odd.w[0] = 11;
    EXPECT_EQ(powMod(two, two, odd, 0), BigNum{});
    EXPECT_EQ(powMod(two, two, odd, 49), BigNum{});
}

}  // namespace
}  // namespace formsmith::crypto
