// UTF-8 character stepping for the text commands.
#include "core/script/utf8_text.h"

namespace formsmith {

namespace {

bool isContinuation(std::string_view text, std::size_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
    if (at >= text.size()) return false;
    const auto b = static_cast<unsigned char>(text[at]);
    return b >= low && b <= high;
}

// Whether byte `offset` starts a character or is the end of the text;
// `index` receives the number of characters before it.
bool isBoundary(std::string_view text, std::size_t offset, std::size_t& index) {
    std::size_t at = 0;
    index = 0;
    while (at < offset) {
        at += utf8CharLength(text, at);
        ++index;
    }
    return at == offset;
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
        return isContinuation(text, at + 1, low, high) && isContinuation(text, at + 2) &&
                       isContinuation(text, at + 3)
                   ? 4
                   : 1;
    }
    return 1;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += utf8CharLength(text, at)) ++count;
    return count;
}

std::size_t byteOffsetOfCharacter(std::string_view text, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < index && at < text.size(); ++i) at += utf8CharLength(text, at);
    return at;
}

std::string copyCharacters(std::string_view text, std::int32_t start, std::int32_t count) {
    const auto length = static_cast<std::int64_t>(characterCount(text));
    if (length == 0 || start > length || count < 0) return {};
    const std::int64_t first = start < 1 ? 1 : start;
    const std::size_t from = byteOffsetOfCharacter(text, static_cast<std::size_t>(first - 1));
    std::size_t to = from;
    for (std::int32_t i = 0; i < count && to < text.size(); ++i) to += utf8CharLength(text, to);
    return std::string(text.substr(from, to - from));
}

std::string deleteCharacters(std::string_view text, std::int32_t start, std::int32_t count) {
    const auto length = static_cast<std::int64_t>(characterCount(text));
    if (length == 0 || start < 1 || start > length || count <= 0) return std::string(text);
    const std::size_t from = byteOffsetOfCharacter(text, static_cast<std::size_t>(start - 1));
    std::size_t to = from;
    for (std::int32_t i = 0; i < count && to < text.size(); ++i) to += utf8CharLength(text, to);
    std::string out(text.substr(0, from));
    out.append(text.substr(to));
    return out;
}

std::size_t characterPosition(std::string_view text, std::string_view part) {
    if (part.empty()) return 0;
    for (std::size_t found = text.find(part); found != std::string_view::npos;
         found = text.find(part, found + 1)) {
        std::size_t index = 0;
        std::size_t endIndex = 0;
        if (isBoundary(text, found, index) && isBoundary(text, found + part.size(), endIndex)) {
            return index + 1;
        }
    }
    return 0;
}

}  // namespace formsmith
