// Writing the web page: the template's bytes with the project's base64 where
// the marker stands.
#include "apps/designer/app/web_compile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/platform/file_writing.h"
#include "core/text/base64.h"

namespace formsmith::designer {

namespace {

// The template is a few hundred kilobytes; anything far larger is not one.
constexpr std::size_t kMaxTemplateBytes = 64u << 20;

// Owns one descriptor and closes it when the scope ends, so every early return in readTemplate
// releases the file; a failed open leaves a negative value, which is not closed.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads the whole template into `bytes` in 64 KiB chunks and leaves its fstat result in `info`;
// compileWebPage later uses that result to tell the template apart from the target. On any failure
// it sets `error` and returns false.
bool readTemplate(const std::string& path, std::string& bytes, struct stat& info, std::string& error) {
    const Fd source{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (source.fd < 0 || ::fstat(source.fd, &info) != 0) {
        error = "Unable to open " + path + ": " + std::strerror(errno);
        return false;
    }
    // Only a regular file of at most kMaxTemplateBytes (64 MiB) is read, so a directory, device or
    // pipe is refused before any read.
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > kMaxTemplateBytes) {
        error = "Unable to read " + path + ": it is not a web page template";
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(source.fd, buffer, sizeof buffer);
        // A read interrupted by a signal is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "Unable to read " + path + ": " + std::strerror(errno);
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // The size is checked again while reading, because the file can grow after the fstat
        // above.
        if (bytes.size() > kMaxTemplateBytes) {
            error = "Unable to read " + path + ": it is not a web page template";
            return false;
        }
    }
    return true;
}

}  // namespace

// Acts only when args[1] is "--compile", and searches from index 2, so neither the program name
// nor "--compile" is ever removed; only the first "--web" is erased. Example: {"designer",
// "--compile", "p.fsp", "--web"} becomes {"designer", "--compile", "p.fsp"}, and the result is
// true.
bool takeWebOption(std::vector<std::string>& args) {
    if (args.size() < 2 || args[1] != "--compile") return false;
    const auto option = std::find(args.begin() + 2, args.end(), kWebOption);
    if (option == args.end()) return false;
    args.erase(option);
    return true;
}

std::string webTemplateBeside(std::string_view templatePath) {
    const std::size_t slash = templatePath.find_last_of('/');
    // The folder keeps its trailing slash, so "/opt/fs/Formsmith.dat" gives
    // "/opt/fs/Formsmith-web.html"; a path without a slash gives the bare file name.
    const std::string_view folder = slash == std::string_view::npos ? "" : templatePath.substr(0, slash + 1);
    return std::string(folder) + std::string(kWebTemplateFileName);
}

std::string webTargetPathFor(std::string_view projectPath) {
    const std::size_t slash = projectPath.find_last_of('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = projectPath.find_last_of('.');
    // The dot counts only inside the file name: "a/b.frm" gives "a/b.html", while "dir.v2/order"
    // gives "dir.v2/order.html".
    const bool hasExtension = dot != std::string_view::npos && dot >= nameStart;
    return std::string(hasExtension ? projectPath.substr(0, dot) : projectPath) + ".html";
}

bool compileWebPage(const std::string& projectPath, const std::string& templatePath, const std::string& target,
                    std::string_view projectText, std::string& error) {
    if (target.empty()) {
        error = "Unable to create the page: no target was given";
        return false;
    }
    std::string page;
    struct stat templateInfo {};
    if (!readTemplate(templatePath, page, templateInfo, error)) return false;
    const std::size_t marker = page.find(kWebProjectMarker);
    // The template must hold the marker exactly once; the second search starts just past the first
    // match.
    if (marker == std::string::npos || page.find(kWebProjectMarker, marker + 1) != std::string::npos) {
        error = "Unable to read " + templatePath + ": it is not a web page template";
        return false;
    }
    struct stat existing {};
    // These checks run only when the target already exists. Files are compared by device and
    // inode, so another path to the project or the template (a hard link, "./") is still refused
    // before anything is written.
    if (::stat(target.c_str(), &existing) == 0) {
        struct stat project {};
        if (::stat(projectPath.c_str(), &project) == 0 && project.st_dev == existing.st_dev &&
            project.st_ino == existing.st_ino) {
            error = "Unable to create " + target + ": it is the project file";
            return false;
        }
        if (existing.st_dev == templateInfo.st_dev && existing.st_ino == templateInfo.st_ino) {
            error = "Unable to create " + target + ": it is the template";
            return false;
        }
        if (!S_ISREG(existing.st_mode)) {
            error = "Unable to create " + target + ": it is not a regular file";
            return false;
        }
    }
    // The marker is replaced only after every refusal has passed, so a refused target leaves
    // nothing half built.
    page.replace(marker, kWebProjectMarker.size(), base64(projectText));

    const platform::FileReplaceResult result =
        platform::replaceFile(target, 0644, [&](int fd) { return platform::writeAll(fd, page.data(), page.size()); });
    // `error` is assigned from the result whether or not the write worked; the return value tells
    // which.
    error = platform::replaceFailureMessage(result, target);
    return result.ok();
}

}  // namespace formsmith::designer
