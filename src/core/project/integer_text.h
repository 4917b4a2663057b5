// Integer syntax of the project text, shared by the reader and the script
// interpreter so both accept exactly the same spellings.
#pragma once

#include <cstdint>
#include <string_view>

namespace formsmith {

// Reads `text` as a signed 32-bit integer: optional leading spaces, an optional
// sign, then decimal digits within the int32 range, or "$" and 1 to 8
// hexadecimal digits that fill the 32 bits ("$80000008" is negative; a sign
// before "$" negates). Nothing may follow the digits. Returns false, leaving
// `out` untouched, for anything else.
bool readIntegerValue(std::string_view text, std::int32_t& out);

}  // namespace formsmith
