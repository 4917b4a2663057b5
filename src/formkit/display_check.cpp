// The display check every window program runs first; it mirrors how Qt picks
// its platform plugin, so the headless platforms the tests use still start.
#include "formkit/display_check.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace formsmith::formkit {

namespace {

// The kind of display server a platform plugin has to reach; Either is what the desktop default
// needs when no platform is named.
enum class Needs { Nothing, X11, Wayland, Either };

// The display a platform plugin connects to; the name may carry options
// after a colon ("xcb:nograb").
Needs needsForPlatform(std::string_view platform) {
    // Options after the first colon are dropped ("xcb:nograb" becomes "xcb"), and any name
    // starting with "wayland" ("wayland-egl") needs Wayland.
    platform = platform.substr(0, platform.find(':'));
    if (platform == "xcb") return Needs::X11;
    if (platform.starts_with("wayland")) return Needs::Wayland;
    // Every other name, such as offscreen or minimal, is taken to draw without a display server.
    return Needs::Nothing;
}

// The value after `option` ("-platform" or "-display"), which Qt also
// accepts with two dashes; the last one given wins, as in Qt.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, std::string_view option) {
    std::optional<std::string> value;
    // Starts at 1 to skip the program name; an option that is the last argument has no value and
    // is ignored.
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
        std::string_view arg = arguments[i];
        // Dropping one dash makes "--display" compare equal to "-display".
        if (arg.starts_with("--")) arg.remove_prefix(1);
        // The ++i keeps the value from being read as an option, and a later match overwrites an
        // earlier one.
        if (arg == option) value = arguments[++i];
    }
    return value;
}

