// UTF-8 character stepping for the text commands.
#include "core/script/utf8_text.h"

#include <cstring>

namespace formsmith {

namespace {

bool isContinuation(std::string_view text, std::size_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
    if (at >= text.size()) return false;
    const auto b = static_cast<unsigned char>(text[at]);
    return b >= low && b <= high;
}

struct Walk {
    std::size_t end;         // the byte offset reached
    std::size_t characters;  // the characters passed on the way
};

// Steps over at most `limit` characters from byte `at`, eight ASCII bytes at
// a time where it can.
Walk advance(std::string_view text, std::size_t at, std::size_t limit) {
    std::size_t passed = 0;
    while (passed < limit && at < text.size()) {
        if (limit - passed >= 8 && text.size() - at >= 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, text.data() + at, 8);
            if ((chunk & 0x8080808080808080u) == 0) {
                at += 8;
                passed += 8;
                continue;
            }
        }
        at += utf8CharLength(text, at);
        ++passed;
    }
    return {at, passed};
}

// Whether byte `offset` (<= text.size()) starts a character or is the end of
// the text, decided from at most three bytes before it: every byte that is no
// continuation byte starts a character, and a continuation byte does unless
// it lies inside the valid sequence of the lead byte before it.
bool isBoundary(std::string_view text, std::size_t offset) {
    if (offset >= text.size() || !isContinuation(text, offset)) return true;
    for (std::size_t back = 1; back <= 3 && back <= offset; ++back) {
        const std::size_t lead = offset - back;
        if (!isContinuation(text, lead)) return utf8CharLength(text, lead) <= back;
    }
    return true;
}

}  // namespace

std::size_t utf8CharLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return isContinuation(text, at + 1) ? 2 : 1;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // E0 needs A0.. to rule out overlong forms; ED stops at 9F to rule
        // out surrogates.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return isContinuation(text, at + 1, low, high) && isContinuation(text, at + 2) ? 3 : 1;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return isContinuation(text, at + 1, low, high) && isContinuation(text, at + 2) && isContinuation(text, at + 3)
                   ? 4
                   : 1;
    }
    return 1;
}

std::size_t characterCount(std::string_view text) { return characterCountUpTo(text, text.size()); }

std::size_t characterCountUpTo(std::string_view text, std::size_t limit) { return advance(text, 0, limit).characters; }

std::size_t byteOffsetOfCharacter(std::string_view text, std::size_t index) { return advance(text, 0, index).end; }

std::string copyCharacters(std::string_view text, std::int32_t start, std::int32_t count) {
    if (count < 0) return {};
    // A start past the last character leaves the walk at the end of the text.
    const std::size_t from = byteOffsetOfCharacter(text, start < 1 ? 0 : static_cast<std::size_t>(start) - 1);
    if (from == text.size()) return {};
    const std::size_t to = advance(text, from, static_cast<std::size_t>(count)).end;
    return std::string(text.substr(from, to - from));
}

std::string deleteCharacters(std::string_view text, std::int32_t start, std::int32_t count) {
    if (start < 1 || count <= 0) return std::string(text);
    const std::size_t from = byteOffsetOfCharacter(text, static_cast<std::size_t>(start) - 1);
    if (from == text.size()) return std::string(text);
    const std::size_t to = advance(text, from, static_cast<std::size_t>(count)).end;
    std::string out;
    out.reserve(text.size() - (to - from));
    out.append(text.substr(0, from));
    out.append(text.substr(to));
    return out;
}

std::string_view cutAtCharacter(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // At most three steps back: no character is longer than four bytes.
    std::size_t at = maxBytes;
    while (at > 0 && !isBoundary(text, at)) --at;
    return text.substr(0, at);
}

std::size_t characterPosition(std::string_view text, std::string_view part) {
    if (part.empty()) return 0;
    for (std::size_t found = text.find(part); found != std::string_view::npos; found = text.find(part, found + 1)) {
        // Whole characters lead up to a boundary, so counting the text before
        // it counts the characters before the match.
        if (isBoundary(text, found) && isBoundary(text, found + part.size()))
            return characterCount(text.substr(0, found)) + 1;
    }
    return 0;
}

}  // namespace formsmith
