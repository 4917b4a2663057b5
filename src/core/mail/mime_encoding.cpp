// Header cleaning, encoded-words, quoted-printable and folding for the order e-mail.
#include "core/mail/mime_encoding.h"

#include <algorithm>
#include <cstdint>

#include "core/text/base64.h"

namespace formsmith::mail {

namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";
constexpr std::string_view kEncodedWordStart = "=?UTF-8?B?";
constexpr std::string_view kEncodedWordEnd = "?=";
// 39 input bytes give 52 base64 characters: a 64-character word that fits a
// line together with "Subject: " within the 76 characters RFC 2047 allows.
constexpr std::size_t kEncodedChunk = 39;
// Longer ASCII names are encoded so that folding can keep lines short.
constexpr std::size_t kLongPhrase = 200;
constexpr std::string_view kMboxFrom = "From ";

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool isUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// RFC 5322 atext plus the blank: a display name made only of these can stand
// unquoted.
bool isPlainPhraseChar(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    constexpr std::string_view extra = " !#$%&'*+-/=?^_`{|}~";
    return extra.find(static_cast<char>(c)) != std::string_view::npos;
}

// Joins words with a blank, starting a continuation line where the current
// line would grow past kFoldWidth. `column` is where the first word starts.
std::string foldWords(const std::vector<std::string>& words, std::size_t column) {
    std::string out;
    std::size_t lineLength = column;
    bool first = true;
    for (const std::string& word : words) {
        if (first) {
            out += word;
            lineLength += word.size();
            first = false;
        } else if (lineLength + 1 + word.size() > kFoldWidth) {
            out += "\r\n ";
            out += word;
            lineLength = 1 + word.size();
        } else {
            out += ' ';
            out += word;
            lineLength += 1 + word.size();
        }
    }
    return out;
}

// Folds ASCII text before its own blanks. A piece is a run of blanks with the
// word after it, so unfolding (removing the CR LF) restores the text exactly;
// a piece of blanks alone is never moved to a line of its own.
std::string foldAtBlanks(std::string_view text, std::size_t column, std::size_t& longestLine) {
    std::string out;
    std::size_t lineLength = column;
    longestLine = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && text[end] == ' ') ++end;
        const bool onlyBlanks = end == text.size();
        while (end < text.size() && text[end] != ' ') ++end;
        const std::string_view piece = text.substr(pos, end - pos);
        const bool canBreak = pos > 0 && piece.front() == ' ' && !onlyBlanks;
        if (canBreak && lineLength + piece.size() > kFoldWidth) {
            longestLine = std::max(longestLine, lineLength);
            out += "\r\n";
            lineLength = 0;
        }
        out += piece;
        lineLength += piece.size();
        pos = end;
    }
    longestLine = std::max(longestLine, lineLength);
    return out;
}

bool looksLikeEncodedWord(std::string_view text) { return text.find("=?") != std::string_view::npos; }

std::string quotedString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

std::string cleanHeaderText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) out += isControl(static_cast<unsigned char>(c)) ? ' ' : c;
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::size_t last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

std::string cleanAddress(std::string_view address) {
    std::string out;
    out.reserve(address.size());
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (isControl(u) || c == ' ' || c == '<' || c == '>') continue;
        out += c;
    }
    return out;
}

std::string quotedPrintableLine(std::string_view line) {
    std::string out;
    std::size_t lineLength = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool last = i + 1 == line.size();
        const bool blank = c == ' ' || c == '\t';
        bool encode = c == '=' || c > 126 || (c < 32 && c != '\t') || (blank && last);
        std::size_t width = encode ? 3 : 1;
        // Leave room for the "=" of a soft break: output lines stay within 76.
        if (lineLength + width > 75) {
            out += "=\r\n";
            lineLength = 0;
        }
        // An mbox mailbox marks a line that starts with "From " by putting a
        // ">" before it, which the decoded line would keep: encoding its "F"
        // makes every line, soft-wrapped pieces too, arrive unchanged.
        if (lineLength == 0 && line.substr(i).starts_with(kMboxFrom)) {
            encode = true;
            width = 3;
        }
        if (encode) {
            out += '=';
            out += kHexUpper[c >> 4];
            out += kHexUpper[c & 15];
        } else {
            out += static_cast<char>(c);
        }
        lineLength += width;
    }
    return out;
}

std::vector<std::string> encodedWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = std::min(pos + kEncodedChunk, text.size());
        // Back off so the next word does not start inside a UTF-8 sequence;
        // invalid text with a long run of continuation bytes is cut anyway.
        std::size_t cut = end;
        while (cut > pos && cut < text.size() && isUtf8Continuation(static_cast<unsigned char>(text[cut]))) --cut;
        if (cut > pos) end = cut;
        std::string word(kEncodedWordStart);
        word += base64(text.substr(pos, end - pos));
        word += kEncodedWordEnd;
        words.push_back(std::move(word));
        pos = end;
    }
    return words;
}

std::string unstructuredHeader(std::string_view name, std::string_view text) {
    std::string out(name);
    out += ':';
    if (!text.empty()) {
        const std::size_t column = name.size() + 2;
        std::size_t longest = 0;
        std::string folded;
        if (isAscii(text) && !looksLikeEncodedWord(text)) folded = foldAtBlanks(text, column, longest);
        if (!folded.empty() && longest <= kMaxLineLength) {
            out += ' ';
            out += folded;
        } else {
            out += ' ';
            out += foldWords(encodedWords(text), column);
        }
    }
    out += "\r\n";
    return out;
}

std::string mailbox(std::string_view displayName, std::string_view address, std::size_t column) {
    std::vector<std::string> words;
    if (!displayName.empty()) {
        bool plain = true;
        for (char c : displayName) plain = plain && isPlainPhraseChar(static_cast<unsigned char>(c));
        const bool encode =
            !isAscii(displayName) || looksLikeEncodedWord(displayName) || displayName.size() > kLongPhrase;
        if (encode) {
            words = encodedWords(displayName);
        } else if (plain) {
            words.emplace_back(displayName);
        } else {
            words.push_back(quotedString(displayName));
        }
    }
    words.push_back("<" + std::string(address) + ">");
    return foldWords(words, column);
}

}  // namespace formsmith::mail
