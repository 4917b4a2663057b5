// The hundred global text variables v00 to v99 that every script shares.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace formsmith {

class VariableStore {
public:
    static constexpr int kCount = 100;

    // `index` must be 0 to 99; the interpreter checks references first.
    const std::string& get(int index) const { return m_values[static_cast<std::size_t>(index)]; }
    void set(int index, std::string value) {
        std::string& slot = m_values[static_cast<std::size_t>(index)];
        m_totalBytes = m_totalBytes - slot.size() + value.size();
        slot = std::move(value);
    }

    // Adds to the end in place, so a loop of Appends costs what it adds.
    void append(int index, std::string_view text) {
        m_values[static_cast<std::size_t>(index)].append(text);
        m_totalBytes += text.size();
    }

    // The bytes of all hundred texts together.
    std::size_t totalBytes() const { return m_totalBytes; }

    // "v00" to "v99".
    static std::string name(int index) {
        return {'v', static_cast<char>('0' + index / 10), static_cast<char>('0' + index % 10)};
    }

private:
    std::array<std::string, kCount> m_values;
    std::size_t m_totalBytes = 0;
};

}  // namespace formsmith
