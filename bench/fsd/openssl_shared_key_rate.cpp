// The reference for fsd's block-heavy throughput: how many shared keys per
// second OpenSSL computes on the same modulus with secret 160-bit exponents,
// in constant time (BN_FLG_CONSTTIME), each followed by SHA-1 as our key
// derivation does. Prints one number: operations per second of this
// process's CPU time, so that other work on the machine does not skew it.
// Usage: openssl_shared_key_rate <bits> <seconds>
#include <openssl/bn.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include "core/crypto/dh.h"

namespace {

using namespace formsmith::crypto;

BIGNUM* toBn(const BigNum& n, int words) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(words) * 4);
    for (int i = 0; i < words * 4; ++i) {
        bytes[static_cast<std::size_t>(i)] =
            static_cast<unsigned char>(n.w[static_cast<std::size_t>(i / 4)] >> (8 * (i % 4)));
    }
    return BN_lebin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: openssl_shared_key_rate <bits> <seconds>\n");
        return 2;
    }
    const auto size = keySizeFromBits(std::atoi(argv[1]));
    if (!size) {
        std::fprintf(stderr, "bits must be 512, 768, 1024 or 1536\n");
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    const int n = wordCount(*size);

    // 64 secret exponents of 160 bits (top bit set) and 64 public values as bases.
    std::mt19937_64 rng(0xF5D0u);
    std::vector<BIGNUM*> exponents;
    std::vector<BIGNUM*> bases;
    for (int k = 0; k < 64; ++k) {
        BigNum e;
        for (int i = 0; i < 5; ++i) e.w[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(rng());
        e.w[4] |= 0x80000000u;
        BIGNUM* bn = toBn(e, 5);
        BN_set_flags(bn, BN_FLG_CONSTTIME);
        exponents.push_back(bn);
        BigNum x;
        for (int i = 0; i < 5; ++i) x.w[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(rng());
        bases.push_back(toBn(publicValue(x, *size), n));
    }
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* p = toBn(modulusFor(*size), n);
    BN_MONT_CTX* mont = BN_MONT_CTX_new();
    BN_MONT_CTX_set(mont, p, ctx);
    BIGNUM* r = BN_new();
    std::vector<unsigned char> bytes(static_cast<std::size_t>(n) * 4);
    unsigned char digest[SHA_DIGEST_LENGTH];

    auto cpuSeconds = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    long count = 0;
    double elapsed = 0;
    const double start = cpuSeconds();
    do {
        const std::size_t k = static_cast<std::size_t>(count % 64);
        // BN_mod_exp_mont_consttime, which BN_mod_exp picks for a BN_FLG_CONSTTIME exponent.
        BN_mod_exp_mont_consttime(r, bases[k], exponents[k], p, ctx, mont);
        BN_bn2lebinpad(r, bytes.data(), static_cast<int>(bytes.size()));
        SHA1(bytes.data(), bytes.size(), digest);
        ++count;
        elapsed = cpuSeconds() - start;
    } while (elapsed < seconds);
    std::printf("%.1f\n", static_cast<double>(count) / elapsed);

    for (BIGNUM* e : exponents) BN_free(e);
    for (BIGNUM* b : bases) BN_free(b);
    BN_free(r);
    BN_free(p);
    BN_MONT_CTX_free(mont);
    BN_CTX_free(ctx);
    return digest[0] == 0 && digest[1] == 0 ? 3 : 0;  // keeps the digest alive
}
