// RC4 (ARCFOUR) with nothing discarded, as the encrypted report lines use it.
#include "core/crypto/rc4.h"

#include <utility>

#include "core/platform/platform.h"

namespace formsmith::crypto {

Rc4::~Rc4() { wipe(); }

void Rc4::wipe() {
    platform::secureWipe(m_s.data(), m_s.size());
    platform::secureWipe(&m_i, sizeof m_i);
    platform::secureWipe(&m_j, sizeof m_j);
}

void Rc4::setKey(const std::uint8_t* key, std::size_t size) {
    for (int t = 0; t < 256; ++t) m_s[t] = static_cast<std::uint8_t>(t);
    if (size == 0) {
        // No key bytes: nothing to mix in. Callers always pass 7 to 20 bytes.
        m_i = m_j = 0;
        return;
    }
    std::uint8_t j = 0;
    std::size_t k = 0;
    for (int t = 0; t < 256; ++t) {
        j = static_cast<std::uint8_t>(j + m_s[t] + key[k]);
        std::swap(m_s[t], m_s[j]);
        if (++k == size) k = 0;
    }
    m_i = 0;
    m_j = 0;
}

std::uint8_t Rc4::next() {
    m_i = static_cast<std::uint8_t>(m_i + 1);
    m_j = static_cast<std::uint8_t>(m_j + m_s[m_i]);
    std::swap(m_s[m_i], m_s[m_j]);
    return m_s[static_cast<std::uint8_t>(m_s[m_i] + m_s[m_j])];
}

void Rc4::apply(std::uint8_t* data, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) data[k] ^= next();
}

}  // namespace formsmith::crypto
