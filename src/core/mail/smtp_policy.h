// What the e-mail sender decides without touching the network: the TLS mode
// a port and a login call for, the dialog status an SMTP command means, and
// the texts a customer reads when a send fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace formsmith {

enum class TlsMode {
    Implicit,       // TLS from the first byte (smtps), as on port 465
    Required,       // STARTTLS or no send, as on submission port 587
    Opportunistic,  // STARTTLS when the server offers it, plain otherwise
};

// The mode the customer gets for a port typed in the "Server:" box.
TlsMode tlsModeForPort(std::uint16_t port);
// A password never travels in the clear: a login turns Opportunistic into
// Required (STARTTLS or no send); the other modes stay.
TlsMode tlsModeForLogin(TlsMode mode, bool withLogin);

// Status codes the e-mail dialog shows while a send is running.
enum SmtpStatus : int {
    SmtpIdle = 0,
    SmtpConnecting = 1,
    SmtpLoggingIn = 2,
    SmtpLoggingOut = 3,
    SmtpSendingHeaders = 4,
    SmtpSendingCommands = 5,
    SmtpSendingBody = 6,
    SmtpCanceled = 8,
};

// The status for an SMTP command line the sender just wrote (the verb in any
// case); nothing for other lines, including the base64 lines of a login.
std::optional<int> statusForCommand(std::string_view line);

// "550 5.1.1 No such user" gives "5.1.1 No such user" (blanks trimmed);
// success replies and anything that is no reply give nothing.
std::optional<std::string> errorReplyText(std::string_view line);

inline constexpr const char* kSmtpCanceledText = "Operation has been canceled";
// "Server:" left empty.
inline constexpr const char* kNoServerText = "Could not find the mail server: the \"Server\" box is empty.";
inline constexpr const char* kCertificateText =
    "The mail server's certificate could not be verified, so the message was not sent.";
inline constexpr const char* kNoTlsText =
    "The mail server does not offer a secure connection, so the message was not sent.";

// Failure texts that name the server as the customer typed it, so that a
// typing slip shows in the box. `host` is a name or address without brackets.
std::string serverNotFoundText(std::string_view host);
// Why the connection failed, from the system's error number; a number without
// plain words gives the sentence without a reason.
std::string connectFailedText(std::string_view host, std::uint16_t port, int systemError);
// The server took the connection and then did not answer within the time-out.
std::string noAnswerText(std::string_view host, std::uint16_t port);

}  // namespace formsmith
