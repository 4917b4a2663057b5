// Opens the records of one modern block. Nothing of a block is handed on
// before its end record has opened: the plain lines wait here, within a
// fixed budget, and are wiped if the block turns out to be damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/hpke.h"

namespace formsmith {

// The most plain text one modern block may hold; a longer one is damaged.
inline constexpr std::size_t kMaxModernBlockBytes = 4u << 20;

class ModernBlockDecoder {
public:
    ~ModernBlockDecoder() { wipe(); }

    // Loads the private key once per pass; false when OpenSSL refuses it.
    bool loadKey(const crypto::X25519Key& privateKey) { return m_recipient.load(privateKey); }

    enum class Step { More, Damaged, Ended };
    // Starts a block: `header` is its canonical header line (the associated
    // data), `encLine` the trimmed line with the encapsulated key.
    Step begin(std::string header, std::string_view encLine);
    // One record from its two trimmed hex lines.
    Step record(std::string_view first, std::string_view second);
    // The plain lines of an ended block.
    const std::vector<std::string>& lines() const { return m_lines; }
    void wipe();

private:
    crypto::X25519Recipient m_recipient;
    crypto::HpkeContext m_context;
    std::string m_header;
    std::vector<std::string> m_lines;
    std::size_t m_bytes = 0;
    // Work buffers of the record being opened, kept between records; the
    // plain one is wiped after every record.
    std::vector<std::uint8_t> m_sealed;
    std::vector<std::uint8_t> m_plain;
};

// True for a non-empty line of hexadecimal digits only.
bool isHexLine(std::string_view line);

}  // namespace formsmith
