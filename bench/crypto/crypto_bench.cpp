// Times the Diffie-Hellman operations against OpenSSL on the same random
// 160-bit exponents and bases: BN_mod_exp (sliding window) for both operations,
// and for the shared key also OpenSSL's constant-time power followed by SHA-1,
// the operation ours matches. Prints the ratios ours / OpenSSL per size.
#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/evp.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/crypto/dh.h"

namespace {

using namespace formsmith::crypto;

constexpr int kInputs = 64;

struct Inputs {
    std::vector<BigNum> exponents;  // 160 bits, top bit set
    std::vector<BigNum> bases;      // public values: reduced, full size
};

const Inputs& inputsFor(KeySize size) {
    static std::map<KeySize, Inputs> cache;
    auto [it, inserted] = cache.try_emplace(size);
    if (inserted) {
        std::mt19937_64 rng(0x5EED0000u + static_cast<unsigned>(bitsOf(size)));
        for (int k = 0; k < kInputs; ++k) {
            BigNum e;
            for (int i = 0; i < 5; ++i) e.w[i] = static_cast<std::uint32_t>(rng());
            e.w[4] |= 0x80000000u;
            it->second.exponents.push_back(e);
            BigNum x;
            for (int i = 0; i < 5; ++i) x.w[i] = static_cast<std::uint32_t>(rng());
            it->second.bases.push_back(publicValue(x, size));
        }
    }
    return it->second;
}

BIGNUM* toBn(const BigNum& n, int words) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(words) * 4);
    for (int i = 0; i < words * 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(n.w[i / 4] >> (8 * (i % 4)));
    return BN_lebin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
}

KeySize sizeArg(const benchmark::State& state) { return static_cast<KeySize>(state.range(0)); }

void BM_PublicValue_Ours(benchmark::State& state) {
    const KeySize size = sizeArg(state);
    const Inputs& in = inputsFor(size);
    benchmark::DoNotOptimize(publicValue(in.exponents[0], size));  // builds the table outside the timing
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(publicValue(in.exponents[k], size));
        k = (k + 1) % kInputs;
    }
}

void BM_PublicValue_OpenSsl(benchmark::State& state) {
    const KeySize size = sizeArg(state);
    const Inputs& in = inputsFor(size);
    const int n = wordCount(size);
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* p = toBn(modulusFor(size), n);
    BIGNUM* two = BN_new();
    BN_set_word(two, 2);
    BIGNUM* r = BN_new();
    std::vector<BIGNUM*> es;
    for (const BigNum& e : in.exponents) es.push_back(toBn(e, 5));
    std::size_t k = 0;
    for (auto _ : state) {
        BN_mod_exp(r, two, es[k], p, ctx);
        k = (k + 1) % kInputs;
    }
    for (BIGNUM* e : es) BN_free(e);
    BN_free(r);
    BN_free(two);
    BN_free(p);
    BN_CTX_free(ctx);
}

void BM_SharedKey_Ours(benchmark::State& state) {
    const KeySize size = sizeArg(state);
    const Inputs& in = inputsFor(size);
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sharedKey(in.exponents[k], in.bases[k], size));
        k = (k + 1) % kInputs;
    }
}

void BM_SharedKey_OpenSsl(benchmark::State& state) {
    const KeySize size = sizeArg(state);
    const Inputs& in = inputsFor(size);
    const int n = wordCount(size);
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* p = toBn(modulusFor(size), n);
    BIGNUM* r = BN_new();
    std::vector<BIGNUM*> es, bs;
    for (int k = 0; k < kInputs; ++k) {
        es.push_back(toBn(in.exponents[static_cast<std::size_t>(k)], 5));
        bs.push_back(toBn(in.bases[static_cast<std::size_t>(k)], n));
    }
    std::size_t k = 0;
    for (auto _ : state) {
        BN_mod_exp(r, bs[k], es[k], p, ctx);
        k = (k + 1) % kInputs;
    }
    for (BIGNUM* e : es) BN_free(e);
    for (BIGNUM* b : bs) BN_free(b);
    BN_free(r);
    BN_free(p);
    BN_CTX_free(ctx);
}

