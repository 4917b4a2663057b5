// Recognising a saved order e-mail and decoding its text body.
//
// The decoder works line by line on the raw message, as MIME is defined, but
// never holds a whole line: it keeps the first kLineHead bytes of each line,
// enough to tell a boundary, an mbox "From " line or a header from text, and
// streams the rest. Text lines are decoded as they come.
#include "core/mail/received_mail.h"

#include <algorithm>
#include <vector>

#include "core/mail/text_part_decoder.h"

namespace formsmith::mail {

namespace {

constexpr std::size_t kLineHead = 1024;       // start of a line held to recognise it
constexpr std::size_t kMaxField = 16u << 10;  // a header field beyond this is cut
constexpr std::size_t kMaxNesting = 16;       // multiparts inside each other
constexpr std::size_t kOutputPiece = 256u << 10;
constexpr std::string_view kCrLf = "\r\n";

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\r' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "Name:" at the start of a line: the length of the name, or 0.
std::size_t fieldNameLength(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && static_cast<unsigned char>(line[i]) > 32 && static_cast<unsigned char>(line[i]) < 127 &&
           line[i] != ':') {
        ++i;
    }
    return (i > 0 && i < line.size() && line[i] == ':') ? i : 0;
}

// The line an mbox mailbox puts before each message: "From sender date",
// the date in asctime form. A report line that merely starts with "From "
// lacks the time of day.
bool isMboxPostmark(std::string_view line) {
    if (!line.starts_with("From ")) return false;
    line.remove_prefix(5);
    const std::size_t senderEnd = line.find(' ');
    if (senderEnd == 0 || senderEnd == std::string_view::npos) return false;
    const std::string_view date = line.substr(senderEnd + 1);
    for (std::size_t i = 0; i + 5 <= date.size(); ++i) {
        if (isDigit(date[i]) && isDigit(date[i + 1]) && date[i + 2] == ':' && isDigit(date[i + 3]) &&
            isDigit(date[i + 4])) {
            return true;
        }
    }
    return false;
}

// ">From ", ">>From " and so on: a body line an mbox mailbox escaped.
bool isEscapedFrom(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == '>') ++i;
    return i > 0 && line.substr(i).starts_with("From ");
}

// The value of parameter `name` (lower case) in a Content-Type value, unquoted.
std::string parameter(std::string_view value, std::string_view name) {
    std::size_t pos = value.find(';');
    while (pos < value.size()) {
        ++pos;  // past the ";"
        std::size_t keyEnd = pos;
        while (keyEnd < value.size() && value[keyEnd] != '=' && value[keyEnd] != ';') ++keyEnd;
        if (keyEnd >= value.size() || value[keyEnd] == ';') {
            pos = keyEnd;
            continue;
        }
        const std::string key = lower(trim(value.substr(pos, keyEnd - pos)));
        std::size_t i = keyEnd + 1;
        while (i < value.size() && isBlank(value[i])) ++i;
        std::string out;
        if (i < value.size() && value[i] == '"') {
            for (++i; i < value.size() && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < value.size()) ++i;
                out += value[i];
            }
            pos = value.find(';', i);
        } else {
            pos = value.find(';', i);
            out = trim(value.substr(i, pos == std::string_view::npos ? std::string_view::npos : pos - i));
        }
        if (key == name) return out;
    }
    return {};
}

}  // namespace

bool startsWithMailHeaders(std::string_view start, bool whole) {
    bool first = true;
    bool mbox = false;
    bool mime = false;
    bool anyField = false;
    std::size_t pos = 0;
    for (;;) {
        // The input ends inside the header block: a message with no body,
        // unless more input may follow.
        if (pos >= start.size()) return whole && anyField && (mbox || mime);
        const std::size_t lf = start.find('\n', pos);
        if (lf == std::string_view::npos && !whole) return false;
        std::string_view line = start.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = lf == std::string_view::npos ? start.size() : lf + 1;
        if (first) {
            first = false;
            if (isMboxPostmark(line)) {
                mbox = true;
                continue;
            }
        }
        if (line.empty()) return anyField && (mbox || mime);
        if (isBlank(line.front())) {
            if (!anyField) return false;
            continue;
        }
        const std::size_t nameLength = fieldNameLength(line);
        if (nameLength == 0) return false;
        anyField = true;
        const std::string name = lower(line.substr(0, nameLength));
        if (name == "mime-version" || name == "content-transfer-encoding") mime = true;
    }
}

struct MailBodyDecoder::State {
    enum class Mode { Headers, Text, Skip };
    enum class LineGoes { Nowhere, Field, Text };

    Sink sink;
    MailSource source;
    bool stopped = false;
    std::string output;

