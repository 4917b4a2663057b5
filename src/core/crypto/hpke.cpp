// HPKE base mode over OpenSSL's X25519, HKDF and AES-128-GCM.
#include "core/crypto/hpke.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>
#include <mutex>
#include <string>

namespace formsmith::crypto {

namespace {

constexpr std::size_t kHashBytes = 32;
using Digest = std::array<std::uint8_t, kHashBytes>;

// Suite identifiers: KEM 0x0020, KDF 0x0001, AEAD 0x0001.
constexpr std::uint8_t kKemSuite[] = {'K', 'E', 'M', 0x00, 0x20};
constexpr std::uint8_t kHpkeSuite[] = {'H', 'P', 'K', 'E', 0x00, 0x20, 0x00, 0x01, 0x00, 0x01};
constexpr std::string_view kVersion = "HPKE-v1";

struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// One HKDF-SHA256 context per thread, made once: a fresh one would look up
// HKDF and SHA-256 again on every derivation, which costs more than the
// hashing. Every derivation sets all the parameters it uses.
EVP_KDF_CTX* hkdfContext() {
    struct Holder {
        EVP_KDF_CTX* ctx = nullptr;
        Holder() {
            EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
            ctx = kdf != nullptr ? EVP_KDF_CTX_new(kdf) : nullptr;
            EVP_KDF_free(kdf);
            char digest[] = "SHA256";
            const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
                                         OSSL_PARAM_construct_end()};
            if (ctx != nullptr && EVP_KDF_CTX_set_params(ctx, params) != 1) {
                EVP_KDF_CTX_free(ctx);
                ctx = nullptr;
            }
        }
        ~Holder() { EVP_KDF_CTX_free(ctx); }
    };
    thread_local Holder holder;
    return holder.ctx;
}

const EVP_CIPHER* aes128Gcm() {
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
    return cipher;
}

// A byte string assembled from parts, wiped when it goes.
class Bytes {
public:
    ~Bytes() { OPENSSL_cleanse(m_data.data(), m_data.size()); }
    Bytes& add(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_data.append(p, p + size);
        return *this;
    }
    Bytes& add(std::string_view s) { return add(s.data(), s.size()); }
    const std::uint8_t* data() const { return m_data.data(); }
    std::size_t size() const { return m_data.size(); }

private:
    std::basic_string<std::uint8_t> m_data;
};

bool hkdfRun(int mode, const std::uint8_t* salt, std::size_t saltSize, const std::uint8_t* key, std::size_t keySize,
             const std::uint8_t* info, std::size_t infoSize, std::uint8_t* out, std::size_t outSize) {
    EVP_KDF_CTX* ctx = hkdfContext();
    if (ctx == nullptr) return false;
    // An empty salt is HMAC's all-zero key: HashLen zero bytes are the same
    // key. Passing it every time replaces the salt of the previous derivation.
    static const std::uint8_t kZeros[kHashBytes] = {};
    if (saltSize == 0) {
        salt = kZeros;
        saltSize = sizeof kZeros;
    }
    OSSL_PARAM params[5];
    std::size_t n = 0;
    params[n++] = OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &mode);
    params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<std::uint8_t*>(salt), saltSize);
    params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(key), keySize);
    if (infoSize > 0) {
        params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<std::uint8_t*>(info), infoSize);
    }
    params[n] = OSSL_PARAM_construct_end();
    const bool ok = EVP_KDF_derive(ctx, out, outSize, params) == 1;
    // The context keeps copies of its inputs: the secret ones are replaced
    // (OpenSSL clears what it frees), so no key stays behind in it.
    const OSSL_PARAM clear[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<std::uint8_t*>(kZeros), sizeof kZeros),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(kZeros), sizeof kZeros),
        OSSL_PARAM_construct_end()};
    EVP_KDF_CTX_set_params(ctx, clear);
    return ok;
}

// LabeledExtract(salt, label, ikm) = Extract(salt, "HPKE-v1" || suite || label || ikm)
bool labeledExtract(const std::uint8_t* suite, std::size_t suiteSize, const std::uint8_t* salt, std::size_t saltSize,
                    std::string_view label, const std::uint8_t* ikm, std::size_t ikmSize, Digest& out) {
    Bytes labeled;
    labeled.add(kVersion).add(suite, suiteSize).add(label).add(ikm, ikmSize);
    return hkdfRun(EVP_KDF_HKDF_MODE_EXTRACT_ONLY, salt, saltSize, labeled.data(), labeled.size(), nullptr, 0,
                   out.data(), out.size());
}

