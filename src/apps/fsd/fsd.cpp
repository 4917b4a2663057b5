// The console decryptor. Output goes to an unnamed file in the output's
// folder that gets the output name only after a whole pass, so a failed,
// killed or crashed run leaves no file behind, and nothing is ever replaced.
#include "apps/fsd/fsd.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "apps/fsd/line_stream.h"
#include "apps/fsd/new_key.h"
#include "apps/fsd/passphrase.h"
#include "core/block/block_reader.h"
#include "core/block/modern_block.h"
#include "core/crypto/key_file.h"

namespace formsmith::fsd {

namespace {

constexpr const char* kUsage = "USAGE: fsd \"inputfile\" \"outputfile\" \"keyfile\"";
constexpr const char* kNewKeyUsage = "USAGE: fsd --new-key [--modern] [--passphrase-file PATH] \"keyfile\"";

constexpr const char* kHelp =
    "Decrypts the encrypted blocks of inputfile with the private key in keyfile and\n"
    "writes the text to outputfile, a new file: an existing file is never replaced.\n"
    "Each block becomes its plain lines between \"-----Start Decrypt-----\" and\n"
    "\"-----Stop Decrypt-----\"; text outside blocks is kept. Lines are written with\n"
    "CR LF line ends; the bytes inside lines are kept as they are.\n"
    "\n"
    "inputfile may be the order e-mail as the mail program saves it (an .eml file\n"
    "or an mbox mailbox): its text is decoded (quoted-printable, base64, Latin-1)\n"
    "and decrypted as if the text alone had been saved; headers and attachments\n"
    "are left out of outputfile.\n"
    "\n"
    "A key file protected by a passphrase asks for it on the terminal, without\n"
    "echo, when inputfile holds a modern block or is a saved mail;\n"
    "--passphrase-file PATH before inputfile reads it from the first line of PATH\n"
    "instead, for scripts.\n"
    "\n"
    "fsd --new-key [--modern] [--passphrase-file PATH] keyfile makes a key pair:\n"
    "classic (1536 bits) or, with --modern, X25519, whose blocks are authenticated\n"
    "and whose private key PATH's passphrase protects. keyfile must not exist; it\n"
    "is readable by its owner only. The public key is printed for the order form.\n"
    "\n"
    "Exit status:\n"
    "  0  the output was written (a second line says when no block was found)\n"
    "  1  nothing was written; the line after this banner says why\n"
    "  2  the output was written, but an encrypted block has no end line, so the\n"
    "     order may be cut off, or a modern block is damaged and was left out;\n"
    "     one line names each such block";

void say(const std::string& line) { std::printf("%s\n", line.c_str()); }

struct Options {
    bool newKey = false;
    bool modern = false;
    std::string passphraseFile;
    std::vector<std::string> paths;
};

// Options stand before the paths; "--" ends them. Anything else, even a
// word starting with "--", is a path, as it always was.
bool parseOptions(int argc, char** argv, Options& options) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--new-key") {
            options.newKey = true;
        } else if (a == "--modern") {
            options.modern = true;
        } else if (a == "--passphrase-file") {
            if (i + 1 >= argc) return false;
            options.passphraseFile = argv[++i];
        } else {
            break;
        }
    }
    for (; i < argc; ++i) options.paths.emplace_back(argv[i]);
    return options.newKey || !options.modern;
}

// Lines naming the blocks that make the status 2, in input order.
std::vector<std::string> incompleteBlockLines(const BlockReader& reader) {
    std::vector<std::pair<std::uint64_t, std::string>> named;
    for (const std::uint64_t line : reader.unendedBlocks())
        named.emplace_back(line, BlockReader::unendedBlockMessage(line));
    for (const std::uint64_t line : reader.damagedBlocks())
        named.emplace_back(line, BlockReader::damagedBlockMessage(line));
    std::sort(named.begin(), named.end());
    std::vector<std::string> lines;
    for (auto& [line, message] : named) lines.push_back(std::move(message));
    const std::uint64_t unlisted = reader.damagedBlockCount() - reader.damagedBlocks().size();
    if (unlisted > 0) lines.push_back("and " + std::to_string(unlisted) + " more damaged blocks: not decrypted");
    return lines;
}

