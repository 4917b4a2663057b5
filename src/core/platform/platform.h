// The operating-system services the core uses, gathered in one place:
// the CSPRNG, the millisecond tick count and the local date and time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formsmith::platform {

// Fills `out` with `size` bytes from the kernel CSPRNG (getrandom).
// Never returns fewer bytes; aborts the process if the kernel refuses,
// because continuing without randomness would produce guessable keys.
void osRandomBytes(void* out, std::size_t size);

// Milliseconds from a monotonic clock; stands in for the tick count whose
// low byte is mixed into the entropy pool and the key-press buffer.
std::uint32_t tickCountMs();

struct LocalDateTime {
    int year = 0;
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
};

LocalDateTime localNow();

// Overwrites memory in a way the optimiser may not drop.
void secureWipe(void* data, std::size_t size);

}  // namespace formsmith::platform
