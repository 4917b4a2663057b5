// The text of one message part back from its transfer encoding
// (quoted-printable, base64 or none) and its character set, line by line as
// the raw lines arrive, holding only an escape or a run of blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace formsmith::mail {

enum class TransferEncoding { Identity, QuotedPrintable, Base64 };
// What the decoded bytes are turned into UTF-8 from. UTF-8, US-ASCII and any
// unknown set are passed through as sent.
enum class Charset { Utf8, Latin1, Windows1252 };

// From a Content-Transfer-Encoding value; anything unknown is Identity.
TransferEncoding transferEncodingNamed(std::string_view value);
// From a charset parameter, in any letter case.
Charset charsetNamed(std::string_view name);

class TextPartDecoder {
public:
    // Decoded bytes are appended to `out`; the owner empties it at will.
    explicit TextPartDecoder(std::string& out) : m_out(out) {}

    // Starts a part. Without `convert` the bytes keep their encoding (text
    // pasted from a mail program is characters already).
    void start(TransferEncoding encoding, Charset charset, bool convert);
    // Raw bytes of the current line, without its line break, in any pieces.
    void lineBytes(std::string_view bytes);
    // Ends the current raw line. True when the decoded text has a line break
    // here (quoted-printable soft breaks and base64 lines have none); the
    // caller writes it.
    bool endLine();
    // Ends the part: what is held of an escape or a base64 group is written.
    void finish();

private:
    void emit(char c);
    void emitText(std::string_view bytes);
    void flushBlanks();
    void flushEscape();
    void quotedPrintable(char c);
    void base64(char c);
    void flushBase64();

    std::string& m_out;
    TransferEncoding m_encoding = TransferEncoding::Identity;
    Charset m_charset = Charset::Utf8;
    bool m_convert = false;
    int m_escape = 0;  // 1: after "=", 2: after "=" and one hexadecimal digit
    char m_digit = 0;
    std::string m_blanks;         // dropped if they end the line
    std::string m_blanksAfterEq;  // "=" then blanks: a soft break if the line ends
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

}  // namespace formsmith::mail
