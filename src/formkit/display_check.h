// Whether a window program can open its windows, asked before the
// QApplication exists: without a display Qt's platform plugin would abort the
// program with advice meant for packagers rather than for its user.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formsmith::formkit {

// One environment variable's value; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// True unless the platform Qt will pick needs a display server that is not
// named. The platform is the -platform argument, else QT_QPA_PLATFORM (a list
// "a;b" is tried in order, so one usable entry is enough), else the desktop
// default. xcb needs DISPLAY or a -display argument, wayland WAYLAND_DISPLAY,
// the default either of them; offscreen, minimal, vnc, eglfs and the other
// platforms draw without one. `arguments` is the whole command line, the
// program first. Empty variables count as unset.
bool hasDisplay(const std::vector<std::string>& arguments, const EnvironmentLookup& environment);

// "<program> needs a graphical display: set DISPLAY or WAYLAND_DISPLAY, or run
// it under xvfb-run", the program being the file name in `argv0`.
std::string noDisplayMessage(std::string_view argv0);

// hasDisplay on this process's command line and environment; without a
// display prints noDisplayMessage as one line on stderr and returns false, and
// the caller ends with status 1.
bool checkDisplay(int argc, const char* const* argv);

}  // namespace formsmith::formkit
