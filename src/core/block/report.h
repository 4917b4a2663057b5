// The report: the order's lines as scripts assemble them, with the writer of
// encrypted blocks (header, ephemeral value, two hex lines per plain line).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/block/modern_block.h"
#include "core/crypto/rc4.h"

namespace formsmith {

class EntropyPool;

class Report {
public:
    const std::vector<std::string>& lines() const { return m_lines; }
    bool encrypting() const { return m_encrypting; }

    // Removes every line and switches encryption off without an end line.
    void clear();
    // Adds one line: unchanged, or as two hex lines while encrypting.
    void addLine(std::string_view line);
    // Opens a block for the public key `publicKeyHex`: 128, 192, 256 or 384
    // hex digits name a classic key, 64 a modern one. Does nothing when a
    // block is open. On a bad key returns the fault text and adds nothing.
    std::optional<std::string> startEncrypt(std::string_view publicKeyHex, EntropyPool& pool);
    // Writes the end line when a block is open.
    void stopEncrypt();
    // The lines joined with CR LF after every line.
    std::string text() const;
    // text().size(), kept up to date as lines are added.
    std::size_t textBytes() const { return m_textBytes; }
    // How much text() grows when `line` is added now.
    std::size_t bytesToAdd(std::string_view line) const {
        if (!m_encrypting) return line.size() + 2;
        if (m_modern) return 2 * (1 + line.size() + crypto::HpkeContext::kTagBytes) + 4;
        return 2 * line.size() + 4;
    }

private:
    void push(std::string line);
    void pushAll(std::vector<std::string>& lines);
    std::optional<std::string> startModern(std::string_view publicKeyHex);

    std::vector<std::string> m_lines;
    std::size_t m_textBytes = 0;
    bool m_encrypting = false;
    crypto::Rc4 m_cipher;
    bool m_modern = false;
    ModernBlockWriter m_modernWriter;
};

// Builds the tables that make later classic blocks for `publicKeyHex` about
// three times cheaper to open (see crypto::prepareBase). True when the key is
// a classic key that is now prepared; a modern key, a bad key or one past
// the limit of prepared keys gives false and changes nothing.
bool prepareEncryptionKey(std::string_view publicKeyHex);

inline constexpr std::string_view kStartEncryptMarker = "-----Start Encrypt ";
inline constexpr std::string_view kStopEncryptLine = "-----Stop Encrypt-----";
inline constexpr std::string_view kStartDecryptLine = "-----Start Decrypt-----";
inline constexpr std::string_view kStopDecryptLine = "-----Stop Decrypt-----";

}  // namespace formsmith
