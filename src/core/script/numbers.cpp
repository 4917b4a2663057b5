// Reading and printing script numbers, plus the integer and power rules.
// Most numbers take the exact fast paths below; the rest go through the C
// library's correctly rounded strtold and printf under the "C" locale, which
// both glibc and the WebAssembly build's musl provide, so the desktop form
// and the web page read and print every number alike.
#include "core/script/numbers.h"

#include <locale.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/script/extended_math.h"
#include "core/script/script_fault.h"

namespace formsmith {

namespace {

constexpr std::int32_t kMaxNegativePlaces = 5000;

// The "C" locale for the calling thread while it lives: the Qt programs set
// the process locale from the desktop, which would change the decimal point.
class CLocaleScope {
public:
    CLocaleScope() : m_previous(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t cLocale() {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return locale;
    }
    locale_t m_previous;
};

enum class ReadStatus { Ok, Overflow, Underflow, Invalid };

// Correctly rounded reading of "digits[.digits][e[-]digits]".
ReadStatus readDecimal(const std::string& text, Number& value) {
    const CLocaleScope scope;
    char* end = nullptr;
    errno = 0;
    value = std::strtold(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return ReadStatus::Invalid;
    if (errno == ERANGE) return std::isinf(value) ? ReadStatus::Overflow : ReadStatus::Underflow;
    return ReadStatus::Ok;
}

// "d.ddddddddddddddde+XX", correctly rounded to 15 significant digits.
std::string printScientific15(Number a) {
    const CLocaleScope scope;
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.14Le", a);
    return std::string(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Rough decimal magnitude of a digit string with an exponent, used only to
// tell an overflow from an underflow when strtold gives up.
bool magnitudeIsLarge(std::string_view intDigits, std::string_view fracDigits, std::string_view expDigits,
                      bool expNegative) {
    std::int64_t exponent = 0;
    for (char c : expDigits) {
        exponent = exponent * 10 + (c - '0');
        if (exponent > 100000000) break;  // far beyond any extended exponent
    }
    if (expNegative) exponent = -exponent;
    std::size_t lead = intDigits.find_first_not_of('0');
    std::int64_t magnitude = 0;
    if (lead != std::string_view::npos) {
        magnitude = static_cast<std::int64_t>(intDigits.size() - lead);
    } else {
        lead = fracDigits.find_first_not_of('0');
        magnitude = -static_cast<std::int64_t>(lead);
    }
    return magnitude + exponent > 0;
}

// 10^0 to 10^27 are exact in the 64-bit mantissa (5^27 < 2^64).
constexpr int kExactPowers = 28;
// clang-format off
constexpr Number kPowersOfTen[kExactPowers] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};
// clang-format on

// Most script numbers have few digits: up to 19 significant digits form an
// exact integer m, and m * 10^k or m / 10^k with |k| <= 27 is one correctly
// rounded operation, the same value strtold gives, many times faster.
std::optional<Number> readExactly(std::string_view intDigits, std::string_view fracDigits, std::string_view expDigits,
                                  bool expNegative) {
    if (expDigits.size() > 4) return std::nullopt;
    int exponent = 0;
    for (char c : expDigits) exponent = exponent * 10 + (c - '0');
    if (expNegative) exponent = -exponent;
    exponent -= static_cast<int>(fracDigits.size());

    std::uint64_t m = 0;
    int significant = 0;
    for (std::string_view part : {intDigits, fracDigits}) {
        for (char c : part) {
            if (significant == 0 && c == '0') continue;
            if (++significant > 19) return std::nullopt;
            m = m * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    if (m == 0) return Number(0);
    if (exponent == 0) return static_cast<Number>(m);  // a whole number: no scaling
    if (exponent >= 0 && exponent < kExactPowers) return static_cast<Number>(m) * kPowersOfTen[exponent];
    if (exponent < 0 && -exponent < kExactPowers) return static_cast<Number>(m) / kPowersOfTen[-exponent];
    return std::nullopt;
}

// The 15 significant digits of a finite, non-zero |x| (trailing zeros kept)
// and the decimal exponent of the first one. Scaling by an exact power of
// ten errs by under 1e-4 at this size, so unless the scaled value lies that
// close to a rounding tie, rounding it gives the correctly rounded digits;
// otherwise the C library's printf decides.
void fifteenDigits(Number a, std::string& digits, int& exponent10) {
    int scale = 14 - static_cast<int>(std::floor(log10Of(a)));
    for (int attempt = 0; attempt < 2 && scale > -kExactPowers && scale < kExactPowers; ++attempt) {
        const Number y = scale >= 0 ? a * kPowersOfTen[scale] : a / kPowersOfTen[-scale];
        if (y < 1e14L) {
            ++scale;
            continue;
        }
        if (y >= 1e15L) {
            --scale;
            continue;
        }
        const Number whole = std::floor(y);
        const Number fraction = y - whole;
        if (std::fabs(fraction - 0.5L) < 1e-3L) break;
        auto r = static_cast<std::uint64_t>(whole) + (fraction > 0.5L ? 1 : 0);
        if (r == 1000000000000000u) {
            r = 100000000000000u;
            --scale;
        }
        char buffer[24];
        digits.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, r).ptr);
        exponent10 = 14 - scale;
        return;
    }
    const std::string printed = printScientific15(a);
    const std::size_t ePos = printed.find('e');
    digits.clear();
    for (std::size_t i = 0; i < ePos; ++i) {
        if (isDigit(printed[i])) digits += printed[i];
    }
    std::from_chars(printed.data() + ePos + 1 + (printed[ePos + 1] == '+' ? 1 : 0), printed.data() + printed.size(),
                    exponent10);
}

}  // namespace

std::optional<std::int64_t> readWholeNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t start = i;
    while (i < n && text[i] == '0') ++i;
    std::int64_t value = 0;
    int significant = 0;
    for (; i < n && isDigit(text[i]); ++i) {
        if (++significant > 15) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (i == start) return std::nullopt;  // no digit at all
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return std::nullopt;
    return negative ? -value : value;
}

std::string formatWholeNumber(std::int64_t x, char separator) {
    if (x > -kWholeLimit && x < kWholeLimit) {
        char buffer[24];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
    }
    return formatNumber(static_cast<Number>(x), separator);
}

std::optional<Number> readNumber(std::string_view text, char separator) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t intStart = i;
    while (i < n && isDigit(text[i])) ++i;
    const std::string_view intDigits = text.substr(intStart, i - intStart);
    std::string_view fracDigits;
    if (i < n && text[i] == separator) {
        const std::size_t fracStart = ++i;
        while (i < n && isDigit(text[i])) ++i;
        fracDigits = text.substr(fracStart, i - fracStart);
    }
    if (intDigits.empty() && fracDigits.empty()) return std::nullopt;
    std::string_view expDigits;
    bool expNegative = false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        const std::size_t expStart = i;
        while (i < n && isDigit(text[i])) ++i;
        expDigits = text.substr(expStart, i - expStart);
        if (expDigits.empty()) return std::nullopt;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return std::nullopt;

    if (auto exact = readExactly(intDigits, fracDigits, expDigits, expNegative)) {
        return negative ? -*exact : *exact;
    }

    std::string normal;
    normal.reserve(intDigits.size() + fracDigits.size() + expDigits.size() + 4);
    normal.append(intDigits.empty() ? std::string_view("0") : intDigits);
    if (!fracDigits.empty()) {
        normal += '.';
        normal.append(fracDigits);
    }
    if (!expDigits.empty()) {
        normal += 'e';
        if (expNegative) normal += '-';
        normal.append(expDigits);
    }
    Number value = 0;
    switch (readDecimal(normal, value)) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Overflow:
    case ReadStatus::Underflow:
        if (magnitudeIsLarge(intDigits, fracDigits, expDigits, expNegative)) return std::nullopt;
        value = 0;
        break;
    case ReadStatus::Invalid:
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string formatNumber(Number x, char separator) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
    if (x == 0) return "0";  // also for -0

    // Whole numbers below 10^15 have at most 15 digits and print exactly.
    if (std::fabs(x) < 1e15L && x == std::trunc(x)) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(x));
        return std::string(buffer, result.ptr);
    }

