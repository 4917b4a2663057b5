// The natural and common logarithm and the exponential of script numbers at
// the full precision of the extended type. Where long double is the x87
// type the C library's functions serve; where it is IEEE quadruple
// precision (the WebAssembly build), whose C library computes these in
// double precision, the series below keep every digit the printed form
// shows, so the desktop form and the web page print the same results.
#pragma once

#include "core/script/numbers.h"

namespace formsmith {

Number lnOf(Number x);
Number log10Of(Number x);
Number expOf(Number x);

// The series themselves, built on every platform so that their precision
// is checked against the x87 library functions too.
Number seriesLn(Number x);
Number seriesExp(Number x);

}  // namespace formsmith
