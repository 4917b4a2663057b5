// Reading and printing script numbers, the integer rules, the fixed form of
// Round and Truncate, and the power rule, including their faults.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "core/script/extended_math.h"
#include "core/script/numbers.h"
#include "core/script/script_fault.h"

namespace formsmith {
namespace {

// The fault text a call throws, or "" when it throws nothing.
template <typename F>
std::string faultOf(F&& f) {
    try {
        f();
    } catch (const ScriptFault& fault) {
        return fault.text();
    }
    return {};
}

struct ReadCase {
    std::string text;
    char separator;
    std::optional<Number> expected;
};

TEST(ReadNumber, AcceptsExactlyTheNumberSyntax) {
    const ReadCase cases[] = {
        {"1", '.', 1},
        {" 12 ", '.', 12},
        {"+3", '.', 3},
        {"-2.5", '.', -2.5L},
        {"007", '.', 7},
        {"1e3", '.', 1000},
        {"1E-2", '.', 1e-2L},
        {"1.5e+2", '.', 150},
        {"  -4.25E1  ", '.', -42.5L},
        {"0.1", '.', 0.1L},
        // A separator needs digits on one side only.
        {"1.", '.', 1},
        {".5", '.', 0.5L},
        {"-.5", '.', -0.5L},
        // The comma as separator.
        {"1,5", ',', 1.5L},
        {",5", ',', 0.5L},
        {"1,5e1", ',', 15},
        // Whole numbers beyond the 18-digit fast path.
        {"123456789012345678", '.', 123456789012345678.0L},
        {"12345678901234567890", '.', 12345678901234567890.0L},
        {"1E4932", '.', 1e4932L},
        // Too small for the extended type: reads as zero.
        {"1e-5000", '.', 0},
        // Not numbers.
        {"", '.', std::nullopt},
        {"   ", '.', std::nullopt},
        {"abc", '.', std::nullopt},
        {"1,5", '.', std::nullopt},
        {"1.5", ',', std::nullopt},
        {"$5", '.', std::nullopt},
        {"5$", '.', std::nullopt},
        {"1 000", '.', std::nullopt},
        {"1,000.5", '.', std::nullopt},
        {".", '.', std::nullopt},
        {"-.", '.', std::nullopt},
        {"e5", '.', std::nullopt},
        {"1e", '.', std::nullopt},
        {"1e+", '.', std::nullopt},
        {"1 e5", '.', std::nullopt},
        {"--1", '.', std::nullopt},
        {"+-1", '.', std::nullopt},
        {"- 1", '.', std::nullopt},
        {"1.2.3", '.', std::nullopt},
        {"0x10", '.', std::nullopt},
        {"\t1", '.', std::nullopt},
        {"1\t", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"nan", '.', std::nullopt},
        {"\xEF\xBC\x91", '.', std::nullopt},  // a full-width digit one
        // Beyond the extended range: does not read.
        {"1e5000", '.', std::nullopt},
        {"2E4932", '.', std::nullopt},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE("'" + c.text + "' with '" + c.separator + "'");
        const auto value = readNumber(c.text, c.separator);
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (value) {
            EXPECT_EQ(*value, *c.expected);
        }
    }
}

TEST(ReadWholeNumber, TakesOnlyPlainWholeNumbersBelowTenToTheFifteen) {
    const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
        {"0", 0},
        {"-0", 0},
        {"+0", 0},
        {"7", 7},
        {"  -12  ", -12},
        {"+3", 3},
        {"007", 7},
        {"00000000000000000000001", 1},
        {"999999999999999", 999999999999999},
        {"-999999999999999", -999999999999999},
        {"000999999999999999", 999999999999999},
        {"1000000000000000", std::nullopt},
        {"-1000000000000000", std::nullopt},
        {"1.0", std::nullopt},
        {"1,0", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"--1", std::nullopt},
        {"1 2", std::nullopt},
        {"\t1", std::nullopt},
        {"1-", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const auto whole = readWholeNumber(text);
        EXPECT_EQ(whole, expected);
        if (!whole) continue;
        // The same value readNumber gives, whatever the separator.
        for (const char separator : {'.', ','}) {
            const auto number = readNumber(text, separator);
            ASSERT_TRUE(number.has_value());
            EXPECT_EQ(static_cast<Number>(*whole), *number);
        }
    }
}

// Every sum, difference, product and comparison of whole operands gives the
// text and the answer Number gives, at the edges of the whole path.
TEST(ReadWholeNumber, ArithmeticMatchesNumber) {
    // clang-format off
    const char* const texts[] = {"0", "-0", "1", "-1", "7", "999999999999999", "-999999999999999",
                                 "999999999999998", "500000000000000", "123456789", "-31622776", "31622777",
                                 "4294967296", "3037000500", "1000000000000000", "1.0", "1,0", "1e3"};
    // clang-format on
    for (const char separator : {'.', ','}) {
        for (const char* left : texts) {
            for (const char* right : texts) {
                SCOPED_TRACE(std::string(left) + " " + right + " " + separator);
                const Number x = readNumber(left, separator).value_or(0);
                const Number y = readNumber(right, separator).value_or(0);
                const auto a = readWholeNumber(left);
                const auto b = readWholeNumber(right);
                if (!a || !b) continue;
                std::int64_t r = 0;
                ASSERT_FALSE(__builtin_add_overflow(*a, *b, &r));
                EXPECT_EQ(formatWholeNumber(r, separator), formatNumber(x + y, separator));
                ASSERT_FALSE(__builtin_sub_overflow(*a, *b, &r));
                EXPECT_EQ(formatWholeNumber(r, separator), formatNumber(x - y, separator));
                if (!__builtin_mul_overflow(*a, *b, &r)) {
                    EXPECT_EQ(formatWholeNumber(r, separator), formatNumber(x * y, separator));
                }
                EXPECT_EQ(*a < *b, x < y);
                EXPECT_EQ(*a == *b, x == y);
            }
        }
    }
    // Beyond 10^15 formatWholeNumber rounds to 15 digits as formatNumber does.
    for (const std::int64_t x : {1000000000000000, 1000000000000005, 1234567890123456789, INT64_MAX, INT64_MIN}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(formatWholeNumber(x, ','), formatNumber(static_cast<Number>(x), ','));
    }
    EXPECT_EQ(formatWholeNumber(1234567890123456789, '.'), "1.23456789012346E18");
    EXPECT_EQ(formatWholeNumber(-999999999999999, '.'), "-999999999999999");
}

struct FormatCase {
    Number value;
    char separator;
    std::string expected;
};

TEST(FormatNumber, PrintsFifteenSignificantDigits) {
    const FormatCase cases[] = {
        {100, '.', "100"},
        {0.1L + 0.2L, '.', "0.3"},
        {1.0L / 3, '.', "0.333333333333333"},
        {2.0L / 3, '.', "0.666666666666667"},
        {0.0001L, '.', "0.0001"},
        {0.00001L, '.', "1E-5"},
        {999999999999999.0L, '.', "999999999999999"},
        {1e15L, '.', "1E15"},
        {-2.5L, '.', "-2.5"},
        {2.5L, ',', "2,5"},
        {0, '.', "0"},
        {-0.0L, '.', "0"},
        {123.4L, '.', "123.4"},
        {0.001L, '.', "0.001"},
        {0.000123L, '.', "0.000123"},
        {-123456.789L, '.', "-123456.789"},
        {12345678.9L, '.', "12345678.9"},
        // Rounding to 15 digits, also across a power of ten.
        {123456789012345.6L, '.', "123456789012346"},
        {1234567890123456.0L, '.', "1.23456789012346E15"},
        {1e15L + 1, '.', "1E15"},
        {999999999999999.9L, '.', "1E15"},
        {0.00099999999999999999L, '.', "0.001"},
        // Scientific form.
        {1e-10L, '.', "1E-10"},
        {-1.5e-7L, '.', "-1.5E-7"},
        {1.5e-5L, ',', "1,5E-5"},
        {0.05L, ',', "0,05"},
        {1e100L, '.', "1E100"},
        {LDBL_MAX, '.', "1.18973149535723E4932"},
        {std::numeric_limits<Number>::denorm_min(), '.', "3.64519953188247E-4951"},
        // Never stored by a command, but printable.
        {std::numeric_limits<Number>::infinity(), '.', "INF"},
        {-std::numeric_limits<Number>::infinity(), '.', "-INF"},
        {std::numeric_limits<Number>::quiet_NaN(), '.', "NAN"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatNumber(c.value, c.separator), c.expected);
    }
}

TEST(FormatNumber, ReadsBackWhatItPrints) {
    for (const Number x : {0.3L, -2.5L, 1e-5L, 123456.789L, 1e15L, 7e-300L}) {
        for (const char separator : {'.', ','}) {
            const auto back = readNumber(formatNumber(x, separator), separator);
            ASSERT_TRUE(back.has_value());
            EXPECT_NEAR(static_cast<double>(*back / x), 1.0, 1e-14);
        }
    }
}

// The printing rule applied to std::to_chars's correctly rounded 15 digits:
// an independent reference for the fast paths of formatNumber.
std::string referenceFormat(Number x) {
    if (x == 0) return "0";
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, 14).ptr;
    const std::string printed(buffer, end);
    std::string digits = printed.substr(0, 1) + printed.substr(2, 14);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int e = std::stoi(printed.substr(printed.find('e') + 1)) + 1;
    std::string out = x < 0 ? "-" : "";
    if (e > 15 || e < -3) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        return out + "E" + std::to_string(e - 1);
    }
    if (e <= 0) return out + "0." + std::string(static_cast<std::size_t>(-e), '0') + digits;
    if (digits.size() <= static_cast<std::size_t>(e)) return out + digits + std::string(e - digits.size(), '0');
    return out + digits.substr(0, static_cast<std::size_t>(e)) + "." + digits.substr(static_cast<std::size_t>(e));
}