    const bool negative = x < 0;
    std::string digits;
    int exponent10 = 0;
    fifteenDigits(std::fabs(x), digits, exponent10);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int e = exponent10 + 1;  // value = 0.d1d2d3... * 10^e

    std::string out = negative ? "-" : "";
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            out += '0';
            out += separator;
            out.append(static_cast<std::size_t>(-e), '0');
            out += digits;
        } else {
            const auto whole = static_cast<std::size_t>(e);
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out.append(digits, 0, whole);
                out += separator;
                out.append(digits, whole);
            }
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += separator;
        out.append(digits, 1);
    }
    out += 'E';
    if (e - 1 < 0) out += '-';
    out += std::to_string(std::abs(e - 1));
    return out;
}

std::int32_t integerOf(Number x) {
    if (!std::isfinite(x)) throw ScriptFault(kInvalidOperationFault);
    Number whole = std::floor(x);
    const Number fraction = x - whole;  // exact for the extended type
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0)) whole += 1;
    if (whole < -2147483648.0L || whole > 2147483647.0L) throw ScriptFault(kInvalidOperationFault);
    return static_cast<std::int32_t>(whole);
}

std::int32_t truncatedIntegerOf(Number x) {
    if (!std::isfinite(x)) throw ScriptFault(kInvalidOperationFault);
    const Number whole = std::trunc(x);
    if (whole < -2147483648.0L || whole > 2147483647.0L) throw ScriptFault(kInvalidOperationFault);
    return static_cast<std::int32_t>(whole);
}

