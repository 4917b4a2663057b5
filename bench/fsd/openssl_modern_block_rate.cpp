// The reference for fsd's rate on modern blocks: the physical work of one
// block done with OpenSSL directly, in a loop. Per block: one X25519 derive
// with the recipient's key (loaded once) and the block's encapsulated key,
// the HPKE schedule's HKDF steps that depend on the block (eae_prk extract,
// shared_secret expand, secret extract, key and base_nonce expands; the two
// hashes of constants are made once), and AES-128-GCM opens of the block's
// two records (one card line, the end record). Prints blocks per second of
// this process's CPU time. Usage: openssl_modern_block_rate <seconds>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

EVP_KDF* g_hkdf = nullptr;

void hkdf(int mode, const unsigned char* salt, std::size_t saltSize, const unsigned char* key, std::size_t keySize,
          const unsigned char* info, std::size_t infoSize, unsigned char* out, std::size_t outSize) {
    EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(g_hkdf);
    char digest[] = "SHA256";
    OSSL_PARAM params[6];
    std::size_t n = 0;
    params[n++] = OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &mode);
    params[n++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    if (saltSize > 0)
        params[n++] =
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<unsigned char*>(salt), saltSize);
    params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<unsigned char*>(key), keySize);
    if (infoSize > 0)
        params[n++] =
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<unsigned char*>(info), infoSize);
    params[n] = OSSL_PARAM_construct_end();
    if (EVP_KDF_derive(ctx, out, outSize, params) != 1) std::abort();
    EVP_KDF_CTX_free(ctx);
}

// Inputs of the sizes HPKE's labels give them; their content does not change the work.
void extract(const unsigned char* salt, std::size_t saltSize, std::size_t ikmSize, unsigned char* out) {
    std::vector<unsigned char> ikm(ikmSize, 0x42);
    hkdf(EVP_KDF_HKDF_MODE_EXTRACT_ONLY, salt, saltSize, ikm.data(), ikm.size(), nullptr, 0, out, 32);
}

void expand(const unsigned char* prk, std::size_t infoSize, unsigned char* out, std::size_t outSize) {
    std::vector<unsigned char> info(infoSize, 0x24);
    hkdf(EVP_KDF_HKDF_MODE_EXPAND_ONLY, nullptr, 0, prk, 32, info.data(), info.size(), out, outSize);
}

double cpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: openssl_modern_block_rate <seconds>\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    g_hkdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    EVP_CIPHER* gcm = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
    EVP_PKEY* recipient = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
    // 64 senders' encapsulated keys and, for each, the two sealed records.
    struct Block {
        unsigned char enc[32];
        unsigned char line[1 + 32 + 16];
        unsigned char end[1 + 16];
    };
    std::vector<Block> blocks(64);
    for (auto& b : blocks) {
        EVP_PKEY* e = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
        std::size_t size = 32;
        EVP_PKEY_get_raw_public_key(e, b.enc, &size);
        EVP_PKEY_free(e);
    }
    const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const unsigned char nonce[12] = {7};
    const std::string aad = "-----Start Encrypt X25519 01234567 -----";
    auto seal = [&](unsigned char* out, std::size_t plainSize) {
        std::vector<unsigned char> plain(plainSize, 0x33);
        EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
        int len = 0;
        EVP_EncryptInit_ex2(c, gcm, key, nonce, nullptr);
        EVP_EncryptUpdate(c, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                          static_cast<int>(aad.size()));
        EVP_EncryptUpdate(c, out, &len, plain.data(), static_cast<int>(plainSize));
        EVP_EncryptFinal_ex(c, out + len, &len);
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, 16, out + plainSize);
        EVP_CIPHER_CTX_free(c);
    };
    for (auto& b : blocks) {
        seal(b.line, sizeof b.line - 16);
        seal(b.end, sizeof b.end - 16);
    }
    auto open = [&](const unsigned char* in, std::size_t size, unsigned char* out) {
        EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
        int len = 0;
        const bool ok =
            EVP_DecryptInit_ex2(c, gcm, key, nonce, nullptr) == 1 &&
            EVP_DecryptUpdate(c, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                              static_cast<int>(aad.size())) == 1 &&
            EVP_DecryptUpdate(c, out, &len, in, static_cast<int>(size - 16)) == 1 &&
            EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, 16, const_cast<unsigned char*>(in + size - 16)) == 1 &&
            EVP_DecryptFinal_ex(c, out + len, &len) == 1;
        EVP_CIPHER_CTX_free(c);
        if (!ok) std::abort();
    };

    long count = 0;
    const double start = cpuSeconds();
    double elapsed = 0;
    unsigned char shared[32], prk[32], secret[32], aeadKey[16], baseNonce[12], plain[64];
    do {
        const Block& b = blocks[static_cast<std::size_t>(count % 64)];
        EVP_PKEY* peer = EVP_PKEY_new_raw_public_key_ex(nullptr, "X25519", nullptr, b.enc, 32);
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, recipient, nullptr);
        std::size_t size = sizeof shared;
        if (EVP_PKEY_derive_init(ctx) != 1 || EVP_PKEY_derive_set_peer(ctx, peer) != 1 ||
            EVP_PKEY_derive(ctx, shared, &size) != 1) {
            std::abort();
        }
        EVP_PKEY_CTX_free(ctx);
        EVP_PKEY_free(peer);
        // "HPKE-v1" + suite + label + value, and the expands' length prefixes.
        extract(nullptr, 0, 7 + 5 + 7 + 32, prk);                      // eae_prk
        expand(prk, 2 + 7 + 5 + 13 + 64, shared, 32);                  // shared_secret
        extract(shared, 32, 7 + 10 + 6, secret);                       // secret
        expand(secret, 2 + 7 + 10 + 3 + 65, aeadKey, sizeof aeadKey);  // key
        expand(secret, 2 + 7 + 10 + 10 + 65, baseNonce, sizeof baseNonce);
        open(b.line, sizeof b.line, plain);
        open(b.end, sizeof b.end, plain);
        ++count;
        if (count % 64 == 0) elapsed = cpuSeconds() - start;
    } while (elapsed < seconds);
    std::printf("%.1f\n", static_cast<double>(count) / elapsed);
    EVP_PKEY_free(recipient);
    EVP_CIPHER_free(gcm);
    EVP_KDF_free(g_hkdf);
    return 0;
}
