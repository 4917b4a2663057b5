// UTF-8 character stepping, the substring and deletion rules, and the
// percent-encoded mailto: text.
#include <gtest/gtest.h>

#include "core/script/mailto.h"
#include "core/script/utf8_text.h"

namespace formsmith {
namespace {

// "a", "é" (2 bytes), "€" (3 bytes), "😀" (4 bytes).
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";

TEST(Utf8Text, CountsCodePointsAndLoneBytes) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"Widget", 6},
        {kMixed, 4},
        {"a\xFF"
         "b",
         3},                      // invalid byte
        {"\xE2\x82", 2},          // truncated sequence: each byte alone
        {"\xC0\xAF", 2},          // overlong "/"
        {"\xED\xA0\x80", 3},      // UTF-16 surrogate
        {"\xF4\x90\x80\x80", 4},  // past U+10FFFF
        {"\x80\x80", 2},          // stray continuation bytes
        {"\xF4\x8F\xBF\xBF", 1},  // U+10FFFF itself
    };
    for (const auto& [text, count] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(characterCount(text), count);
    }
}

TEST(Utf8Text, CountUpToStopsAtTheLimit) {
    const std::tuple<std::string, std::size_t, std::size_t> cases[] = {
        {"", 5, 0},
        {"abc", 0, 0},
        {"abc", 2, 2},
        {"abc", 3, 3},
        {"abc", 10, 3},
        {kMixed, 3, 3},
        {kMixed, 99, 4},
        {std::string(19, 'x'), 17, 17},
        {std::string(19, 'x') + "\xC3\xA9", 99, 20},
        {std::string(1000, 'x'), 9, 9},
    };
    for (const auto& [text, limit, expected] : cases) {
        SCOPED_TRACE(text.substr(0, 30) + " limit " + std::to_string(limit));
        EXPECT_EQ(characterCountUpTo(text, limit), expected);
        EXPECT_EQ(characterCount(text), characterCountUpTo(text, text.size()));
    }
}

TEST(Utf8Text, LongMixedTextsCountTheSameInChunksAndByteWise) {
    // Multi-byte characters at every offset of the eight-byte chunks.
    for (std::size_t shift = 0; shift < 9; ++shift) {
        std::string text(shift, 'a');
        std::size_t expected = shift;
        for (int i = 0; i < 5; ++i) {
            text += kMixed + std::string(7, 'z') + "\xFF";
            expected += 4 + 7 + 1;
        }
        SCOPED_TRACE(shift);
        EXPECT_EQ(characterCount(text), expected);
        EXPECT_EQ(byteOffsetOfCharacter(text, shift + 1), shift + 1);
        EXPECT_EQ(byteOffsetOfCharacter(text, shift + 2), shift + 3);
        EXPECT_EQ(byteOffsetOfCharacter(text, expected), text.size());
        EXPECT_EQ(byteOffsetOfCharacter(text, expected + 5), text.size());
    }
}

struct RangeCase {
    std::string text;
    std::int32_t start;
    std::int32_t count;
    std::string expected;
};

TEST(Utf8Text, CopyFollowsTheSubstringRule) {
    const RangeCase cases[] = {
        {"abcdef", 2, 3, "bcd"},
        {"abcdef", 0, 2, "ab"},
        {"abcdef", -5, 3, "abc"},
        {"abcdef", 9, 1, ""},
        {"abcdef", 7, 1, ""},
        {"abcdef", 6, 1, "f"},
        {"abcdef", 4, 99, "def"},
        {"abcdef", 2, 0, ""},
        {"abcdef", 2, -1, ""},
        {"", 1, 1, ""},
        {"abcdef", 1, std::numeric_limits<std::int32_t>::max(), "abcdef"},
        {"abcdef", std::numeric_limits<std::int32_t>::min(), 2, "ab"},
        {kMixed, 2, 2, "\xC3\xA9\xE2\x82\xAC"},
        {kMixed, 4, 1, "\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         2, 1, "\xFF"},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.start) + " " + std::to_string(c.count));
        EXPECT_EQ(copyCharacters(c.text, c.start, c.count), c.expected);
    }
}

TEST(Utf8Text, DeleteFollowsTheDeletionRule) {
    const RangeCase cases[] = {
        {"abcdef", 2, 99, "a"},
        {"abcdef", 3, 2, "abef"},
        {"abcdef", 1, 1, "bcdef"},
        {"abcdef", 6, 1, "abcde"},
        {"abcdef", 0, 2, "abcdef"},
        {"abcdef", -1, 2, "abcdef"},
        {"abcdef", 7, 1, "abcdef"},
        {"abcdef", 3, 0, "abcdef"},
        {"abcdef", 3, -2, "abcdef"},
        {"", 1, 1, ""},
        {"abcdef", 2, std::numeric_limits<std::int32_t>::max(), "a"},
        {kMixed, 2, 2, "a\xF0\x9F\x98\x80"},
        {"x\xE2\x82"
         "y",
         2, 1,
         "x\x82"
         "y"},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.start) + " " + std::to_string(c.count));
        EXPECT_EQ(deleteCharacters(c.text, c.start, c.count), c.expected);
    }
}

