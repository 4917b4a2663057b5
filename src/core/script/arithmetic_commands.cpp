// Arithmetic, logarithm and rounding commands. Every result is checked for
// infinity and NaN here, so faults never depend on the FPU's trap settings.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/script/command_context.h"
#include "core/script/commands.h"
#include "core/script/extended_math.h"

namespace formsmith {

namespace {

// Stores F(result) after reading both operands; faults leave V unchanged.
template <typename Operation>
void binaryArithmetic(CommandContext& c, Operation operation) {
    const int v = c.target(1);
    const Number left = c.number(1);
    const Number right = c.number(2);
    c.store(v, c.format(checkedResult(operation(left, right))));
}

// binaryArithmetic, with whole operands below 10^15 going through `whole`
// instead, which gives false when its result would not fit in 64 bits.
// Every such operand and 64-bit result is exact in Number, so the stored
// text is the one Number gives.
template <typename WholeOperation, typename Operation>
void wholeOrNumberArithmetic(CommandContext& c, WholeOperation whole, Operation operation) {
    const int v = c.target(1);
    if (const auto a = c.wholeNumber(1)) {
        if (const auto b = c.wholeNumber(2)) {
            std::int64_t result = 0;
            if (whole(*a, *b, result)) {
                c.store(v, formatWholeNumber(result, c.separator()));
                return;
            }
        }
    }
    binaryArithmetic(c, operation);
}

// k = rounded (or truncated) x * 10^n, printed as k / 10^n with n decimals.
template <typename ToInteger>
void rounding(CommandContext& c, ToInteger toInteger) {
    const int v = c.target(1);
    const Number x = c.number(1);
    const std::int32_t places = integerOf(c.number(2));
    const Number scale = powerOf(10, places);
    const std::int32_t k = toInteger(checkedResult(x * scale));
    c.store(v, formatFixed(k, places, c.separator()));
}

void logarithm(CommandContext& c, Number (*function)(Number)) {
    const int v = c.target(1);
    const Number x = c.number(1);
    if (x == 0) throw ScriptFault(kZeroDivideFault);
    if (x < 0) throw ScriptFault(kInvalidOperationFault);
    c.store(v, c.format(checkedResult(function(x))));
}

Number naturalLog(Number x) { return lnOf(x); }
Number commonLog(Number x) { return log10Of(x); }

}  // namespace

void incrementCommand(CommandContext& c) {
    wholeOrNumberArithmetic(
        c, [](std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_add_overflow(a, b, &r); },
        [](Number a, Number b) { return a + b; });
}

void decrementCommand(CommandContext& c) {
    wholeOrNumberArithmetic(
        c, [](std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_sub_overflow(a, b, &r); },
        [](Number a, Number b) { return a - b; });
}

void multiplyCommand(CommandContext& c) {
    wholeOrNumberArithmetic(
        c, [](std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_mul_overflow(a, b, &r); },
        [](Number a, Number b) { return a * b; });
}

void divideCommand(CommandContext& c) {
    const int v = c.target(1);
    // Divide settles its own faults, those of reading its operands included:
    // any of them stores "0" and the run goes on.
    Number quotient = NAN;
    try {
        const Number left = c.number(1);
        const Number right = c.number(2);
        if (right != 0) quotient = left / right;
    } catch (const ScriptFault&) {}
    c.store(v, std::isfinite(quotient) ? c.format(quotient) : "0");
}

void moduloCommand(CommandContext& c) {
    const int v = c.target(1);
    const std::int32_t a = integerOf(c.number(1));
    const std::int32_t b = integerOf(c.number(2));
    if (b == 0) throw ScriptFault(kDivisionByZeroFault);
    // INT32_MIN % -1 overflows in C++; the remainder is 0.
    const std::int32_t remainder = b == -1 ? 0 : a % b;
    c.store(v, std::to_string(remainder));
}

void powerCommand(CommandContext& c) {
    binaryArithmetic(c, [](Number x, Number y) { return powerOf(x, y); });
}

void lnCommand(CommandContext& c) { logarithm(c, naturalLog); }
void logCommand(CommandContext& c) { logarithm(c, commonLog); }

void roundCommand(CommandContext& c) { rounding(c, integerOf); }
void truncateCommand(CommandContext& c) { rounding(c, truncatedIntegerOf); }

}  // namespace formsmith
