// The console modes of the designer: compiling a project file to an order
// form with exactly the bytes the window's Compile gives, and checking its
// scripts.
#include "apps/designer/app/command_line.h"

#include <unistd.h>

#include <cstring>
#include <ostream>

#include "apps/designer/app/designer_project.h"
#include "apps/designer/app/script_warnings.h"
#include "apps/designer/app/portable_compile.h"
#include "apps/designer/app/web_compile.h"
#include "core/payload/payload.h"

namespace formsmith::designer {

CommandLine parseCommandLine(const std::vector<std::string>& given) {
    CommandLine command;
    // --strict may stand anywhere after the program's name, --portable anywhere after --compile.
    std::vector<std::string> args;
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (i > 0 && given[i] == "--strict")
            command.strict = true;
        else
            args.push_back(given[i]);
    }
    command.portable = takePortableOption(args);
    command.web = takeWebOption(args);
    const std::string first = args.size() < 2 ? std::string() : args[1];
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
            // An empty name is a mistake, never a request for the default.
            if (command.projectPath.empty() || (args.size() == 4 && command.targetPath.empty())) {
                command.mode = CommandLine::Mode::Wrong;
                command.problem = "--compile needs a project file and a target that are not empty";
            }
        }
    } else if (first == "--check") {
        if (args.size() != 3) {
            command.mode = CommandLine::Mode::Wrong;
            command.problem = "--check needs one project file";
        } else {
            command.mode = CommandLine::Mode::Check;
            command.projectPath = args[2];
        }
    } else if (first.starts_with("--") && first.size() > 2) {
        command.mode = CommandLine::Mode::Wrong;
        command.problem = "unknown option " + first;
    }
    if (command.portable && command.web && command.mode == CommandLine::Mode::Compile) {
        command.mode = CommandLine::Mode::Wrong;
        command.problem = "--portable and --web do not go together";
    }
    if (command.strict && command.mode == CommandLine::Mode::Window) {
        command.mode = CommandLine::Mode::Wrong;
        command.problem = "--strict goes with --compile or --check";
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

std::string designerFolder() {
    const std::string self = currentExecutablePath();
    const std::size_t slash = self.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : self.substr(0, slash);
}

std::vector<std::string> designerFileFolders() {
    const std::string own = designerFolder();
    std::vector<std::string> folders{own};
    const std::size_t slash = own.find_last_of('/');
    if (slash != std::string::npos) {
        const std::string prefix = own.substr(0, slash);
        folders.push_back(prefix + "/lib/formsmith");
    }
    return folders;
}

std::string findDesignerFile(std::string_view name) {
    const std::vector<std::string> folders = designerFileFolders();
    for (const std::string& folder : folders) {
        const std::string path = fileIn(folder, name);
        if (::access(path.c_str(), F_OK) == 0) return path;
    }
    return fileIn(folders.front(), name);
}

std::string alsoLookedFor(std::string_view path) {
    const std::string wanted(path);
    if (::access(wanted.c_str(), F_OK) == 0) return {};
    const std::size_t slash = wanted.find_last_of('/');
    const std::string name = slash == std::string::npos ? wanted : wanted.substr(slash + 1);
    std::string others;
    bool looked = false;  // a path given by hand (a test's template) was not looked for
    for (const std::string& folder : designerFileFolders()) {
        const std::string candidate = fileIn(folder, name);
        if (candidate == wanted) {
            looked = true;
        } else {
            others += (others.empty() ? "" : ", ") + candidate;
        }
    }
    return !looked || others.empty() ? std::string{} : " (also looked for " + others + ")";
}

std::string usageText() {
    return "Usage: formsmith [PROJECT.fss]\n"
           "       formsmith --compile [--strict] [--portable | --web] PROJECT.fss [TARGET]\n"
           "       formsmith --check [--strict] PROJECT.fss\n"
           "\n"
           "Without options the designer window starts, opening PROJECT.fss when given\n"
           "(a designer already running opens it instead).\n"
           "\n"
           "  --compile PROJECT.fss [TARGET]  write the order-form program for the project\n"
           "                                  (default TARGET: the project path with \".exe\")\n"
           "                                  from Formsmith.dat beside the designer; no\n"
           "                                  window or display is needed; script\n"
           "                                  mistakes are printed as warnings\n"
           "  --check PROJECT.fss             print the script warnings without compiling\n"
           "  --strict                        with --compile or --check: any warning gives\n"
           "                                  status 1, and --compile writes nothing\n"
           "  --portable                      with --compile: a program that also starts\n"
           "                                  where Qt is not installed, from\n"
           "                                  Formsmith-portable.dat beside the designer\n"
           "  --web                           with --compile: one web page that runs the\n"
           "                                  form in a browser (default TARGET: the\n"
           "                                  project path with \".html\"), from\n"
           "                                  Formsmith-web.html beside the designer\n"
           "  --help                          show this text\n"
           "  --version                       show the designer's version\n";
}

namespace {

std::string systemReason(int error) { return std::strerror(error); }

int compileFromCommandLine(const CommandLine& command, const std::string& templatePath, std::ostream& out,
                           std::ostream& err) {
    const std::string& project = command.projectPath;
    const ProjectFileBytes file = loadProjectBytes(project);
    switch (file.status) {
    case ProjectFileBytes::Status::Ok:
        break;
    case ProjectFileBytes::Status::CannotOpen:
        err << "Unable to open " << project << ": " << systemReason(file.error) << '\n';
        return 1;
    case ProjectFileBytes::Status::CannotRead:
        err << "Unable to read " << project << ": " << systemReason(file.error) << '\n';
        return 1;
    case ProjectFileBytes::Status::NotRegular:
        err << notRegularMessage(project) << '\n';
        return 1;
    case ProjectFileBytes::Status::TooLarge:
        err << tooLargeMessage(project) << '\n';
        return 1;
    }
    const DesignerRead read = readDesignerProject(file.bytes);
    if (!read.hasForm) {
        err << notProjectMessage(project) << '\n';
        return 1;
    }
    if (!read.ok()) {
        // The place first, as compilers report it.
        err << project << ':' << read.errorLine << ": " << read.error << '\n';
        return 1;
    }
    // Compiled as the window would after Open, with the same changes.
    for (const std::string& line : openChangeMessages(read)) err << project << ": " << line << '\n';
    const std::string projectText = designerProjectText(read);
    // Script mistakes are warnings; --strict fails on them before anything is written.
    const bool warned = printScriptWarnings(projectText, err) > 0;
    if (command.mode == CommandLine::Mode::Check || (warned && command.strict)) return warned && command.strict ? 1 : 0;
    std::string error;
    if (command.web) {
        const std::string page = command.targetPath.empty() ? webTargetPathFor(project) : command.targetPath;
        if (!compileWebPage(project, webTemplateBeside(templatePath), page, projectText, error)) {
            err << error << '\n';
            return 1;
        }
        out << page << " has been created.\n";
        return 0;
    }
    const std::string target = command.targetPath.empty() ? targetPathFor(project) : command.targetPath;
    const std::string source = command.portable ? portableTemplateBeside(templatePath) : templatePath;
    if (!compileProject(project, source, target, projectText, error)) {
        if (!command.portable && error.starts_with("Unable to open " + templatePath + ":"))
            error += alsoLookedFor(templatePath);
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
    case CommandLine::Mode::Check:
        return compileFromCommandLine(command, templatePath, out, err);
    case CommandLine::Mode::Wrong:
        err << "formsmith: " << command.problem << '\n' << usageText();
        return 2;
    case CommandLine::Mode::Window:
        break;
    }
    return 0;
}

}  // namespace formsmith::designer
