// The modern block decoder.
#include "core/block/modern_reader.h"

#include <array>

#include "core/block/modern_block.h"
#include "core/crypto/modern_key.h"
#include "core/platform/platform.h"

namespace formsmith {

namespace {

// Digit values by byte, -1 for a byte that is no hexadecimal digit: the
// records' digits are the reader's bulk work.
constexpr std::array<std::int8_t, 256> kHexValue = [] {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 10; ++i) table[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        table[static_cast<std::size_t>('A' + i)] = static_cast<std::int8_t>(10 + i);
        table[static_cast<std::size_t>('a' + i)] = static_cast<std::int8_t>(10 + i);
    }
    return table;
}();

int hexValue(char c) { return kHexValue[static_cast<unsigned char>(c)]; }

}  // namespace

bool isHexLine(std::string_view line) {
    if (line.empty()) return false;
    for (char c : line) {
        if (hexValue(c) < 0) return false;
    }
    return true;
}

void ModernBlockDecoder::wipe() {
    m_context.wipe();
    for (auto& line : m_lines) platform::secureWipe(line.data(), line.size());
    m_lines.clear();
    m_bytes = 0;
}

ModernBlockDecoder::Step ModernBlockDecoder::begin(std::string header, std::string_view encLine) {
    wipe();
    m_header = std::move(header);
    crypto::X25519Key enc{};
    if (!m_recipient.loaded() || !crypto::parseHexBytes(encLine, enc.data(), enc.size())) return Step::Damaged;
    if (!crypto::hpkeSetupReceiver(enc, m_recipient, kModernBlockInfo, m_context)) return Step::Damaged;
    return Step::More;
}

ModernBlockDecoder::Step ModernBlockDecoder::record(std::string_view first, std::string_view second) {
    const std::size_t digits = first.size() + second.size();
    const std::size_t size = digits / 2;
    if (digits % 2 != 0 || size < 1 + crypto::HpkeContext::kTagBytes ||
        m_bytes + size > kMaxModernBlockBytes + crypto::HpkeContext::kTagBytes + 1) {
        wipe();
        return Step::Damaged;
    }
    // The two lines are one run of digits; where it is split does not matter.
    m_sealed.resize(size);
    auto digitAt = [&](std::size_t i) { return i < first.size() ? first[i] : second[i - first.size()]; };
    for (std::size_t i = 0; i < size; ++i) {
        m_sealed[i] = static_cast<std::uint8_t>(hexValue(digitAt(2 * i)) << 4 | hexValue(digitAt(2 * i + 1)));
    }
    std::vector<std::uint8_t>& plain = m_plain;
    plain.resize(size - crypto::HpkeContext::kTagBytes);
    const std::vector<std::uint8_t>& sealed = m_sealed;
    if (!m_context.open(m_header, sealed.data(), sealed.size(), plain.data())) {
        wipe();
        return Step::Damaged;
    }
    Step step = Step::More;
    if (plain[0] == kLineRecord) {
        m_lines.emplace_back(reinterpret_cast<const char*>(plain.data()) + 1, plain.size() - 1);
        m_bytes += plain.size();
    } else if (plain[0] == kEndRecord && plain.size() == 1) {
        m_context.wipe();
        step = Step::Ended;
    } else {
        step = Step::Damaged;
    }
    platform::secureWipe(plain.data(), plain.size());
    if (step == Step::Damaged) wipe();
    return step;
}

}  // namespace formsmith
