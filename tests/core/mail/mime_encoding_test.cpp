// Header cleaning, encoded-words, quoted-printable and folding, each
// checked against hand-derived text and, for long inputs, by decoding again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mail/mime_encoding.h"
#include "tests/core/mail/crlf_lines.h"

namespace formsmith::mail {
namespace {

// Independent decoders, so round trips do not trust the encoder's own view.
std::string decodeBase64(std::string_view text) {
    // Adds six bits per character and emits a byte whenever eight are buffered, stopping at the
    // first '='. For example "Wm/D" is 24 bits, giving 'Z', 'o' and 0xC3; the unsigned buffer's
    // overflow only drops bits that were already emitted.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        const std::size_t v = alphabet.find(c);
        if (v == std::string::npos) ADD_FAILURE() << "not base64: " << c;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

// "=" followed by CR LF is a soft break and is removed; "=XY" becomes the byte 0xXY; the loop's
// own increment skips the third character in both cases.
std::string decodeQuotedPrintable(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.substr(i + 1, 2) == "\r\n") {
            i += 2;
        } else {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// Takes the sequence length from the lead byte (0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4)
// and requires that many bytes, the rest of them of the form 10xxxxxx.
bool isCompleteUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += len;
    }
    return true;
}

// CR, LF, NUL, tab and DEL each become one blank, blanks at either end are trimmed, and UTF-8
// bytes pass through unchanged.
TEST(CleanHeaderText, NoLineBreakOrControlSurvives) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Ann Buyer", "Ann Buyer"},
        {"Ann\r\nBcc: evil@example.com", "Ann  Bcc: evil@example.com"},
        {"Ann\nBcc: x", "Ann Bcc: x"},
        {"Ann\rBcc: x", "Ann Bcc: x"},
        {std::string("A\0B", 3), "A B"},
        {"Tab\there\x7F", "Tab here"},
        {"\r\n  padded  \r\n", "padded"},
        {"\r\n", ""},
        {"Z\xC3\xB6\xC3\xAB", "Z\xC3\xB6\xC3\xAB"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(cleanHeaderText(in), out);
    }
}

// Blanks, line breaks and angle brackets are removed outright, not replaced, so nothing can close
// the brackets the address is written between.
TEST(CleanAddress, KeepsOnlyWhatFitsBetweenAngleBrackets) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ann@example.com", "ann@example.com"},
        {" ann@example.com ", "ann@example.com"},
        {"ann@example.com\r\nBcc: x@y", "ann@example.comBcc:x@y"},
        {"<ann@example.com>", "ann@example.com"},
        {"a>b<c@d", "abc@d"},
        {"\r\n", ""},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(cleanAddress(in), out);
    }
}

// Only '=', a blank or tab at the end of the line, controls and bytes above 0x7E are escaped; a
// tab in the middle stays.
TEST(QuotedPrintable, EncodesOnlyWhatMustBeEncoded) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"plain text", "plain text"},
        {"a=b", "a=3Db"},
        {"end ", "end=20"},
        {"end\t", "end=09"},
        {"mid\tdle", "mid\tdle"},
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         "Gr=C3=B6=C3=9Fe"},
        {std::string("nul\0", 4), "nul=00"},
        {"del\x7F", "del=7F"},
        {" ", "=20"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(quotedPrintableLine(in), out);
    }
}