// What an OpenSSL user writes for a secret exponent: the Montgomery context is
// made once per modulus, the power is BN_mod_exp_mont_consttime (the exponent
// also carries BN_FLG_CONSTTIME), and the session key is SHA-1 over the
// size/8-byte little-endian form of the result.
class ConstTimeReference {
public:
    explicit ConstTimeReference(KeySize size)
        : m_ctx(BN_CTX_new()),
          m_p(toBn(modulusFor(size), wordCount(size))),
          m_mont(BN_MONT_CTX_new()),
          m_sha1(EVP_MD_fetch(nullptr, "SHA1", nullptr)),
          m_r(BN_new()),
          m_bytes(static_cast<std::size_t>(wordCount(size)) * 4) {
        BN_MONT_CTX_set(m_mont, m_p, m_ctx);
        const Inputs& in = inputsFor(size);
        for (int k = 0; k < kInputs; ++k) {
            m_exponents.push_back(toBn(in.exponents[static_cast<std::size_t>(k)], 5));
            BN_set_flags(m_exponents.back(), BN_FLG_CONSTTIME);
            m_bases.push_back(toBn(in.bases[static_cast<std::size_t>(k)], wordCount(size)));
        }
    }
    ~ConstTimeReference() {
        for (BIGNUM* e : m_exponents) BN_free(e);
        for (BIGNUM* b : m_bases) BN_free(b);
        BN_free(m_r);
        EVP_MD_free(m_sha1);
        BN_MONT_CTX_free(m_mont);
        BN_free(m_p);
        BN_CTX_free(m_ctx);
    }
    ConstTimeReference(const ConstTimeReference&) = delete;
    ConstTimeReference& operator=(const ConstTimeReference&) = delete;

    // The session key for input k; returns its first byte so the work is used.
    unsigned char sharedKey(std::size_t k) {
        BN_mod_exp_mont_consttime(m_r, m_bases[k], m_exponents[k], m_p, m_ctx, m_mont);
        BN_bn2lebinpad(m_r, m_bytes.data(), static_cast<int>(m_bytes.size()));
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(m_bytes.data(), m_bytes.size(), digest, &length, m_sha1, nullptr);
        return digest[0];
    }

private:
    BN_CTX* m_ctx;
    BIGNUM* m_p;
    BN_MONT_CTX* m_mont;
    EVP_MD* m_sha1;
    BIGNUM* m_r;
    std::vector<unsigned char> m_bytes;
    std::vector<BIGNUM*> m_exponents;
    std::vector<BIGNUM*> m_bases;
};

void BM_SharedKey_OpenSslConstTime(benchmark::State& state) {
    ConstTimeReference reference(sizeArg(state));
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reference.sharedKey(k));
        k = (k + 1) % kInputs;
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (KeySize s : kAllKeySizes) b->Arg(bitsOf(s));
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PublicValue_Ours)->Apply(sizes);
BENCHMARK(BM_PublicValue_OpenSsl)->Apply(sizes);
BENCHMARK(BM_SharedKey_Ours)->Apply(sizes);
BENCHMARK(BM_SharedKey_OpenSsl)->Apply(sizes);
BENCHMARK(BM_SharedKey_OpenSslConstTime)->Apply(sizes);

// The shared key for one prepared public base (a merchant's key, as the web
// page prepares it while the customer fills the form): the table product
// route beside BM_SharedKey_Ours's windowed power. Registered last, as the
// prepared base stays prepared for the rest of the run.
void BM_SharedKey_PreparedBase(benchmark::State& state) {
    const KeySize size = sizeArg(state);
    const Inputs& in = inputsFor(size);
    const BigNum merchant = publicValue(in.exponents[1], size);
    prepareBase(merchant, size);
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sharedKey(in.exponents[k], merchant, size));
        k = (k + 1) % kInputs;
    }
}

BENCHMARK(BM_SharedKey_PreparedBase)->Apply(sizes);

