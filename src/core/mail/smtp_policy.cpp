// The sender's decisions and failure texts, apart from libcurl and Qt.
#include "core/mail/smtp_policy.h"

#include <cerrno>

namespace formsmith {

namespace {

std::string_view firstWord(std::string_view line) {
    const std::size_t end = line.find_first_of(" \r\n");
    return line.substr(0, end);
}

// `upper` is upper case; `word` may be in any case.
bool equalsIgnoringCase(std::string_view word, std::string_view upper) {
    if (word.size() != upper.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char x = (word[i] >= 'a' && word[i] <= 'z') ? static_cast<char>(word[i] - 32) : word[i];
        if (x != upper[i]) return false;
    }
    return true;
}

// The plain-words reason for a failed connection; empty when there is none.
std::string_view connectReason(int systemError) {
    switch (systemError) {
    case ECONNREFUSED:
        return "the connection was refused";
    case ETIMEDOUT:
        return "there was no answer in time";
    case ENETUNREACH:
        return "the network cannot be reached";
    case EHOSTUNREACH:
        return "the server's computer cannot be reached";
    case ECONNRESET:
        return "the connection was reset";
    case EACCES:
    case EPERM:
        return "the connection was blocked";
    default:
        return {};
    }
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

TlsMode tlsModeForPort(std::uint16_t port) {
    if (port == 465) return TlsMode::Implicit;
    if (port == 587) return TlsMode::Required;
    return TlsMode::Opportunistic;
}

TlsMode tlsModeForLogin(TlsMode mode, bool withLogin) {
    return withLogin && mode == TlsMode::Opportunistic ? TlsMode::Required : mode;
}

std::optional<int> statusForCommand(std::string_view line) {
    const std::string_view word = firstWord(line);
    for (const char* w : {"EHLO", "HELO", "STARTTLS", "AUTH"}) {
        if (equalsIgnoringCase(word, w)) return SmtpLoggingIn;
    }
    if (equalsIgnoringCase(word, "MAIL") || equalsIgnoringCase(word, "RCPT")) return SmtpSendingCommands;
    if (equalsIgnoringCase(word, "DATA")) return SmtpSendingHeaders;
    if (equalsIgnoringCase(word, "QUIT")) return SmtpLoggingOut;
    return std::nullopt;
}

std::optional<std::string> errorReplyText(std::string_view line) {
    if (line.size() < 3 || (line[0] != '4' && line[0] != '5')) return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9') return std::nullopt;
    }
    std::string_view rest = line.substr(3);
    if (!rest.empty() && (rest.front() == ' ' || rest.front() == '-')) rest.remove_prefix(1);
    return std::string(trimmed(rest));
}

std::string serverNotFoundText(std::string_view host) {
    return "Could not find the mail server " + std::string(host) + ": the name does not resolve.";
}

std::string connectFailedText(std::string_view host, std::uint16_t port, int systemError) {
    const std::string_view reason = connectReason(systemError);
    std::string text = "Could not connect to the mail server " + std::string(host) + " on port " + std::to_string(port);
    return reason.empty() ? text + "." : text + ": " + std::string(reason) + ".";
}

std::string noAnswerText(std::string_view host, std::uint16_t port) {
    return "The mail server " + std::string(host) + " on port " + std::to_string(port) + " did not answer in time.";
}

}  // namespace formsmith