// LabeledExpand(prk, label, info, L) = Expand(prk, I2OSP(L, 2) || "HPKE-v1" || suite || label || info, L)
bool labeledExpand(const std::uint8_t* suite, std::size_t suiteSize, const Digest& prk, std::string_view label,
                   const std::uint8_t* info, std::size_t infoSize, std::uint8_t* out, std::size_t outSize) {
    const std::uint8_t length[] = {static_cast<std::uint8_t>(outSize >> 8), static_cast<std::uint8_t>(outSize)};
    Bytes labeled;
    labeled.add(length, 2).add(kVersion).add(suite, suiteSize).add(label).add(info, infoSize);
    return hkdfRun(EVP_KDF_HKDF_MODE_EXPAND_ONLY, nullptr, 0, prk.data(), prk.size(), labeled.data(), labeled.size(),
                   out, outSize);
}

Pkey makePrivateKey(const X25519Key& key) {
    return Pkey(EVP_PKEY_new_raw_private_key_ex(nullptr, "X25519", nullptr, key.data(), key.size()));
}

// DH(sk, pk). OpenSSL refuses an all-zero result (a small-order peer).
bool x25519(EVP_PKEY* own, const X25519Key& peerPublic, X25519Key& out) {
    Pkey peer(EVP_PKEY_new_raw_public_key_ex(nullptr, "X25519", nullptr, peerPublic.data(), peerPublic.size()));
    if (!peer || own == nullptr) return false;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, own, nullptr));
    std::size_t size = out.size();
    return ctx && EVP_PKEY_derive_init(ctx.get()) == 1 && EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) == 1 &&
           EVP_PKEY_derive(ctx.get(), out.data(), &size) == 1 && size == out.size();
}

// ExtractAndExpand(dh, enc || pkR)
bool kemSecret(const X25519Key& dh, const X25519Key& enc, const X25519Key& recipientPublic, X25519Key& sharedSecret) {
    Digest prk{};
    std::uint8_t context[2 * kX25519KeyBytes];
    std::copy(enc.begin(), enc.end(), context);
    std::copy(recipientPublic.begin(), recipientPublic.end(), context + kX25519KeyBytes);
    const bool ok = labeledExtract(kKemSuite, sizeof kKemSuite, nullptr, 0, "eae_prk", dh.data(), dh.size(), prk) &&
                    labeledExpand(kKemSuite, sizeof kKemSuite, prk, "shared_secret", context, sizeof context,
                                  sharedSecret.data(), sharedSecret.size());
    OPENSSL_cleanse(prk.data(), prk.size());
    return ok;
}

}  // namespace

bool x25519PublicKey(const X25519Key& privateKey, X25519Key& publicKey) {
    Pkey key = makePrivateKey(privateKey);
    std::size_t size = publicKey.size();
    return key && EVP_PKEY_get_raw_public_key(key.get(), publicKey.data(), &size) == 1 && size == publicKey.size();
}

bool x25519NewPair(X25519Key& privateKey, X25519Key& publicKey) {
    if (RAND_priv_bytes(privateKey.data(), static_cast<int>(privateKey.size())) != 1) return false;
    if (x25519PublicKey(privateKey, publicKey)) return true;
    OPENSSL_cleanse(privateKey.data(), privateKey.size());
    return false;
}

X25519Recipient::~X25519Recipient() { release(); }

void X25519Recipient::release() {
    EVP_PKEY_CTX_free(static_cast<EVP_PKEY_CTX*>(m_derive));
    EVP_PKEY_CTX_free(static_cast<EVP_PKEY_CTX*>(m_peerMaker));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(m_key));
    m_derive = nullptr;
    m_peerMaker = nullptr;
    m_key = nullptr;
}

bool X25519Recipient::load(const X25519Key& privateKey) {
    release();
    auto* key = EVP_PKEY_new_raw_private_key_ex(nullptr, "X25519", nullptr, privateKey.data(), privateKey.size());
    m_key = key;
    std::size_t size = m_public.size();
    // The derivation and the making of peer keys are set up once for all blocks.
    auto* derive = key != nullptr ? EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr) : nullptr;
    m_derive = derive;
    auto* peerMaker = EVP_PKEY_CTX_new_from_name(nullptr, "X25519", nullptr);
    m_peerMaker = peerMaker;
    if (key != nullptr && EVP_PKEY_get_raw_public_key(key, m_public.data(), &size) == 1 && size == m_public.size() &&
        derive != nullptr && EVP_PKEY_derive_init(derive) == 1 && peerMaker != nullptr &&
        EVP_PKEY_fromdata_init(peerMaker) == 1) {
        return true;
    }
    release();
    return false;
}

