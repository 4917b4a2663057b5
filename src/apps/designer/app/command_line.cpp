// The console modes of the designer: compiling a project file to an order
// form with exactly the bytes the window's Compile gives.
#include "apps/designer/app/command_line.h"

#include <fstream>
#include <iterator>
#include <ostream>

#include "apps/designer/app/designer_project.h"
#include "apps/designer/app/portable_compile.h"
#include "core/payload/payload.h"

namespace formsmith::designer {

CommandLine parseCommandLine(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    CommandLine command;
    command.portable = takePortableOption(args);
    if (args.size() < 2) return command;
    const std::string& first = args[1];
    if (first == "--help" || first == "-h") {
        command.mode = CommandLine::Mode::Help;
    } else if (first == "--version") {
        command.mode = CommandLine::Mode::Version;
    } else if (first == "--compile") {
        if (args.size() < 3 || args.size() > 4) {
            command.mode = CommandLine::Mode::Wrong;
            command.problem = "--compile needs a project file and at most one target";
        } else {
            command.mode = CommandLine::Mode::Compile;
            command.projectPath = args[2];
            if (args.size() == 4) command.targetPath = args[3];
        }
    } else if (first.starts_with("--") && first.size() > 2) {
        command.mode = CommandLine::Mode::Wrong;
        command.problem = "unknown option " + first;
    }
    return command;
}

std::string targetPathFor(std::string_view projectPath) {
    const std::size_t slash = projectPath.find_last_of('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = projectPath.find_last_of('.');
    const bool hasExtension = dot != std::string_view::npos && dot >= nameStart;
    return std::string(hasExtension ? projectPath.substr(0, dot) : projectPath) + ".exe";
}

namespace {

std::string fileIn(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/') path += '/';
    return path + std::string(name);
}

}  // namespace

std::string templatePathIn(std::string_view folder) { return fileIn(folder, kTemplateFileName); }

std::string windowProgramIn(std::string_view folder) { return fileIn(folder, kWindowProgramName); }

std::string designerFolder() {
    const std::string self = currentExecutablePath();
    const std::size_t slash = self.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : self.substr(0, slash);
}

std::string usageText() {
    return "Usage: formsmith [PROJECT.fss]\n"
           "       formsmith --compile PROJECT.fss [TARGET]\n"
           "       formsmith --compile --portable PROJECT.fss [TARGET]\n"
           "\n"
           "Without options the designer window starts, opening PROJECT.fss when given\n"
           "(a designer already running opens it instead).\n"
           "\n"
           "  --compile PROJECT.fss [TARGET]  write the order-form program for the project\n"
           "                                  (default TARGET: the project path with \".exe\")\n"
           "                                  from Formsmith.dat beside the designer; no\n"
           "                                  window or display is needed\n"
           "  --portable                      with --compile: a program that also starts\n"
           "                                  where Qt is not installed, from\n"
           "                                  Formsmith-portable.dat beside the designer\n"
           "  --help                          show this text\n"
           "  --version                       show the designer's version\n";
}

namespace {

int compileProject(const CommandLine& command, const std::string& templatePath, std::ostream& out, std::ostream& err) {
    std::ifstream in(command.projectPath, std::ios::binary);
    if (!in) {
        err << "Unable to open " << command.projectPath << '\n';
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        err << "Unable to open " << command.projectPath << '\n';
        return 1;
    }
    std::string readError;
    const std::string projectText = designerProjectText(text, readError);
    if (!readError.empty()) {
        err << readError << '\n';
        return 1;
    }
    const std::string target = command.targetPath.empty() ? targetPathFor(command.projectPath) : command.targetPath;
    std::string error;
    const std::string source = command.portable ? portableTemplateBeside(templatePath) : templatePath;
    if (!writeCompiledForm(source, target, projectText, error)) {
        err << error << '\n';
        return 1;
    }
    out << target << " has been created.\n";
    return 0;
}

}  // namespace

int runConsoleMode(const CommandLine& command, const std::string& templatePath, std::ostream& out, std::ostream& err) {
    switch (command.mode) {
    case CommandLine::Mode::Help:
        out << usageText();
        return 0;
    case CommandLine::Mode::Version:
        out << "formsmith " << kDesignerVersion << '\n';
        return 0;
    case CommandLine::Mode::Compile:
        return compileProject(command, templatePath, out, err);
    case CommandLine::Mode::Wrong:
        err << "formsmith: " << command.problem << '\n' << usageText();
        return 2;
    case CommandLine::Mode::Window:
        break;
    }
    return 0;
}

}  // namespace formsmith::designer