// Splits on ';' and drops empty entries, so "xcb;;offscreen;" gives xcb and offscreen. The views
// point into `list`, whose string must outlive them.
std::vector<std::string_view> splitList(std::string_view list) {
    std::vector<std::string_view> entries;
    while (!list.empty()) {
        const std::size_t end = list.find(';');
        const std::string_view entry = list.substr(0, end);
        if (!entry.empty()) entries.push_back(entry);
        // No separator left: the rest was the last entry.
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return entries;
}

// Closes a descriptor on every way out.
struct Socket {
    // -1 when socket() failed; the destructor skips it.
    int fd;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

// Connects `fd` (non-blocking) to `address`, waiting at most `timeoutMs`.
bool connectWithin(int fd, const sockaddr* address, socklen_t length, int timeoutMs) {
    if (::connect(fd, address, length) == 0) return true;
    // A non-blocking connect reports EINPROGRESS while TCP is still connecting, and EAGAIN for a
    // Unix socket whose listen queue is full; both are waited on.
    if (errno != EINPROGRESS && errno != EAGAIN) return false;
    pollfd wait{fd, POLLOUT, 0};
    // poll gives 0 on timeout and -1 on error; both count as no answer.
    if (::poll(&wait, 1, timeoutMs) != 1) return false;
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR holds the outcome of the connect that poll saw finish.
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool unixSocketAnswers(const std::string& path, bool abstract, int timeoutMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a NUL byte
    if (path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // An abstract name counts exactly its bytes after the leading NUL; a file path adds its
    // terminating NUL, already zero in the cleared address. For "/tmp/.X11-unix/X0" (17 bytes)
    // both forms give sun_path's offset plus 18.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    // Non-blocking so connectWithin's timeout bounds the wait.
    const Socket socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    return socket.fd >= 0 && connectWithin(socket.fd, reinterpret_cast<const sockaddr*>(&address), length, timeoutMs);
}

bool tcpPortAnswers(const std::string& host, int port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // The hints leave the family unset, so IPv4 and IPv6 addresses are both returned; a host that
    // does not resolve counts as not answering.
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool answered = false;
    // Each address is tried in turn until one answers; each socket closes at the end of its own
    // iteration.
    for (const addrinfo* entry = found; entry && !answered; entry = entry->ai_next) {
        const Socket socket{
            ::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, entry->ai_protocol)};
        answered = socket.fd >= 0 && connectWithin(socket.fd, entry->ai_addr, entry->ai_addrlen, timeoutMs);
    }
    ::freeaddrinfo(found);
    return answered;
}

}  // namespace

bool hasDisplay(const std::vector<std::string>& arguments, const EnvironmentLookup& environment,
                const DisplayReachable& reachable) {
    const auto isSet = [&](const char* name) {
        const std::optional<std::string> value = environment(name);
        return value && !value->empty();
    };
    // Qt takes the -display argument before DISPLAY.
    std::optional<std::string> x11Name = optionValue(arguments, "-display");
    if (!x11Name && isSet("DISPLAY")) x11Name = environment("DISPLAY");
    // The probe runs once, before any platform is looked at, so a dead DISPLAY is probed even when
    // the platform chosen needs no X server.
    const bool x11 = x11Name.has_value() && (!reachable || reachable(*x11Name));
    // Wayland is only checked for being named, never probed.
    const bool wayland = isSet("WAYLAND_DISPLAY");
    const auto usable = [&](Needs needs) {
        switch (needs) {
        case Needs::Nothing:
            return true;
        case Needs::X11:
            return x11;
        case Needs::Wayland:
            return wayland;
        case Needs::Either:
            return x11 || wayland;
        }
        // Reached only for a value outside the enumerators.
        return false;
    };

    std::vector<std::string_view> platforms;
    const std::optional<std::string> argument = optionValue(arguments, "-platform");
    const std::optional<std::string> variable = environment("QT_QPA_PLATFORM");
    // A -platform argument wins over QT_QPA_PLATFORM even when both are set. An argument that
    // splits to nothing, such as ";", falls to the default rather than to the variable.
    if (argument) {
        platforms = splitList(*argument);
    } else if (variable) {
        platforms = splitList(*variable);
    }
    if (platforms.empty()) return usable(Needs::Either);
    for (std::string_view platform : platforms) {
        if (usable(needsForPlatform(platform))) return true;
    }
    return false;
}

std::string noDisplayMessage(std::string_view argv0) {
    // Without a '/', find_last_of gives npos and npos + 1 wraps to 0, keeping all of argv0;
    // "/usr/bin/orderform" gives "orderform".
    std::string_view program = argv0.substr(argv0.find_last_of('/') + 1);
    if (program.empty()) program = "This program";
    return std::string(program) +
           " needs a graphical display: set DISPLAY or WAYLAND_DISPLAY, or run it under xvfb-run";
}

bool x11DisplayReachable(std::string_view display, int timeoutMs) {
    // A socket path, as some systems put in DISPLAY: left to Qt.
    if (display.starts_with('/')) return true;
    // [protocol/]host:number[.screen]
    std::string_view rest = display;
    std::string_view protocol;
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        protocol = rest.substr(0, slash);
        rest.remove_prefix(slash + 1);
    }
    // rfind takes the last colon, so "[::1]:0" keeps "[::1]" as the host.
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos) return true;
    std::string_view host = rest.substr(0, colon);
    // In "host::0" the last colon leaves "host:" as the host.
    if (host.ends_with(':')) return true;  // DECnet "host::n": not ours to judge
    std::string_view number = rest.substr(colon + 1);
    // The screen is dropped: ":0.1" gives number "0".
    number = number.substr(0, number.find('.'));
    // At most five digits, so stoi cannot overflow; anything not plain digits is left to Qt.
    if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string_view::npos)
        return true;
    const int n = std::stoi(std::string(number));

    // ":0" and "unix:0" are local, but "tcp/:0" goes to TCP on localhost.
    const bool local =
        (host.empty() || host == "unix") && protocol != "tcp" && protocol != "inet" && protocol != "inet6";
    if (local) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
        // The abstract socket is tried first, then the file.
        return unixSocketAnswers(path, true, timeoutMs) || unixSocketAnswers(path, false, timeoutMs);
    }
    // A number whose port would pass 65535 (":59536" onwards) counts as unreachable.
    if (n > 65535 - 6000) return false;
    std::string name(host.empty() ? std::string_view("localhost") : host);
    // Brackets are stripped for getaddrinfo: "[::1]" becomes "::1"; "[]" is left as it is.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    return tcpPortAnswers(name, 6000 + n, timeoutMs);
}

std::string unreachableDisplayMessage(std::string_view argv0, std::string_view display) {
    std::string_view program = argv0.substr(argv0.find_last_of('/') + 1);
    if (program.empty()) program = "This program";
    return std::string(program) + " cannot connect to the display " + std::string(display) +
           ": start its X server, set DISPLAY to a running one, or run it under xvfb-run";
}

bool checkDisplay(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Null entries become empty strings, so the vector keeps all argc entries.
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    const EnvironmentLookup environment = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
    // Set only when the probe rejects a name; it picks which message is printed.
    std::optional<std::string> deadDisplay;
    const DisplayReachable reachable = [&deadDisplay](std::string_view display) {
        // Uses the default timeout of 3000 ms.
        if (x11DisplayReachable(display)) return true;
        deadDisplay = std::string(display);
        return false;
    };
    if (hasDisplay(arguments, environment, reachable)) return true;
    // With argc 0, argv0 is empty and the message names "This program".
    const std::string_view argv0 = arguments.empty() ? std::string_view() : arguments[0];
    const std::string line =
        (deadDisplay ? unreachableDisplayMessage(argv0, *deadDisplay) : noDisplayMessage(argv0)) + "\n";
    std::fputs(line.c_str(), stderr);
    return false;
}

}  // namespace formsmith::formkit
