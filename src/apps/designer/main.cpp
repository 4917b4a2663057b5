// formsmith, the designer's entry point. Plain C++ without Qt: the console
// modes (--compile, --help, --version) run here at the cost of a small
// program, and every window start becomes the window program beside it.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "apps/designer/app/command_line.h"

using namespace formsmith::designer;

int main(int argc, char* argv[]) {
    const CommandLine command = parseCommandLine(std::vector<std::string>(argv, argv + argc));
    if (command.mode != CommandLine::Mode::Window)
        return runConsoleMode(command, findDesignerFile(kTemplateFileName), std::cout, std::cerr);

    // The same process goes on as the window program with the same arguments,
    // so whoever started the designer still waits for and signals this PID.
    const std::string window = findDesignerFile(kWindowProgramName);
    ::execv(window.c_str(), argv);
    const std::string reason = std::strerror(errno);
    std::cerr << "formsmith: unable to start " << window << ": " << reason << alsoLookedFor(window) << '\n';
    return 1;
}
