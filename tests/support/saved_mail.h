// An order e-mail in the shapes a merchant's mail program saves it: as our
// sender composes it, re-encoded in base64, delivered into an mbox mailbox,
// with LF line ends, and as the text part of a multipart/alternative message.
// The decryptor tests give each of them to fsd and to the window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/mail/message.h"
#include "core/mail/mime_encoding.h"
#include "core/text/base64.h"

namespace formsmith::test {

struct SavedMail {
    std::string name;
    std::string bytes;
};

inline std::string withLfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// The message our sender composes for `reportLines`, with UTF-8 names and subject.
inline std::string composedOrderMail(const std::vector<std::string>& reportLines) {
    mail::MailMessage m;
    m.fromName = "Zo\xC3\xAB \xC3\x9Cnal";
    m.fromAddress = "zoe@example.org";
    m.toName =
        "L\xC3\xA4"
        "den & S\xC3\xB6hne";
    m.toAddress = "orders@larkmoor.example";
    m.subject =
        "Bestellung 42: Gr\xC3\xB6\xC3\x9F"
        "e M \xE2\x80\x94 2 St\xC3\xBC"
        "ck";
    m.bodyLines = reportLines;
    m.date = {2025, 3, 4, 9, 5, 7, 60};
    m.messageIdRandom = "0123456789abcdef";
    return composeMessage(m);
}

inline std::vector<SavedMail> savedOrderMails(const std::vector<std::string>& reportLines) {
    const std::string composed = composedOrderMail(reportLines);
    const std::size_t split = composed.find("\r\n\r\n") + 4;
    const std::string headers = composed.substr(0, split - 2);  // ends with the last field's CR LF
    const std::string qpBody = composed.substr(split);

    std::string text;
    for (const std::string& line : reportLines) text += line + "\r\n";
    std::string base64Body;
    const std::string encoded = base64(text);
    for (std::size_t at = 0; at < encoded.size(); at += 76) base64Body += encoded.substr(at, 76) + "\r\n";
    std::string base64Headers = headers;
    base64Headers.replace(base64Headers.find("quoted-printable"), 16, "base64");

    // A sender that did not guard "From " (as ours once did), delivered into
    // an mbox mailbox: LF line ends, every line that starts with "From "
    // (or ">From ") gets a ">", and an empty line ends the message.
    std::string oldBody = qpBody;
    for (std::size_t at = oldBody.find("=46rom "); at != std::string::npos; at = oldBody.find("=46rom ", at)) {
        oldBody.replace(at, 3, "F");
    }
    std::string mbox = "From zoe@example.org Tue Mar  4 08:05:09 2025\n";
    const std::string delivered = withLfLineEnds(headers + "\r\n" + oldBody);
    for (std::string_view rest = delivered; !rest.empty();) {
        const std::size_t lf = rest.find('\n');
        const std::string_view line = rest.substr(0, lf);
        const std::size_t quotes = line.find_first_not_of('>');
        if (quotes != std::string_view::npos && line.substr(quotes).starts_with("From ")) mbox += '>';
        mbox += line;
        mbox += '\n';
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    }
    mbox += '\n';

    // The composer's last two fields are Content-Type and Content-Transfer-Encoding.
    const std::string multipart = headers.substr(0, headers.find("Content-Type:")) +
                                  "Content-Type: multipart/alternative;\r\n boundary=\"=_order_42\"\r\n\r\n"
                                  "This is a message in MIME format.\r\n"
                                  "--=_order_42\r\n"
                                  "Content-Type: text/plain; charset=UTF-8\r\n"
                                  "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
                                  qpBody +
                                  "--=_order_42\r\n"
                                  "Content-Type: text/html; charset=UTF-8\r\n"
                                  "Content-Transfer-Encoding: base64\r\n\r\n" +
                                  base64("<html><body><pre>Order</pre></body></html>") +
                                  "\r\n"
                                  "--=_order_42--\r\n";

    return {
        {"quoted_printable_crlf", composed},
        {"quoted_printable_lf", withLfLineEnds(composed)},
        {"base64", base64Headers + "\r\n" + base64Body},
        {"mbox", mbox},
        {"multipart_alternative", multipart},
    };
}

}  // namespace formsmith::test
