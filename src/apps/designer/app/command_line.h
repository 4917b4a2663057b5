// The designer's command line: `--compile PROJECT.fss [TARGET]` compiles
// without a window (and without a display), `--check PROJECT.fss` prints the
// script check's warnings, `--help` and `--version` print and end; anything
// else starts the window. Reads no Qt, so it runs before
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
    enum class Mode { Window, Compile, Check, Help, Version, Wrong };
    Mode mode = Mode::Window;
    std::string projectPath;  // Compile, Check
    std::string targetPath;   // Compile; not given means the project's ".exe" path
    bool portable = false;    // Compile: from the portable template (--portable)
    bool web = false;         // Compile: a web page from the web template (--web)
    std::string problem;      // Wrong: what was wrong with the arguments
    bool strict = false;      // Compile, Check: a script warning fails with status 1
};

// Looks only for the console modes; Window mode leaves the remaining
// arguments (a project to open, the toolkit's own options) to the window.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The compiled program's path: `projectPath` with the extension of its file
// name (from the last dot) replaced by ".exe", or ".exe" appended.
std::string targetPathFor(std::string_view projectPath);

// The folder of the running designer, from the system; "." when unknown.
std::string designerFolder();

// Where the designer's own files (the window program, the runtime template,
// the help pages) are looked for, in order: its own folder (a build tree, or
// a copy kept together), then the private folder of an installation,
// <prefix>/lib/formsmith beside <prefix>/bin.
std::vector<std::string> designerFileFolders();

// `name` in the first of those folders that holds it; in the designer's own
// folder when none does, so that the error names where it belongs first.
std::string findDesignerFile(std::string_view name);

// For a `path` found by findDesignerFile that does not exist: " (also looked
// for <the other places>)", to follow "Unable to open <path>: <reason>";
// empty when the file exists or there was no other place to look.
std::string alsoLookedFor(std::string_view path);

std::string usageText();

// Runs a console mode and returns the exit status: 0 on success, 1 when the
// compile failed (the reason on `err`, nothing written), 2 for wrong arguments.
// A compile reports a read error with its place ("shop.fss:5: 'abc' is not a
// valid integer value"); blocks it had to leave out are named on `err`, one
// line each, and the compile goes on with status 0. Script warnings go to
// `err` too; under --strict they make the status 1 and nothing is written.
int runConsoleMode(const CommandLine& command, const std::string& templatePath, std::ostream& out, std::ostream& err);

}  // namespace formsmith::designer