// The inputs sit around the 76-character limit: an '=' that grows to three characters at the
// boundary, trailing blanks, multibyte characters and a long run.
TEST(QuotedPrintable, BreaksLongLinesSoftlyAndDecodesBack) {
    const std::vector<std::string> inputs = {
        std::string(200, 'x'),
        std::string(75, 'x'),
        std::string(76, 'x'),
        std::string(74, 'x') + "=",
        std::string(100, '='),
        std::string(73, 'x') + "     ",
        [] {
            std::string s;
            for (int i = 0; i < 120; ++i) s += "\xE2\x82\xAC ";
            return s;
        }(),
        std::string(1500, 'h'),
    };
    for (const std::string& in : inputs) {
        SCOPED_TRACE(in.substr(0, 20) + "... size " + std::to_string(in.size()));
        const std::string encoded = quotedPrintableLine(in);
        EXPECT_EQ(decodeQuotedPrintable(encoded), in);
        for (const std::string& line : splitCrLf(encoded)) {
            EXPECT_LE(line.size(), 76u);
            EXPECT_EQ(line.find('\r'), std::string::npos);
            EXPECT_EQ(line.find('\n'), std::string::npos);
            if (!line.empty()) {
                EXPECT_NE(line.back(), ' ') << "a blank before a line end would be lost";
            }
        }
    }
    // 75 characters fit one line exactly; the 76th needs a soft break.
    EXPECT_EQ(quotedPrintableLine(std::string(75, 'x')), std::string(75, 'x'));
    // 75 characters plus the soft-break '=' make 76, and the last 'x' moves to the next line.
    EXPECT_EQ(quotedPrintableLine(std::string(76, 'x')), std::string(75, 'x') + "=\r\nx");
}

// "From " at the start of an output line is broken by writing the 'F' as "=46". With 75 'x' the
// wrap puts "From" at the start of the next line, so it is escaped; with 74 'x' the 'F' still fits
// on the first line and "rom Ann" is harmless. A literal "=46rom" gets its '=' escaped, so
// decoding gives back "=46rom".
TEST(QuotedPrintable, NoOutputLineStartsWithFromAndABlank) {
    // {report line, encoded}: "From " at the start of the line or of a soft-wrapped piece.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"From Ann", "=46rom Ann"},
        {"From ", "=46rom=20"},
        {"From", "From"},
        {"Fromage", "Fromage"},
        {"from ann", "from ann"},
        {" From Ann", " From Ann"},
        {"Sent From Ann", "Sent From Ann"},
        {std::string(75, 'x') + "From Ann", std::string(75, 'x') + "=\r\n=46rom Ann"},
        {std::string(74, 'x') + "From Ann", std::string(74, 'x') + "F=\r\nrom Ann"},
        {"From " + std::string(72, 'y') + "From z",
         "=46rom " + std::string(68, 'y') + "=\r\n" + std::string(4, 'y') + "From z"},
        {"=46rom", "=3D46rom"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        const std::string encoded = quotedPrintableLine(in);
        EXPECT_EQ(encoded, out);
        EXPECT_EQ(decodeQuotedPrintable(encoded), in);
    }
    // A 2,000-character line of "From " pieces: every soft-wrapped piece is safe.
    std::string longLine;
    while (longLine.size() < 2000) longLine += "From ";
    // 2,000 characters wrap many times, so the pieces start at many different places inside "From
    // ".
    const std::string encoded = quotedPrintableLine(longLine);
    EXPECT_EQ(decodeQuotedPrintable(encoded), longLine);
    for (const std::string& line : splitCrLf(encoded)) {
        EXPECT_LE(line.size(), 76u);
        EXPECT_FALSE(line.starts_with("From ")) << line;
    }
}

// Empty text gives no encoded words at all, not one empty word.
TEST(EncodedWords, ShortTextIsOneWord) {
    EXPECT_TRUE(encodedWords("").empty());
    // base64 of the UTF-8 bytes of "Zoë" is "Wm/Dqw==".
    EXPECT_EQ(encodedWords("Zo\xC3\xAB"), std::vector<std::string>{"=?UTF-8?B?Wm/Dqw==?="});
}

// Units of two, three and four bytes, plus an ASCII-and-euro mix, 40 each; 10 is the length of
// "=?UTF-8?B?" and 12 adds the closing "?=", so the slice is just the base64 part.
TEST(EncodedWords, LongTextSplitsBetweenCharactersOnly) {
    std::vector<std::string> inputs;
    for (const char* unit : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x93\xA6", "a\xE2\x82\xAC"}) {
        std::string s;
        for (int i = 0; i < 40; ++i) s += unit;
        inputs.push_back(s);
    }
    for (const std::string& in : inputs) {
        SCOPED_TRACE(in);
        const auto words = encodedWords(in);
        ASSERT_GT(words.size(), 1u);
        std::string joined;
        for (const std::string& w : words) {
            EXPECT_LE(w.size(), 75u);
            ASSERT_EQ(w.rfind("=?UTF-8?B?", 0), 0u);
            ASSERT_EQ(w.substr(w.size() - 2), "?=");
            const std::string part = decodeBase64(std::string_view(w).substr(10, w.size() - 12));
            EXPECT_TRUE(isCompleteUtf8(part)) << "a character was cut between two words";
            joined += part;
        }
        EXPECT_EQ(joined, in);
    }
}

