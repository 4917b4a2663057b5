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
    const std::string folder = designerFolder();
    if (command.mode != CommandLine::Mode::Window)
        return runConsoleMode(command, templatePathIn(folder), std::cout, std::cerr);

    // The same process goes on as the window program with the same arguments,
    // so whoever started the designer still waits for and signals this PID.
    const std::string window = windowProgramIn(folder);
    ::execv(window.c_str(), argv);
    std::cerr << "formsmith: unable to start " << window << ": " << std::strerror(errno) << '\n';
    return 1;
}