// Completes the load of a protected key. False after printing why not.
bool unlock(crypto::KeyLoadResult& loaded, const std::string& keyPath, const std::string& passphraseFile) {
    Secret passphrase;
    if (!passphraseFile.empty()) {
        if (const std::string error = readPassphraseFile(passphraseFile, passphrase); !error.empty()) {
            say(error);
            return false;
        }
    } else if (!askPassphrase("Passphrase for " + keyPath + ": ", passphrase)) {
        say(loaded.message + "; give it on a terminal or with --passphrase-file PATH");
        return false;
    }
    if (crypto::unlockKey(loaded, passphrase.text())) return true;
    say(loaded.message);
    return false;
}

std::string reason(int error) { return std::strerror(error); }

bool entryExists(const char* path) {
    struct stat st {};
    return ::lstat(path, &st) == 0;
}

// False only for an existing entry that is not a regular file (after
// symbolic links); stat never blocks, whatever the entry is.
bool regularOrUnreadable(const char* path) {
    struct stat st {};
    return ::stat(path, &st) != 0 || S_ISREG(st.st_mode);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The named temporary file used where the file system has no unnamed files.
// Its path lives in static storage so that a signal handler can remove it.
char g_tempPath[4096];
volatile sig_atomic_t g_tempActive = 0;

void removeTempAndDie(int sig) {
    if (g_tempActive) ::unlink(g_tempPath);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};

// The output being written. Normally an O_TMPFILE file with no name at all,
// so there is nothing to clean up on any ending; linkat gives it its name.
class OutputFile {
public:
    ~OutputFile() {
        if (m_fd >= 0) ::close(m_fd);
        if (g_tempActive) {
            ::unlink(g_tempPath);
            g_tempActive = 0;
        }
    }

    // Returns 0 or an errno.
    int create(const std::string& output) {
        const std::string folder = folderOf(output);
        // The decrypted order holds card numbers: only its owner may read it.
        const mode_t mode = 0600;
        m_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (m_fd >= 0) return 0;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;

        // No unnamed files here: a hidden named one, removed on every ending we can catch.
        const std::string path = folder + "/.fsd-XXXXXX";
        if (path.size() >= sizeof g_tempPath) return ENAMETOOLONG;
        std::memcpy(g_tempPath, path.c_str(), path.size() + 1);
        struct sigaction action {};
        action.sa_handler = removeTempAndDie;
        sigemptyset(&action.sa_mask);
        for (int sig : kCleanupSignals) sigaddset(&action.sa_mask, sig);
        for (int sig : kCleanupSignals) ::sigaction(sig, &action, nullptr);
        sigset_t all, old;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &old);  // no signal between creating and marking it
        m_fd = ::mkostemp(g_tempPath, O_CLOEXEC);
        const int err = errno;
        if (m_fd >= 0) g_tempActive = 1;
        ::sigprocmask(SIG_SETMASK, &old, nullptr);
        if (m_fd < 0) return err;
        return 0;  // mkostemp creates the file with mode 0600
    }

    int fd() const { return m_fd; }

    // Gives the finished file its name; never replaces an existing entry.
    // Returns 0 or an errno (EEXIST when the name was taken meanwhile).
    int publish(const std::string& output) {
        if (g_tempActive) {
            if (::link(g_tempPath, output.c_str()) != 0) return errno;
            return 0;  // the destructor removes the temporary name
        }
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, output.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != ENOENT || entryExists(output.c_str())) return errno;
        // No /proc: linking by descriptor needs no path to it.
        if (::linkat(m_fd, "", AT_FDCWD, output.c_str(), AT_EMPTY_PATH) == 0) return 0;
        return errno;
    }

private:
    int m_fd = -1;
};

