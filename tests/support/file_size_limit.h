// Makes writes fail part-way, as on a full disk, whoever runs the test (root
// included): while a FileSizeLimit lives, no file this process writes can
// grow past the given size, and a write beyond it fails with EFBIG.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace formsmith::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
};

}  // namespace formsmith::test
