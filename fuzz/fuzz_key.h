// The fixed key the block reader target and its seed writer share: a 512-bit
// pair made from a fixed key-press buffer, so every run decrypts the same way.
#pragma once

#include "core/crypto/key_file.h"

namespace formsmith::fuzz {

inline const crypto::KeyMaterial& fuzzKey() {
    static const crypto::KeyMaterial key = [] {
        std::array<std::uint8_t, 20> buffer{};
        for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(0x5A ^ (i * 37));
        return crypto::makeKeyPair(buffer, crypto::KeySize::Bits512);
    }();
    return key;
}

inline std::string fuzzPublicKeyHex() { return crypto::toText(fuzzKey().publicKey, crypto::wordCount(fuzzKey().size)); }

}  // namespace formsmith::fuzz
