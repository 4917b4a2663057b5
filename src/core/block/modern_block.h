// The modern encrypted block: HPKE (X25519, HKDF-SHA256, AES-128-GCM), one
// encapsulation per block, one sealed record per report line and an end
// record, each written as two lines of hex digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/hpke.h"

namespace formsmith {

inline constexpr std::string_view kModernStartMarker = "-----Start Encrypt X25519 ";
inline constexpr std::string_view kModernBlockInfo = "Formsmith order block 1";
inline constexpr std::uint8_t kLineRecord = 0x00;
inline constexpr std::uint8_t kEndRecord = 0x01;

// "-----Start Encrypt X25519 XXXXXXXX -----" for a check word.
std::string modernHeaderLine(std::uint32_t checkWord);

// Splits a record's 2C hex digits into its two lines: the first C digits, then the rest.
void pushRecordLines(const std::vector<std::uint8_t>& sealed, std::vector<std::string>& out);

// Writes one block. start() gives the header and enc lines; each record()
// the two lines of one sealed record.
class ModernBlockWriter {
public:
    // False when OpenSSL or the random source fails.
    bool start(const crypto::X25519Key& recipientPublic, std::vector<std::string>& out);
    void line(std::string_view text, std::vector<std::string>& out);
    void end(std::vector<std::string>& out);
    void wipe() { m_context.wipe(); }

private:
    void record(std::uint8_t type, std::string_view text, std::vector<std::string>& out);

    crypto::HpkeContext m_context;
    std::string m_header;
};

}  // namespace formsmith