    // The raw line being read.
    std::string head;
    bool streaming = false;  // the head was dealt with; the rest of the line follows
    bool heldCr = false;     // a CR that may turn out to end the line
    LineGoes lineGoes = LineGoes::Nowhere;
    std::size_t lineLength = 0;
    bool firstLine = true;
    bool mbox = false;

    Mode mode = Mode::Headers;
    std::vector<std::string> boundaries;  // innermost last
    std::string field;
    std::string contentType;
    std::string transferEncoding;

    // The text part being decoded.
    TextPartDecoder text{output};
    bool pendingBreak = false;  // a line ended; its break is written when more text comes
    bool lastLineEmpty = false;
    bool partWrote = false;
    char lastOut = '\n';

    void flushOutput() {
        if (!stopped && !output.empty() && !sink(output)) stopped = true;
        output.clear();
    }
    // Notes what the part decoder wrote since `before` and passes it on in pieces.
    void wrote(std::size_t before) {
        if (output.size() > before) {
            partWrote = true;
            lastOut = output.back();
        }
        if (output.size() >= kOutputPiece) flushOutput();
    }
    void emitBreak() {
        output.append(kCrLf);
        wrote(output.size() - kCrLf.size());
    }

    // --- entities: a message, a part of a multipart, an attached message

    void startEntity() {
        mode = Mode::Headers;
        field.clear();
        contentType.clear();
        transferEncoding.clear();
    }

    void finishField() {
        const std::size_t nameLength = fieldNameLength(field);
        if (nameLength != 0) {
            const std::string name = lower(std::string_view(field).substr(0, nameLength));
            const std::string_view value = trim(std::string_view(field).substr(nameLength + 1));
            if (name == "content-type") contentType = value;
            if (name == "content-transfer-encoding") transferEncoding = value;
        }
        field.clear();
    }

    void endHeaders() {
        finishField();
        std::string type = lower(trim(std::string_view(contentType).substr(0, contentType.find(';'))));
        if (type.empty()) type = "text/plain";
        if (type.starts_with("multipart/")) {
            const std::string boundary = parameter(contentType, "boundary");
            if (boundaries.size() >= kMaxNesting) {
                mode = Mode::Skip;
                return;
            }
            if (!boundary.empty()) {
                boundaries.push_back(boundary);
                mode = Mode::Skip;  // the preamble
                return;
            }
            type = "text/plain";  // no boundary: its text is all there is
        }
        if (type == "message/rfc822" || type == "message/global") {
            startEntity();
            return;
        }
        if (type != "text/plain") {
            mode = Mode::Skip;
            return;
        }
        mode = Mode::Text;
        const TransferEncoding encoding = transferEncodingNamed(transferEncoding);
        // Pasted text is characters already; only transport-encoded bytes
        // still carry the part's character set.
        text.start(encoding, charsetNamed(parameter(contentType, "charset")),
                   encoding != TransferEncoding::Identity || source == MailSource::Bytes);
        pendingBreak = false;
        lastLineEmpty = false;
        partWrote = false;
        lastOut = '\n';
    }

    // Ends the text of an entity. The break before a boundary belongs to the
    // boundary; so does the empty line an mbox mailbox puts after a message.
    void endEntity(bool atBoundary) {
        if (mode == Mode::Text) {
            const std::size_t before = output.size();
            text.finish();
            wrote(before);
            if (pendingBreak && !atBoundary && !(mbox && lastLineEmpty)) emitBreak();
            pendingBreak = false;
            if (partWrote && lastOut != '\n') emitBreak();
        }
        mode = Mode::Skip;
    }

    bool matchBoundary(std::string_view line, std::size_t& index, bool& closes) const {
        if (!line.starts_with("--")) return false;
        for (std::size_t i = boundaries.size(); i-- > 0;) {
            const std::string& b = boundaries[i];
            if (line.size() < 2 + b.size() || line.compare(2, b.size(), b) != 0) continue;
            std::string_view rest = line.substr(2 + b.size());
            closes = rest.starts_with("--");
            if (closes) rest.remove_prefix(2);
            if (!trim(rest).empty()) continue;
            index = i;
            return true;
        }
        return false;
    }

    // --- lines

    void startLine(std::string_view line, bool ended) {
        lineGoes = LineGoes::Nowhere;
        lineLength = 0;
        if (firstLine) {
            firstLine = false;
            if (isMboxPostmark(line)) {
                mbox = true;
                return;
            }
        }
        if (mbox && isMboxPostmark(line)) {
            endEntity(false);
            boundaries.clear();
            startEntity();
            return;
        }
        std::size_t index = 0;
        bool closes = false;
        if (mode != Mode::Headers && ended && matchBoundary(line, index, closes)) {
            endEntity(true);
            boundaries.resize(index + 1);
            if (closes) {
                boundaries.pop_back();
                mode = Mode::Skip;  // the epilogue
            } else {
                startEntity();
            }
            return;
        }
        switch (mode) {
        case Mode::Headers:
            if (line.empty() && ended) {
                endHeaders();
                return;
            }
            if (line.empty() || !isBlank(line.front())) finishField();
            lineGoes = LineGoes::Field;
            break;
        case Mode::Text:
            if (mbox && isEscapedFrom(line)) line.remove_prefix(1);
            if (pendingBreak) {
                emitBreak();
                pendingBreak = false;
            }
            lineGoes = LineGoes::Text;
            break;
        case Mode::Skip:
            return;
        }
        lineBytes(line);
        if (ended) endLine();
    }