void syncFolder(const std::string& output) {
    const int dir = ::open(folderOf(output).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

int run(int argc, char** argv) {
    say("Formsmith 1.5 command line decryption module");
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        say(kUsage);
        say(kHelp);
        return 0;
    }
    Options options;
    const bool parsed = parseOptions(argc, argv, options);
    if (options.newKey) {
        if (!parsed || options.paths.size() != 1) {
            say(kNewKeyUsage);
            return 1;
        }
        return newKey(options.paths[0], options.modern, options.passphraseFile);
    }
    if (!parsed || options.paths.size() != 3) {
        say(kUsage);
        return 1;
    }
    const std::string& input = options.paths[0];
    const std::string& output = options.paths[1];
    const std::string& keyPath = options.paths[2];

    if (!entryExists(input.c_str())) {
        say("Input file " + input + " does not exist");
        return 1;
    }
    if (!regularOrUnreadable(input.c_str())) {
        say("Input file " + input + " is not a regular file");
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
    if (!regularOrUnreadable(keyPath.c_str())) {
        say("Key file " + keyPath + " is not a regular file");
        return 1;
    }

    crypto::KeyLoadResult loaded = crypto::loadKeyFile(keyPath);
    if (!loaded.ok && !loaded.needsPassphrase) {
        say(loaded.systemError != 0 ? loaded.message + ": " + reason(loaded.systemError) : loaded.message);
        return 1;
    }
    // The reader below holds the key by reference: the guard outlives it.
    const crypto::KeyWipeGuard wipeKey(loaded.key);

    // O_NONBLOCK: should the entry have become a FIFO since the check, the
    // open returns at once and fstat refuses it.
    const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) {
        say("Error opening " + input + ": " + reason(errno));
        return 1;
    }
    struct stat inStat {};
    if (::fstat(in, &inStat) != 0 || !S_ISREG(inStat.st_mode)) {
        say("Input file " + input + " is not a regular file");
        ::close(in);
        return 1;
    }
    ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);
    const bool savedMail = isSavedMail(in);
    // A protected modern key is asked for only when the input may hold a
    // modern block: classic blocks decrypt with the file's classic pair as it
    // is. A saved mail's text may be encoded, so it is always asked for.
    if (loaded.needsPassphrase && (savedMail || fileHolds(in, kModernStartMarker)) &&
        !unlock(loaded, keyPath, options.passphraseFile)) {
        ::close(in);
        return 1;
    }

    OutputFile file;
    if (const int err = file.create(output); err != 0) {
        ::close(in);
        say("Error writing " + output + ": " + reason(err));
        return 1;
    }

    Output out(file.fd(), in);
    BlockReader reader(loaded.key, BlockReader::Mode::Console, [&out](std::string_view line) { out.line(line); });
    const StreamResult streamed = streamFile(in, reader, out, savedMail);
    ::close(in);
    const bool decrypted = streamed.kind == StreamResult::Kind::Done && reader.finish();

    switch (streamed.kind) {
    case StreamResult::Kind::ReadError:
        say("Error reading " + input + ": " + reason(streamed.error));
        return 1;
    case StreamResult::Kind::Changed:
        say("Error reading " + input + ": the file changed while it was read");
        return 1;
    case StreamResult::Kind::LineTooLong:
        say("Line " + std::to_string(streamed.line) + " of " + input +
            " is inside an encrypted block and longer than " + std::to_string(kMaxBlockLine) +
            " characters; it cannot be part of an order.");
        return 1;
    case StreamResult::Kind::Done:
        break;
    }
    if (!decrypted) {
        say(reader.message());
        return 1;
    }
    if (!out.flush() || ::fsync(file.fd()) != 0) {
        const int err = out.error() != 0 ? out.error() : errno;
        say("Error writing " + output + ": " + reason(err));
        return 1;
    }
    if (const int err = file.publish(output); err != 0) {
        say(err == EEXIST ? "Output file " + output + " already exists"
                          : "Error writing " + output + ": " + reason(err));
        return 1;
    }
    syncFolder(output);

    if (!reader.unendedBlocks().empty() || reader.damagedBlockCount() > 0) {
        for (const std::string& line : incompleteBlockLines(reader)) say(line);
        return 2;
    }
    say("Decryption was successful");
    if (reader.blockCount() == 0) say("No encrypted block was found.");
    return 0;
}

}  // namespace formsmith::fsd