std::string formatFixed(std::int64_t k, std::int32_t n, char separator) {
    const bool negative = k < 0;
    // The magnitude as digits; unsigned so that INT64_MIN has one too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(k) : static_cast<std::uint64_t>(k);
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    std::string digits(buffer, result.ptr);

    if (n <= 0) {
        // Round reaches at most about 4950 places before 10^n leaves the
        // extended range; refuse anything that would build a huge text.
        if (n < -kMaxNegativePlaces) throw ScriptFault(kOverflowFault);
        if (magnitude != 0) digits.append(static_cast<std::size_t>(-static_cast<std::int64_t>(n)), '0');
        return (negative ? "-" : "") + digits;
    }

    constexpr std::size_t kMaxDecimals = 18;
    const auto decimals = static_cast<std::size_t>(n);
    std::string whole;
    std::string fraction;
    if (decimals <= kMaxDecimals) {
        if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
        whole = digits.substr(0, digits.size() - decimals);
        fraction = digits.substr(digits.size() - decimals);
    } else if (decimals >= digits.size() + kMaxDecimals + 1) {
        // Every kept decimal and the rounding digit are zeros.
        whole = "0";
        fraction.assign(kMaxDecimals, '0');
    } else {
        digits.insert(0, decimals + 1 - digits.size(), '0');
        whole = digits.substr(0, digits.size() - decimals);
        fraction = digits.substr(digits.size() - decimals, kMaxDecimals);
        const bool roundUp = digits[digits.size() - decimals + kMaxDecimals] >= '5';
        if (roundUp) {
            std::string all = whole + fraction;
            std::size_t i = all.size();
            while (i > 0 && all[i - 1] == '9') all[--i] = '0';
            if (i == 0) {
                all.insert(0, 1, '1');
            } else {
                ++all[i - 1];
            }
            whole = all.substr(0, all.size() - kMaxDecimals);
            fraction = all.substr(all.size() - kMaxDecimals);
        }
    }
    const bool zero =
        whole.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = negative && !zero ? "-" : "";
    out += whole;
    out += separator;
    out += fraction;
    return out;
}

Number checkedResult(Number x) {
    if (std::isnan(x)) throw ScriptFault(kInvalidOperationFault);
    if (std::isinf(x)) throw ScriptFault(kOverflowFault);
    return x;
}

Number powerOf(Number x, Number y) {
    if (y == 0) return 1;
    if (x == 0 && y > 0) return 0;
    if (y == std::trunc(y) && std::fabs(y) <= 2147483647.0L) {
        if (x == 0) throw ScriptFault(kZeroDivideFault);
        auto e = static_cast<std::uint32_t>(std::fabs(y));
        Number base = x;
        Number result = 1;
        for (;;) {
            if (e & 1u) result *= base;
            e >>= 1;
            if (e == 0) break;
            base *= base;
        }
        checkedResult(result);
        return y < 0 ? checkedResult(1 / result) : result;
    }
    if (x < 0) throw ScriptFault(kInvalidOperationFault);
    if (x == 0) throw ScriptFault(kZeroDivideFault);  // ln 0
    return checkedResult(expOf(y * lnOf(x)));
}

}  // namespace formsmith
