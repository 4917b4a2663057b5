// The decryptor window's file reading, done as fsd reads its input: open
// without blocking, look at what was opened, then read.
#include "apps/decryptor/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>

namespace formsmith::decryptor {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

TextFileRead failed(const QString& reason) { return {false, {}, reason}; }

QString tooLarge(qint64 maxBytes) {
    return "the file is larger than " + QString::number(maxBytes / (1024 * 1024)) +
           " MB. fsd decrypts files of any size.";
}

}  // namespace

TextFileRead readTextFile(const QString& path, qint64 maxBytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return failed(systemReason(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return failed(systemReason(errno));
    if (S_ISDIR(info.st_mode)) return failed(systemReason(EISDIR));
    if (!S_ISREG(info.st_mode)) return failed(QStringLiteral("not a regular file"));
    if (info.st_size > maxBytes) return failed(tooLarge(maxBytes));

    // Read to the end rather than to the size seen, but never past the cap:
    // the file may be growing.
    TextFileRead result;
    result.bytes.resize(static_cast<qsizetype>(info.st_size));
    qsizetype filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            if (filled > maxBytes) return failed(tooLarge(maxBytes));
            result.bytes.resize(filled + 64 * 1024);
        }
        const ssize_t got = ::read(fd, result.bytes.data() + filled, static_cast<size_t>(result.bytes.size() - filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failed(systemReason(errno));
        if (got == 0) break;
        filled += got;
    }
    if (filled > maxBytes) return failed(tooLarge(maxBytes));
    result.bytes.truncate(filled);
    result.ok = true;
    return result;
}

}  // namespace formsmith::decryptor