TEST(FormatNumber, AgreesWithCorrectRoundingOnRandomValues) {
    std::mt19937_64 random(20240915);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_int_distribution<std::uint64_t> mantissa(1, 999999999999999999u);
    for (int i = 0; i < 200000; ++i) {
        // Random digits, and values right next to 15-digit rounding ties.
        Number x = static_cast<Number>(mantissa(random)) * std::pow(10.0L, exponent(random));
        if (i % 2) {
            const Number tie =
                (static_cast<Number>(mantissa(random) % 1000000000000000u) + 0.5L) * std::pow(10.0L, exponent(random));
            x = i % 4 == 1 ? tie : std::nextafter(tie, 0.0L);
        }
        if (i % 3 == 0) x = -x;
        ASSERT_EQ(formatNumber(x, '.'), referenceFormat(x)) << static_cast<double>(x);
    }
}

TEST(ReadNumber, AgreesWithCorrectRoundingOnRandomTexts) {
    std::mt19937_64 random(915);
    std::uniform_int_distribution<int> length(1, 22);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int i = 0; i < 200000; ++i) {
        std::string whole, fraction;
        for (int n = length(random); n > 0; --n) whole += static_cast<char>('0' + digit(random));
        for (int n = length(random) % 12; n > 0; --n) fraction += static_cast<char>('0' + digit(random));
        std::string text = whole + (fraction.empty() ? "" : "." + fraction);
        if (i % 2) text += "e" + std::to_string(exponent(random));
        Number expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const auto value = readNumber(text, '.');
        ASSERT_TRUE(value.has_value()) << text;
        ASSERT_EQ(*value, expected) << text;
    }
}

