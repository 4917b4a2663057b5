// The hundred global text variables v00 to v99 that every script shares.
#pragma once

#include <array>
#include <string>

namespace formsmith {

class VariableStore {
public:
    static constexpr int kCount = 100;

    // `index` must be 0 to 99; the interpreter checks references first.
    const std::string& get(int index) const { return m_values[static_cast<std::size_t>(index)]; }
    void set(int index, std::string value) { m_values[static_cast<std::size_t>(index)] = std::move(value); }

    // "v00" to "v99".
    static std::string name(int index) {
        return {'v', static_cast<char>('0' + index / 10), static_cast<char>('0' + index % 10)};
    }

private:
    std::array<std::string, kCount> m_values;
};

}  // namespace formsmith
