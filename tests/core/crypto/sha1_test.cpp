// SHA-1 against the FIPS 180-1 examples and OpenSSL, fed whole, byte by byte
// and split at every offset, and the two derived digest forms.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <random>
#include <string>
#include <vector>

#include "core/crypto/sha1.h"

namespace formsmith::crypto {
namespace {

std::string hexOf(const Sha1Digest& d) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t b : d) {
        s += kDigits[b >> 4];
        s += kDigits[b & 15];
    }
    return s;
}

struct Vector {
    const char* name;
    std::string message;
    const char* digest;  // published value
};

// FIPS 180-1 appendices A and B, the million-'a' message of appendix C, and
// the empty message.
std::vector<Vector> publishedVectors() {
    return {
        {"abc", "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"two_blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {"empty", "", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"million_a", std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
}

class Sha1Published : public ::testing::TestWithParam<Vector> {};

TEST_P(Sha1Published, WholeMessage) {
    const Vector& v = GetParam();
    EXPECT_EQ(hexOf(sha1(v.message.data(), v.message.size())), v.digest);
}

TEST_P(Sha1Published, ByteByByte) {
    const Vector& v = GetParam();
    Sha1 hash;
    for (char c : v.message) hash.add(&c, 1);
    EXPECT_EQ(hexOf(hash.finish()), v.digest);
}

TEST_P(Sha1Published, SplitAtEveryOffset) {
    const Vector& v = GetParam();
    // Every split of the long message would take minutes; its chunk sizes
    // straddle the block boundary instead.
    std::vector<std::size_t> splits;
    if (v.message.size() <= 1000) {
        for (std::size_t k = 0; k <= v.message.size(); ++k) splits.push_back(k);
    } else {
        splits = {1, 55, 56, 63, 64, 65, 127, 128, 129, 4095, 65536, 65537, 999999};
    }
    for (std::size_t k : splits) {
        SCOPED_TRACE(k);
        Sha1 hash;
        hash.add(v.message.data(), k);
        hash.add(v.message.data() + k, v.message.size() - k);
        EXPECT_EQ(hexOf(hash.finish()), v.digest);
    }
}

TEST_P(Sha1Published, NumberFormPrintsAsTheUsualHex) {
    const Vector& v = GetParam();
    const Sha1Digest d = sha1(v.message.data(), v.message.size());
    const BigNum n = digestNumberForm(d);
    EXPECT_EQ(toText(n, 5), v.digest);
    for (int i = 5; i < kMaxWords; ++i) EXPECT_EQ(n.w[i], 0u) << "word " << i;
}

INSTANTIATE_TEST_SUITE_P(Fips180, Sha1Published, ::testing::ValuesIn(publishedVectors()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Sha1, LengthsUpTo200MatchOpenSsl) {
    // Covers the one- and two-block padding paths (55, 56, 63, 64 bytes and beyond).
    std::mt19937 rng(1806);
    std::vector<std::uint8_t> data(200);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    for (std::size_t len = 0; len <= data.size(); ++len) {
        SCOPED_TRACE(len);
        Sha1Digest expected;
        SHA1(data.data(), len, expected.data());
        EXPECT_EQ(sha1(data.data(), len), expected);

        Sha1 hash;
        for (std::size_t k = 0; k < len; ++k) hash.add(&data[k], 1);
        EXPECT_EQ(hash.finish(), expected);
    }
}

TEST(Sha1, ZeroLengthAddChangesNothing) {
    Sha1 hash;
    hash.add("ab", 2);
    hash.add(nullptr, 0);
    hash.add("c", 1);
    hash.add("", 0);
    EXPECT_EQ(hexOf(hash.finish()), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(Sha1, StartBeginsAFreshHashAfterFinish) {
    Sha1 hash;
    hash.add("something else entirely", 23);
    hash.finish();
    hash.start();
    hash.add("abc", 3);
    EXPECT_EQ(hexOf(hash.finish()), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(hexOf(hash.digest()), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(Sha1, KeyFormIsTheDigestReversed) {
    const Sha1Digest d = sha1("abc", 3);
    const Sha1Digest k = digestKeyForm(d);
    for (std::size_t i = 0; i < d.size(); ++i) EXPECT_EQ(k[i], d[d.size() - 1 - i]) << i;
    // The key form is the number form's bytes, least significant first.
    const BigNum n = digestNumberForm(d);
    for (std::size_t i = 0; i < k.size(); ++i)
        EXPECT_EQ(k[i], static_cast<std::uint8_t>(n.w[i / 4] >> (8 * (i % 4)))) << i;
}

TEST(Sha1, NumberFormWordsAreTheChainingWordsReversed) {
    // "abc": H0..H4 = A9993E36 4706816A BA3E2571 7850C26C 9CD0D89D.
    const BigNum n = digestNumberForm(sha1("abc", 3));
    EXPECT_EQ(n.w[0], 0x9CD0D89Du);
    EXPECT_EQ(n.w[1], 0x7850C26Cu);
    EXPECT_EQ(n.w[2], 0xBA3E2571u);
    EXPECT_EQ(n.w[3], 0x4706816Au);
    EXPECT_EQ(n.w[4], 0xA9993E36u);
}

}  // namespace
}  // namespace formsmith::crypto
