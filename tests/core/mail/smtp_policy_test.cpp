// The sender's policy: TLS mode by port and login, the dialog status of each
// SMTP command, the server's refusal text, and the connection failure texts.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "core/mail/smtp_policy.h"

namespace formsmith {
namespace {

// Port 465 gives Implicit, 587 gives Required, and any other port, such as 25 or 2525, gives
// Opportunistic.
TEST(TlsModeForPort, PortChoosesTheMode) {
    EXPECT_EQ(tlsModeForPort(465), TlsMode::Implicit);
    EXPECT_EQ(tlsModeForPort(587), TlsMode::Required);
    EXPECT_EQ(tlsModeForPort(25), TlsMode::Opportunistic);
    EXPECT_EQ(tlsModeForPort(2525), TlsMode::Opportunistic);
}

// A login only raises Opportunistic to Required; Required and Implicit stay as they are with or
// without a login.
TEST(TlsModeForLogin, ALoginForcesStartTlsAndKeepsStricterModes) {
    EXPECT_EQ(tlsModeForLogin(TlsMode::Opportunistic, true), TlsMode::Required);
    EXPECT_EQ(tlsModeForLogin(TlsMode::Opportunistic, false), TlsMode::Opportunistic);
    EXPECT_EQ(tlsModeForLogin(TlsMode::Required, true), TlsMode::Required);
    EXPECT_EQ(tlsModeForLogin(TlsMode::Required, false), TlsMode::Required);
    EXPECT_EQ(tlsModeForLogin(TlsMode::Implicit, true), TlsMode::Implicit);
    EXPECT_EQ(tlsModeForLogin(TlsMode::Implicit, false), TlsMode::Implicit);
}

// Verbs match in any case and with or without CR LF: EHLO, HELO, STARTTLS and AUTH give
// SmtpLoggingIn, MAIL and RCPT give SmtpSendingCommands, DATA gives SmtpSendingHeaders, and QUIT
// gives SmtpLoggingOut.
TEST(StatusForCommand, EachVerbInAnyCaseGivesItsStatus) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"EHLO shop.example\r\n", SmtpLoggingIn},
        {"helo shop.example\r\n", SmtpLoggingIn},
        {"STARTTLS\r\n", SmtpLoggingIn},
        {"AUTH PLAIN\r\n", SmtpLoggingIn},
        {"MAIL FROM:<a@b.example>\r\n", SmtpSendingCommands},
        {"rcpt TO:<c@d.example>\r\n", SmtpSendingCommands},
        {"DATA\r\n", SmtpSendingHeaders},
        {"Quit\r\n", SmtpLoggingOut},
        {"QUIT", SmtpLoggingOut},
    };
    for (const auto& [line, status] : cases) {
        const std::optional<int> got = statusForCommand(line);
        ASSERT_TRUE(got.has_value()) << line;
        EXPECT_EQ(*got, status) << line;
    }
    // A login's base64 lines, verbs that only start like one, and nothing.
    for (const char* line : {"dXNlcg==\r\n", "DATAX\r\n", "MAILS\r\n", "", "\r\n", "RSET\r\n"}) {
        // The verb must be the whole first word, so DATAX and MAILS give nothing; RSET, base64
        // login lines and empty lines also have no status.
        EXPECT_FALSE(statusForCommand(line).has_value()) << line;
    }
}

// A 4xx or 5xx reply gives the text after the code and its space or dash separator, with trailing
// blanks and CR removed; a bare code gives an empty string.
TEST(ErrorReplyText, KeepsWhatTheServerSaidAfterTheCode) {
    const std::vector<std::pair<std::string, std::string>> refusals = {
        {"550 5.1.1 No such user", "5.1.1 No such user"},
        {"554-Transaction failed ", "Transaction failed"},
        {"421 Service not available\r", "Service not available"},
        {"451", ""},
        {"535", ""},
    };
    for (const auto& [line, text] : refusals) {
        const std::optional<std::string> got = errorReplyText(line);
        ASSERT_TRUE(got.has_value()) << line;
        EXPECT_EQ(*got, text) << line;
    }
    // Success replies and lines that are no reply.
    for (const char* line : {"250 OK", "354 Go ahead", "5", "55", "5x0 no", "x550 no", ""}) {
        // 2xx and 3xx replies, codes shorter than three digits, and codes with a non-digit or a
        // leading letter all give no value.
        EXPECT_FALSE(errorReplyText(line).has_value()) << line;
    }
}

// Every text begins with the host and port; the errno picks the ending, and 0 or an unlisted errno
// like EIO gives only a full stop.
TEST(ConnectFailedText, GivesTheReasonInPlainWords) {
    const std::string start = "Could not connect to the mail server mail.example on port 587";
    const std::vector<std::pair<int, std::string>> cases = {
        {ECONNREFUSED, ": the connection was refused."},
        {ETIMEDOUT, ": there was no answer in time."},
        {ENETUNREACH, ": the network cannot be reached."},
        {EHOSTUNREACH, ": the server's computer cannot be reached."},
        {ECONNRESET, ": the connection was reset."},
        {EACCES, ": the connection was blocked."},
        {EPERM, ": the connection was blocked."},
        {0, "."},
        {EIO, "."},
    };
    for (const auto& [error, ending] : cases) {
        EXPECT_EQ(connectFailedText("mail.example", 587, error), start + ending) << error;
    }
    // A host with a zone index that looks like a placeholder is kept as given.
    EXPECT_EQ(connectFailedText("fe80::1%2", 25, ECONNREFUSED),
              "Could not connect to the mail server fe80::1%2 on port 25: the connection was refused.");
    // A '%' in the host, as in an IPv6 zone index, appears literally in the message and is not
    // read as a format placeholder.
    EXPECT_EQ(noAnswerText("fe80::1%2", 25), "The mail server fe80::1%2 on port 25 did not answer in time.");
    // The host name appears exactly as given, even a misspelled one.
    EXPECT_EQ(serverNotFoundText("mail.exmaple"),
              "Could not find the mail server mail.exmaple: the name does not resolve.");
}

}  // namespace
}  // namespace formsmith
