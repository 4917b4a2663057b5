// The encodings an order e-mail needs: header text that can never open a new
// header line, RFC 2047 encoded-words, quoted-printable and header folding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace formsmith::mail {

// Longest header or body line the composer aims for (RFC 5322 recommends 78).
inline constexpr std::size_t kFoldWidth = 78;
// Longest line any message may contain, line break excluded.
inline constexpr std::size_t kMaxLineLength = 998;

bool isAscii(std::string_view text);

// Replaces CR, LF and every other control character by a blank and trims
// blanks at both ends, so that text a customer typed (or a script assembled)
// stays inside its own header.
std::string cleanHeaderText(std::string_view text);

// Drops what cannot belong to an address between angle brackets: control
// characters, blanks and the brackets themselves. Keeps everything else, so
// a mistyped address is still visible to the server that rejects it.
std::string cleanAddress(std::string_view address);

// One body line, without its line break, in quoted-printable: "=" and
// non-printable bytes as =XX, a blank or tab at the end encoded, soft breaks
// "=\r\n" so that no output line exceeds 76 characters. The "F" of an output
// line that would start with "From " is written "=46", so a mailbox that
// escapes such lines leaves the message alone.
std::string quotedPrintableLine(std::string_view line);

// UTF-8 text as "=?UTF-8?B?...?=" words of at most 64 characters each,
// never splitting a UTF-8 sequence between two words. Empty text gives none.
std::vector<std::string> encodedWords(std::string_view text);

// A header line "Name: value" for unstructured text (the subject). ASCII text
// is folded at its own blanks so it reads unchanged after unfolding; other text
// becomes encoded-words. Ends with CR LF.
std::string unstructuredHeader(std::string_view name, std::string_view text);

// A mailbox for From and To: `Display Name <address>`, the name quoted or
// encoded as needed; just `<address>` without a name. No header name, no CR LF.
// Words are separated by "\r\n " where the line would grow past kFoldWidth,
// counting from `column` (the length of "From: ").
std::string mailbox(std::string_view displayName, std::string_view address, std::size_t column);

}  // namespace formsmith::mail
