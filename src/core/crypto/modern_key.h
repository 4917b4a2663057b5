// The modern (X25519) key pair: its public key text, its check word, and the
// passphrase protection of its private key in the key file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/crypto/hpke.h"

namespace formsmith::crypto {

inline constexpr std::string_view kModernKeyVersion = "FS20";
inline constexpr std::string_view kModernPublicName = "PublicKeyX25519";
inline constexpr std::string_view kModernPrivateName = "PrivateKeyX25519";
inline constexpr std::string_view kModernProtectedName = "PrivateKeyX25519Protected";
// A modern public key in a script or key file: 64 hexadecimal digits.
inline constexpr std::size_t kModernKeyHexDigits = 2 * kX25519KeyBytes;

// The passphrase cost written into new files: scrypt N = 2^15, r = 8, p = 1
// (32 MiB of memory and about 0.1 s per try). Readers accept up to the limits below.
inline constexpr int kScryptLogN = 15;
inline constexpr int kScryptR = 8;
inline constexpr int kScryptP = 1;
inline constexpr int kScryptMaxLogN = 20;
inline constexpr std::uint64_t kScryptMaxMemory = 256ull * 1024 * 1024;

// Upper-case hex of bytes, and the reverse (either case, exact length).
std::string hexBytes(const std::uint8_t* data, std::size_t size);
bool parseHexBytes(std::string_view text, std::uint8_t* out, std::size_t size);

// "0123ABCD…": the 64 digits of a public key.
inline std::string modernKeyText(const X25519Key& publicKey) { return hexBytes(publicKey.data(), publicKey.size()); }
// The first 32 bits of the public key, as its first 8 hex digits say.
std::uint32_t modernCheckWord(const X25519Key& publicKey);

// The value of a "PrivateKeyX25519Protected=" line:
// "scrypt:<log2 N>:<r>:<p>:<salt, 32 hex>:<nonce, 24 hex>:<AES-256-GCM
// ciphertext and tag, 96 hex>", the public key bytes as associated data.
// std::nullopt only when the system's random source or OpenSSL fails.
std::optional<std::string> protectPrivateKey(const X25519Key& privateKey, const X25519Key& publicKey,
                                             std::string_view passphrase);

enum class UnlockResult { Ok, WrongPassphrase, Malformed };
// Opens a protected value; a wrong passphrase never yields a key.
UnlockResult unlockPrivateKey(std::string_view value, const X25519Key& publicKey, std::string_view passphrase,
                              X25519Key& privateKey);

}  // namespace formsmith::crypto
