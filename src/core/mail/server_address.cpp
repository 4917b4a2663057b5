// Reading the server box. Hosts are checked strictly because they end up in a URL.
#include "core/mail/server_address.h"

namespace formsmith::mail {

namespace {

constexpr std::size_t kMaxHostLength = 253;

bool isHostChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are UTF-8 of an internationalised name.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || u >= 0x80;
}

bool isIpv6Char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

bool allOf(std::string_view text, bool (*pred)(char)) {
    for (char c : text) {
        if (!pred(c)) return false;
    }
    return true;
}

bool validHostName(std::string_view host) {
    return !host.empty() && host.size() <= kMaxHostLength && host.front() != '-' && host.front() != '.' &&
           allOf(host, isHostChar);
}

bool validIpv6(std::string_view host) {
    std::size_t colons = 0;
    for (char c : host) colons += c == ':' ? 1 : 0;
    return colons >= 2 && host.size() <= 45 && allOf(host, isIpv6Char);
}

std::optional<std::uint16_t> parsePort(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<HostPort> parseServer(std::string_view text) {
    text = trimBlanks(text);
    if (text.empty()) return std::nullopt;

    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view host = text.substr(1, close - 1);
        if (!validIpv6(host)) return std::nullopt;
        const std::string_view rest = text.substr(close + 1);
        if (rest.empty()) return HostPort{std::string(host), kDefaultSmtpPort};
        if (rest.front() != ':') return std::nullopt;
        const auto port = parsePort(rest.substr(1));
        if (!port) return std::nullopt;
        return HostPort{std::string(host), *port};
    }

    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        if (!validHostName(text)) return std::nullopt;
        return HostPort{std::string(text), kDefaultSmtpPort};
    }
    if (text.find(':', colon + 1) != std::string_view::npos) {
        // Two or more colons without brackets: an IPv6 address, default port.
        if (!validIpv6(text)) return std::nullopt;
        return HostPort{std::string(text), kDefaultSmtpPort};
    }
    const std::string_view host = text.substr(0, colon);
    const auto port = parsePort(text.substr(colon + 1));
    if (!validHostName(host) || !port) return std::nullopt;
    return HostPort{std::string(host), *port};
}

}  // namespace formsmith::mail
