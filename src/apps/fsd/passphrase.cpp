// Reading a passphrase from a file or, without echo, from the terminal.
#include "apps/fsd/passphrase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/platform/platform.h"

namespace formsmith::fsd {

namespace {

// A passphrase longer than this is not one.
constexpr std::size_t kMaxPassphraseBytes = 4096;

void cutAtLineEnd(std::string& s) {
    const auto end = s.find_first_of("\r\n");
    if (end == std::string::npos) return;
    platform::secureWipe(s.data() + end, s.size() - end);
    s.resize(end);
}

}  // namespace

Secret::~Secret() { platform::secureWipe(m_text.data(), m_text.size()); }

std::string readPassphraseFile(const std::string& path, Secret& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return "Error opening " + path + ": " + std::strerror(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return "Passphrase file " + path + " is not a regular file";
    }
    // Reserved once, so no copy of the passphrase is left in freed memory.
    std::string& text = out.text();
    text.reserve(kMaxPassphraseBytes + 1);
    char chunk[512];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const std::size_t room = kMaxPassphraseBytes + 1 - text.size();
        text.append(chunk, std::min(room, static_cast<std::size_t>(got)));
        if (text.size() > kMaxPassphraseBytes) break;
    }
    platform::secureWipe(chunk, sizeof chunk);
    ::close(fd);
    if (text.size() > kMaxPassphraseBytes && text.find_first_of("\r\n") == std::string::npos) {
        platform::secureWipe(text.data(), text.size());
        text.clear();
        return "Passphrase file " + path + " holds no passphrase of at most 4096 bytes";
    }
    cutAtLineEnd(text);
    return {};
}

bool askPassphrase(const std::string& prompt, Secret& out) {
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty < 0) return false;
    struct termios saved {};
    const bool isTerminal = ::tcgetattr(tty, &saved) == 0;
    if (!isTerminal) {
        ::close(tty);
        return false;
    }
    struct termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ICANON;
    ::tcsetattr(tty, TCSAFLUSH, &quiet);
    [[maybe_unused]] const ssize_t shown = ::write(tty, prompt.data(), prompt.size());
    std::string& text = out.text();
    text.reserve(kMaxPassphraseBytes + 1);
    char c = 0;
    while (text.size() <= kMaxPassphraseBytes) {
        const ssize_t got = ::read(tty, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\n' || c == '\r') break;
        text.push_back(c);
    }
    c = 0;
    ::tcsetattr(tty, TCSAFLUSH, &saved);
    [[maybe_unused]] const ssize_t newline = ::write(tty, "\n", 1);
    ::close(tty);
    return true;
}

}  // namespace formsmith::fsd
