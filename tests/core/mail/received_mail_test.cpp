// Recognising saved order e-mails and decoding their text, whole and in pieces.
#include "core/mail/received_mail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/mail/message.h"
#include "core/mail/mime_encoding.h"
#include "tests/core/mail/decode_in_pieces.h"

namespace formsmith::mail {
namespace {

// One detection case: name labels the trace, text is the input, whole tells whether text is the
// entire input or only the start seen so far, and mail is the expected answer.
struct Detection {
    const char* name;
    std::string text;
    bool whole;
    bool mail;
};

// The rule the table pins down: a header block must begin on the first line with well-formed field
// names, with no blank before the colon and no leading continuation line, and it must hold
// MIME-Version or Content-Transfer-Encoding. An mbox "From " line also counts. From: and Subject:
// alone are not enough, and when whole is false a header block not yet ended by an empty line is
// not judged as mail.
TEST(MailHeaders, OnlyAHeaderBlockWithMimeFieldsOrAnMboxLineMakesAMessage) {
    const std::vector<Detection> cases = {
        {"MIME-Version", "From: a@b\r\nMIME-Version: 1.0\r\n\r\nbody\r\n", true, true},
        {"Content-Transfer-Encoding only, LF", "Content-Transfer-Encoding: base64\n\nYQ==\n", true, true},
        {"field names in any case", "mime-version: 1.0\nSUBJECT: x\n\n", true, true},
        {"folded field", "Subject: a\r\n  b\r\nMIME-Version: 1.0\r\n\r\n", true, true},
        {"headers only, no body", "MIME-Version: 1.0\r\nSubject: x", true, true},
        {"mbox line", "From ann@example.com Tue Mar  4 09:05:07 2025\nSubject: x\n\nbody\n", true, true},
        {"plain order", "Order from Jane\r\nTotal 12.50\r\n", true, false},
        {"mail headers a mail program shows, no MIME fields",
         "From: jane@example.com\r\nSubject: Order\r\n\r\n    Order 1\r\n", true, false},
        {"a report line that starts with From", "From the Larkmoor form\nItem: Widget\n\nTotal\n", true, false},
        {"MIME-Version after a line that is no field", "Order 1\r\nMIME-Version: 1.0\r\n\r\n", true, false},
        {"continuation before any field", " MIME-Version: 1.0\r\n\r\n", true, false},
        {"blank before the colon", "MIME-Version : 1.0\r\n\r\n", true, false},
        {"empty text", "", true, false},
        {"header block not ended within the part looked at", "MIME-Version: 1.0\r\nSubject: x\r\n", false, false},
        {"header block ended within the part looked at", "MIME-Version: 1.0\r\n\r\nmore", false, true},
        {"pasted block without headers", "-----Start Encrypt 19E9DB05 -----\r\n", true, false},
    };
    for (const Detection& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(startsWithMailHeaders(c.text, c.whole), c.mail);
        // Only whole texts go to decodeMailText, since a prefix case's expected answer holds only
        // for that prefix; for whole texts, decoding gives a value exactly when detection says
        // mail.
        if (c.whole) {
            EXPECT_EQ(decodeMailText(c.text, MailSource::Bytes).has_value(), c.mail);
        }
    }
}

// One decoding case: message is the raw input and text the expected output, which is the text
// parts with every line ended by CR LF.
struct Decoding {
    const char* name;
    std::string message;
    std::string text;
};

// A shared header start with MIME-Version so every case using it is recognised as mail; each case
// appends its own fields and the empty line.
const std::string kHeaders = "From: Ann <ann@example.com>\r\nMIME-Version: 1.0\r\n";

// Every expected output ends each line with CR LF, even where the input uses LF or has no final
// break. In the long-line case the delimiter line is "--" plus 1022 characters, 1024 in all, and
// the content lines of 1023, 1024 and 1025 characters fall just under, at and over that length.
// The trailing "\r\r\n" shows that a lone CR stays in the content.
std::vector<Decoding> decodingCases() {
    return {
        {"7bit with CR LF", kHeaders + "Content-Type: text/plain\r\n\r\nline 1\r\n\r\nline 3\r\n",
         "line 1\r\n\r\nline 3\r\n"},
        {"7bit with LF, last line without break", "MIME-Version: 1.0\nSubject: x\n\none\ntwo", "one\r\ntwo\r\n"},
        {"quoted-printable soft breaks and escapes",
         kHeaders + "Content-Transfer-Encoding: quoted-printable\r\n\r\n0123=\r\n4567=3D=C3=A9\r\nend=20\r\n",
         "01234567=\xC3\xA9\r\nend \r\n"},
        {"quoted-printable, LF, lower-case hex, encoded From",
         "MIME-Version: 1.0\nContent-Transfer-Encoding: Quoted-Printable\n\n=46rom Ann=\nxx=c3=a9\n",
         "From Annxx\xC3\xA9\r\n"},
        {"quoted-printable: padding blanks dropped, soft break with blanks after it",
         kHeaders + "Content-Transfer-Encoding: quoted-printable\r\n\r\nab  \r\ncd= \t\r\nef\r\n", "ab\r\ncdef\r\n"},
        {"quoted-printable: an = that is no escape stands for itself",
         kHeaders + "Content-Transfer-Encoding: quoted-printable\r\n\r\na=XYb=4\r\n=G\r\n", "a=XYb=4\r\n=G\r\n"},
        {"base64 over several lines",
         kHeaders + "Content-Transfer-Encoding: base64\r\n\r\nT3JkZXIgMQ0K\r\nVG90YWw=\r\n", "Order 1\r\nTotal\r\n"},
        {"base64 without padding", kHeaders + "Content-Transfer-Encoding: base64\r\n\r\nYWJj\r\nZGU\r\n", "abcde\r\n"},
        {"Latin-1 quoted-printable becomes UTF-8",
         kHeaders + "Content-Type: text/plain; charset=\"ISO-8859-1\"\r\n"
                    "Content-Transfer-Encoding: quoted-printable\r\n\r\nGr=F6=DFe\r\n",
         "Gr\xC3\xB6\xC3\x9F"
         "e\r\n"},
        {"Windows-1252 8bit becomes UTF-8",
         kHeaders + "Content-Type: text/plain; charset=windows-1252\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
                    "12 \x80 \x93x\x94\r\n",
         "12 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D\r\n"},
        {"mbox: escaped From lines lose one >, the closing empty line goes",
         "From ann@example.com Tue Mar  4 09:05:07 2025\nMIME-Version: 1.0\n"
         "Content-Transfer-Encoding: quoted-printable\n\nab=\n>From here\n>>From x\n>To y\n\n",
         "abFrom here\r\n>From x\r\n>To y\r\n"},
        {"mbox with two messages",
         "From a@b Tue Mar  4 09:05:07 2025\nMIME-Version: 1.0\n\none\n\n"
         "From c@d Wed Mar  5 10:00:00 2025\nMIME-Version: 1.0\nContent-Transfer-Encoding: base64\n\ndHdv\n\n",
         "one\r\ntwo\r\n"},
        {"multipart/alternative: the text part only",
         kHeaders +
             "Content-Type: multipart/alternative;\r\n boundary=\"=_b 1\"\r\n\r\npreamble\r\n"
             "--=_b 1\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n"
             "\r\nline=\r\n 1\r\nline 2\r\n--=_b 1\r\nContent-Type: text/html\r\n\r\n<p>line 1</p>\r\n"
             "--=_b 1--\r\nepilogue\r\n",
         "line 1\r\nline 2\r\n"},
        {"nested multiparts, an attachment skipped, an attached message decoded",
         kHeaders +
             "Content-Type: multipart/mixed; boundary=outer\r\n\r\n--outer\r\n"
             "Content-Type: multipart/alternative; boundary=inner\r\n\r\n--inner\r\nContent-Type: text/plain\r\n\r\n"
             "first\r\n--inner\r\nContent-Type: text/html\r\n\r\n<b>first</b>\r\n--inner--\r\n--outer\r\n"
             "Content-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0=\r\n--outer\r\n"
             "Content-Type: message/rfc822\r\n\r\nSubject: fwd\r\nContent-Transfer-Encoding: base64\r\n\r\n"
             "c2Vjb25k\r\n--outer--\r\n",
         "first\r\nsecond\r\n"},
        {"a part without a last line break is kept apart from the next",
         kHeaders + "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                    "b25l\r\n--b\r\n\r\ntwo\r\n--b--\r\n",
         "one\r\ntwo\r\n"},
        {"an outer boundary ends an unclosed inner multipart",
         kHeaders +
             "Content-Type: multipart/mixed; boundary=o\r\n\r\n--o\r\n"
             "Content-Type: multipart/alternative; boundary=i\r\n\r\n--i\r\n\r\nin\r\n--o\r\n\r\nout\r\n--o--\r\n",
         "in\r\nout\r\n"},
        {"lines around the length held to recognise a line; delimiters of just that length",
         kHeaders + "Content-Type: multipart/mixed; boundary=" + std::string(1022, 'b') + "\r\n\r\n--" +
             std::string(1022, 'b') + "\r\n\r\n" + std::string(1023, 'x') + "\r\n" + std::string(1024, 'y') + "\r\n--" +
             std::string(1022, 'b') + "\r\n\r\n" + std::string(1025, 'z') + "\r\n" + std::string(1024, 'w') + "\r\r\n",
         std::string(1023, 'x') + "\r\n" + std::string(1024, 'y') + "\r\n" + std::string(1025, 'z') + "\r\n" +
             std::string(1024, 'w') + "\r\r\n"},
        {"a message with only an HTML part gives no text", kHeaders + "Content-Type: text/html\r\n\r\n<p>Order</p>\r\n",
         ""},
    };
}

// Runs each Decoding case from decodingCases as its own test.
class MailDecoding : public ::testing::TestWithParam<Decoding> {};

// Feeds the same message whole, in fixed piece sizes, and split once at every offset. Any state
// the decoder carries across feed calls, such as a half-read escape or line break, must give the
// same text as decoding in one go.
TEST_P(MailDecoding, GivesTheTextPartsWholeAndInPiecesOfAnySize) {
    const Decoding& c = GetParam();
    EXPECT_EQ(decodeMailText(c.message, MailSource::Bytes), c.text);
    // Small pieces of 1 to 7 bytes put CR LF pairs, "=XX" escapes, base64 groups and boundary
    // lines across piece edges.
    for (std::size_t piece = 1; piece <= 7; ++piece) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        EXPECT_EQ(decodeInPieces(c.message, piece), c.text);
    }
    // Two pieces, cut at every place.
    for (std::size_t cut = 1; cut < c.message.size(); ++cut) {
        std::string out;
        // The sink collects everything passed on and returns true to keep decoding; a false return
        // stops it, as ASinkThatStopsEndsTheDecoding shows.
        MailBodyDecoder decoder([&out](std::string_view bytes) {
            out.append(bytes);
            return true;
        });
        decoder.feed(std::string_view(c.message).substr(0, cut));
        decoder.feed(std::string_view(c.message).substr(cut));
        decoder.finish();
        // Stops at the first failing cut so a long message, such as the one with over 5000
        // offsets, reports one failure instead of thousands.
        if (out != c.text) {
            ADD_FAILURE() << "cut at " << cut;
            break;
        }
    }
}

// gtest parameter names may hold only letters, digits and underscores, so every other character of
// the case name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Messages, MailDecoding, ::testing::ValuesIn(decodingCases()), [](const auto& p) {
    std::string name;
    // The cast to unsigned char keeps isalnum defined for bytes above 127.
    for (const char* c = p.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

// With MailSource::Text the charset conversion applies only to a transport-encoded body; both
// inputs below give the same UTF-8 bytes.
TEST(MailDecoding, PastedTextIsConvertedOnlyWhereItWasTransportEncoded) {
    // Pasted text is characters already (here UTF-8): its unencoded Latin-1
    // part is not converted again, its quoted-printable one is.
    const std::string unencoded = kHeaders +
                                  "Content-Type: text/plain; charset=iso-8859-1\r\n\r\nGr\xC3\xB6\xC3\x9F"
                                  "e\r\n";
    // The body is already UTF-8 bytes although the charset says iso-8859-1, and it comes back
    // unchanged.
    EXPECT_EQ(decodeMailText(unencoded, MailSource::Text),
              "Gr\xC3\xB6\xC3\x9F"
              "e\r\n");
    const std::string encoded = kHeaders +
                                "Content-Type: text/plain; charset=iso-8859-1\r\n"
                                "Content-Transfer-Encoding: quoted-printable\r\n\r\nGr=F6=DFe\r\n";
    // Quoted-printable decoding yields single Latin-1 bytes, which are then converted to the UTF-8
    // pairs expected here.
    EXPECT_EQ(decodeMailText(encoded, MailSource::Text),
              "Gr\xC3\xB6\xC3\x9F"
              "e\r\n");
}

// Round trip: a message from composeMessage must decode back to its body lines, each followed by
// CR LF, whatever the composer had to encode.
TEST(MailDecoding, OurOwnMessagesDecodeToTheReportLines) {
    std::string longDigits;
    // Steps through the 16 hex digits by 7 modulo 16: i=0 gives '0', i=1 '7', i=2 'E', i=3 '5'.
    // Because 7 and 16 share no factor, all 16 digits appear before the cycle repeats, giving a
    // 2000-character line.
    for (int i = 0; i < 2000; ++i) longDigits += "0123456789ABCDEF"[(i * 7) % 16];
    std::string fromPieces;
    while (fromPieces.size() < 2000) fromPieces += "From ";
    // Lines that need care when encoded: a trailing blank after '=', empty lines including a last
    // one, a line starting "From ", a lone dot, which ends SMTP DATA, and lines far longer than
    // the 1024-character delimiter length.
    const std::vector<std::vector<std::string>> reports = {
        {"Order from Jane", "Total 12.50"},
        {"Gr\xC3\xB6\xC3\x9F"
         "e M \xE2\x80\x94 12 \xE2\x82\xAC",
         longDigits, longDigits, "a=b ", "", "From the form", fromPieces, ".", ""},
        {std::string(1000, 'x'), "plain"},
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(report.front());
        MailMessage m;
        // The name, recipient and subject hold non-ASCII UTF-8, so header encoding is exercised,
        // while only the body should come out.
        m.fromName = "Zo\xC3\xAB \xC3\x9Cnal";
        m.fromAddress = "zoe@example.org";
        m.toName =
            "L\xC3\xA4"
            "den";
        m.toAddress = "shop@example.net";
        m.subject =
            "Bestellung \xE2\x80\x94 Gr\xC3\xB6\xC3\x9F"
            "e M";
        m.bodyLines = report;
        // A fixed random part keeps the Message-ID the same on every run.
        m.messageIdRandom = "1";
        std::string expected;
        // Each line, even an empty one, contributes its own CR LF, so a report ending in ""
        // expects a final empty line.
        for (const std::string& line : report) expected += line + "\r\n";
        EXPECT_EQ(decodeMailText(composeMessage(m), MailSource::Bytes), expected);
    }
}

// An 8 MiB line fed without its line break must still reach the sink, so the decoder cannot hold a
// whole unterminated line.
TEST(MailDecoding, ALongLineStreamsOutBeforeTheInputEnds) {
    // 8u << 20 is 8388608 bytes.
    const std::string line(8u << 20, 'z');
    std::size_t received = 0;
    std::size_t largestPiece = 0;
    MailBodyDecoder decoder([&](std::string_view piece) {
        received += piece.size();
        largestPiece = std::max(largestPiece, piece.size());
        return true;
    });
    decoder.feed("MIME-Version: 1.0\r\n\r\n");
    // Eight feeds of 1 MiB each; the last substr starts at 7 MiB.
    for (std::size_t at = 0; at < line.size(); at += 1u << 20)
        decoder.feed(std::string_view(line).substr(at, 1u << 20));
    // Before the CR LF arrives, every byte of the line has been passed on.
    EXPECT_EQ(received, line.size()) << "the line was held instead of passed on";
    decoder.feed("\r\n");
    decoder.finish();
    // The line's bytes plus the 2 bytes of its CR LF.
    EXPECT_EQ(received, line.size() + 2);
    // No single piece given to the sink may exceed 2 MiB, twice the feed size.
    EXPECT_LE(largestPiece, 2u << 20);
}

// Once the sink returns false, feed and finish return false and the sink is not called again, so
// calls stays at 1 after the first delivered text.
TEST(MailDecoding, ASinkThatStopsEndsTheDecoding) {
    int calls = 0;
    MailBodyDecoder decoder([&](std::string_view) {
        ++calls;
        return false;
    });
    EXPECT_FALSE(decoder.feed("MIME-Version: 1.0\r\n\r\nfirst\r\n"));
    EXPECT_FALSE(decoder.feed("second\r\n"));
    EXPECT_FALSE(decoder.finish());
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace formsmith::mail
