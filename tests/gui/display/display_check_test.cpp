// The display check: which command lines and environments can open windows,
// the line it prints, and the real window programs started with an empty
// environment, which must print that line and end with status 1.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

#include "core/payload/payload.h"
#include "formkit/display_check.h"

namespace formsmith::formkit {
namespace {

struct DisplayCase {
    const char* what;
    std::vector<std::string> arguments;  // after the program name
    std::map<std::string, std::string> environment;
    bool expected;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.what; }

class HasDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(HasDisplay, FollowsThePlatformQtWillPick) {
    const DisplayCase& c = GetParam();
    std::vector<std::string> arguments = {"/opt/shop/OrderForm.exe"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const EnvironmentLookup environment = [&](const std::string& name) -> std::optional<std::string> {
        const auto it = c.environment.find(name);
        if (it == c.environment.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(hasDisplay(arguments, environment), c.expected);
}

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

TEST(NoDisplayMessage, NamesTheProgramByItsFileName) {
    const std::string rest = " needs a graphical display: set DISPLAY or WAYLAND_DISPLAY, or run it under xvfb-run";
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

struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts `program` with nothing at all in its environment.
ProcessResult runWithoutEnvironment(const QString& program) {
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment());
    process.start(program, {});
    ProcessResult result;
    if (!process.waitForStarted(10'000)) return result;
    if (!process.waitForFinished(30'000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit) result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

TEST(WindowProgramsWithoutDisplay, PrintOneLineAndEndWithStatusOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString form = dir.filePath(QStringLiteral("OrderForm.exe"));
    std::string error;
    ASSERT_TRUE(writeCompiledForm(FORMSMITH_BIN_DIR "/Formsmith.dat", form.toStdString(),
                                  "control=form\r\ncaption=Shop\r\n", error))
        << error;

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
        EXPECT_EQ(result.out.toStdString(), "");
    }
}

}  // namespace
}  // namespace formsmith::formkit