// Passes everything to the console and keeps each benchmark's CPU time per
// iteration for the ratio table printed after the run. CPU time, because the
// build machines are shared: time spent waiting for the core is nobody's work.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median stands for the benchmark;
        // a single run reports its one iteration run.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_times[name] = run.GetAdjustedCPUTime();
                m_fromMedian[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !m_fromMedian[name]) {
                m_times[name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        std::printf("\n%-6s %13s %13s %7s   %13s %13s %7s %13s %7s\n", "bits", "public ours", "OpenSSL", "ratio",
                    "shared ours", "OpenSSL", "ratio", "consttime", "ratio");
        for (KeySize s : kAllKeySizes) {
            const std::string arg = "/" + std::to_string(bitsOf(s));
            const double pvOurs = time("BM_PublicValue_Ours" + arg);
            const double pvSsl = time("BM_PublicValue_OpenSsl" + arg);
            const double skOurs = time("BM_SharedKey_Ours" + arg);
            const double skSsl = time("BM_SharedKey_OpenSsl" + arg);
            const double skConst = time("BM_SharedKey_OpenSslConstTime" + arg);
            if (pvOurs + pvSsl + skOurs + skSsl + skConst == 0) continue;  // filtered out of this run
            std::printf("%-6d %10.1f us %10.1f us %7.2f   %10.1f us %10.1f us %7.2f %10.1f us %7.2f\n", bitsOf(s),
                        pvOurs, pvSsl, ratio(pvOurs, pvSsl), skOurs, skSsl, ratio(skOurs, skSsl), skConst,
                        ratio(skOurs, skConst));
        }
        std::printf(
            "ratio = ours / OpenSSL CPU time (lower is better); consttime = BN_mod_exp_mont_consttime + SHA-1\n");
    }

private:
    static double ratio(double ours, double theirs) { return ours > 0 && theirs > 0 ? ours / theirs : 0.0; }
    double time(const std::string& name) const {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> m_times;
    std::map<std::string, bool> m_fromMedian;
};

double threadCpuNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The shared key beside OpenSSL's constant-time one, paired: each round times
// a batch of ours and a batch of OpenSSL's back to back (in alternating
// order), and the ratio is the median of the rounds' ratios. Load from other
// processes changes slowly against a round, so it cancels out of each ratio.
void printPairedSharedKeyRatios(int rounds) {
    constexpr int kBatch = 8;
    std::printf("\nshared key, paired rounds (%d rounds of %d operations each side, thread CPU time)\n", rounds,
                kBatch);
    std::printf("%-6s %13s %13s %14s\n", "bits", "ours", "consttime", "ratio (median)");
    for (KeySize size : kAllKeySizes) {
        const Inputs& in = inputsFor(size);
        ConstTimeReference reference(size);
        std::vector<double> ours, theirs, ratios;
        std::size_t k = 0;
        unsigned sink = 0;
        auto timeOurs = [&] {
            const double start = threadCpuNanoseconds();
            for (int i = 0; i < kBatch; ++i, k = (k + 1) % kInputs)
                sink += sharedKey(in.exponents[k], in.bases[k], size)[0];
            return (threadCpuNanoseconds() - start) / kBatch;
        };
        auto timeTheirs = [&] {
            const double start = threadCpuNanoseconds();
            for (int i = 0; i < kBatch; ++i, k = (k + 1) % kInputs) sink += reference.sharedKey(k);
            return (threadCpuNanoseconds() - start) / kBatch;
        };
        timeOurs();  // warm both up
        timeTheirs();
        for (int round = 0; round < rounds; ++round) {
            double a = 0, b = 0;
            if (round % 2 == 0) {
                a = timeOurs();
                b = timeTheirs();
            } else {
                b = timeTheirs();
                a = timeOurs();
            }
            ours.push_back(a);
            theirs.push_back(b);
            ratios.push_back(a / b);
        }
        benchmark::DoNotOptimize(sink);
        std::printf("%-6d %10.1f us %10.1f us %14.3f\n", bitsOf(size), median(ours) / 1000, median(theirs) / 1000,
                    median(ratios));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // --paired_rounds=N (default 200, 0 to skip) is ours; the rest is Google Benchmark's.
    int pairedRounds = 200;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--paired_rounds=", 0) == 0) {
            pairedRounds = std::atoi(arg.c_str() + 16);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    if (pairedRounds > 0) printPairedSharedKeyRatios(pairedRounds);
    benchmark::Shutdown();
    return 0;
}
