// Modern (X25519) blocks inside the web page. The browser's WebCrypto is
// asynchronous while the interpreter runs synchronously, so here the core's
// HPKE sender only takes note: each block's recipient, and each record's
// sequence number, associated data and plain bytes. In the report a
// placeholder of the record's exact size stands in, unique to the record;
// the JavaScript host seals the pending records (one encapsulation per
// block, records in order) with WebCrypto and puts the real hex digits in
// place of the placeholders before the report leaves the page by any output.
#include "apps/web/pending_seal.h"

#include <cstring>

#include "apps/web/form_description.h"
#include "core/block/modern_block.h"
#include "core/crypto/hpke.h"
#include "core/crypto/modern_key.h"
#include "core/text/base64.h"

namespace formsmith {

namespace {

struct PendingBlock {
    crypto::X25519Key recipient;
};

struct PendingRecord {
    std::uint32_t block;
    std::uint64_t sequence;
    std::string aad;
    std::vector<std::uint8_t> plain;
};

std::vector<PendingBlock>& blocks() {
    static std::vector<PendingBlock> list;
    return list;
}

std::vector<PendingRecord>& records() {
    static std::vector<PendingRecord> list;
    return list;
}

constexpr std::uint8_t kEncPlaceholder = 0xEE;
constexpr std::uint8_t kRecordPlaceholder = 0xCC;

// An 8-byte pattern naming the kind and number, repeated: every stretch of 8
// bytes holds the whole pattern, so both lines of a record are unique.
void fillPlaceholder(std::uint8_t kind, std::uint32_t number, std::uint8_t* out, std::size_t size) {
    const std::uint8_t pattern[8] = {0xF5, 0xA7, kind, static_cast<std::uint8_t>(number >> 24),
                                     static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 8),
                                     static_cast<std::uint8_t>(number), 0x5A};
    for (std::size_t i = 0; i < size; ++i) out[i] = pattern[i % 8];
}

}  // namespace

namespace crypto {

void HpkeContext::wipe() {
    m_key.fill(0);
    m_baseNonce.fill(0);
    m_sequence = 0;
    m_ready = false;
}

// The block's number travels in the key bytes; the records count the sequence.
bool keySchedule(const X25519Key& sharedSecret, std::string_view, HpkeContext& context) {
    context.wipe();
    std::memcpy(context.m_key.data(), sharedSecret.data(), 4);
    context.m_ready = true;
    return true;
}

bool hpkeSetupSender(const X25519Key& recipientPublic, std::string_view info, HpkeContext& context, X25519Key& enc) {
    const auto number = static_cast<std::uint32_t>(blocks().size());
    blocks().push_back({recipientPublic});
    X25519Key tag{};
    for (int i = 0; i < 4; ++i) tag[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(number >> (24 - 8 * i));
    fillPlaceholder(kEncPlaceholder, number, enc.data(), enc.size());
    return keySchedule(tag, info, context);
}

bool HpkeContext::seal(std::string_view aad, const std::uint8_t* plain, std::size_t size, std::uint8_t* out) {
    if (!m_ready) return false;
    std::uint32_t block = 0;
    for (int i = 0; i < 4; ++i) block = block << 8 | m_key[static_cast<std::size_t>(i)];
    const auto number = static_cast<std::uint32_t>(records().size());
    records().push_back({block, m_sequence++, std::string(aad), std::vector<std::uint8_t>(plain, plain + size)});
    fillPlaceholder(kRecordPlaceholder, number, out, size + kTagBytes);
    return true;
}

}  // namespace crypto

namespace web {

std::string pendingSeals() {
    std::string out = "{\"blocks\":[";
    for (std::size_t i = 0; i < blocks().size(); ++i) {
        crypto::X25519Key enc{};
        fillPlaceholder(kEncPlaceholder, static_cast<std::uint32_t>(i), enc.data(), enc.size());
        if (i > 0) out += ',';
        out += "{\"recipient\":" + jsonString(crypto::hexBytes(blocks()[i].recipient.data(), 32)) +
               ",\"placeholder\":" + jsonString(crypto::hexBytes(enc.data(), enc.size())) + "}";
    }
    out += "],\"records\":[";
    for (std::size_t i = 0; i < records().size(); ++i) {
        const PendingRecord& r = records()[i];
        std::vector<std::uint8_t> sealed(r.plain.size() + crypto::HpkeContext::kTagBytes);
        fillPlaceholder(kRecordPlaceholder, static_cast<std::uint32_t>(i), sealed.data(), sealed.size());
        std::vector<std::string> lines;
        pushRecordLines(sealed, lines);
        if (i > 0) out += ',';
        out += "{\"block\":" + std::to_string(r.block) + ",\"sequence\":" + std::to_string(r.sequence) +
               ",\"aad\":" + jsonString(r.aad) + ",\"plain\":" +
               jsonString(base64(std::string_view(reinterpret_cast<const char*>(r.plain.data()), r.plain.size()))) +
               ",\"first\":" + jsonString(lines[0]) + ",\"second\":" + jsonString(lines[1]) + "}";
    }
    return out + "]}";
}

}  // namespace web

}  // namespace formsmith
