// Numbers in scripts: reading a variable's text as a number, printing results
// with 15 significant digits, rounding to 32-bit integers and the power rule.
// None of it depends on the C locale, which the Qt programs change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace formsmith {

// The x87 80-bit extended type on x86-64: a 64-bit mantissa.
using Number = long double;

// Reads optional blanks, an optional sign, digits with at most one
// `separator` among or around them ("1." and ".5" read, "." alone does not),
// an optional exponent ("E" or "e", optional sign, digits) and trailing
// blanks; nothing else. A value beyond the extended range does not read;
// one too small for it reads as zero.
std::optional<Number> readNumber(std::string_view text, char separator);

// Whole numbers below 10^15 in magnitude: the texts "[blanks][sign]digits
// [blanks]" with at most 15 significant digits (leading zeros and "-0"
// allowed), nothing else. Such a number and any sum, difference or product
// of two of them that fits in 64 bits is exact in Number, so the arithmetic
// commands and GoToIf compute them in integers and give the same texts as
// through Number, without its (in WebAssembly, software) arithmetic.
constexpr std::int64_t kWholeLimit = 1000000000000000;  // 10^15
std::optional<std::int64_t> readWholeNumber(std::string_view text);

// formatNumber(Number(x), separator) for any x, without Number arithmetic
// when |x| < 10^15.
std::string formatWholeNumber(std::int64_t x, char separator);

// The general printed form: 15 significant digits without trailing zeros,
// fixed notation for decimal exponents -3 to 15 (0.0001, 999999999999999),
// scientific otherwise (1E-5, 1E15). Infinities and NaN, which the commands
// never store, print as INF, -INF and NAN.
std::string formatNumber(Number x, char separator);

// Nearest integer, ties to even. Throws the ScriptFault "Invalid floating
// point operation" for NaN, infinities and results outside the int32 range.
std::int32_t integerOf(Number x);

// Truncates towards zero, with the same fault as integerOf.
std::int32_t truncatedIntegerOf(Number x);

// The value k / 10^n printed exactly from the digits of k: n decimals for
// 0 <= n <= 18, exactly 18 decimals (rounded half away from zero) for n > 18,
// and for negative n the integer k times 10^-n without decimals. Below
// -5000 places, which no Round reaches, it throws "Floating point overflow".
std::string formatFixed(std::int64_t k, std::int32_t n, char separator);

// x raised to y by the script language's rule: y = 0 gives 1; 0 to a positive
// power gives 0; a whole y within the int32 magnitude uses repeated squaring
// (a negative y divides 1 by the result); any other y uses exp(y * ln x).
// Faults: "Floating point division by zero" for 0 to a negative power,
// "Invalid floating point operation" for a negative x with a fractional y,
// "Floating point overflow" when a result leaves the extended range.
Number powerOf(Number x, Number y);

// Throws "Floating point overflow" for an infinite and "Invalid floating
// point operation" for a NaN result; returns any finite x unchanged. The
// arithmetic commands check every result with it instead of relying on FPU
// traps, which the rest of the program keeps masked.
Number checkedResult(Number x);

}  // namespace formsmith
