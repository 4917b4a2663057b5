// Appending the project text to a copy of the runtime template, and finding it
// again at the end of the running executable.
#include "core/payload/payload.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/file_writing.h"

namespace formsmith {

namespace {

// Closes a descriptor when the scope ends, whatever path leaves it.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int fd() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now; false when the system reports an error (such as a delayed
    // write failure) on close.
    bool close() {
        if (m_fd < 0) return true;
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0;
    }

private:
    int m_fd;
};

std::string systemReason() { return std::strerror(errno); }

// Reads exactly `size` bytes at `offset`; false on an error or an early end.
bool readAllAt(int fd, char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

// Bytes copied between two writeback starts.
constexpr std::uint64_t kWritebackEvery = 1u << 20;

// Copies the template in fixed blocks; returns false with `error` set.
bool copyTemplate(int from, int to, const std::string& templatePath, const std::string& outPath, std::string& error) {
    std::vector<char> buffer(kTemplateCopyBlockSize);
    // The copy is flushed to disk before it counts as written; starting the
    // writeback as the copy goes lets the disk work while we read.
    std::uint64_t written = 0;
    std::uint64_t writebackFrom = 0;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            error = "Unable to read " + templatePath + ": " + systemReason();
            return false;
        }
        if (got == 0) return true;
        if (!platform::writeAll(to, buffer.data(), static_cast<std::size_t>(got))) {
            error = "Unable to write " + outPath + ": " + systemReason();
            return false;
        }
        written += static_cast<std::uint64_t>(got);
        if (written - writebackFrom >= kWritebackEvery) {
            platform::startWriteback(to, writebackFrom, written - writebackFrom);
            writebackFrom = written;
        }
    }
}

PayloadResult corrupt() { return {PayloadResult::Status::Corrupt, {}, std::string(kCorruptPayloadMessage)}; }

}  // namespace

std::string payloadTrailer(std::uint32_t length) {
    std::string trailer(kPayloadTrailerSize, '\0');
    for (int i = 0; i < 4; ++i) trailer[static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFFu);
    trailer[4] = 'E';
    trailer[5] = 'O';
    trailer[6] = 'F';
    return trailer;
}

bool writeCompiledForm(const std::string& templatePath, const std::string& outPath, std::string_view projectText,
                       std::string& error) {
    if (projectText.size() > 0xFFFFFFFFu) {
        error = "Unable to create " + outPath + ": the project text is too long";
        return false;
    }

    if (outPath.empty()) {
        error = "Unable to create the program: no target was given";
        return false;
    }
    FileHandle source(::open(templatePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.valid()) {
        error = "Unable to open " + templatePath + ": " + systemReason();
        return false;
    }
    // The target is compared with the template as the same file (device and
    // inode), whatever names lead to them; an existing target that is no
    // regular file (a device, a folder, a FIFO) is never replaced.
    struct stat templateInfo {};
    struct stat targetInfo {};
    if (::fstat(source.fd(), &templateInfo) == 0 && ::stat(outPath.c_str(), &targetInfo) == 0) {
        if (targetInfo.st_dev == templateInfo.st_dev && targetInfo.st_ino == templateInfo.st_ino) {
            error = "Unable to create " + outPath + ": it is the template";
            return false;
        }
        if (!S_ISREG(targetInfo.st_mode)) {
            error = "Unable to create " + outPath + ": it is not a regular file";
            return false;
        }
    }

    const std::string trailer = payloadTrailer(static_cast<std::uint32_t>(projectText.size()));
    const platform::FileReplaceResult result = platform::replaceFile(outPath, 0755, [&](int target) {
        if (!copyTemplate(source.fd(), target, templatePath, outPath, error)) return false;
        if (!platform::writeAll(target, projectText.data(), projectText.size()) ||
            !platform::writeAll(target, trailer.data(), trailer.size())) {
            error = "Unable to write " + outPath + ": " + systemReason();
            return false;
        }
        return true;
    });
    if (result.ok()) {
        error.clear();
        return true;
    }
    // A failed copy has already said what went wrong.
    if (result.stage != platform::FileReplaceResult::Stage::Fill)
        error = platform::replaceFailureMessage(result, outPath);
    return false;
}

PayloadResult readPayload(const std::string& executablePath) {
    const PayloadResult cannotOpen{PayloadResult::Status::CannotOpen, {}, "Unable to open " + executablePath};
    FileHandle file(::open(executablePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return cannotOpen;
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) return cannotOpen;

    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size < kPayloadTrailerSize) return corrupt();
    const std::uint64_t trailerOffset = size - kPayloadTrailerSize;

    unsigned char trailer[kPayloadTrailerSize];
    if (!readAllAt(file.fd(), reinterpret_cast<char*>(trailer), sizeof trailer, static_cast<off_t>(trailerOffset)))
        return corrupt();
    if (trailer[4] != 'E' || trailer[5] != 'O' || trailer[6] != 'F') return corrupt();
    const std::uint32_t length = static_cast<std::uint32_t>(trailer[0]) | static_cast<std::uint32_t>(trailer[1]) << 8 |
                                 static_cast<std::uint32_t>(trailer[2]) << 16 |
                                 static_cast<std::uint32_t>(trailer[3]) << 24;
    if (length > trailerOffset) return corrupt();

    PayloadResult result{PayloadResult::Status::Ok, std::string(length, '\0'), {}};
    if (!readAllAt(file.fd(), result.text.data(), length, static_cast<off_t>(trailerOffset - length))) return corrupt();
    return result;
}

std::string currentExecutablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (got < 0) return {};
        if (static_cast<std::size_t>(got) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(got));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace formsmith
