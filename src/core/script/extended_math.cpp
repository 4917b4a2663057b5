// Logarithms and the exponential for the extended type (see the header).
#include "core/script/extended_math.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace formsmith {

namespace {

constexpr Number kLn2 = 0.693147180559945309417232121458176568L;
constexpr Number kLn10 = 2.302585092994045684017991454684364208L;
constexpr Number kSqrtHalf = 0.70710678118654752440084436210484903928L;

// ln m for m in [sqrt(1/2), sqrt(2)]: 2 atanh(s) with s = (m - 1) / (m + 1),
// |s| < 0.172, summed until the terms no longer change the sum.
Number lnNearOne(Number m) {
    const Number s = (m - 1) / (m + 1);
    const Number s2 = s * s;
    Number term = s;
    Number sum = s;
    for (int k = 3; k < 200; k += 2) {
        term *= s2;
        const Number next = sum + term / k;
        if (next == sum) break;
        sum = next;
    }
    return 2 * sum;
}

}  // namespace

Number seriesLn(Number x) {
    if (std::isnan(x) || x < 0) return std::numeric_limits<Number>::quiet_NaN();
    if (x == 0) return -std::numeric_limits<Number>::infinity();
    if (std::isinf(x)) return x;
    int exponent = 0;
    Number m = std::frexp(x, &exponent);  // x = m * 2^exponent, m in [0.5, 1)
    if (m < kSqrtHalf) {
        m *= 2;
        --exponent;
    }
    return static_cast<Number>(exponent) * kLn2 + lnNearOne(m);
}

Number seriesExp(Number x) {
    if (std::isnan(x)) return x;
    if (x > 11357.3L) return std::numeric_limits<Number>::infinity();
    if (x < -11433.5L) return 0;
    // x = n ln 2 + r with |r| <= ln 2 / 2; ln 2 in two parts, the first with
    // few enough bits that n times it is exact. r shrunk by 2^4 for the
    // series, the sum squared back four times.
    static const Number ln2High = std::ldexp(std::trunc(std::ldexp(kLn2, LDBL_MANT_DIG - 16)), 16 - LDBL_MANT_DIG);
    static const Number ln2Low = kLn2 - ln2High;
    const Number n = std::nearbyint(x / kLn2);
    const Number r = (x - n * ln2High) - n * ln2Low;
    const Number small = std::ldexp(r, -4);
    Number term = 1;
    Number sum = 1;
    for (int k = 1; k < 60; ++k) {
        term *= small / k;
        const Number next = sum + term;
        if (next == sum) break;
        sum = next;
    }
    for (int i = 0; i < 4; ++i) sum *= sum;
    return std::ldexp(sum, static_cast<int>(n));
}

#if LDBL_MANT_DIG == 64

Number lnOf(Number x) { return std::log(x); }
Number log10Of(Number x) { return std::log10(x); }
Number expOf(Number x) { return std::exp(x); }

#else

Number lnOf(Number x) { return seriesLn(x); }
Number log10Of(Number x) { return seriesLn(x) / kLn10; }
Number expOf(Number x) { return seriesExp(x); }

#endif

}  // namespace formsmith
