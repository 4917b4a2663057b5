// Derives the four Diffie-Hellman moduli reproducibly and prints them as the
// source file src/core/crypto/moduli.cpp, so anyone can re-derive and diff them.
//
// For each size: the starting point is the SHA-256 counter-mode expansion of
// "Formsmith DH modulus <bits>" with the top bit set; the search walks upward
// through p = 11 (mod 24) and takes the first p with p and q = (p - 1) / 2 both
// prime. p = 3 (mod 8) makes 2 a non-residue, so 2 generates the whole group;
// p = 2 (mod 3) is required for q to be prime.
#include <openssl/bn.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "make_moduli: %s\n", what);
    std::exit(1);
}

Bn newBn() {
    Bn b(BN_new());
    if (!b) die("out of memory");
    return b;
}

// First bits/8 bytes of SHA-256(label || counter) for counter = 0, 1, ...
Bn seedStart(int bits, const std::string& label) {
    std::vector<unsigned char> bytes;
    for (unsigned counter = 0; bytes.size() < static_cast<std::size_t>(bits / 8); ++counter) {
        std::string block = label;
        block.push_back(static_cast<char>(counter >> 24));
        block.push_back(static_cast<char>(counter >> 16));
        block.push_back(static_cast<char>(counter >> 8));
        block.push_back(static_cast<char>(counter));
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(block.data()), block.size(), digest);
        bytes.insert(bytes.end(), digest, digest + sizeof digest);
    }
    bytes.resize(static_cast<std::size_t>(bits / 8));
    bytes[0] |= 0x80;
    Bn start(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
    if (!start) die("BN_bin2bn failed");
    return start;
}

std::vector<unsigned> smallPrimes(unsigned limit) {
    std::vector<bool> composite(limit + 1, false);
    std::vector<unsigned> primes;
    for (unsigned i = 5; i <= limit; ++i) {  // 2 and 3 are handled by the residue class
        if (composite[i] || i % 2 == 0 || i % 3 == 0) continue;
        primes.push_back(i);
        for (unsigned long j = static_cast<unsigned long>(i) * i; j <= limit; j += i) composite[j] = true;
    }
    return primes;
}

struct Found {
    Bn p;
    unsigned long steps = 0;  // p = first candidate + 24 * steps
};

Found search(int bits, BN_CTX* ctx) {
    const std::string label = "Formsmith DH modulus " + std::to_string(bits);
    Bn p = seedStart(bits, label);
    // Move up to the first value = 11 (mod 24).
    const BN_ULONG r = BN_mod_word(p.get(), 24);
    if (!BN_add_word(p.get(), (11 + 24 - r) % 24)) die("BN_add_word failed");

    const std::vector<unsigned> primes = smallPrimes(1u << 16);
    std::vector<unsigned> residue(primes.size());
    for (std::size_t i = 0; i < primes.size(); ++i) residue[i] = static_cast<unsigned>(BN_mod_word(p.get(), primes[i]));

    Bn q = newBn();
    for (unsigned long steps = 0;; ++steps) {
        // Sieve: neither p nor q may have a small factor; q = 0 (mod s) means p = 1 (mod s).
        bool survives = true;
        for (std::size_t i = 0; i < primes.size(); ++i) {
            if (residue[i] == 0 || residue[i] == 1) {
                survives = false;
                break;
            }
        }
        if (survives) {
            if (!BN_rshift1(q.get(), p.get())) die("BN_rshift1 failed");
            if (BN_check_prime(q.get(), ctx, nullptr) == 1 && BN_check_prime(p.get(), ctx, nullptr) == 1) {
                if (BN_num_bits(p.get()) != bits) die("search ran past the bit length");
                return Found{std::move(p), steps};
            }
        }
        if (!BN_add_word(p.get(), 24)) die("BN_add_word failed");
        for (std::size_t i = 0; i < primes.size(); ++i) residue[i] = (residue[i] + 24) % primes[i];
    }
}

void printTable(const char* name, const BIGNUM* p, int bits, unsigned long steps) {
    const int words = bits / 32;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(bits / 8));
    if (BN_bn2binpad(p, bytes.data(), static_cast<int>(bytes.size())) < 0) die("BN_bn2binpad failed");
    std::printf("// \"Formsmith DH modulus %d\", %lu steps of 24 above the first candidate.\n", bits, steps);
    std::printf("constexpr BigNum %s{{", name);
    for (int i = 0; i < words; ++i) {
        // Word i (least significant first) is big-endian bytes from the end.
        const std::size_t at = bytes.size() - 4 * static_cast<std::size_t>(i) - 4;
        const unsigned w = (unsigned{bytes[at]} << 24) | (unsigned{bytes[at + 1]} << 16) |
                           (unsigned{bytes[at + 2]} << 8) | unsigned{bytes[at + 3]};
        std::printf("%s0x%08Xu,", i % 6 == 0 ? "\n    " : " ", w);
    }
    std::printf("\n}};\n\n");
    char* hex = BN_bn2hex(p);
    std::fprintf(stderr, "%d bits (%lu steps):\n%s\n\n", bits, steps, hex);
    OPENSSL_free(hex);
}

}  // namespace

int main() {
    BN_CTX* ctx = BN_CTX_new();
    if (ctx == nullptr) die("BN_CTX_new failed");
    std::printf(
        "// The four safe-prime moduli of the key sizes, in word form (least significant\n"
        "// word first). Generated by tools/make_moduli; do not edit by hand.\n"
        "#include \"core/crypto/dh.h\"\n\n"
        "namespace formsmith::crypto {\n\n"
        "namespace {\n\n");
    const struct {
        const char* name;
        int bits;
    } sizes[] = {{"kModulus512", 512}, {"kModulus768", 768}, {"kModulus1024", 1024}, {"kModulus1536", 1536}};
    for (const auto& s : sizes) {
        Found found = search(s.bits, ctx);
        printTable(s.name, found.p.get(), s.bits, found.steps);
    }
    std::printf(
        "constexpr BigNum kNone{};\n\n"
        "}  // namespace\n\n"
        "const BigNum& modulusFor(KeySize size) {\n"
        "    switch (size) {\n"
        "        case KeySize::Bits512: return kModulus512;\n"
        "        case KeySize::Bits768: return kModulus768;\n"
        "        case KeySize::Bits1024: return kModulus1024;\n"
        "        case KeySize::Bits1536: return kModulus1536;\n"
        "    }\n"
        "    return kNone;\n"
        "}\n\n"
        "}  // namespace formsmith::crypto\n");
    BN_CTX_free(ctx);
    return 0;
}
