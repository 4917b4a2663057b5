// The display check: which command lines and environments can open windows,
// the line it prints, and the real window programs started with an empty
// environment, which must print that line and end with status 1.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/payload/payload.h"
#include "formkit/display_check.h"

namespace formsmith::formkit {
namespace {

// One hasDisplay case: the command line, the variables that are set, and whether windows can open.
struct DisplayCase {
    const char* what;
    std::vector<std::string> arguments;  // after the program name
    std::map<std::string, std::string> environment;
    // Whether hasDisplay should report that a window can be shown.
    bool expected;
};

// Lets gtest name a failing parameter by its description instead of dumping the struct's bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.what; }

class HasDisplay : public ::testing::TestWithParam<DisplayCase> {};

// Each case runs without a reachability probe, so a named X display counts as present.
TEST_P(HasDisplay, FollowsThePlatformQtWillPick) {
    const DisplayCase& c = GetParam();
    // hasDisplay receives a full argv, so a program name goes first and the case's arguments
    // follow it.
    std::vector<std::string> arguments = {"/opt/shop/OrderForm.exe"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // An absent variable gives nullopt, which differs from a set but empty one; "empty DISPLAY
    // counts as unset" relies on that difference.
    const EnvironmentLookup environment = [&](const std::string& name) -> std::optional<std::string> {
        const auto it = c.environment.find(name);
        if (it == c.environment.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(hasDisplay(arguments, environment), c.expected);
}

// Rules in the table: -platform overrides QT_QPA_PLATFORM, the last -platform wins, a trailing
// -platform with no value leaves the variable in force, options after ':' are ignored, and a ';'
// list is usable if any one entry is.
INSTANTIATE_TEST_SUITE_P(
    Cases, HasDisplay,
    ::testing::Values(
        DisplayCase{"nothing set", {}, {}, false},
        DisplayCase{"unrelated variables only", {}, {{"HOME", "/root"}, {"TERM", "xterm"}}, false},
        DisplayCase{"DISPLAY", {}, {{"DISPLAY", ":0"}}, true},
        DisplayCase{"WAYLAND_DISPLAY", {}, {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        DisplayCase{"empty DISPLAY counts as unset", {}, {{"DISPLAY", ""}}, false},
        DisplayCase{"offscreen platform", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        DisplayCase{"minimal platform", {}, {{"QT_QPA_PLATFORM", "minimal"}}, true},
        DisplayCase{"vnc platform with options", {}, {{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, true},
        DisplayCase{
            "offscreen platform with options", {}, {{"QT_QPA_PLATFORM", "offscreen:fontengine=freetype"}}, true},
        DisplayCase{"empty platform variable falls back to the default", {}, {{"QT_QPA_PLATFORM", ""}}, false},
        DisplayCase{"xcb with DISPLAY", {}, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, true},
        DisplayCase{"xcb with options and no DISPLAY", {}, {{"QT_QPA_PLATFORM", "xcb:nograb"}}, false},
        DisplayCase{"xcb with a wayland display only",
                    {},
                    {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}},
                    false},
        DisplayCase{"wayland with an X display only", {}, {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}}, false},
        DisplayCase{"wayland-egl with WAYLAND_DISPLAY",
                    {},
                    {{"QT_QPA_PLATFORM", "wayland-egl"}, {"WAYLAND_DISPLAY", "w"}},
                    true},
        DisplayCase{"a list with one usable entry", {}, {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, true},
        DisplayCase{"a list with none usable", {}, {{"QT_QPA_PLATFORM", "wayland;xcb"}}, false},
        DisplayCase{"-platform offscreen", {"-platform", "offscreen"}, {}, true},
        DisplayCase{"--platform offscreen", {"--platform", "offscreen"}, {}, true},
        DisplayCase{
            "-platform wins over the variable", {"-platform", "xcb"}, {{"QT_QPA_PLATFORM", "offscreen"}}, false},
        DisplayCase{
            "-platform offscreen over an xcb variable", {"-platform", "offscreen"}, {{"QT_QPA_PLATFORM", "xcb"}}, true},
        DisplayCase{"the last -platform wins", {"-platform", "offscreen", "-platform", "xcb"}, {}, false},
        DisplayCase{"-platform without a value", {"-platform"}, {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        DisplayCase{"-display names the X server", {"-display", ":2"}, {}, true},
        DisplayCase{"-display with xcb", {"-platform", "xcb", "-display", ":2"}, {}, true},
        DisplayCase{
            "-platform among other arguments", {"-style", "fusion", "-platform", "offscreen", "order.txt"}, {}, true}));

// The same decisions when the X display named does not answer: a dead
// display counts as none, and another usable platform still wins.
TEST(HasDisplayWithADeadXServer, CountsTheNamedDisplayAsNone) {
    // Each display name the probe is asked about, in order.
    std::vector<std::string> seen;
    // A probe that answers no for every display, standing in for an X server that does not
    // respond.
    const DisplayReachable dead = [&seen](std::string_view display) {
        seen.emplace_back(display);
        return false;
    };
    // Builds argv with a program name in front and an environment drawn from the map, then asks
    // hasDisplay with the dead probe.
    const auto check = [&](std::vector<std::string> arguments, std::map<std::string, std::string> variables) {
        arguments.insert(arguments.begin(), "fsdecrypt");
        const EnvironmentLookup environment = [&](const std::string& name) -> std::optional<std::string> {
            const auto it = variables.find(name);
            if (it == variables.end()) return std::nullopt;
            return it->second;
        };
        return hasDisplay(arguments, environment, dead);
    };
    // DISPLAY alone, with its server dead, means no display; the probe saw exactly ":7".
    EXPECT_FALSE(check({}, {{"DISPLAY", ":7"}}));
    EXPECT_EQ(seen, std::vector<std::string>{":7"});
    EXPECT_FALSE(check({"-display", ":9"}, {{"DISPLAY", ":7"}}));
    EXPECT_EQ(seen.back(), ":9") << "the -display argument is the one Qt connects to";
    // A Wayland display, or a platform list with a usable non-X entry, still counts even with the
    // X server dead.
    EXPECT_TRUE(check({}, {{"DISPLAY", ":7"}, {"WAYLAND_DISPLAY", "wayland-0"}}));
    EXPECT_TRUE(check({}, {{"DISPLAY", ":7"}, {"QT_QPA_PLATFORM", "xcb;offscreen"}}));
    EXPECT_FALSE(check({}, {{"DISPLAY", ":7"}, {"QT_QPA_PLATFORM", "xcb"}}));
    // The offscreen case must not call the probe: the seen list keeps its size.
    const std::size_t asked = seen.size();
    EXPECT_TRUE(check({}, {{"QT_QPA_PLATFORM", "offscreen"}}));
    EXPECT_EQ(seen.size(), asked) << "nothing named, nothing asked";
}

// A display number no X server here uses: neither of its sockets answers.
int unusedDisplay() {
    for (int n = 901; n < 999; ++n) {
        if (!x11DisplayReachable(":" + std::to_string(n), 200) &&
            !x11DisplayReachable("127.0.0.1:" + std::to_string(n), 200))
            return n;
    }
    // No free number in the range; callers assert on a positive result.
    return -1;
}

// A listening socket standing in for an X server.
struct FakeServer {
    // -1 while no socket is open; the destructor closes whatever a listen call opened.
    int fd = -1;
    ~FakeServer() {
        if (fd >= 0) ::close(fd);
    }
    // Binds in Linux's abstract namespace: sun_path[0] stays zero from the value-initialisation
    // and the name follows it, so no file is made and the name is gone once the socket closes.
    bool listenAbstract(int display) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(display);
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        // The address length counts the leading zero byte and the name's bytes only, with no
        // terminating NUL, as abstract names need.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        return fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 4) == 0;
    }
    // X servers on TCP listen on port 6000 plus the display number, so display 901 becomes
    // loopback port 6901.
    bool listenTcp(int display) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(6000 + display));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
               ::listen(fd, 4) == 0;
    }
};

TEST(X11DisplayReachable, AsksTheServerSocketOfTheDisplay) {
    // A result of -1 means no free display was found, and the test stops there.
    const int n = unusedDisplay();
    ASSERT_GT(n, 0);
    const std::string number = std::to_string(n);
    // With no fake server, every form of the name must fail, including the screen suffix and the
    // "unix:" prefix.
    for (const std::string& name : {":" + number, ":" + number + ".0", "unix:" + number, "127.0.0.1:" + number})
        EXPECT_FALSE(x11DisplayReachable(name, 500)) << name;
    {
        // Scoped so the socket closes before the TCP block binds the same display number.
        FakeServer local;
        ASSERT_TRUE(local.listenAbstract(n));
        for (const std::string& name : {":" + number, ":" + number + ".0", "unix:" + number})
            EXPECT_TRUE(x11DisplayReachable(name, 500)) << name;
        // A local listener does not answer a TCP name for the same display.
        EXPECT_FALSE(x11DisplayReachable("127.0.0.1:" + number, 500)) << "TCP is another socket";
    }
    {
        // The TCP form answers for any host naming loopback, with or without a screen number or a
        // "tcp/" prefix.
        FakeServer remote;
        ASSERT_TRUE(remote.listenTcp(n));
        for (const std::string& name : {"127.0.0.1:" + number, "localhost:" + number + ".0", "tcp/127.0.0.1:" + number})
            EXPECT_TRUE(x11DisplayReachable(name, 500)) << name;
    }
    // Both fake servers are destroyed by now, so the local name fails again.
    EXPECT_FALSE(x11DisplayReachable(":" + number, 500)) << "the server went away";
    // Names it cannot read are left to Qt.
    for (const char* name : {"weird", "host::1", ":x", "/tmp/launch-abc/org.x:0"})
        EXPECT_TRUE(x11DisplayReachable(name, 500)) << name;
}

// The message names the program by its file name and quotes the display as given.
TEST(UnreachableDisplayMessage, NamesTheProgramAndTheDisplay) {
    EXPECT_EQ(unreachableDisplayMessage("/opt/shop/OrderForm.exe", ":7"),
              "OrderForm.exe cannot connect to the display :7: start its X server, set DISPLAY to a running one, or "
              "run it under xvfb-run");
}

TEST(NoDisplayMessage, NamesTheProgramByItsFileName) {
    // The suffix that every case shares after the program name.
    const std::string rest = " needs a graphical display: set DISPLAY or WAYLAND_DISPLAY, or run it under xvfb-run";
    // An empty argv0, or a path ending in a slash, has no file name, so "This program" is used.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/opt/shop/OrderForm.exe", "OrderForm.exe"},
        {"fsdecrypt", "fsdecrypt"},
        {"./build/bin/fsdecrypt", "fsdecrypt"},
        {"", "This program"},
        {"/opt/shop/", "This program"},
    };
    for (const auto& [argv0, program] : cases) {
        EXPECT_EQ(noDisplayMessage(argv0), program + rest) << argv0;
    }
}

// exitCode stays -1 when the child never started, timed out, or did not end normally.
struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts `program` with nothing at all in its environment.
ProcessResult runWithoutEnvironment(const QString& program, const QString& display = {}) {
    // When a display is given, DISPLAY is the only variable in the child's environment.
    QProcess process;
    QProcessEnvironment environment;
    if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(program, {});
    ProcessResult result;
    // Waits up to 10 s for the start and returns -1 if it does not come.
    if (!process.waitForStarted(10'000)) return result;
    // A child still running after 30 s is killed and waited for, so none outlives the test.
    if (!process.waitForFinished(30'000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash or abort is not a normal exit and leaves -1, which keeps status 1 apart from Qt's
    // abort.
    if (process.exitStatus() == QProcess::NormalExit) result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Each program run with an empty environment must fail fast with status 1 and one stderr line, and
// must do the same with a dead DISPLAY.
TEST(WindowProgramsWithoutDisplay, PrintOneLineAndEndWithStatusOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The form program is written into the temporary directory, which is removed when dir goes out
    // of scope.
    const QString form = dir.filePath(QStringLiteral("OrderForm.exe"));
    std::string error;
    // Builds OrderForm.exe from Formsmith.dat and a minimal form text; on failure error holds the
    // reason, which is printed.
    ASSERT_TRUE(writeCompiledForm(FORMSMITH_BIN_DIR "/Formsmith.dat", form.toStdString(),
                                  "control=form\r\ncaption=Shop\r\n", error))
        << error;

    // Each program is paired with the file name its message must use.
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral(FORMSMITH_BIN_DIR "/fsdecrypt"), "fsdecrypt"},
        {form, "OrderForm.exe"},
        {QStringLiteral(FORMSMITH_BIN_DIR "/Formsmith.dat"), "Formsmith.dat"},
    };
    for (const auto& [program, name] : cases) {
        SCOPED_TRACE(program.toStdString());
        const ProcessResult result = runWithoutEnvironment(program);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.toStdString(),
                  name.toStdString() +
                      " needs a graphical display: set DISPLAY or WAYLAND_DISPLAY, or run it under xvfb-run\n");
        // Nothing may reach standard output.
        EXPECT_EQ(result.out.toStdString(), "");

        // A DISPLAY whose X server is gone: the same status, not Qt's abort.
        const std::string dead = ":" + std::to_string(unusedDisplay());
        // unusedDisplay picks a number that no server answers, so Qt would fail to connect here.
        const ProcessResult stale = runWithoutEnvironment(program, QString::fromStdString(dead));
        EXPECT_EQ(stale.exitCode, 1);
        // The check must catch the dead server before Qt does and print the unreachable-display
        // line instead.
        EXPECT_EQ(stale.err.toStdString(), unreachableDisplayMessage(name.toStdString(), dead) + "\n");
    }
}

}  // namespace
}  // namespace formsmith::formkit
