// The designer's reading of a project file, shared by Open and the
// command-line compiler so both give the same project: the file read only
// when it is a regular file of a project's size, the core reader with the
// designer's rules, then what New's window gives a project whose text leaves
// it out (form size and caption, each component's creation values). Also the
// compile both of them run, with its checks of the target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_reader.h"

namespace formsmith::designer {

inline constexpr std::string_view kUntitledFileName = "Untitled.fss";

// Far more than any form needs (a full project of long scripts is a few
// megabytes), small enough that a wrong file cannot fill the memory.
inline constexpr std::uint64_t kMaxProjectFileSize = 64u << 20;

struct ProjectFileBytes {
    enum class Status { Ok, CannotOpen, NotRegular, TooLarge, CannotRead };
    Status status = Status::Ok;
    int error = 0;      // the system's errno for CannotOpen and CannotRead
    std::string bytes;  // the whole file when Ok

    bool ok() const { return status == Status::Ok; }
};

// Reads the file at `path` whole. It is opened without blocking (a FIFO
// answers at once) and checked with fstat before a byte is read: anything but
// a regular file is NotRegular, a file over kMaxProjectFileSize (also one that
// grows past it while it is read) is TooLarge.
ProjectFileBytes loadProjectBytes(const std::string& path);

// "<path> is not a regular file", "<path> is too large to be a project" and
// "<path> is not a project file." (a text without a "control=form" line).
std::string notRegularMessage(std::string_view path);
std::string tooLargeMessage(std::string_view path);
std::string notProjectMessage(std::string_view path);

struct DesignerRead : ReadResult {
    // Components of a paged form that the text put on no page (a negative
    // page): the designer keeps every component on a page once there are
    // pages, so they are moved onto the first, as Add new page moves them.
    std::size_t movedToFirstPage = 0;
    std::size_t firstMovedLine = 0;  // the line of the first one's "page" key

    // Open changed what the file holds: the next save would write another text.
    bool changed() const { return droppedAny() || movedToFirstPage > 0; }
};

// What was read (up to a read error) completed as the design window builds
// it. The error is the reader's message, empty when all was read.
DesignerRead readDesignerProject(std::string_view text);

// One line for each change Open made to what the file holds, for example
// "44 components were left out (a project holds at most 256)." or "1 component
// outside the pages was put on the first page (line 6)."; empty when none.
std::vector<std::string> openChangeMessages(const DesignerRead& read);

// The project text the designer saves and compiles for what was read: Open,
// then BuildProjectText.
std::string designerProjectText(const ReadResult& read);

// Writes the order-form program for `projectText` to `target` (see
// writeCompiledForm), after refusing a target that is the project file at
// `projectPath` (compared as the same file, not by name): "Unable to create "
// + target + ": it is the project file". False with `error` set on failure.
bool compileProject(const std::string& projectPath, const std::string& templatePath, const std::string& target,
                    std::string_view projectText, std::string& error);

}  // namespace formsmith::designer
