// Quoted-printable, base64, Latin-1 and Windows-1252 decoding of a text part.
#include "core/mail/text_part_decoder.h"

#include <array>

namespace formsmith::mail {

namespace {

constexpr std::size_t kMaxBlankRun = 4096;  // blanks held to learn if they end a line

bool isBlank(char c) { return c == ' ' || c == '\t'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string lowerTrimmed(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || text.front() == '"')) text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '"')) text.remove_suffix(1);
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Windows-1252's characters for 0x80..0x9F; the five it leaves undefined keep
// their Latin-1 meaning.
constexpr std::array<std::uint16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

TransferEncoding transferEncodingNamed(std::string_view value) {
    const std::string name = lowerTrimmed(value);
    if (name == "quoted-printable") return TransferEncoding::QuotedPrintable;
    if (name == "base64") return TransferEncoding::Base64;
    return TransferEncoding::Identity;
}

Charset charsetNamed(std::string_view value) {
    const std::string name = lowerTrimmed(value);
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "iso_8859-1" || name == "latin1" || name == "latin-1" ||
        name == "l1" || name == "cp819") {
        return Charset::Latin1;
    }
    if (name == "windows-1252" || name == "cp1252" || name == "x-cp1252") return Charset::Windows1252;
    return Charset::Utf8;
}

void TextPartDecoder::start(TransferEncoding encoding, Charset charset, bool convert) {
    m_encoding = encoding;
    m_charset = charset;
    m_convert = convert && charset != Charset::Utf8;
    m_escape = 0;
    m_blanks.clear();
    m_blanksAfterEq.clear();
    m_bits = 0;
    m_count = 0;
}

void TextPartDecoder::emit(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (!m_convert || u < 0x80) {
        m_out += c;
        return;
    }
    const std::uint32_t cp = (m_charset == Charset::Windows1252 && u < 0xA0) ? kWindows1252High[u - 0x80] : u;
    if (cp < 0x800) {
        m_out += static_cast<char>(0xC0 | (cp >> 6));
    } else {
        m_out += static_cast<char>(0xE0 | (cp >> 12));
        m_out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    m_out += static_cast<char>(0x80 | (cp & 0x3F));
}

void TextPartDecoder::emitText(std::string_view bytes) {
    if (!m_convert) {
        m_out.append(bytes);
        return;
    }
    for (char c : bytes) emit(c);
}

void TextPartDecoder::lineBytes(std::string_view bytes) {
    switch (m_encoding) {
    case TransferEncoding::Identity:
        emitText(bytes);
        break;
    case TransferEncoding::QuotedPrintable:
        for (char c : bytes) quotedPrintable(c);
        break;
    case TransferEncoding::Base64:
        for (char c : bytes) base64(c);
        break;
    }
}

bool TextPartDecoder::endLine() {
    switch (m_encoding) {
    case TransferEncoding::Identity:
        return true;
    case TransferEncoding::QuotedPrintable:
        if (m_escape == 1) {  // "=" at the end: a soft break
            m_escape = 0;
            m_blanksAfterEq.clear();
            return false;
        }
        flushEscape();
        m_blanks.clear();  // blanks at the end of a line were added in transport
        return true;
    case TransferEncoding::Base64:
        return false;
    }
    return true;
}

void TextPartDecoder::finish() {
    flushEscape();
    flushBase64();
}

void TextPartDecoder::flushBlanks() {
    emitText(m_blanks);
    m_blanks.clear();
}

// What is held of an "=" that did not turn out to be an escape stands for itself.
void TextPartDecoder::flushEscape() {
    if (m_escape == 1) {
        flushBlanks();
        emitText("=");
        emitText(m_blanksAfterEq);
    } else if (m_escape == 2) {
        flushBlanks();
        emitText("=");
        emit(m_digit);
    }
    m_escape = 0;
    m_blanksAfterEq.clear();
}

void TextPartDecoder::quotedPrintable(char c) {
    if (m_escape == 1) {
        if (m_blanksAfterEq.empty() && hexValue(c) >= 0) {
            m_digit = c;
            m_escape = 2;
            return;
        }
        if (isBlank(c) && m_blanksAfterEq.size() < kMaxBlankRun) {
            m_blanksAfterEq += c;
            return;
        }
        flushEscape();
    } else if (m_escape == 2) {
        if (hexValue(c) >= 0) {
            m_escape = 0;
            emit(static_cast<char>(hexValue(m_digit) * 16 + hexValue(c)));
            return;
        }
        flushEscape();
    }
    if (c == '=') {
        flushBlanks();
        m_escape = 1;
    } else if (isBlank(c)) {
        if (m_blanks.size() >= kMaxBlankRun) flushBlanks();
        m_blanks += c;
    } else {
        flushBlanks();
        emit(c);
    }
}

void TextPartDecoder::base64(char c) {
    if (c == '=') {
        flushBase64();
        return;
    }
    const int v = base64Value(c);
    if (v < 0) return;
    m_bits = m_bits << 6 | static_cast<std::uint32_t>(v);
    if (++m_count == 4) {
        emit(static_cast<char>(m_bits >> 16 & 0xFF));
        emit(static_cast<char>(m_bits >> 8 & 0xFF));
        emit(static_cast<char>(m_bits & 0xFF));
        m_bits = 0;
        m_count = 0;
    }
}

// A group cut short by "=" padding, or by the end of the part.
void TextPartDecoder::flushBase64() {
    if (m_count == 2) {
        emit(static_cast<char>(m_bits >> 4 & 0xFF));
    } else if (m_count == 3) {
        emit(static_cast<char>(m_bits >> 10 & 0xFF));
        emit(static_cast<char>(m_bits >> 2 & 0xFF));
    }
    m_bits = 0;
    m_count = 0;
}

}  // namespace formsmith::mail
