// The order form's entropy pool.
#include "core/block/entropy_pool.h"

#include "core/platform/platform.h"

namespace formsmith {

EntropyPool::EntropyPool() { platform::osRandomBytes(m_bytes.data(), m_bytes.size()); }

EntropyPool::~EntropyPool() { platform::secureWipe(m_bytes.data(), m_bytes.size()); }

void EntropyPool::stir(std::uint8_t tickLowByte) {
    m_bytes[static_cast<std::size_t>(m_position - 1)] ^= tickLowByte;
    m_position = m_position == 20 ? 1 : m_position + 1;
}

void EntropyPool::stirNow() { stir(static_cast<std::uint8_t>(platform::tickCountMs() & 0xFF)); }

void EntropyPool::refresh() {
    std::array<std::uint8_t, 20> fresh{};
    platform::osRandomBytes(fresh.data(), fresh.size());
    for (std::size_t i = 0; i < m_bytes.size(); ++i) m_bytes[i] ^= fresh[i];
    platform::secureWipe(fresh.data(), fresh.size());
}

}  // namespace formsmith
