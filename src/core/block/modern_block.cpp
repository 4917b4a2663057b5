// The modern block writer.
#include "core/block/modern_block.h"

#include "core/crypto/bignum.h"
#include "core/crypto/modern_key.h"
#include "core/platform/platform.h"

namespace formsmith {

std::string modernHeaderLine(std::uint32_t checkWord) {
    return std::string(kModernStartMarker) + crypto::hexWord(checkWord) + " -----";
}

void pushRecordLines(const std::vector<std::uint8_t>& sealed, std::vector<std::string>& out) {
    std::string digits = crypto::hexBytes(sealed.data(), sealed.size());
    out.push_back(digits.substr(0, sealed.size()));
    out.push_back(digits.substr(sealed.size()));
}

bool ModernBlockWriter::start(const crypto::X25519Key& recipientPublic, std::vector<std::string>& out) {
    crypto::X25519Key enc{};
    if (!crypto::hpkeSetupSender(recipientPublic, kModernBlockInfo, m_context, enc)) return false;
    m_header = modernHeaderLine(crypto::modernCheckWord(recipientPublic));
    out.push_back(m_header);
    out.push_back(crypto::hexBytes(enc.data(), enc.size()));
    return true;
}

void ModernBlockWriter::record(std::uint8_t type, std::string_view text, std::vector<std::string>& out) {
    std::vector<std::uint8_t> plain;
    plain.reserve(1 + text.size());
    plain.push_back(type);
    plain.insert(plain.end(), text.begin(), text.end());
    std::vector<std::uint8_t> sealed(plain.size() + crypto::HpkeContext::kTagBytes);
    const bool ok = m_context.seal(m_header, plain.data(), plain.size(), sealed.data());
    platform::secureWipe(plain.data(), plain.size());
    // Sealing fails only when OpenSSL itself fails; the record is then left
    // out, so the reader reports the block as damaged instead of misreading it.
    if (ok) pushRecordLines(sealed, out);
}

void ModernBlockWriter::line(std::string_view text, std::vector<std::string>& out) { record(kLineRecord, text, out); }

void ModernBlockWriter::end(std::vector<std::string>& out) {
    record(kEndRecord, {}, out);
    m_context.wipe();
}

}  // namespace formsmith
