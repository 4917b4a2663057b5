// Modern key texts and the passphrase protection of the private key:
// scrypt derives an AES-256-GCM key that seals the 32 private-key bytes.
#include "core/crypto/modern_key.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <memory>
#include <vector>

#include "core/crypto/bignum.h"

namespace formsmith::crypto {

namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
constexpr std::size_t kSealedBytes = kX25519KeyBytes + kTagBytes;
using AeadKey = std::array<std::uint8_t, 32>;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
struct KdfFree {
    void operator()(EVP_KDF* p) const { EVP_KDF_free(p); }
};
struct KdfCtxFree {
    void operator()(EVP_KDF_CTX* p) const { EVP_KDF_CTX_free(p); }
};

struct ScryptCost {
    int logN = kScryptLogN;
    std::uint32_t r = kScryptR;
    std::uint32_t p = kScryptP;
};

bool scrypt(std::string_view passphrase, const std::uint8_t* salt, const ScryptCost& cost, AeadKey& out) {
    std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, "SCRYPT", nullptr));
    if (!kdf) return false;
    std::unique_ptr<EVP_KDF_CTX, KdfCtxFree> ctx(EVP_KDF_CTX_new(kdf.get()));
    if (!ctx) return false;
    std::uint64_t n = 1ull << cost.logN;
    std::uint32_t r = cost.r;
    std::uint32_t p = cost.p;
    std::uint64_t maxMemory = kScryptMaxMemory + 1024 * 1024;
    // A zero-length password needs a valid pointer; "" gives one.
    const char* pass = passphrase.empty() ? "" : passphrase.data();
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, const_cast<char*>(pass), passphrase.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<std::uint8_t*>(salt), kSaltBytes),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxMemory),
        OSSL_PARAM_construct_end(),
    };
    return EVP_KDF_derive(ctx.get(), out.data(), out.size(), params) == 1;
}

bool gcm(bool encrypt, const AeadKey& key, const std::uint8_t* nonce, const X25519Key& aad, const std::uint8_t* in,
         std::uint8_t* out, std::uint8_t* tag) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    int len = 0;
    const EVP_CIPHER* cipher = EVP_aes_256_gcm();
    if (encrypt) {
        return EVP_EncryptInit_ex2(ctx.get(), cipher, key.data(), nonce, nullptr) == 1 &&
               EVP_EncryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) == 1 &&
               EVP_EncryptUpdate(ctx.get(), out, &len, in, static_cast<int>(kX25519KeyBytes)) == 1 &&
               EVP_EncryptFinal_ex(ctx.get(), out + len, &len) == 1 &&
               EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), tag) == 1;
    }
    return EVP_DecryptInit_ex2(ctx.get(), cipher, key.data(), nonce, nullptr) == 1 &&
           EVP_DecryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) == 1 &&
           EVP_DecryptUpdate(ctx.get(), out, &len, in, static_cast<int>(kX25519KeyBytes)) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag) == 1 &&
           EVP_DecryptFinal_ex(ctx.get(), out + len, &len) == 1;
}

std::vector<std::string_view> splitFields(std::string_view s) {
    std::vector<std::string_view> fields;
    for (;;) {
        const auto colon = s.find(':');
        fields.push_back(s.substr(0, colon));
        if (colon == std::string_view::npos) return fields;
        s.remove_prefix(colon + 1);
    }
}

bool parseNumber(std::string_view s, std::uint32_t& out) {
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc{} && end == s.data() + s.size() && !s.empty();
}

}  // namespace

std::optional<std::string> protectPrivateKey(const X25519Key& privateKey, const X25519Key& publicKey,
                                             std::string_view passphrase) {
    std::uint8_t salt[kSaltBytes];
    std::uint8_t nonce[kNonceBytes];
    if (RAND_bytes(salt, sizeof salt) != 1 || RAND_bytes(nonce, sizeof nonce) != 1) return std::nullopt;
    AeadKey key{};
    std::uint8_t sealed[kSealedBytes];
    const bool ok = scrypt(passphrase, salt, ScryptCost{}, key) &&
                    gcm(true, key, nonce, publicKey, privateKey.data(), sealed, sealed + kX25519KeyBytes);
    OPENSSL_cleanse(key.data(), key.size());
    if (!ok) return std::nullopt;
    return "scrypt:" + std::to_string(kScryptLogN) + ':' + std::to_string(kScryptR) + ':' + std::to_string(kScryptP) +
           ':' + hexBytes(salt, sizeof salt) + ':' + hexBytes(nonce, sizeof nonce) + ':' +
           hexBytes(sealed, sizeof sealed);
}

UnlockResult unlockPrivateKey(std::string_view value, const X25519Key& publicKey, std::string_view passphrase,
                              X25519Key& privateKey) {
    const auto fields = splitFields(value);
    ScryptCost cost;
    std::uint32_t logN = 0;
    std::uint8_t salt[kSaltBytes];
    std::uint8_t nonce[kNonceBytes];
    std::uint8_t sealed[kSealedBytes];
    if (fields.size() != 7 || fields[0] != "scrypt" || !parseNumber(fields[1], logN) ||
        !parseNumber(fields[2], cost.r) || !parseNumber(fields[3], cost.p) ||
        !parseHexBytes(fields[4], salt, sizeof salt) || !parseHexBytes(fields[5], nonce, sizeof nonce) ||
        !parseHexBytes(fields[6], sealed, sizeof sealed)) {
        return UnlockResult::Malformed;
    }
    // Costs outside these bounds are refused before any work: a key file
    // must not make the decryptor take gigabytes or hours.
    if (logN < 1 || logN > static_cast<std::uint32_t>(kScryptMaxLogN) || cost.r < 1 || cost.p < 1 || cost.p > 16 ||
        128ull * cost.r * (1ull << logN) > kScryptMaxMemory) {
        return UnlockResult::Malformed;
    }
    cost.logN = static_cast<int>(logN);
    AeadKey key{};
    if (!scrypt(passphrase, salt, cost, key)) return UnlockResult::Malformed;
    X25519Key opened{};
    const bool ok = gcm(false, key, nonce, publicKey, sealed, opened.data(), sealed + kX25519KeyBytes);
    OPENSSL_cleanse(key.data(), key.size());
    if (!ok) {
        OPENSSL_cleanse(opened.data(), opened.size());
        return UnlockResult::WrongPassphrase;
    }
    // The sealed key must belong to the file's public key.
    X25519Key derived{};
    if (!x25519PublicKey(opened, derived) || derived != publicKey) {
        OPENSSL_cleanse(opened.data(), opened.size());
        return UnlockResult::Malformed;
    }
    privateKey = opened;
    OPENSSL_cleanse(opened.data(), opened.size());
    return UnlockResult::Ok;
}

}  // namespace formsmith::crypto
