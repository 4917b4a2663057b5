// The order form's 20-byte entropy pool: filled from the OS CSPRNG at start,
// stirred with the millisecond tick on every user event, refreshed with new
// CSPRNG bytes before each encrypted block takes its ephemeral exponent.
#pragma once

#include <array>
#include <cstdint>

namespace formsmith {

class EntropyPool {
public:
    EntropyPool();
    ~EntropyPool();

    // pool[position] ^= tick low byte; the position wraps after 20.
    void stir(std::uint8_t tickLowByte);
    void stirNow();  // stir with the current tick count
    // XORs 20 fresh CSPRNG bytes into the pool.
    void refresh();

    const std::array<std::uint8_t, 20>& bytes() const { return m_bytes; }
    int position() const { return m_position; }  // 1..20

private:
    std::array<std::uint8_t, 20> m_bytes{};
    int m_position = 1;
};

}  // namespace formsmith
