// The console decryptor. The input is read in chunks and split into lines
// (CR LF, LF or CR); output goes to a temporary file in the output's folder
// that replaces nothing: it is linked to the output name only after a whole
// successful pass, so a failed run leaves no output file.
#include "apps/fsd/fsd.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/block/block_reader.h"
#include "core/crypto/key_file.h"

namespace formsmith::fsd {

namespace {

constexpr std::size_t kChunk = 1 << 16;

void say(const std::string& line) { std::printf("%s\n", line.c_str()); }

bool entryExists(const char* path) {
    struct stat st {};
    return ::lstat(path, &st) == 0;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Buffered writer over a file descriptor; remembers the first error.
class Output {
public:
    explicit Output(int fd) : m_fd(fd) { m_buffer.reserve(kChunk * 2); }

    void line(std::string_view text) {
        m_buffer.append(text);
        m_buffer.append("\r\n");
        if (m_buffer.size() >= kChunk) flush();
    }

    bool flush() {
        std::size_t done = 0;
        while (m_error == 0 && done < m_buffer.size()) {
            const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
            if (n < 0) {
                if (errno != EINTR) m_error = errno;
                continue;
            }
            done += static_cast<std::size_t>(n);
        }
        m_buffer.clear();
        return m_error == 0;
    }

    int error() const { return m_error; }

private:
    int m_fd;
    std::string m_buffer;
    int m_error = 0;
};

// Splits a byte stream into lines at CR LF, LF or CR and feeds them to the
// reader. A CR at the end of one chunk may pair with an LF at the start of
// the next. Returns 0, or the errno of a failed read.
int streamLines(int fd, BlockReader& reader) {
    std::string buffer(kChunk, '\0');
    std::string carry;      // a line that spans chunks
    bool afterCr = false;   // the last byte seen was a CR ending a line
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) break;
        std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
        std::size_t start = 0;
        if (afterCr && chunk.front() == '\n') start = 1;
        afterCr = false;
        while (start < chunk.size()) {
            const std::size_t end = chunk.find_first_of("\r\n", start);
            if (end == std::string_view::npos) {
                carry.append(chunk.substr(start));
                break;
            }
            const std::string_view piece = chunk.substr(start, end - start);
            bool fed;
            if (carry.empty()) {
                fed = reader.feed(piece);
            } else {
                carry.append(piece);
                fed = reader.feed(carry);
                carry.clear();
            }
            if (!fed) return 0;
            if (chunk[end] == '\r') {
                if (end + 1 < chunk.size()) {
                    start = chunk[end + 1] == '\n' ? end + 2 : end + 1;
                } else {
                    afterCr = true;
                    start = end + 1;
                }
            } else {
                start = end + 1;
            }
        }
    }
    if (!carry.empty()) reader.feed(carry);
    return 0;
}

// Removes the temporary file unless it was handed over to the output name.
struct TempFile {
    std::string path;
    int fd = -1;
    bool keep = false;
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!keep && !path.empty()) ::unlink(path.c_str());
    }
};

}  // namespace

int run(int argc, char** argv) {
    say("Formsmith 1.5 command line decryption module");
    if (argc != 4) {
        say("USAGE: fsd \"inputfile\" \"outputfile\" \"keyfile\"");
        return 1;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    const std::string keyPath = argv[3];

    if (!entryExists(input.c_str())) {
        say("Input file " + input + " does not exist");
        return 1;
    }
    if (entryExists(output.c_str())) {
        say("Output file " + output + " already exists");
        return 1;
    }
    if (!entryExists(keyPath.c_str())) {
        say("Key file " + keyPath + " does not exist");
        return 1;
    }

    crypto::KeyLoadResult loaded = crypto::loadKeyFile(keyPath);
    if (!loaded.ok) {
        say(loaded.message);
        return 1;
    }

    const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        say("Error opening " + input + ": " + std::strerror(errno));
        loaded.key.wipe();
        return 1;
    }

    TempFile temp;
    temp.path = folderOf(output) + "/.fsd-XXXXXX";
    temp.fd = ::mkostemp(temp.path.data(), O_CLOEXEC);
    if (temp.fd < 0) {
        const int err = errno;
        temp.path.clear();
        ::close(in);
        say("Error writing " + output + ": " + std::strerror(err));
        loaded.key.wipe();
        return 1;
    }

    // mkostemp creates 0600; give the finished file the permissions any new
    // file of this user gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(temp.fd, 0666 & ~mask);

    Output out(temp.fd);
    BlockReader reader(loaded.key, BlockReader::Mode::Console,
                       [&out](std::string_view line) { out.line(line); });
    const int readError = streamLines(in, reader);
    ::close(in);
    const bool decrypted = readError == 0 && reader.finish();
    loaded.key.wipe();

    if (readError != 0) {
        say("Error reading " + input + ": " + std::strerror(readError));
        return 1;
    }
    if (!decrypted) {
        say(reader.message());
        return 1;
    }
    if (!out.flush() || ::fsync(temp.fd) != 0) {
        const int err = out.error() != 0 ? out.error() : errno;
        say("Error writing " + output + ": " + std::strerror(err));
        return 1;
    }
    // Hand the finished file over without ever replacing an entry that
    // appeared at the output name meanwhile.
    if (::renameat2(AT_FDCWD, temp.path.c_str(), AT_FDCWD, output.c_str(), RENAME_NOREPLACE) != 0) {
        const int err = errno;
        if (err == EEXIST) {
            say("Output file " + output + " already exists");
        } else if (err == EINVAL || err == ENOSYS) {
            // A file system without RENAME_NOREPLACE: link() also refuses to replace.
            if (::link(temp.path.c_str(), output.c_str()) != 0) {
                const int linkErr = errno;
                say(linkErr == EEXIST ? "Output file " + output + " already exists"
                                      : "Error writing " + output + ": " + std::strerror(linkErr));
                return 1;
            }
        } else {
            say("Error writing " + output + ": " + std::strerror(err));
            return 1;
        }
        if (err == EEXIST) return 1;
    } else {
        temp.keep = true;
    }
    say("Decryption was successful");
    return 0;
}

}  // namespace formsmith::fsd
