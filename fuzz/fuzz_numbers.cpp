// Fuzzes reading and printing numbers with both separators: a finite value
// printed with formatNumber reads back, and its printed form is stable.
#include "core/script/numbers.h"
#include "core/script/script_fault.h"
#include "fuzz_support.h"

#include <cmath>

using namespace formsmith;

namespace {

void check(std::string_view text, char separator) {
    const std::optional<Number> x = readNumber(text, separator);
    if (!x) return;
    if (!std::isfinite(*x)) fuzz::mismatch("readNumber gave a value that is not finite", text);
    const std::string printed = formatNumber(*x, separator);
    const std::optional<Number> y = readNumber(printed, separator);
    if (!y) fuzz::mismatch("formatNumber output does not read back", printed);
    // 15 significant digits: the value comes back within rounding of the
    // printed digits, and printing it again gives the same text.
    const Number tolerance = std::fabs(*x) * 1e-14L;
    if (std::fabs(*y - *x) > tolerance) fuzz::mismatch("value changed through formatNumber", printed);
    if (formatNumber(*y, separator) != printed) fuzz::mismatch("printed form is not stable", printed);
    try {
        (void)integerOf(*x);
        (void)truncatedIntegerOf(*x);
    } catch (const ScriptFault&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    check(text, '.');
    check(text, ',');
    return 0;
}