bool X25519Recipient::derive(const X25519Key& peerPublic, X25519Key& out) const {
    if (m_derive == nullptr) return false;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, const_cast<std::uint8_t*>(peerPublic.data()),
                                          peerPublic.size()),
        OSSL_PARAM_construct_end()};
    EVP_PKEY* peerKey = nullptr;
    if (EVP_PKEY_fromdata(static_cast<EVP_PKEY_CTX*>(m_peerMaker), &peerKey, EVP_PKEY_PUBLIC_KEY, params) != 1) {
        return false;
    }
    Pkey peer(peerKey);
    auto* ctx = static_cast<EVP_PKEY_CTX*>(m_derive);
    std::size_t size = out.size();
    // OpenSSL refuses an all-zero result (a small-order peer).
    // The peer is 32 bytes by construction: the public-key check would add nothing.
    return EVP_PKEY_derive_set_peer_ex(ctx, peer.get(), 0) == 1 && EVP_PKEY_derive(ctx, out.data(), &size) == 1 &&
           size == out.size();
}

bool hpkeEncapsulate(const X25519Key& recipientPublic, const X25519Key& ephemeralPrivate, X25519Key& enc,
                     X25519Key& sharedSecret) {
    Pkey ephemeral = makePrivateKey(ephemeralPrivate);
    std::size_t size = enc.size();
    if (!ephemeral || EVP_PKEY_get_raw_public_key(ephemeral.get(), enc.data(), &size) != 1) return false;
    X25519Key dh{};
    const bool ok = x25519(ephemeral.get(), recipientPublic, dh) && kemSecret(dh, enc, recipientPublic, sharedSecret);
    OPENSSL_cleanse(dh.data(), dh.size());
    return ok;
}

bool hpkeDecapsulate(const X25519Key& enc, const X25519Recipient& recipient, X25519Key& sharedSecret) {
    X25519Key dh{};
    const bool ok = recipient.derive(enc, dh) && kemSecret(dh, enc, recipient.publicKey(), sharedSecret);
    OPENSSL_cleanse(dh.data(), dh.size());
    return ok;
}

namespace {

// psk_id_hash and info_hash depend on no secret and, for one info, never
// change: they are made once (the last info is kept), not per block.
bool constantHashes(std::string_view info, Digest& pskIdHash, Digest& infoHash) {
    static std::mutex lock;
    static std::string cachedInfo;
    static Digest cachedPsk{};
    static Digest cachedInfoHash{};
    static bool cached = false;
    const std::lock_guard<std::mutex> guard(lock);
    if (!cached || cachedInfo != info) {
        const auto* infoBytes = reinterpret_cast<const std::uint8_t*>(info.data());
        if (!labeledExtract(kHpkeSuite, sizeof kHpkeSuite, nullptr, 0, "psk_id_hash", nullptr, 0, cachedPsk) ||
            !labeledExtract(kHpkeSuite, sizeof kHpkeSuite, nullptr, 0, "info_hash", infoBytes, info.size(),
                            cachedInfoHash)) {
            cached = false;
            return false;
        }
        cachedInfo.assign(info);
        cached = true;
    }
    pskIdHash = cachedPsk;
    infoHash = cachedInfoHash;
    return true;
}

}  // namespace

bool keySchedule(const X25519Key& sharedSecret, std::string_view info, HpkeContext& context) {
    context.wipe();
    Digest pskIdHash{};
    Digest infoHash{};
    Digest secret{};
    bool ok = constantHashes(info, pskIdHash, infoHash);
    // key_schedule_context = mode (0x00, base) || psk_id_hash || info_hash
    std::uint8_t scheduleContext[1 + 2 * kHashBytes] = {0x00};
    std::copy(pskIdHash.begin(), pskIdHash.end(), scheduleContext + 1);
    std::copy(infoHash.begin(), infoHash.end(), scheduleContext + 1 + kHashBytes);
    ok = ok &&
         labeledExtract(kHpkeSuite, sizeof kHpkeSuite, sharedSecret.data(), sharedSecret.size(), "secret", nullptr, 0,
                        secret) &&
         labeledExpand(kHpkeSuite, sizeof kHpkeSuite, secret, "key", scheduleContext, sizeof scheduleContext,
                       context.m_key.data(), context.m_key.size()) &&
         labeledExpand(kHpkeSuite, sizeof kHpkeSuite, secret, "base_nonce", scheduleContext, sizeof scheduleContext,
                       context.m_baseNonce.data(), context.m_baseNonce.size());
    OPENSSL_cleanse(secret.data(), secret.size());
    context.m_ready = ok;
    if (!ok) context.wipe();
    return ok;
}

