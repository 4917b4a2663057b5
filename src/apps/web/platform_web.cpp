// The core's platform services inside the web page: randomness from the
// browser's crypto.getRandomValues and nothing else, the page's clock.
#include "core/platform/platform.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

namespace formsmith::platform {

namespace {

// clang-format off
EM_JS(int, formsmith_random_bytes, (unsigned char* out, int size), {
    if (typeof crypto !== "object" || typeof crypto.getRandomValues !== "function") return 0;
    // getRandomValues fills at most 65536 bytes per call.
    for (let done = 0; done < size; done += 65536) {
        const chunk = HEAPU8.subarray(out + done, out + Math.min(size, done + 65536));
        crypto.getRandomValues(chunk);
    }
    return 1;
});

EM_JS(double, formsmith_tick_ms, (), {
    return performance.now();
});

EM_JS(void, formsmith_local_now, (int* fields), {
    const d = new Date();
    const values = [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()];
    for (let i = 0; i < 6; ++i) HEAP32[(fields >> 2) + i] = values[i];
});
// clang-format on

}  // namespace

void osRandomBytes(void* out, std::size_t size) {
    // Without the browser's generator there is no safe randomness: stop.
    if (formsmith_random_bytes(static_cast<unsigned char*>(out), static_cast<int>(size)) == 0) std::abort();
}

std::uint32_t tickCountMs() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(formsmith_tick_ms())); }

LocalDateTime localNow() {
    int fields[6] = {};
    formsmith_local_now(fields);
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

void secureWipe(void* data, std::size_t size) {
    if (size == 0) return;
    std::memset(data, 0, size);
    __asm__ __volatile__("" : : "r"(data) : "memory");
}

}  // namespace formsmith::platform
