// HPKE in base mode for one suite: DHKEM(X25519, HKDF-SHA256), HKDF-SHA256,
// AES-128-GCM. The primitives are OpenSSL's (X25519, HKDF and AES-GCM through
// EVP); this file only composes them into the labelled key schedule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace formsmith::crypto {

inline constexpr std::size_t kX25519KeyBytes = 32;
using X25519Key = std::array<std::uint8_t, kX25519KeyBytes>;

// The public key of a private one; false when OpenSSL refuses the key.
bool x25519PublicKey(const X25519Key& privateKey, X25519Key& publicKey);
// A fresh pair from the OS CSPRNG (through OpenSSL's private generator).
bool x25519NewPair(X25519Key& privateKey, X25519Key& publicKey);

// One direction of an HPKE context: the AEAD key, the base nonce and the
// sequence number. Records are sealed or opened strictly in order.
class HpkeContext {
public:
    static constexpr std::size_t kKeyBytes = 16;
    static constexpr std::size_t kNonceBytes = 12;
    static constexpr std::size_t kTagBytes = 16;

    HpkeContext() = default;
    ~HpkeContext() { wipe(); }
    HpkeContext(const HpkeContext&) = delete;
    HpkeContext& operator=(const HpkeContext&) = delete;

    // Encrypts `plain` into `out` (plain.size() + kTagBytes bytes).
    bool seal(std::string_view aad, const std::uint8_t* plain, std::size_t size, std::uint8_t* out);
    // Decrypts `sealed` (at least kTagBytes bytes) into `out` (size -
    // kTagBytes bytes). False when the tag does not verify; the sequence
    // number then stays where it was.
    bool open(std::string_view aad, const std::uint8_t* sealed, std::size_t size, std::uint8_t* out);
    void wipe();

    const std::array<std::uint8_t, kKeyBytes>& key() const { return m_key; }
    const std::array<std::uint8_t, kNonceBytes>& baseNonce() const { return m_baseNonce; }
    std::uint64_t sequence() const { return m_sequence; }

private:
    friend bool keySchedule(const X25519Key& sharedSecret, std::string_view info, HpkeContext& context);
    std::array<std::uint8_t, kNonceBytes> nonce() const;
    // Readies the cipher for the next record; the key schedule is made once.
    bool start(bool encrypt);

    std::array<std::uint8_t, kKeyBytes> m_key{};
    std::array<std::uint8_t, kNonceBytes> m_baseNonce{};
    std::uint64_t m_sequence = 0;
    bool m_ready = false;
    void* m_cipher = nullptr;  // EVP_CIPHER_CTX
    bool m_cipherEncrypts = false;
};

// Encap with the given ephemeral private key (tests use the published
// ones); `enc` gets the ephemeral public key, `sharedSecret` the KEM secret.
bool hpkeEncapsulate(const X25519Key& recipientPublic, const X25519Key& ephemeralPrivate, X25519Key& enc,
                     X25519Key& sharedSecret);
// The recipient's private key held in OpenSSL's form, made once per key
// file: building it computes the public key, which a block need not repeat.
class X25519Recipient {
public:
    X25519Recipient() = default;
    ~X25519Recipient();
    X25519Recipient(const X25519Recipient&) = delete;
    X25519Recipient& operator=(const X25519Recipient&) = delete;

    // False when OpenSSL refuses the key.
    bool load(const X25519Key& privateKey);
    bool loaded() const { return m_key != nullptr; }
    const X25519Key& publicKey() const { return m_public; }
    // DH(private key, peerPublic); false for a peer OpenSSL refuses or a
    // small-order peer (all-zero result).
    bool derive(const X25519Key& peerPublic, X25519Key& out) const;

private:
    void release();

    // OpenSSL objects (EVP_PKEY, EVP_PKEY_CTX), kept opaque here.
    void* m_key = nullptr;
    void* m_derive = nullptr;
    void* m_peerMaker = nullptr;
    X25519Key m_public{};
};

// Decap: the recipient's key and the sender's `enc`.
bool hpkeDecapsulate(const X25519Key& enc, const X25519Recipient& recipient, X25519Key& sharedSecret);
// The base-mode key schedule (no PSK) over the KEM's shared secret.
bool keySchedule(const X25519Key& sharedSecret, std::string_view info, HpkeContext& context);

// SetupBaseS with a fresh ephemeral key.
bool hpkeSetupSender(const X25519Key& recipientPublic, std::string_view info, HpkeContext& context, X25519Key& enc);
// SetupBaseS with a given ephemeral key.
bool hpkeSetupSender(const X25519Key& recipientPublic, const X25519Key& ephemeralPrivate, std::string_view info,
                     HpkeContext& context, X25519Key& enc);
// SetupBaseR.
bool hpkeSetupReceiver(const X25519Key& enc, const X25519Recipient& recipient, std::string_view info,
                       HpkeContext& context);

}  // namespace formsmith::crypto
