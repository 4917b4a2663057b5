// The payload of a compiled order form: the runtime template, then the project
// text, its length as 4 little-endian bytes and the three bytes "EOF".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace formsmith {

inline constexpr std::size_t kPayloadTrailerSize = 7;
inline constexpr std::size_t kTemplateCopyBlockSize = 8192;

// The 7 bytes that follow the project text: `length` little-endian, then "EOF".
std::string payloadTrailer(std::uint32_t length);

// Writes a compiled order form to `outPath`: the template at `templatePath`
// copied byte for byte, then `projectText` and its trailer; the result gets
// the execute bits (0755). The file is built as an unnamed file in the folder
// of `outPath` and linked into place only when complete (see
// platform::replaceFile), so a failure or a killed compile leaves an existing
// `outPath` as it was and no temporary file. A target that is the template
// itself (the same device and inode) or an existing entry that is not a
// regular file is refused. On failure returns false with `error` set:
// "Unable to open " + template path + ": " + the system's reason, "Unable to
// create " + target path + ": " + the reason ("it is the template", "it is not
// a regular file" or the system's), or a read or write error naming the file
// and the system's reason.
bool writeCompiledForm(const std::string& templatePath, const std::string& outPath, std::string_view projectText,
                       std::string& error);

struct PayloadResult {
    enum class Status { Ok, CannotOpen, Corrupt };

    Status status = Status::Corrupt;
    std::string text;     // the project text when status is Ok
    std::string message;  // what to show the user otherwise

    bool ok() const { return status == Status::Ok; }
};

inline constexpr std::string_view kCorruptPayloadMessage = "Data section is corrupt.";

// Reads the project text at the end of the executable at `executablePath`.
// Only the trailer and the text are read, never a byte outside the file: a
// file shorter than the trailer, a trailer not ending in "EOF" or a length
// larger than the bytes before the trailer is Corrupt ("Data section is
// corrupt."); a file that cannot be opened or is not a regular file is
// CannotOpen ("Unable to open " + the path).
PayloadResult readPayload(const std::string& executablePath);

// The full path of the running program, as the system reports it, so that a
// compiled form copied under another name still reads its own payload. Empty
// when the system cannot tell.
std::string currentExecutablePath();

}  // namespace formsmith
