// The designer's command line: `--compile PROJECT.fss [TARGET]` compiles
// without a window (and without a display), `--help` and `--version` print
// and end; anything else starts the window. Reads no Qt, so it runs before
// any application object exists.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace formsmith::designer {

inline constexpr std::string_view kDesignerVersion = "1.50";
inline constexpr std::string_view kTemplateFileName = "Formsmith.dat";
// The window program installed beside `formsmith`: the console entry point
// runs it in its own process (same PID, same arguments) for every window start.
inline constexpr std::string_view kWindowProgramName = "formsmith-window";

struct CommandLine {
    enum class Mode { Window, Compile, Help, Version, Wrong };
    Mode mode = Mode::Window;
    std::string projectPath;  // Compile
    std::string targetPath;   // Compile; empty means the project's ".exe" path
    bool portable = false;    // Compile: from the portable template (--portable)
    std::string problem;      // Wrong: what was wrong with the arguments
};

// Looks only for the console modes; Window mode leaves the remaining
// arguments (a project to open, the toolkit's own options) to the window.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The compiled program's path: `projectPath` with the extension of its file
// name (from the last dot) replaced by ".exe", or ".exe" appended.
std::string targetPathFor(std::string_view projectPath);

// "Formsmith.dat" in `folder` (the designer's own folder).
std::string templatePathIn(std::string_view folder);

// The window program in `folder` (the designer's own folder).
std::string windowProgramIn(std::string_view folder);

// The folder of the running designer, from the system; "." when unknown.
std::string designerFolder();

std::string usageText();

// Runs a console mode and returns the exit status: 0 on success, 1 when the
// compile failed (the reason on `err`, nothing written), 2 for wrong arguments.
int runConsoleMode(const CommandLine& command, const std::string& templatePath, std::ostream& out, std::ostream& err);

}  // namespace formsmith::designer
