// Key sizes and the hexadecimal text form of word-form numbers.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/crypto/bignum.h"

namespace formsmith::crypto {
namespace {

// Only 512, 768, 1024 and 1536 map to a size; negative, zero, odd and other round values all give
// std::nullopt.
TEST(KeySizes, FromBitsAcceptsOnlyTheFourSizes) {
    EXPECT_EQ(keySizeFromBits(512), KeySize::Bits512);
    EXPECT_EQ(keySizeFromBits(768), KeySize::Bits768);
    EXPECT_EQ(keySizeFromBits(1024), KeySize::Bits1024);
    EXPECT_EQ(keySizeFromBits(1536), KeySize::Bits1536);
    for (int bits : {0, -512, 256, 513, 2048, 160}) EXPECT_EQ(keySizeFromBits(bits), std::nullopt) << bits;
}

TEST(KeySizes, FromHexDigitsAcceptsOnlyTheFourLengths) {
    // Each length is the bit count divided by 4, e.g. 512 / 4 = 128.
    EXPECT_EQ(keySizeFromHexDigits(128), KeySize::Bits512);
    EXPECT_EQ(keySizeFromHexDigits(192), KeySize::Bits768);
    EXPECT_EQ(keySizeFromHexDigits(256), KeySize::Bits1024);
    EXPECT_EQ(keySizeFromHexDigits(384), KeySize::Bits1536);
    for (std::size_t digits : {0u, 5u, 40u, 127u, 129u, 512u})
        EXPECT_EQ(keySizeFromHexDigits(digits), std::nullopt) << digits;
}

TEST(KeySizes, DerivedCounts) {
    struct Row {
        KeySize size;
        int words, digits, sessionBytes;
    };
    for (const Row& r : {Row{KeySize::Bits512, 16, 128, 7}, Row{KeySize::Bits768, 24, 192, 10},
                         Row{KeySize::Bits1024, 32, 256, 16}, Row{KeySize::Bits1536, 48, 384, 20}}) {
        SCOPED_TRACE(bitsOf(r.size));
        // Words are bits / 32 and digits are words × 8, e.g. 768 gives 24 and 192.
        EXPECT_EQ(wordCount(r.size), r.words);
        EXPECT_EQ(hexDigits(r.size), r.digits);
        EXPECT_EQ(sessionKeyLength(r.size), r.sessionBytes);
    }
}

TEST(HexDigits, EveryCharacter) {
    const std::string digits = "0123456789ABCDEF";
    const std::string lower = "0123456789abcdef";
    // Every char value is checked: both cases of A–F map to 10–15, and everything else gives -1.
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const auto upperAt = digits.find(ch);
        const auto lowerAt = lower.find(ch);
        const int expected = upperAt != std::string::npos   ? static_cast<int>(upperAt)
                             : lowerAt != std::string::npos ? static_cast<int>(lowerAt)
                                                            : -1;
        EXPECT_EQ(hexDigitValue(ch), expected) << "character " << c;
    }
}

TEST(TextForm, KeepsLeadingZerosAndUsesUpperCase) {
    BigNum n;
    n.w[0] = 0x0000000Au;
    n.w[1] = 0x00ABCDEFu;
    // The most significant word is written first, so w[1] comes before w[0], and each word is
    // padded to 8 digits.
    EXPECT_EQ(toText(n, 2), "00ABCDEF0000000A");
    // With 3 words, the zero w[2] adds eight leading zeros.
    EXPECT_EQ(toText(n, 3), "0000000000ABCDEF0000000A");
    EXPECT_EQ(toText(BigNum{}, 16), std::string(128, '0'));
    n.w[47] = 0xFEDCBA98u;
    const std::string full = toText(n, 48);
    ASSERT_EQ(full.size(), 384u);
    EXPECT_EQ(full.substr(0, 8), "FEDCBA98");
    // In a 48-word text, w[47] gives the first 8 digits and w[1], w[0] the last 16.
    EXPECT_EQ(full.substr(368), "00ABCDEF0000000A");
}

TEST(TextForm, ParseReadsWhatToTextWrites) {
    // A fixed seed keeps the test repeatable.
    std::mt19937_64 rng(7);
    for (int words : {1, 5, 16, 24, 32, 48}) {
        SCOPED_TRACE(words);
        BigNum n;
        for (int i = 0; i < words; ++i) n.w[i] = static_cast<std::uint32_t>(rng());
        n.w[words - 1] &= 0x000FFFFFu;  // a small top word: leading zero digits
        BigNum back;
        back.w.fill(0xDEADBEEFu);  // stale content must not survive
        EXPECT_EQ(parseWordGroups(toText(n, words), words, back), std::nullopt);
        // n is zero above the given word count, so the comparison also checks that parsing cleared
        // the filled words of back.
        EXPECT_EQ(back, n);
    }
}

TEST(TextForm, ParseAcceptsEitherCaseAndIgnoresTrailingText) {
    BigNum n;
    // The first group parses into the most significant word. Text after the two groups is ignored,
    // and higher words are zeroed.
    ASSERT_EQ(parseWordGroups("abcdef01ABCDEF02 and more", 2, n), std::nullopt);
    EXPECT_EQ(n.w[1], 0xABCDEF01u);
    EXPECT_EQ(n.w[0], 0xABCDEF02u);
    EXPECT_EQ(n.w[2], 0u);
}

TEST(TextForm, ParseReportsTheFirstBadGroup) {
    struct Case {
        const char* text;
        int words;
        const char* badGroup;
    };
    const Case cases[] = {
        {"0123456789ABCDEF0123", 5, "0123"},  // short group
        {"0123456789ABCDEF", 5, ""},          // missing group
        {"", 1, ""},                          // empty value
        {"0000000G00000000", 2, "0000000G"},  // not a digit
        {"00000000 1234567", 2, " 1234567"},  // space inside
        {"+1234567", 1, "+1234567"},          // sign
        {"-1234567", 1, "-1234567"},
        {"0x123456", 1, "0x123456"},                  // prefix
        {"12345678zzzzzzzz12345678", 3, "zzzzzzzz"},  // the first bad group, not a later one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BigNum n;
        // On failure the result is the text of the first bad group: up to 8 characters, and empty
        // when the text ends before the group.
        const auto bad = parseWordGroups(c.text, c.words, n);
        ASSERT_TRUE(bad.has_value());
        EXPECT_EQ(*bad, c.badGroup);
    }
}

TEST(TextForm, HexWordWritesEightUpperCaseDigitsThatParseBack) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0u, "00000000"}, {0xFFu, "000000FF"}, {0x1EDF08E9u, "1EDF08E9"}, {0xFFFFFFFFu, "FFFFFFFF"}};
    for (const auto& [word, text] : cases) {
        EXPECT_EQ(hexWord(word), text);
        std::uint32_t back = 0;
        // The text from hexWord must parse back to the same word.
        EXPECT_TRUE(parseHexWord(hexWord(word), back));
        EXPECT_EQ(back, word);
    }
}

TEST(TextForm, ParseHexWordNeedsExactlyEightDigits) {
    std::uint32_t v = 0;
    // Mixed case is accepted.
    EXPECT_TRUE(parseHexWord("0000ffFF", v));
    EXPECT_EQ(v, 0xFFFFu);
    EXPECT_TRUE(parseHexWord("FFFFFFFF", v));
    EXPECT_EQ(v, 0xFFFFFFFFu);
    v = 42;
    // Seven or nine digits, a trailing space, a non-digit or a sign are all rejected.
    for (const char* bad : {"", "1234567", "123456789", "1234567 ", "G0000000", "+0000001"}) {
        EXPECT_FALSE(parseHexWord(bad, v)) << bad;
        EXPECT_EQ(v, 42u) << "failure leaves the output alone";
    }
}

}  // namespace
}  // namespace formsmith::crypto