bool hpkeSetupSender(const X25519Key& recipientPublic, std::string_view info, HpkeContext& context, X25519Key& enc) {
    X25519Key ephemeral{};
    X25519Key unused{};
    bool ok = x25519NewPair(ephemeral, unused) && hpkeSetupSender(recipientPublic, ephemeral, info, context, enc);
    OPENSSL_cleanse(ephemeral.data(), ephemeral.size());
    return ok;
}

bool hpkeSetupSender(const X25519Key& recipientPublic, const X25519Key& ephemeralPrivate, std::string_view info,
                     HpkeContext& context, X25519Key& enc) {
    X25519Key shared{};
    const bool ok = hpkeEncapsulate(recipientPublic, ephemeralPrivate, enc, shared) && keySchedule(shared, info, context);
    OPENSSL_cleanse(shared.data(), shared.size());
    return ok;
}

bool hpkeSetupReceiver(const X25519Key& enc, const X25519Recipient& recipient, std::string_view info,
                       HpkeContext& context) {
    X25519Key shared{};
    const bool ok = hpkeDecapsulate(enc, recipient, shared) && keySchedule(shared, info, context);
    OPENSSL_cleanse(shared.data(), shared.size());
    return ok;
}

std::array<std::uint8_t, HpkeContext::kNonceBytes> HpkeContext::nonce() const {
    // base_nonce XOR I2OSP(seq, Nn)
    std::array<std::uint8_t, kNonceBytes> n = m_baseNonce;
    for (std::size_t i = 0; i < 8; ++i) n[kNonceBytes - 1 - i] ^= static_cast<std::uint8_t>(m_sequence >> (8 * i));
    return n;
}

bool HpkeContext::start(bool encrypt) {
    const auto iv = nonce();
    auto* ctx = static_cast<EVP_CIPHER_CTX*>(m_cipher);
    if (ctx != nullptr && m_cipherEncrypts == encrypt) {
        // The key schedule stays; a new nonce restarts GCM.
        return EVP_CipherInit_ex2(ctx, nullptr, nullptr, iv.data(), encrypt ? 1 : 0, nullptr) == 1;
    }
    if (ctx == nullptr) {
        ctx = EVP_CIPHER_CTX_new();
        m_cipher = ctx;
    }
    m_cipherEncrypts = encrypt;
    return ctx != nullptr && aes128Gcm() != nullptr &&
           EVP_CipherInit_ex2(ctx, aes128Gcm(), m_key.data(), iv.data(), encrypt ? 1 : 0, nullptr) == 1;
}

bool HpkeContext::seal(std::string_view aad, const std::uint8_t* plain, std::size_t size, std::uint8_t* out) {
    if (!m_ready || m_sequence == UINT64_MAX || !start(true)) return false;
    auto* ctx = static_cast<EVP_CIPHER_CTX*>(m_cipher);
    int len = 0;
    bool ok = EVP_EncryptUpdate(ctx, nullptr, &len, reinterpret_cast<const std::uint8_t*>(aad.data()),
                                static_cast<int>(aad.size())) == 1 &&
              EVP_EncryptUpdate(ctx, out, &len, plain, static_cast<int>(size)) == 1 &&
              EVP_EncryptFinal_ex(ctx, out + len, &len) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), out + size) == 1;
    if (ok) ++m_sequence;
    return ok;
}

bool HpkeContext::open(std::string_view aad, const std::uint8_t* sealed, std::size_t size, std::uint8_t* out) {
    if (!m_ready || size < kTagBytes || m_sequence == UINT64_MAX || !start(false)) return false;
    const std::size_t plainSize = size - kTagBytes;
    auto* ctx = static_cast<EVP_CIPHER_CTX*>(m_cipher);
    int len = 0;
    bool ok = EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const std::uint8_t*>(aad.data()),
                                static_cast<int>(aad.size())) == 1 &&
              EVP_DecryptUpdate(ctx, out, &len, sealed, static_cast<int>(plainSize)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                                  const_cast<std::uint8_t*>(sealed + plainSize)) == 1 &&
              EVP_DecryptFinal_ex(ctx, out + len, &len) == 1;
    if (ok) {
        ++m_sequence;
    } else {
        OPENSSL_cleanse(out, plainSize);
    }
    return ok;
}

void HpkeContext::wipe() {
    // Freeing the cipher context clears its key schedule.
    EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX*>(m_cipher));
    m_cipher = nullptr;
    OPENSSL_cleanse(m_key.data(), m_key.size());
    OPENSSL_cleanse(m_baseNonce.data(), m_baseNonce.size());
    m_sequence = 0;
    m_ready = false;
}

}  // namespace formsmith::crypto
