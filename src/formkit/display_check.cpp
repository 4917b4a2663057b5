// The display check every window program runs first; it mirrors how Qt picks
// its platform plugin, so the headless platforms the tests use still start.
#include "formkit/display_check.h"

#include <cstdio>
#include <cstdlib>

namespace formsmith::formkit {

namespace {

enum class Needs { Nothing, X11, Wayland, Either };

// The display a platform plugin connects to; the name may carry options
// after a colon ("xcb:nograb").
Needs needsForPlatform(std::string_view platform) {
    platform = platform.substr(0, platform.find(':'));
    if (platform == "xcb") return Needs::X11;
    if (platform.starts_with("wayland")) return Needs::Wayland;
    return Needs::Nothing;
}

// The value after `option` ("-platform" or "-display"), which Qt also
// accepts with two dashes; the last one given wins, as in Qt.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, std::string_view option) {
    std::optional<std::string> value;
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
        std::string_view arg = arguments[i];
        if (arg.starts_with("--")) arg.remove_prefix(1);
        if (arg == option) value = arguments[++i];
    }
    return value;
}

std::vector<std::string_view> splitList(std::string_view list) {
    std::vector<std::string_view> entries;
    while (!list.empty()) {
        const std::size_t end = list.find(';');
        const std::string_view entry = list.substr(0, end);
        if (!entry.empty()) entries.push_back(entry);
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return entries;
}

}  // namespace

bool hasDisplay(const std::vector<std::string>& arguments, const EnvironmentLookup& environment) {
    const auto isSet = [&](const char* name) {
        const std::optional<std::string> value = environment(name);
        return value && !value->empty();
    };
    const bool x11 = isSet("DISPLAY") || optionValue(arguments, "-display").has_value();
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
        return false;
    };

    std::vector<std::string_view> platforms;
    const std::optional<std::string> argument = optionValue(arguments, "-platform");
    const std::optional<std::string> variable = environment("QT_QPA_PLATFORM");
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
    std::string_view program = argv0.substr(argv0.find_last_of('/') + 1);
    if (program.empty()) program = "This program";
    return std::string(program) +
           " needs a graphical display: set DISPLAY or WAYLAND_DISPLAY, or run it under xvfb-run";
}

bool checkDisplay(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    const EnvironmentLookup environment = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
    if (hasDisplay(arguments, environment)) return true;
    const std::string line = noDisplayMessage(arguments.empty() ? std::string_view() : arguments[0]) + "\n";
    std::fputs(line.c_str(), stderr);
    return false;
}

}  // namespace formsmith::formkit
