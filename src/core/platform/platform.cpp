// Linux implementations of the core's platform services.
#include "core/platform/platform.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace formsmith::platform {

void osRandomBytes(void* out, std::size_t size) {
    auto* p = static_cast<unsigned char*>(out);
    while (size > 0) {
        const ssize_t got = getrandom(p, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "getrandom failed: %s\n", std::strerror(errno));
            std::abort();
        }
        p += got;
        size -= static_cast<std::size_t>(got);
    }
}

std::uint32_t tickCountMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

LocalDateTime localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void secureWipe(void* data, std::size_t size) {
    if (size == 0) return;
    std::memset(data, 0, size);
    // Tell the compiler the zeroed memory is observed, so the store stays.
    __asm__ __volatile__("" : : "r"(data) : "memory");
}

}  // namespace formsmith::platform