    void lineBytes(std::string_view bytes) {
        if (bytes.empty()) return;
        switch (lineGoes) {
        case LineGoes::Nowhere:
            return;
        case LineGoes::Field:
            field.append(bytes.substr(0, kMaxField - std::min(kMaxField, field.size())));
            return;
        case LineGoes::Text:
            if (heldCr) {
                heldCr = false;
                textBytes("\r");
            }
            if (bytes.back() == '\r') {
                heldCr = true;
                bytes.remove_suffix(1);
            }
            textBytes(bytes);
            return;
        }
    }

    void endLine() {
        heldCr = false;
        if (lineGoes != LineGoes::Text) return;
        lastLineEmpty = lineLength == 0;
        const std::size_t before = output.size();
        if (text.endLine()) pendingBreak = true;
        wrote(before);
    }

    // In slices, so that text converted to longer UTF-8 is passed on before
    // it piles up.
    void textBytes(std::string_view bytes) {
        lineLength += bytes.size();
        while (!bytes.empty() && !stopped) {
            const std::string_view slice = bytes.substr(0, kOutputPiece);
            bytes.remove_prefix(slice.size());
            const std::size_t before = output.size();
            text.lineBytes(slice);
            wrote(before);
        }
    }

    // --- input

    // A whole line that was held: one of more than kLineHead bytes is handled
    // as if it had been streamed, so how the input was cut never matters.
    void heldLine(std::string_view line) {
        std::string_view content = line;
        if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        if (content.size() <= kLineHead) {
            startLine(content, true);
        } else {
            startLine(line.substr(0, kLineHead), false);
            lineBytes(line.substr(kLineHead));  // drops the line's own CR as streaming does
            endLine();
        }
        head.clear();
    }

    void feed(std::string_view bytes) {
        std::size_t pos = 0;
        while (pos < bytes.size() && !stopped) {
            const std::size_t lf = bytes.find('\n', pos);
            const bool ends = lf != std::string_view::npos;
            std::string_view piece = bytes.substr(pos, (ends ? lf : bytes.size()) - pos);
            pos = ends ? lf + 1 : bytes.size();
            if (!streaming) {
                // Up to kLineHead bytes, one more to know the line is longer,
                // and one more still when that one is a CR that may end it.
                const std::size_t take = std::min(kLineHead + 2 - head.size(), piece.size());
                head.append(piece.substr(0, take));
                piece.remove_prefix(take);
                if (ends && piece.empty()) {
                    heldLine(head);
                    continue;
                }
                const bool longer =
                    head.size() > kLineHead + 1 || (head.size() == kLineHead + 1 && head.back() != '\r');
                if (!longer) continue;  // the line goes on in the next piece
                startLine(std::string_view(head).substr(0, kLineHead), false);
                streaming = true;
                lineBytes(std::string_view(head).substr(kLineHead));
                head.clear();
            }
            lineBytes(piece);
            if (ends) {
                endLine();
                streaming = false;
            }
        }
        flushOutput();
    }

    void finish() {
        if (streaming) {
            endLine();
            streaming = false;
        } else if (!head.empty()) {
            heldLine(head);
        }
        if (mode == Mode::Headers) finishField();
        endEntity(false);
        flushOutput();
    }
};

MailBodyDecoder::MailBodyDecoder(Sink sink, MailSource source) : m_state(std::make_unique<State>()) {
    m_state->sink = std::move(sink);
    m_state->source = source;
}

MailBodyDecoder::~MailBodyDecoder() = default;

bool MailBodyDecoder::feed(std::string_view bytes) {
    if (!m_state->stopped) m_state->feed(bytes);
    return !m_state->stopped;
}

bool MailBodyDecoder::finish() {
    if (!m_state->stopped) m_state->finish();
    return !m_state->stopped;
}

std::optional<std::string> decodeMailText(std::string_view text, MailSource source) {
    if (!startsWithMailHeaders(text.substr(0, kMailProbeSize), text.size() <= kMailProbeSize)) return std::nullopt;
    std::string decoded;
    MailBodyDecoder decoder(
        [&decoded](std::string_view piece) {
            decoded.append(piece);
            return true;
        },
        source);
    decoder.feed(text);
    decoder.finish();
    return decoded;
}

}  // namespace formsmith::mail