TEST(Utf8Text, PositionCountsCharactersAndRespectsBoundaries) {
    const std::tuple<std::string, std::string, std::size_t> cases[] = {
        {"Widget at $34.95", "$", 11},
        {"abcabc", "ca", 3},
        {"abc", "", 0},
        {"abc", "x", 0},
        {"", "a", 0},
        {"abc", "abcd", 0},
        {"\xE2\x82\xAC"
         "5 f\xC3\xBCr \xE2\x82\xAC",
         "f\xC3\xBCr", 4},
        {kMixed, "\xF0\x9F\x98\x80", 4},
        // Bytes that would match inside a character are not a match.
        {"\xC3\xA9", "\xA9", 0},
        {"\xC3\xA9", "\xC3", 0},
        {"\xC3\xA9x\xC3", "\xC3", 3},
        // A stray continuation byte is a character of its own and can match;
        // one inside a four-byte character cannot.
        {"\xC3\xA9\xA9", "\xA9", 2},
        {"\x80\x80", "\x80", 1},
        {"\xF0\x9F\x98\x80\x98", "\x98", 2},
        {"\xF0\x9F\x98\x80", "\x98\x80", 0},
        // A broken sequence: the lead stands alone, so what follows starts characters.
        {"\xE2\x82x\x82", "\x82", 2},
        // A match rejected because it starts inside a character overlaps a
        // valid one that starts inside the rejected match.
        {"\xC3\xA9\xA9\xA9", "\xA9\xA9", 2},
        {"\xE2\x82\xAC\xAC\xAC", "\xAC\xAC", 2},
        // Long ASCII runs before a match, counted in eight-byte steps.
        {std::string(37, 'a') + "\xC3\xA9" + std::string(20, 'b') + "c", "c", 37 + 1 + 20 + 1},
    };
    for (const auto& [text, part, expected] : cases) {
        SCOPED_TRACE(text + " / " + part);
        EXPECT_EQ(characterPosition(text, part), expected);
    }
}

TEST(Utf8Text, CutAtCharacterKeepsWholeCharacters) {
    const std::tuple<std::string, std::size_t, std::string> cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {kMixed, 1, "a"},
        {kMixed, 2, "a"},  // "é" does not fit whole
        {kMixed, 3, "a\xC3\xA9"},
        {kMixed, 5, "a\xC3\xA9"},  // nor "€"
        {kMixed, 6, "a\xC3\xA9\xE2\x82\xAC"},
        {kMixed, 9, "a\xC3\xA9\xE2\x82\xAC"},  // nor the four-byte emoji
        {"\xFF\xFF\xFF", 2, "\xFF\xFF"},       // lone bytes are characters of their own
        {"a\xE2\x82"
         "b",
         2, "a\xE2"},  // so is the lead of a broken sequence
    };
    for (const auto& [text, maxBytes, expected] : cases) {
        SCOPED_TRACE(text + " " + std::to_string(maxBytes));
        EXPECT_EQ(cutAtCharacter(text, maxBytes), expected);
    }
}

TEST(Mailto, PercentEncodesEveryReservedByte) {
    EXPECT_EQ(percentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(percentEncode("a b&c?d=e#f%g+h/i:j@k"), "a%20b%26c%3Fd%3De%23f%25g%2Bh%2Fi%3Aj%40k");
    EXPECT_EQ(percentEncode("\r\n\"<>,;"), "%0D%0A%22%3C%3E%2C%3B");
    EXPECT_EQ(percentEncode("\xC3\xA9\xE2\x82\xAC"), "%C3%A9%E2%82%AC");
    EXPECT_EQ(percentEncode(std::string("\0\xFF", 2)), "%00%FF");
    EXPECT_EQ(percentEncode(""), "");
}

TEST(Mailto, KeepsEachValueInItsField) {
    EXPECT_EQ(mailtoText("orders@example.com", "Order 12", "2 x Widget"),
              "mailto:orders%40example.com?subject=Order%2012&body=2%20x%20Widget");
    // A customer's "&" or "?" cannot start another field.
    EXPECT_EQ(mailtoText("a@b.c?cc=x@y.z", "Q&A", "x&subject=evil"),
              "mailto:a%40b.c%3Fcc%3Dx%40y.z?subject=Q%26A&body=x%26subject%3Devil");
    EXPECT_EQ(mailtoText("", "", ""), "mailto:?subject=&body=");
}

}  // namespace
}  // namespace formsmith
