// The console decryptor. Output goes to a temporary file in the output's
// folder that replaces nothing: it gets the output name only after a whole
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

#include "apps/fsd/line_stream.h"
#include "core/block/block_reader.h"
#include "core/crypto/key_file.h"

namespace formsmith::fsd {

namespace {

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

    Output out(temp.fd, in);
    BlockReader reader(loaded.key, BlockReader::Mode::Console,
                       [&out](std::string_view line) { out.line(line); });
    const int readError = streamFile(in, reader, out);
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
