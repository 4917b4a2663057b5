// The fixed keys the block reader targets and their seed writer share: a
// 512-bit pair made from a fixed key-press buffer and an X25519 pair from
// fixed bytes, so every run decrypts the same way.
#pragma once

#include "core/crypto/key_file.h"
#include "core/crypto/modern_key.h"

namespace formsmith::fuzz {

inline const crypto::KeyMaterial& fuzzKey() {
    static const crypto::KeyMaterial key = [] {
        std::array<std::uint8_t, 20> buffer{};
        for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(0x5A ^ (i * 37));
        return crypto::makeKeyPair(buffer, crypto::KeySize::Bits512);
    }();
    return key;
}

// The fixed modern (X25519) key of the modern block target and its seeds.
inline const crypto::KeyMaterial& modernFuzzKey() {
    static const crypto::KeyMaterial key = [] {
        crypto::KeyMaterial k;
        k.hasClassic = false;
        k.hasModern = true;
        for (std::size_t i = 0; i < k.modernPrivate.size(); ++i) {
            k.modernPrivate[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 29));
        }
        crypto::x25519PublicKey(k.modernPrivate, k.modernPublic);
        k.modernCheckWord = crypto::modernCheckWord(k.modernPublic);
        return k;
    }();
    return key;
}

inline std::string fuzzPublicKeyHex() { return crypto::toText(fuzzKey().publicKey, crypto::wordCount(fuzzKey().size)); }

}  // namespace formsmith::fuzz
