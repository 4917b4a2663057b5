// Opening a project file the way the designer builds it, and compiling it.
#include "apps/designer/app/designer_project.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "apps/designer/document/design_model.h"
#include "core/payload/payload.h"

namespace formsmith::designer {

namespace {

ProjectFileBytes failure(ProjectFileBytes::Status status, int error = 0) { return {status, error, {}}; }

// "1 component was left out", "44 components were left out".
std::string countOf(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

ProjectFileBytes loadProjectBytes(const std::string& path) {
    using Status = ProjectFileBytes::Status;
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
    // fstat then refuses it with every other file that is not regular.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failure(Status::CannotOpen, errno);
    ProjectFileBytes result;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result = failure(Status::CannotOpen, errno);
    } else if (!S_ISREG(info.st_mode)) {
        result = failure(Status::NotRegular);
    } else if (static_cast<std::uint64_t>(info.st_size) > kMaxProjectFileSize) {
        result = failure(Status::TooLarge);
    } else {
        // Read to the end, not to the size fstat gave: the file may change,
        // but never past the cap.
        result.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t filled = 0;
        for (;;) {
            if (filled == result.bytes.size()) {
                if (filled > kMaxProjectFileSize) {
                    result = failure(Status::TooLarge);
                    break;
                }
                result.bytes.resize(std::min<std::size_t>(filled * 2 + 4096, kMaxProjectFileSize + 1));
            }
            const ssize_t got = ::read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
            if (got < 0) {
                if (errno == EINTR) continue;
                result = failure(Status::CannotRead, errno);
                break;
            }
            if (got == 0) {
                result.bytes.resize(filled);
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    return result;
}

std::string notRegularMessage(std::string_view path) { return std::string(path) + " is not a regular file"; }

std::string tooLargeMessage(std::string_view path) { return std::string(path) + " is too large to be a project"; }

std::string notProjectMessage(std::string_view path) { return std::string(path) + " is not a project file."; }

DesignerRead readDesignerProject(std::string_view text) {
    DesignerRead result;
    static_cast<ReadResult&>(result) = readProjectText(text, ReadOptions{ReaderMode::Designer});
    // Open passes through New, whose window has these until the text says otherwise.
    const ProjectModel fresh = newProjectModel();
    FormSettings& form = result.model.form;
    if (!form.hasWidth) form.width = fresh.form.width;
    if (!form.hasHeight) form.height = fresh.form.height;
    if (!form.hasCaption) form.caption = fresh.form.caption;
    form.hasWidth = form.hasHeight = form.hasCaption = true;
    if (!result.model.pages.empty()) {
        for (std::size_t i = 0; i < result.model.components.size(); ++i) {
            ComponentRecord& component = result.model.components[i];
            if (component.page >= 0) continue;
            component.page = 0;
            if (result.movedToFirstPage++ == 0) result.firstMovedLine = result.componentLines.at(i);
        }
    }
    result.model = prepareOpenedModel(std::move(result.model));
    return result;
}

std::vector<std::string> openChangeMessages(const DesignerRead& read) {
    std::vector<std::string> lines;
    if (read.droppedComponents > 0)
        lines.push_back(countOf(read.droppedComponents, "component was", "components were") +
                        " left out (a project holds at most " + std::to_string(kMaxComponents) + ").");
    if (read.droppedScripts > 0)
        lines.push_back(countOf(read.droppedScripts, "script was", "scripts were") +
                        " left out (a project holds at most " + std::to_string(kMaxScripts) + ").");
    if (read.unknownBlocks > 0)
        lines.push_back(countOf(read.unknownBlocks, "block of an unknown kind was", "blocks of an unknown kind were") +
                        " left out.");
    if (read.movedToFirstPage > 0)
        lines.push_back(
            countOf(read.movedToFirstPage, "component outside the pages was", "components outside the pages were") +
            " put on the first page (" + (read.movedToFirstPage == 1 ? "line " : "the first in line ") +
            std::to_string(read.firstMovedLine) + ").");
    return lines;
}

std::string designerProjectText(const ReadResult& read) {
    // Components of an opened project stand in the tab order they were read in.
    return buildProjectText(read.model, appendedTabPositions(read.model));
}

bool compileProject(const std::string& projectPath, const std::string& templatePath, const std::string& target,
                    std::string_view projectText, std::string& error) {
    struct stat project {};
    struct stat existing {};
    if (!target.empty() && ::stat(projectPath.c_str(), &project) == 0 && ::stat(target.c_str(), &existing) == 0 &&
        project.st_dev == existing.st_dev && project.st_ino == existing.st_ino) {
        error = "Unable to create " + target + ": it is the project file";
        return false;
    }
    return writeCompiledForm(templatePath, target, projectText, error);
}

}  // namespace formsmith::designer
