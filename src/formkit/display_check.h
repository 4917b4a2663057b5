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
//
// `reachable`, when given, is asked about the X display named (DISPLAY or
// the -display argument): a named display it says is gone counts as none, so
// a stale DISPLAY (a closed ssh forwarding, a stopped Xvfb) gets a message
// instead of Qt's abort. Without it a name is enough.
using DisplayReachable = std::function<bool(std::string_view display)>;
bool hasDisplay(const std::vector<std::string>& arguments, const EnvironmentLookup& environment,
                const DisplayReachable& reachable = {});

// Whether an X server accepts connections for `display` ("[host]:n[.s]",
// "unix:n", a socket path): a local display through its socket (the
// abstract one Linux X servers open, then the one in /tmp/.X11-unix), a
// remote one through TCP port 6000 + n, waiting at most `timeoutMs`. A name
// it cannot read counts as reachable, leaving the decision to Qt.
bool x11DisplayReachable(std::string_view display, int timeoutMs = 3000);

// "<program> cannot connect to the display <display>: start its X server,
// set DISPLAY to a running one, or run it under xvfb-run".
std::string unreachableDisplayMessage(std::string_view argv0, std::string_view display);

// "<program> needs a graphical display: set DISPLAY or WAYLAND_DISPLAY, or run
// it under xvfb-run", the program being the file name in `argv0`.
std::string noDisplayMessage(std::string_view argv0);

// hasDisplay on this process's command line and environment, with the X
// display's reachability checked; without a display prints noDisplayMessage
// (or, for a named display that does not answer, unreachableDisplayMessage)
// as one line on stderr and returns false, and the caller ends with status 1.
bool checkDisplay(int argc, const char* const* argv);

}  // namespace formsmith::formkit
