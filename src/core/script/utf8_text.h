// Character-wise text operations for scripts. Texts are UTF-8; a character is
// one code point, and a byte that does not start a valid sequence counts as
// one character on its own, so no operation ever cuts a character in half.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace formsmith {

// Bytes taken by the character starting at byte `at` (at < text.size()):
// 1 to 4 for a valid sequence (no overlong forms, surrogates or values past
// U+10FFFF), 1 for any other byte.
std::size_t utf8CharLength(std::string_view text, std::size_t at);

std::size_t characterCount(std::string_view text);

// characterCount, but stops once it has counted `limit` characters, so asking
// whether a long text has at least n characters costs about n steps.
std::size_t characterCountUpTo(std::string_view text, std::size_t limit);

// Byte offset where the character with 0-based index `index` starts;
// text.size() when the text has no more characters.
std::size_t byteOffsetOfCharacter(std::string_view text, std::size_t index);

// Copy's substring rule: at most `count` characters from the 1-based
// character position `start`; a start below 1 counts as 1 (count is not
// reduced for it); an empty text, start past the end or a negative count
// give an empty text.
std::string copyCharacters(std::string_view text, std::int32_t start, std::int32_t count);

// Delete's deletion rule: removes at most `count` characters from `start`;
// nothing happens for an empty text, start < 1, start past the end or
// count <= 0.
std::string deleteCharacters(std::string_view text, std::int32_t start, std::int32_t count);

// The longest start of `text` that has at most `maxBytes` bytes and ends
// on a character boundary.
std::string_view cutAtCharacter(std::string_view text, std::size_t maxBytes);

// 1-based character position of the first occurrence of `part` that starts
// and ends on character boundaries; 0 when there is none or `part` is empty.
std::size_t characterPosition(std::string_view text, std::string_view part);

}  // namespace formsmith