// Qt programs switch the C locale to the user's; a German locale must not
// turn the point into a comma or stop "1.5" from reading.
TEST(Numbers, IgnoreTheCLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!german) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale installed";
    }
    const std::string printed = formatNumber(1.5L, '.');
    const auto read = readNumber("2.25", '.');
    const std::string fixed = formatFixed(1234567, 2, '.');
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(printed, "1.5");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, 2.25L);
    EXPECT_EQ(fixed, "12345.67");
}

TEST(IntegerOf, RoundsHalfToEven) {
    const std::pair<Number, std::int32_t> cases[] = {
        {2.5L, 2},
        {3.5L, 4},
        {-2.5L, -2},
        {-3.5L, -4},
        {0.5L, 0},
        {-0.5L, 0},
        {1.5L, 2},
        {2.4999L, 2},
        {2.5000001L, 3},
        {-2.6L, -3},
        {7.6L, 8},
        {2147483647.0L, 2147483647},
        {2147483646.5L, 2147483646},
        {2147483647.4L, 2147483647},
        {-2147483648.0L, std::numeric_limits<std::int32_t>::min()},
        {-2147483648.5L, std::numeric_limits<std::int32_t>::min()},
        {-2147483647.5L, std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& [x, expected] : cases) {
        SCOPED_TRACE(formatNumber(x, '.'));
        EXPECT_EQ(integerOf(x), expected);
    }
}

TEST(IntegerOf, FaultsOutsideTheInt32Range) {
    for (const Number x :
         {2147483647.5L, 2147483648.0L, -2147483648.6L, -2147483649.0L, 1e300L, std::numeric_limits<Number>::infinity(),
          -std::numeric_limits<Number>::infinity(), std::numeric_limits<Number>::quiet_NaN()}) {
        SCOPED_TRACE(formatNumber(x, '.'));
        EXPECT_EQ(faultOf([&] { integerOf(x); }), "Invalid floating point operation");
    }
}

TEST(TruncatedIntegerOf, TruncatesTowardsZero) {
    EXPECT_EQ(truncatedIntegerOf(1.99L), 1);
    EXPECT_EQ(truncatedIntegerOf(-1.99L), -1);
    EXPECT_EQ(truncatedIntegerOf(2147483647.9L), 2147483647);
    EXPECT_EQ(truncatedIntegerOf(-2147483648.9L), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(faultOf([] { truncatedIntegerOf(2147483648.0L); }), "Invalid floating point operation");
    EXPECT_EQ(faultOf([] { truncatedIntegerOf(std::numeric_limits<Number>::quiet_NaN()); }),
              "Invalid floating point operation");
}

struct FixedCase {
    std::int64_t k;
    std::int32_t places;
    char separator;
    std::string expected;
};

TEST(FormatFixed, ShiftsTheDigitsOfK) {
    const FixedCase cases[] = {
        {112, 2, '.', "1.12"},
        {700, 2, '.', "7.00"},
        {-199, 2, '.', "-1.99"},
        {5, 2, '.', "0.05"},
        {-5, 2, '.', "-0.05"},
        {0, 2, '.', "0.00"},
        {2, 0, '.', "2"},
        {-3, 0, '.', "-3"},
        {112, 2, ',', "1,12"},
        {2147483647, 18, '.', "0.000000002147483647"},
        {std::numeric_limits<std::int32_t>::min(), 3, '.', "-2147483.648"},
        // Negative places: k stands for k * 10^-n.
        {12, -2, '.', "1200"},
        {-7, -3, '.', "-7000"},
        {0, -2, '.', "0"},
        // More than 18 places: 18 decimals, rounded half away from zero.
        {15, 19, '.', "0.000000000000000002"},
        {14, 19, '.', "0.000000000000000001"},
        {-15, 19, '.', "-0.000000000000000002"},
        {-4, 19, '.', "0.000000000000000000"},
        {2147483647, 25, '.', "0.000000000000000215"},
        {999999999, 27, '.', "0.000000000000000001"},
        {123, 1000, '.', "0.000000000000000000"},
        {std::numeric_limits<std::int64_t>::max(), 19, '.', "0.922337203685477581"},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " with " + std::to_string(c.places) + " places");
        EXPECT_EQ(formatFixed(c.k, c.places, c.separator), c.expected);
    }
}

TEST(FormatFixed, RefusesPlacesNoRoundCanReach) {
    EXPECT_EQ(formatFixed(1, -5000, '.').size(), 5001u);
    EXPECT_EQ(faultOf([] { formatFixed(1, -5001, '.'); }), "Floating point overflow");
    EXPECT_EQ(faultOf([] { formatFixed(1, std::numeric_limits<std::int32_t>::min(), '.'); }),
              "Floating point overflow");
}

struct PowerCase {
    Number x;
    Number y;
    Number expected;
};

TEST(PowerOf, FollowsThePowerRule) {
    const PowerCase cases[] = {
        {2, 10, 1024},
        {0, 0, 1},
        {-5, 0, 1},
        {4, 0.5L, 2},
        {2, -1, 0.5L},
        {-2, 3, -8},
        {-2, -2, 0.25L},
        {0, 5, 0},
        {0, 0.5L, 0},
        {1.5L, 2, 2.25L},
        {10, -3, 1.0L / 1000},
        {2, 16383, std::ldexp(1.0L, 16383)},
        {2, -16382, std::ldexp(1.0L, -16382)},
        {0.5L, 2147483647, 0},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(formatNumber(c.x, '.') + " ^ " + formatNumber(c.y, '.'));
        EXPECT_EQ(powerOf(c.x, c.y), c.expected);
    }
    EXPECT_NEAR(static_cast<double>(powerOf(2, 0.5L)), std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(static_cast<double>(powerOf(27, 1.0L / 3)), 3.0, 1e-15);
}

TEST(PowerOf, Faults) {
    const std::tuple<Number, Number, const char*> cases[] = {
        {0, -1, "Floating point division by zero"},
        {0, -0.5L, "Floating point division by zero"},
        {-8, 0.5L, "Invalid floating point operation"},
        {-2, 1e10L, "Invalid floating point operation"},  // whole, but past the int32 magnitude
        {2, 1e10L, "Floating point overflow"},
        {10, 5000, "Floating point overflow"},
        {10, -5000, "Floating point overflow"},
        {2, 16384, "Floating point overflow"},
    };
    for (const auto& [x, y, fault] : cases) {
        SCOPED_TRACE(formatNumber(x, '.') + " ^ " + formatNumber(y, '.'));
        EXPECT_EQ(faultOf([&] { powerOf(x, y); }), fault);
    }
}

TEST(CheckedResult, MapsInfinityAndNaNToFaults) {
    EXPECT_EQ(checkedResult(1.5L), 1.5L);
    EXPECT_EQ(faultOf([] { checkedResult(std::numeric_limits<Number>::infinity()); }), "Floating point overflow");
    EXPECT_EQ(faultOf([] { checkedResult(-std::numeric_limits<Number>::infinity()); }), "Floating point overflow");
    EXPECT_EQ(faultOf([] { checkedResult(std::numeric_limits<Number>::quiet_NaN()); }),
              "Invalid floating point operation");
}

// The series the WebAssembly build computes Ln, Log and Power with agree
// with the x87 library to within a few units of its last digit across the
// whole range, including beyond double's, where a double fallback fails.
TEST(ExtendedMath, SeriesAgreeWithTheLibraryAcrossTheRange) {
    const Number arguments[] = {1e-4000L, 1e-300L, 1e-7L, 0.001L, 0.5L,   0.7071L, 0.99999L, 1,
                                1.00001L, 1.5L,    2,     10,     1e15L, 1e300L,  1e4000L};
    for (const Number x : arguments) {
        SCOPED_TRACE(static_cast<double>(std::log10(x)));
        const Number expected = std::log(x);
        EXPECT_LE(std::fabs(seriesLn(x) - expected), 1e-17L * std::max(Number(1), std::fabs(expected)));
    }
    EXPECT_EQ(seriesLn(1), 0);
    EXPECT_TRUE(std::isnan(seriesLn(-1)));
    EXPECT_EQ(seriesLn(0), -std::numeric_limits<Number>::infinity());

    const Number powers[] = {-11000, -700, -20, -1, -0.5L, -1e-9L, 0, 1e-9L, 0.3465L, 1, 2.5L, 50, 700, 11000};
    for (const Number y : powers) {
        SCOPED_TRACE(static_cast<double>(y));
        const Number expected = std::exp(y);
        // The x87 type holds ln 2 to 64 bits, so the reduction's error grows with |y|.
        EXPECT_LE(std::fabs(seriesExp(y) - expected), 1e-17L * (1 + std::fabs(y) / 10) * expected);
    }
    EXPECT_EQ(seriesExp(0), 1);
    EXPECT_TRUE(std::isinf(seriesExp(12000)));
    EXPECT_EQ(seriesExp(-12000), 0);
}

}  // namespace
}  // namespace formsmith
