// The "Server:" box of the e-mail dialog read as host and port.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace formsmith::mail {

inline constexpr std::uint16_t kDefaultSmtpPort = 25;

struct HostPort {
    std::string host;  // an IPv6 address without its brackets
    std::uint16_t port = kDefaultSmtpPort;

    bool isIpv6() const { return host.find(':') != std::string::npos; }
    bool operator==(const HostPort&) const = default;
};

// Accepts "host", "host:port", "[v6addr]", "[v6addr]:port" and a bare IPv6
// address, with blanks around the whole ignored; the port defaults to 25.
// Anything that could not name a host (empty, blanks, '/', '@', a port outside
// 1..65535) gives nothing.
std::optional<HostPort> parseServer(std::string_view text);

}  // namespace formsmith::mail