// 100 lone continuation bytes form no valid character, yet the encoder must still split somewhere
// and lose no byte.
TEST(EncodedWords, InvalidUtf8StillRoundTrips) {
    const std::string in(100, '\x80');
    std::string joined;
    for (const std::string& w : encodedWords(in)) joined += decodeBase64(std::string_view(w).substr(10, w.size() - 12));
    EXPECT_EQ(joined, in);
}

// Commas, double quotes, backslashes and angle brackets force a quoted name with '"' and '\'
// escaped; apostrophes and '&' pass unquoted; an empty name leaves only the bracketed address.
TEST(Mailbox, QuotesOrEncodesTheDisplayNameAsNeeded) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Ann Buyer", "Ann Buyer <ann@example.com>"},
        {"", "<ann@example.com>"},
        {"Buyer, Ann", "\"Buyer, Ann\" <ann@example.com>"},
        {"Ann \"The Buyer\" B.", "\"Ann \\\"The Buyer\\\" B.\" <ann@example.com>"},
        {"back\\slash", "\"back\\\\slash\" <ann@example.com>"},
        {"O'Neil & Sons", "O'Neil & Sons <ann@example.com>"},
        {"<admin>", "\"<admin>\" <ann@example.com>"},
        // base64 of "=?x?=" is "PT94Pz0=": text that looks encoded is encoded.
        {"=?x?=", "=?UTF-8?B?PT94Pz0=?= <ann@example.com>"},
    };
    for (const auto& [name, out] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(mailbox(name, "ann@example.com", 6), out);
    }
}

TEST(Mailbox, LongNamesFoldBetweenWords) {
    std::string name;
    for (int i = 0; i < 30; ++i) name += "\xC3\x84rger ";
    const std::string text = "From: " + mailbox(name, "a@b.example", 6);
    const auto lines = splitCrLf(text);
    ASSERT_GT(lines.size(), 1u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), kFoldWidth);
        if (i > 0) {
            EXPECT_EQ(lines[i].front(), ' ');
        }
    }
    EXPECT_EQ(lines.back().substr(lines.back().size() - 13), "<a@b.example>");
}

// Folding only inserts CR LF before blanks that are already there, so removing the CR LF pairs by
// plain concatenation must give back the exact header, double blank included.
TEST(UnstructuredHeader, FoldsAsciiAtItsOwnBlanks) {
    const std::string subject = "Order 42 for " + std::string(30, 'w') +
                                "  two blanks and a long tail of words "
                                "that goes on past the fold width again and again until it wraps twice";
    const std::string header = unstructuredHeader("Subject", subject);
    ASSERT_EQ(header.substr(header.size() - 2), "\r\n");
    const auto lines = splitCrLf(header.substr(0, header.size() - 2));
    ASSERT_GT(lines.size(), 2u);
    std::string unfolded;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), kFoldWidth);
        unfolded += line;
    }
    EXPECT_EQ(unfolded, "Subject: " + subject);
}

TEST(UnstructuredHeader, KeepsShortAndEmptyTextAsIs) {
    EXPECT_EQ(unstructuredHeader("Subject", "Order 42"), "Subject: Order 42\r\n");
    // Empty text gives the name and colon with no trailing blank.
    EXPECT_EQ(unstructuredHeader("Subject", ""), "Subject:\r\n");
    // A single word too long for any line is encoded, which can be split.
    const std::string word(1200, 'q');
    const std::string header = unstructuredHeader("Subject", word);
    for (const std::string& line : splitCrLf(header)) EXPECT_LE(line.size(), kFoldWidth);
    EXPECT_NE(header.find("=?UTF-8?B?"), std::string::npos);
}

}  // namespace
}  // namespace formsmith::mail
