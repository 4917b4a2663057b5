// The report store and the writer of encrypted blocks.
#include "core/block/report.h"

#include "core/block/entropy_pool.h"
#include "core/crypto/bignum.h"
#include "core/crypto/dh.h"
#include "core/crypto/modern_key.h"
#include "core/crypto/sha1.h"
#include "core/platform/platform.h"

namespace formsmith {

namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";

// Reads the public key text: 8-digit groups taken backwards from the end,
// the last group being word 0. Only the four key lengths are accepted.
std::optional<std::string> parsePublicKey(std::string_view text, crypto::KeySize& size, crypto::BigNum& key) {
    const auto found = crypto::keySizeFromHexDigits(text.size());
    if (!found) {
        return "The public key has " + std::to_string(text.size()) +
               " characters; a public key has 64, 128, 192, 256 or 384 hexadecimal digits";
    }
    size = *found;
    key = {};
    const int words = crypto::wordCount(size);
    for (int i = 0; i < words; ++i) {
        const std::string_view group = text.substr(text.size() - 8 * static_cast<std::size_t>(i + 1), 8);
        std::uint32_t value = 0;
        if (!crypto::parseHexWord(group, value)) {
            return "Invalid hexadecimal number '" + std::string(group) + "' in the public key";
        }
        key.w[static_cast<std::size_t>(i)] = value;
    }
    return std::nullopt;
}

}  // namespace

bool prepareEncryptionKey(std::string_view publicKeyHex) {
    crypto::KeySize size{};
    crypto::BigNum publicKey;
    if (parsePublicKey(publicKeyHex, size, publicKey)) return false;
    return crypto::prepareBase(publicKey, size);
}

void Report::push(std::string line) {
    m_textBytes += line.size() + 2;
    m_lines.push_back(std::move(line));
}

void Report::pushAll(std::vector<std::string>& lines) {
    for (auto& line : lines) push(std::move(line));
    lines.clear();
}

void Report::clear() {
    m_lines.clear();
    m_textBytes = 0;
    m_encrypting = false;
    m_cipher.wipe();
    // A block cleared while open has no end record: a reader reports it damaged.
    m_modernWriter.wipe();
    m_modern = false;
}

void Report::addLine(std::string_view line) {
    if (!m_encrypting) {
        push(std::string(line));
        return;
    }
    if (m_modern) {
        std::vector<std::string> lines;
        m_modernWriter.line(line, lines);
        pushAll(lines);
        return;
    }
    // Each byte becomes two hex digits; the 2L digits are split into two
    // lines of L digits so the report keeps one visual line per plain line.
    std::string digits(line.size() * 2, '0');
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(static_cast<std::uint8_t>(line[i]) ^ m_cipher.next());
        digits[2 * i] = kHexUpper[b >> 4];
        digits[2 * i + 1] = kHexUpper[b & 0xF];
    }
    push(digits.substr(0, line.size()));
    push(digits.substr(line.size()));
}

std::optional<std::string> Report::startModern(std::string_view publicKeyHex) {
    crypto::X25519Key publicKey{};
    for (std::size_t at = 0; at < publicKeyHex.size(); at += 8) {
        const std::string_view group = publicKeyHex.substr(at, 8);
        std::uint32_t unused = 0;
        if (!crypto::parseHexWord(group, unused)) {
            return "Invalid hexadecimal number '" + std::string(group) + "' in the public key";
        }
    }
    crypto::parseHexBytes(publicKeyHex, publicKey.data(), publicKey.size());
    std::vector<std::string> lines;
    if (!m_modernWriter.start(publicKey, lines))
        return std::string("The order could not be encrypted for this public key");
    pushAll(lines);
    m_modern = true;
    m_encrypting = true;
    return std::nullopt;
}

std::optional<std::string> Report::startEncrypt(std::string_view publicKeyHex, EntropyPool& pool) {
    if (m_encrypting) return std::nullopt;
    if (publicKeyHex.size() == crypto::kModernKeyHexDigits) return startModern(publicKeyHex);

    crypto::KeySize size{};
    crypto::BigNum publicKey;
    if (auto error = parsePublicKey(publicKeyHex, size, publicKey)) return error;
    const int words = crypto::wordCount(size);

    // Fresh OS randomness goes into the pool before every block, so two
    // blocks never share an ephemeral exponent even when no event stirred it.
    pool.refresh();
    crypto::Sha1Digest digest = crypto::sha1(pool.bytes().data(), pool.bytes().size());
    crypto::BigNum ephemeralExponent = crypto::digestNumberForm(digest);
    const crypto::BigNum ephemeralValue = crypto::publicValue(ephemeralExponent, size);
    crypto::SessionKey sessionKey = crypto::sharedKey(ephemeralExponent, publicKey, size);
    m_cipher.setKey(sessionKey.data(), static_cast<std::size_t>(crypto::sessionKeyLength(size)));
    platform::secureWipe(digest.data(), digest.size());
    platform::secureWipe(ephemeralExponent.w.data(), sizeof(ephemeralExponent.w));
    platform::secureWipe(sessionKey.data(), sessionKey.size());

    push(std::string(kStartEncryptMarker) + crypto::hexWord(publicKey.w[static_cast<std::size_t>(words - 1)]) +
         " -----");
    const std::string valueText = crypto::toText(ephemeralValue, words);
    for (std::size_t at = 0; at < valueText.size(); at += 64) push(valueText.substr(at, 64));
    m_encrypting = true;
    return std::nullopt;
}

void Report::stopEncrypt() {
    if (!m_encrypting) return;
    if (m_modern) {
        std::vector<std::string> lines;
        m_modernWriter.end(lines);
        pushAll(lines);
        m_modern = false;
    }
    push(std::string(kStopEncryptLine));
    m_encrypting = false;
    m_cipher.wipe();
}

std::string Report::text() const {
    std::string out;
    out.reserve(m_textBytes);
    for (const auto& line : m_lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

}  // namespace formsmith
