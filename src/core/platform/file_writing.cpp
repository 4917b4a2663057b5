// Whole writes and file replacement through an unnamed file, fsync and a link.
#include "core/platform/file_writing.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <ctime>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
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

// Links the unnamed file open as `fd` to `name`; 0 or an errno (EEXIST when
// the name is taken).
int linkUnnamed(int fd, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int error = errno;
    if (error != ENOENT) return error;
    // Without /proc, linking by descriptor needs no path to it (but a privilege).
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno == ENOENT ? error : errno;
}

// Six letters for a temporary name, from the system's random source.
std::string randomSuffix() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        const auto seed = static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::time(nullptr));
        for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
    std::string suffix;
    for (const unsigned char byte : bytes) suffix += kLetters[byte % (sizeof kLetters - 1)];
    return suffix;
}

// Gives the finished unnamed file the name `path`. A free name is taken by
// one link; an existing file is replaced by linking to a temporary name and
// renaming that over it, with the catchable ending signals held back in
// between, so only SIGKILL in those few instructions could leave the
// temporary name. Returns 0 or an errno.
int publishUnnamed(int fd, const std::string& path) {
    int error = linkUnnamed(fd, path);
    if (error != EEXIST) return error;
    sigset_t ending, old;
    sigemptyset(&ending);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&ending, sig);
    ::pthread_sigmask(SIG_BLOCK, &ending, &old);
    std::string temp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path + ".tmp" + randomSuffix();
        error = linkUnnamed(fd, temp);
        if (error != EEXIST) break;
    }
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return error;
}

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

static FileReplaceResult writeFile(const std::string& path, mode_t mode, const std::function<bool(int fd)>& fill,
                                   bool replace) {
    using Stage = FileReplaceResult::Stage;
    // In the target's folder, so the link stays on one file system. An
    // unnamed file has no name to leave behind, whatever ends the program.
    const std::string folder = folderOf(path);
    std::string namedTemp;  // only where the file system has no unnamed files
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return failed(Stage::Create, errno);
        namedTemp = path + ".tmpXXXXXX";
        std::vector<char> templ(namedTemp.begin(), namedTemp.end());
        templ.push_back('\0');
        fd = ::mkostemp(templ.data(), O_CLOEXEC);  // created with mode 0600
        if (fd < 0) return failed(Stage::Create, errno);
        namedTemp.assign(templ.data());
    }

    FileReplaceResult result;
    if (!fill(fd))
        result = failed(Stage::Fill, errno);
    else if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        result = failed(Stage::Finish, errno);
    if (namedTemp.empty()) {
        // The descriptor names the file until it is linked; the data is on
        // disk already, so closing afterwards can no longer lose it.
        if (result.ok()) {
            const int error = replace ? publishUnnamed(fd, path) : linkUnnamed(fd, path);
            if (error != 0) result = failed(Stage::Rename, error);
        }
        ::close(fd);
        if (!result.ok()) {
            errno = result.error;
            return result;
        }
    } else {
        // A delayed write error may first show at close.
        if (::close(fd) != 0 && result.ok()) result = failed(Stage::Finish, errno);
        if (result.ok()) {
            // link() never replaces; the temporary name goes either way.
            const int moved =
                replace ? ::rename(namedTemp.c_str(), path.c_str()) : ::link(namedTemp.c_str(), path.c_str());
            if (moved != 0) result = failed(Stage::Rename, errno);
            if (!replace) ::unlink(namedTemp.c_str());
        }
        if (!result.ok()) {
            ::unlink(namedTemp.c_str());
            errno = result.error;
            return result;
        }
    }
    // Make the new name itself durable; failing here no longer endangers any file.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return result;
}

FileReplaceResult replaceFile(const std::string& path, mode_t mode, const std::function<bool(int fd)>& fill) {
    return writeFile(path, mode, fill, true);
}

FileReplaceResult createNewFile(const std::string& path, mode_t mode, const std::function<bool(int fd)>& fill) {
    return writeFile(path, mode, fill, false);
}

std::string replaceFailureMessage(const FileReplaceResult& result, const std::string& path) {
    switch (result.stage) {
    case FileReplaceResult::Stage::Done:
        return {};
    case FileReplaceResult::Stage::Create:
    case FileReplaceResult::Stage::Rename:
        return "Unable to create " + path + ": " + std::strerror(result.error);
    case FileReplaceResult::Stage::Fill:
    case FileReplaceResult::Stage::Finish:
        return "Unable to write " + path + ": " + std::strerror(result.error);
    }
    return {};
}

}  // namespace formsmith::platform
