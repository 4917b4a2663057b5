// Whole writes and file replacement through a temporary file, fsync and rename.
#include "core/platform/file_writing.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formsmith::platform {

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

FileReplaceResult failed(FileReplaceResult::Stage stage, int error) { return {stage, error}; }

}  // namespace

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void startWriteback(int fd, std::uint64_t offset, std::uint64_t length) {
    if (length == 0) return;
    ::sync_file_range(fd, static_cast<off64_t>(offset), static_cast<off64_t>(length), SYNC_FILE_RANGE_WRITE);
}

FileReplaceResult replaceFile(const std::string& path, mode_t mode, const std::function<bool(int fd)>& fill) {
    using Stage = FileReplaceResult::Stage;
    // Beside the target, so the rename stays on one file system and replaces
    // the old file in one step.
    std::string tempPath = path + ".tmpXXXXXX";
    std::vector<char> templ(tempPath.begin(), tempPath.end());
    templ.push_back('\0');
    const int fd = ::mkstemp(templ.data());  // created with mode 0600
    if (fd < 0) return failed(Stage::Create, errno);
    tempPath.assign(templ.data());

    FileReplaceResult result;
    if (!fill(fd))
        result = failed(Stage::Fill, errno);
    else if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        result = failed(Stage::Finish, errno);
    // A delayed write error may first show at close.
    if (::close(fd) != 0 && result.ok()) result = failed(Stage::Finish, errno);
    if (result.ok() && ::rename(tempPath.c_str(), path.c_str()) != 0) result = failed(Stage::Rename, errno);
    if (!result.ok()) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        errno = error;
        return result;
    }
    // Make the rename itself durable; failing here no longer endangers any file.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return result;
}

}  // namespace formsmith::platform
