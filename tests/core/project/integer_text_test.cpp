// The integer syntax shared by the project reader and the script interpreter.
#include "core/project/integer_text.h"

#include <gtest/gtest.h>

#include <string>

namespace formsmith {
namespace {

// One accepted spelling and the value it must give.
struct ValidCase {
    std::string text;
    std::int32_t expected;
};

class ReadIntegerValid : public testing::TestWithParam<ValidCase> {};

TEST_P(ReadIntegerValid, ReadsTheValue) {
    // The sentinel 12345 is none of the expected values. A call that returned true without writing
    // the output would therefore fail.
    std::int32_t out = 12345;
    ASSERT_TRUE(readIntegerValue(GetParam().text, out));
    EXPECT_EQ(out, GetParam().expected);
}

// Decimal text may have one sign, leading spaces and any number of leading zeros. Hexadecimal
// starts with $, takes up to eight digits of either case and is read as a 32-bit two's complement
// pattern: $80000000 is the minimum and $FFFFFFFF is -1. A sign in front negates that pattern, so
// -$FFFFFFFF is -(-1) = 1 and -$80000000 wraps back to the minimum. The minimum is written as
// -2147483647 - 1 because the literal 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Cases, ReadIntegerValid,
                         testing::ValuesIn(std::vector<ValidCase>{
                             {"0", 0},
                             {"7", 7},
                             {"640", 640},
                             {"-11", -11},
                             {"+42", 42},
                             {"-0", 0},
                             {"  42", 42},
                             {"   -5", -5},
                             {" +3", 3},
                             {"0000000000000000012", 12},
                             {"2147483647", 2147483647},
                             {"-2147483648", -2147483647 - 1},
                             {"$FF", 255},
                             {"$ff", 255},
                             {"$aBc", 0xABC},
                             {"$0", 0},
                             {"$00000001", 1},
                             {"$7FFFFFFF", 2147483647},
                             {"$80000000", -2147483647 - 1},
                             {"$80000008", -2147483640},
                             {"$FFFFFFFF", -1},
                             {"-$10", -16},
                             {"+$10", 16},
                             {"-$FFFFFFFF", 1},
                             {"-$80000000", -2147483647 - 1},
                             {"  $A", 10},
                             {"  -$1", -1},
                         }));

// One spelling that must be refused.
class ReadIntegerInvalid : public testing::TestWithParam<std::string> {};

TEST_P(ReadIntegerInvalid, RejectsAndLeavesOutputAlone) {
    // A failed read must leave the output untouched, so the value a caller put there before
    // survives.
    std::int32_t out = 12345;
    EXPECT_FALSE(readIntegerValue(GetParam(), out));
    EXPECT_EQ(out, 12345);
}

// Refused: empty or all-blank text; a lone sign or $; any character after the digits, including a
// blank, CR or an embedded NUL (the two-byte string keeps its NUL); a blank or a second sign after
// the sign; tab as a leading blank; fractions, exponents and C-style 0x. Also refused: a sign
// after $, and nine hex digits even when the value is small, since $000000001 is 1 but the limit
// counts digits. Decimals just outside the 32-bit range are refused, as are non-ASCII digits.
INSTANTIATE_TEST_SUITE_P(Cases, ReadIntegerInvalid,
                         testing::ValuesIn(std::vector<std::string>{
                             "",
                             " ",
                             "   ",
                             "-",
                             "+",
                             "$",
                             "-$",
                             "12 ",  // trailing blank
                             "1 2",
                             "- 5",  // blank after the sign
                             "--5",
                             "+-5",
                             "\t5",  // only spaces count as leading blanks
                             "5\r",
                             "abc",
                             "12px",
                             "1.5",
                             "1,5",
                             "1e3",
                             "0x10",
                             "x10",
                             "$G",
                             "$12 ",
                             "$ 1",
                             "$-1",
                             "$123456789",  // nine hexadecimal digits do not fit
                             "$000000001",
                             "2147483648",
                             "-2147483649",
                             "99999999999999999999",
                             std::string("5\0", 2),
                             "\xEF\xBC\x95",  // a full-width digit in UTF-8
                         }));

}  // namespace
}  // namespace formsmith
