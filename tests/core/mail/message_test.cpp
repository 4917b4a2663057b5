// The composed order e-mail: golden messages, header injection, dates,
// Message-IDs and the body's line handling.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "core/mail/message.h"
#include "core/mail/mime_encoding.h"
#include "tests/core/mail/crlf_lines.h"

namespace formsmith::mail {
namespace {

// Binary mode keeps the CR LF line ends exactly as stored; a missing file is reported through
// EXPECT_TRUE and yields an empty string, which the comparison then fails.
std::string readData(const std::string& name) {
    std::ifstream in(std::string(FORMSMITH_TEST_DATA) + "/email/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// headerLines hold each header with its continuation lines appended, CR LF removed, so a folded
// header reads as one string.
struct Parsed {
    std::vector<std::string> headerNames;  // in order, continuation lines folded in
    std::vector<std::string> headerLines;
    std::vector<std::string> bodyLines;
};

// Splits a composed message the way a receiving server would: a line starting
// with a blank continues the header above; the first empty line ends them.
Parsed parse(const std::string& message) {
    Parsed p;
    EXPECT_EQ(message.substr(message.size() - 2), "\r\n");
    auto lines = splitCrLf(message);
    lines.pop_back();  // the empty piece after the final CR LF
    std::size_t i = 0;
    // The header loop stops at the first empty line; a continuation line with no header above it
    // is reported and dropped.
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        if (lines[i].front() == ' ' || lines[i].front() == '\t') {
            EXPECT_FALSE(p.headerLines.empty());
            // Continuation lines start with a blank, so plain concatenation reads as the unfolded
            // value: "Subject: a" and " b" give "Subject: a b".
            if (!p.headerLines.empty()) p.headerLines.back() += lines[i];
        } else {
            // The header name is the text before the first colon, or the whole line when there is
            // none.
            p.headerNames.push_back(lines[i].substr(0, lines[i].find(':')));
            p.headerLines.push_back(lines[i]);
        }
    }
    // Reaching the end without an empty line means the message has no header-body separator.
    EXPECT_LT(i, lines.size()) << "no empty line after the headers";
    // The pre-increment skips the empty separator line itself.
    for (++i; i < lines.size(); ++i) p.bodyLines.push_back(lines[i]);
    return p;
}

// Every CR must be followed by LF and every LF preceded by CR; a CR as the last byte or an LF as
// the first byte stops the check through ASSERT.
void expectOnlyCrLfLineEnds(const std::string& message) {
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\r') {
            ASSERT_LT(i + 1, message.size());
            EXPECT_EQ(message[i + 1], '\n') << "bare CR at " << i;
        } else if (message[i] == '\n') {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(message[i - 1], '\r') << "bare LF at " << i;
        }
    }
}

// The exact order in which composeMessage writes its headers; every shape check compares against
// it, so an added, dropped or injected header fails them.
const std::vector<std::string> kExpectedHeaders = {
    "Date", "From", "To", "Subject", "Message-ID", "MIME-Version", "Content-Type", "Content-Transfer-Encoding"};

// The body holds an empty line, lines that start with a dot, a lone dot and an encrypted block, so
// the golden file fixes how each of them is written.
MailMessage asciiOrder() {
    MailMessage m;
    m.fromName = "Ann Buyer";
    m.fromAddress = "ann@example.com";
    m.toName = "Larkmoor Orders";
    m.toAddress = "orders@larkmoor.example";
    m.subject = "Order 42";
    m.bodyLines = {"Order from the Larkmoor form",
                   "Item: Widget, Qty: 2, Total: 24.00",
                   "",
                   ".a line starting with a dot",
                   ".",
                   "-----Start Encrypt 0000001C-----",
                   "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF",
                   "FEDCBA9876543210FEDCBA9876543210FEDCBA9876543210FEDCBA9876543210",
                   "-----Stop Encrypt-----",
                   "Thank you"};
    // The date fields run from year to seconds, then the zone offset in minutes: 60 gives "+0100",
    // as FormatDate.WritesRfc5322Dates shows.
    m.date = {2025, 3, 4, 9, 5, 7, 60};
    // A fixed random part makes the Message-ID, and so the whole message, the same on every run,
    // which the golden comparison needs.
    m.messageIdRandom = "0123456789abcdef";
    return m;
}

// Non-ASCII names, subject and body force the UTF-8 path, and the body adds "a=b" and a trailing
// blank, which quoted-printable must write as "=3D" and "=20".
MailMessage utf8Order() {
    MailMessage m;
    m.fromName = "Zo\xC3\xAB \xC3\x9Cnal";
    m.fromAddress = "zoe@example.org";
    m.toName =
        "L\xC3\xA4"
        "den & S\xC3\xB6hne";
    m.toAddress = "shop@example.net";
    m.subject =
        "Bestellung Nr. 42: Gr\xC3\xB6\xC3\x9F"
        "e M \xE2\x80\x94 2 St\xC3\xBC"
        "ck \xC3\xA0 12 \xE2\x82\xAC zzgl. Versand";
    m.bodyLines = {
        "Gr\xC3\xB6\xC3\x9F"
        "e: M",
        "Preis: 12 \xE2\x82\xAC", "a=b", "trailing blank ", "plain ascii line"};
    // A leap day, with -210 minutes written as "-0330".
    m.date = {2020, 2, 29, 23, 59, 59, -210};
    m.messageIdRandom = "feedface";
    // An explicit domain replaces the one taken from the sender's address.
    m.messageIdDomain = "mail.example.org";
    return m;
}

// Only the fields that are required: no subject, no recipient name and no body lines.
MailMessage emptyBody() {
    MailMessage m;
    m.fromName = "A";
    m.fromAddress = "a@b.example";
    m.toAddress = "c@d.example";
    m.date = {2026, 1, 1, 0, 0, 0, 0};
    m.messageIdRandom = "1";
    return m;
}

struct GoldenCase {
    const char* file;
    MailMessage (*make)();
};

// Lets googletest name a failing case by its file, not by the raw bytes of the struct.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.file; }

class ComposeGolden : public ::testing::TestWithParam<GoldenCase> {};

// The golden files come from tests/data/email/make_golden.py, which encodes
// on its own and checks its output with Python's e-mail parser.
TEST_P(ComposeGolden, MatchesTheGoldenMessage) {
    // Compared byte for byte, so any change in encoding, folding or header order shows up here.
    const std::string composed = composeMessage(GetParam().make());
    EXPECT_EQ(composed, readData(GetParam().file));
    expectOnlyCrLfLineEnds(composed);
    EXPECT_EQ(parse(composed).headerNames, kExpectedHeaders);
}

INSTANTIATE_TEST_SUITE_P(Messages, ComposeGolden,
                         ::testing::Values(GoldenCase{"ascii_order.eml", asciiOrder},
                                           GoldenCase{"utf8_order.eml", utf8Order},
                                           GoldenCase{"empty_body.eml", emptyBody}));

// With no body lines, the last header's CR LF is followed only by the separator's CR LF, so the
// message ends in two CR LF pairs.
TEST(ComposeMessage, EmptyReportGivesAnEmptyBody) {
    const std::string composed = composeMessage(emptyBody());
    ASSERT_GE(composed.size(), 4u);
    EXPECT_EQ(composed.substr(composed.size() - 4), "\r\n\r\n");
    EXPECT_TRUE(parse(composed).bodyLines.empty());
}

struct InjectionCase {
    const char* what;
    void (*apply)(MailMessage&);
};

void PrintTo(const InjectionCase& c, std::ostream* os) { *os << c.what; }

class HeaderInjection : public ::testing::TestWithParam<InjectionCase> {};

// Each case puts line breaks into one field; passing means the header list is still exactly
// kExpectedHeaders, so no "Bcc" header appeared, and the body is unchanged.
TEST_P(HeaderInjection, LineBreaksNeverStartANewHeader) {
    MailMessage m = asciiOrder();
    GetParam().apply(m);
    const std::string composed = composeMessage(m);
    expectOnlyCrLfLineEnds(composed);
    const Parsed p = parse(composed);
    EXPECT_EQ(p.headerNames, kExpectedHeaders);
    EXPECT_EQ(p.bodyLines, asciiOrder().bodyLines);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HeaderInjection,
    ::testing::ValuesIn(std::vector<InjectionCase>{
        {"from name CR LF", [](MailMessage& m) { m.fromName = "Ann\r\nBcc: evil@example.com"; }},
        {"from name LF", [](MailMessage& m) { m.fromName = "Ann\nBcc: evil@example.com"; }},
        {"from name CR", [](MailMessage& m) { m.fromName = "Ann\rBcc: evil@example.com"; }},
        {"from name non-ASCII", [](MailMessage& m) { m.fromName = "Zo\xC3\xAB\r\nBcc: evil@example.com"; }},
        {"to name", [](MailMessage& m) { m.toName = "Shop\r\nBcc: evil@example.com"; }},
        {"subject", [](MailMessage& m) { m.subject = "Order\r\nBcc: evil@example.com"; }},
        {"subject ends in CR LF", [](MailMessage& m) { m.subject = "Order\r\n\r\nbody"; }},
        {"subject non-ASCII", [](MailMessage& m) { m.subject = "\xC3\x84\r\nBcc: evil@example.com"; }},
        {"from address", [](MailMessage& m) { m.fromAddress = "ann@example.com\r\nBcc: evil@example.com"; }},
        {"to address", [](MailMessage& m) { m.toAddress = "o@example.com>\r\nBcc: <evil@example.com"; }},
        {"message-id parts",
         [](MailMessage& m) {
             // Both Message-ID parts carry breaks at once, since either one could end the header
             // early.
             m.messageIdRandom = "x\r\nBcc: y";
             m.messageIdDomain = "d\r\nBcc: z";
         }},
    }));

// 300 seeded rounds; the fixed seed makes a failing round reproducible by its SCOPED_TRACE number.
TEST(ComposeMessage, ArbitraryBytesNeverBreakTheMessageShape) {
    // Fields and report lines made of any bytes, line breaks and NULs included.
    std::mt19937 random(20250304);
    // CR, LF, tab, DEL, high bytes and pieces of UTF-8 sequences; the NUL is appended on its own
    // because a NUL inside the literal would end the string at construction.
    std::string alphabet = "aZ9 .,:;<>\"\\=?@\r\n\t\x7F\x80\xC3\xA9\xE2\x82\xAC\xFF";
    alphabet += '\0';
    auto text = [&](std::size_t maxLength) {
        // Lengths run from 0 to maxLength inclusive, so empty fields are drawn too.
        std::string out(random() % (maxLength + 1), ' ');
        for (char& c : out) c = alphabet[random() % alphabet.size()];
        return out;
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        MailMessage m;
        m.fromName = text(120);
        m.fromAddress = text(60);
        m.toName = text(120);
        m.toAddress = text(60);
        m.subject = text(300);
        // From zero to four body lines.
        for (std::size_t i = random() % 5; i > 0; --i) m.bodyLines.push_back(text(1200));
        m.messageIdRandom = text(20);
        m.messageIdDomain = text(20);
        // Months 0 to 13 and days 0 to 32 include impossible dates, so formatDate's fallback runs
        // inside composeMessage as well.
        m.date = {static_cast<int>(random() % 3000),
                  static_cast<int>(random() % 14),
                  static_cast<int>(random() % 33),
                  0,
                  0,
                  0,
                  0};
        const std::string composed = composeMessage(m);
        expectOnlyCrLfLineEnds(composed);
        EXPECT_EQ(composed.find('\0'), std::string::npos);
        const Parsed p = parse(composed);
        EXPECT_EQ(p.headerNames, kExpectedHeaders);
        // kMaxLineLength applies to every line of the message, headers included.
        for (const std::string& line : splitCrLf(composed)) EXPECT_LE(line.size(), kMaxLineLength);
    }
}

// A CR LF becomes two blanks and a lone LF one blank; the colon in the cleaned name then forces
// the display name into quotes.
TEST(ComposeMessage, InjectedTextStaysInsideItsHeader) {
    MailMessage m = asciiOrder();
    m.subject = "Order\r\nBcc: evil@example.com";
    m.fromName = "Ann\nX-Evil: 1";
    const Parsed p = parse(composeMessage(m));
    EXPECT_EQ(p.headerLines[3], "Subject: Order  Bcc: evil@example.com");
    EXPECT_EQ(p.headerLines[1], "From: \"Ann X-Evil: 1\" <ann@example.com>");
}

// CR LF, LF and CR each split a report line; "seven\r\n" gives "seven" and an empty line, and the
// final "" adds a second empty line.
TEST(ComposeMessage, LineBreaksInsideAReportLineBecomeMessageLines) {
    MailMessage m = emptyBody();
    m.bodyLines = {"one\r\ntwo", "three\nfour", "five\rsix", "seven\r\n", ""};
    const Parsed p = parse(composeMessage(m));
    EXPECT_EQ(p.bodyLines, (std::vector<std::string>{"one", "two", "three", "four", "five", "six", "seven", "", ""}));
}

// Each line is pure ASCII yet unsafe as plain 7-bit text, so the charset stays US-ASCII while the
// transfer encoding switches to quoted-printable: lines stay within 76, none starts with "From ",
// and the NUL is encoded.
TEST(ComposeMessage, AsciiThatIsNotSevenBitSafeIsQuotedPrintable) {
    struct Case {
        const char* what;
        std::string line;
    };
    for (const Case& c :
         {Case{"line longer than 998", std::string(1000, 'x')}, Case{"NUL byte", std::string("a\0b", 3)},
          Case{"line starting with From and a blank", "From the Larkmoor form"}}) {
        SCOPED_TRACE(c.what);
        MailMessage m = emptyBody();
        m.bodyLines = {c.line};
        const std::string composed = composeMessage(m);
        const Parsed p = parse(composed);
        EXPECT_EQ(p.headerLines[6], "Content-Type: text/plain; charset=US-ASCII");
        EXPECT_EQ(p.headerLines[7], "Content-Transfer-Encoding: quoted-printable");
        for (const std::string& line : p.bodyLines) {
            EXPECT_LE(line.size(), 76u);
            EXPECT_FALSE(line.starts_with("From ")) << line;
        }
        EXPECT_EQ(composed.find('\0'), std::string::npos);
    }
}

// The address is written unencoded inside the angle brackets, and its non-ASCII bytes alone switch
// the body to UTF-8.
TEST(ComposeMessage, ANonAsciiAddressMakesTheMessageUtf8) {
    MailMessage m = asciiOrder();
    m.toAddress =
        "b\xC3\xBC"
        "ro@example.com";
    const Parsed p = parse(composeMessage(m));
    EXPECT_EQ(p.headerLines[2],
              "To: Larkmoor Orders <b\xC3\xBC"
              "ro@example.com>");
    EXPECT_EQ(p.headerLines[6], "Content-Type: text/plain; charset=UTF-8");
    EXPECT_EQ(p.headerLines[7], "Content-Transfer-Encoding: quoted-printable");
}

// The offset in minutes becomes ±HHMM (345 gives "+0545", -210 gives "-0330"); second 60 is
// accepted, and the weekday is derived from the date.
TEST(FormatDate, WritesRfc5322Dates) {
    const std::vector<std::pair<MailDate, std::string>> cases = {
        {{2025, 3, 4, 9, 5, 7, 60}, "Tue, 04 Mar 2025 09:05:07 +0100"},
        {{2000, 2, 29, 0, 0, 0, 0}, "Tue, 29 Feb 2000 00:00:00 +0000"},
        {{1999, 12, 31, 23, 59, 59, -300}, "Fri, 31 Dec 1999 23:59:59 -0500"},
        {{2024, 7, 14, 12, 30, 0, 345}, "Sun, 14 Jul 2024 12:30:00 +0545"},
        {{2016, 12, 31, 23, 59, 60, -210}, "Sat, 31 Dec 2016 23:59:60 -0330"},
        {{1970, 1, 1, 0, 0, 0, 0}, "Thu, 01 Jan 1970 00:00:00 +0000"},
    };
    for (const auto& [date, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(formatDate(date), text);
    }
}

// Each date fails one range check: 2023 has no 29 February, April has 30 days, hour 24, minute 60
// and second 61 are out of range, an offset of 1440 minutes is a full day, and the year is
// negative.
TEST(FormatDate, ImpossibleDatesFallBackToTheEpoch) {
    const std::string epoch = "Thu, 01 Jan 1970 00:00:00 +0000";
    for (const MailDate& d : std::vector<MailDate>{{2023, 2, 29, 0, 0, 0, 0},
                                                   {2023, 13, 1, 0, 0, 0, 0},
                                                   {2023, 0, 1, 0, 0, 0, 0},
                                                   {2023, 257, 1, 0, 0, 0, 0},
                                                   {2023, -1, 1, 0, 0, 0, 0},
                                                   {2023, 4, 31, 0, 0, 0, 0},
                                                   {2023, 1, 1, 24, 0, 0, 0},
                                                   {2023, 1, 1, 0, 60, 0, 0},
                                                   {2023, 1, 1, 0, 0, 61, 0},
                                                   {2023, 1, 1, 0, 0, 0, 24 * 60},
                                                   {-5, 1, 1, 0, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day));
        EXPECT_EQ(formatDate(d), epoch);
    }
}

// The domain is messageIdDomain when set, else the part after '@' in the sender's address, else
// "localhost" when there is no '@'.
TEST(MessageId, UsesTheGivenPartsOrTheSendersDomain) {
    MailMessage m = asciiOrder();
    EXPECT_EQ(parse(composeMessage(m)).headerLines[4], "Message-ID: <0123456789abcdef@example.com>");
    m.messageIdDomain = "shop.example";
    EXPECT_EQ(parse(composeMessage(m)).headerLines[4], "Message-ID: <0123456789abcdef@shop.example>");
    m.messageIdDomain.clear();
    m.fromAddress = "no-at-sign";
    EXPECT_EQ(parse(composeMessage(m)).headerLines[4], "Message-ID: <0123456789abcdef@localhost>");
}

// An empty random part is replaced by 32 lowercase hex digits; "Message-ID: <" is 13 characters,
// so the digits must fill positions 13 to 44, followed by '@'.
TEST(MessageId, IsRandomWhenNotGiven) {
    MailMessage m = asciiOrder();
    m.messageIdRandom.clear();
    std::set<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        const std::string line = parse(composeMessage(m)).headerLines[4];
        ASSERT_EQ(line.size(), std::string("Message-ID: <@example.com>").size() + 32) << line;
        EXPECT_EQ(line.find_first_not_of("0123456789abcdef", 13), 13u + 32u) << line;
        seen.insert(line);
    }
    // Four compositions must give four different IDs.
    EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
}  // namespace formsmith::mail
