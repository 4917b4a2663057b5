// A received order as the merchant's mail program saves it (an .eml file, one
// or more messages of an mbox mailbox, or the message text pasted whole):
// finding out that a text is such a message, and decoding its text body back
// into the lines the order form sent, as a stream with bounded memory.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace formsmith::mail {

// How much of the start of an input is looked at to tell a message from plain
// text: its whole header block must lie within it.
inline constexpr std::size_t kMailProbeSize = 256u << 10;

// True when `start`, the first bytes of an input (all of it when `whole`),
// begins with a message's header block: header fields up to an empty line,
// among them MIME-Version or Content-Transfer-Encoding, or the same fields
// after an mbox "From " line. Anything else is plain text, read as it is.
bool startsWithMailHeaders(std::string_view start, bool whole);

// Where the decoder's input comes from. The text of a part that is not
// encoded for transport is in its declared character set in a file, but was
// already turned into characters (and given here as UTF-8) when pasted.
enum class MailSource { Bytes, Text };

// Decodes a message given in pieces of any size: the text/plain parts of the
// message (of each message, for an mbox mailbox, and of nested multiparts and
// attached messages) are freed of their transfer encoding (quoted-printable,
// base64) and converted from Latin-1 or Windows-1252 to UTF-8; headers, other
// parts and MIME structure are left out. Line breaks of the text come out as
// CR LF. Each part's text ends with a line break, so parts never run together.
// Memory stays bounded whatever the input: only the start of a line and a
// few header fields are held.
class MailBodyDecoder {
public:
    // Receives the decoded text in pieces; returning false stops the decoding.
    using Sink = std::function<bool(std::string_view)>;

    explicit MailBodyDecoder(Sink sink, MailSource source = MailSource::Bytes);
    ~MailBodyDecoder();
    MailBodyDecoder(const MailBodyDecoder&) = delete;
    MailBodyDecoder& operator=(const MailBodyDecoder&) = delete;

    // Returns false once the sink has stopped the decoding.
    bool feed(std::string_view bytes);
    // Ends the input; returns false when the sink stopped.
    bool finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The decoded text of `text` when it starts with mail headers, else nothing:
// for a decoder that holds the whole input anyway (the decryptor window).
std::optional<std::string> decodeMailText(std::string_view text, MailSource source);

}  // namespace formsmith::mail
