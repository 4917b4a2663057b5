// Modular powers over fixed-size numbers and the Diffie-Hellman operations:
// Montgomery arithmetic in 64-bit limbs, a 4-bit fixed window with
// constant-time table reads, and precomputed tables for the fixed base 2 and
// for the public bases a caller prepares.
#include "core/crypto/dh.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/crypto/montgomery.h"
#include "core/crypto/montgomery_adx.h"
#include "core/crypto/montgomery_word32.h"
#include "core/crypto/sha1.h"
#include "core/platform/platform.h"

namespace formsmith::crypto {

namespace {

using mont::Context;
using mont::Limb;

constexpr int kWindowBits = 4;
constexpr int kWindowEntries = 1 << kWindowBits;
// Private and ephemeral exponents are SHA-1 digests: 160 bits.
constexpr int kExponentBits = 160;
constexpr int kExponentWindows = kExponentBits / kWindowBits;

template <typename T>
void wipe(T& object) {
    platform::secureWipe(&object, sizeof object);
}

// The low `words` 32-bit words of n as L limbs, zero above.
template <int L>
void toLimbs(Limb* out, const BigNum& n, int words) {
    for (int j = 0; j < L; ++j) out[j] = 0;
    for (int i = 0; i < words; ++i) out[i / 2] |= Limb{n.w[i]} << (32 * (i % 2));
}

template <int L>
BigNum fromLimbs(const Limb* limbs) {
    BigNum n;
    for (int i = 0; i < 2 * L && i < kMaxWords; ++i)
        n.w[i] = static_cast<std::uint32_t>(limbs[i / 2] >> (32 * (i % 2)));
    return n;
}

// Window i of the exponent: bits 4i .. 4i+3.
Limb exponentDigit(const BigNum& e, int i) {
    const int bit = i * kWindowBits;
    return (e.w[bit / 32] >> (bit % 32)) & (kWindowEntries - 1);
}

// Number of windows to process. Every exponent of up to 160 bits takes the same
// 40 windows, so the work does not reveal how many leading zeros it has;
// longer exponents (never secret in this system) are processed in full.
int exponentWindows(const BigNum& e) {
    // Only the words above 160 bits are scanned: those of a secret exponent are
    // never looked at one by one.
    int top = kMaxWords;
    while (top > kExponentBits / 32 && e.w[top - 1] == 0) --top;
    const int bits = top * 32 > kExponentBits ? top * 32 : kExponentBits;
    return bits / kWindowBits;
}

bool fitsExponentBits(const BigNum& e) {
    for (int i = kExponentBits / 32; i < kMaxWords; ++i) {
        if (e.w[i] != 0) return false;
    }
    return true;
}

// out = base^e in Montgomery form, base given in Montgomery form (below m).
// Fixed 4-bit window: 4 squarings and one product per window whatever the
// digits are, with the table entry read in constant time.
template <int L, typename K>
void powWindow(Limb* out, const Limb* base, const BigNum& e, const Context<L>& c) {
    Limb table[kWindowEntries][L];
    for (int j = 0; j < L; ++j) {
        table[0][j] = c.one[j];
        table[1][j] = base[j];
    }
    for (int d = 2; d < kWindowEntries; ++d) {
        if (d % 2 == 0) {
            K::template sqr<L>(table[d], table[d / 2], c);
        } else {
            K::template mul<L>(table[d], table[d - 1], table[1], c);
        }
    }
    const int windows = exponentWindows(e);
    Limb acc[L];
    Limb entry[L];
    mont::select<L>(acc, &table[0][0], kWindowEntries, exponentDigit(e, windows - 1));
    for (int i = windows - 2; i >= 0; --i) {
        for (int k = 0; k < kWindowBits; ++k) K::template sqr<L>(acc, acc, c);
        mont::select<L>(entry, &table[0][0], kWindowEntries, exponentDigit(e, i));
        K::template mul<L>(acc, acc, entry, c);
    }
    for (int j = 0; j < L; ++j) out[j] = acc[j];
    wipe(table);
    wipe(acc);
    wipe(entry);
}

template <int L, typename K>
BigNum fromMontgomery(const Limb* value, const Context<L>& c) {
    Limb unit[L] = {1};
    Limb plain[L];
    K::template mul<L>(plain, value, unit, c);
    BigNum result = fromLimbs<L>(plain);
    wipe(plain);
    return result;
}

// base^e mod m with base given over `words` words (any value below 2^(32 words)).
template <int L, typename K>
BigNum powerWith(const BigNum& base, int words, const BigNum& e, const Context<L>& c) {
    Limb b[L];
    toLimbs<L>(b, base, words);
    K::template mul<L>(b, b, c.r2, c);  // into Montgomery form; also reduces an unreduced base
    Limb acc[L];
    powWindow<L, K>(acc, b, e, c);
    BigNum result = fromMontgomery<L, K>(acc, c);
    wipe(b);
    wipe(acc);
    return result;
}

template <int L, typename K>
BigNum powerOfTwo(const BigNum& e, const Context<L>& c) {
    Limb two[L];
    mont::twice<L>(two, c.one, c);
    Limb acc[L];
    powWindow<L, K>(acc, two, e, c);
    BigNum result = fromMontgomery<L, K>(acc, c);
    wipe(acc);
    return result;
}

template <int L>
constexpr KeySize keySizeOfLimbs() {
    return L == 8 ? KeySize::Bits512 : L == 12 ? KeySize::Bits768 : L == 16 ? KeySize::Bits1024 : KeySize::Bits1536;
}

// The Montgomery constants of a table modulus, computed once on first use
// (function-local statics are initialised thread-safely).
template <int L>
struct TableContext {
    Context<L> c;
    TableContext() {
        Limb m[L];
        toLimbs<L>(m, modulusFor(keySizeOfLimbs<L>()), 2 * L);
        mont::initContext<L>(c, m);
    }
};

template <int L>
const Context<L>& tableContext() {
    static const TableContext<L> holder;
    return holder.c;
}

// The kernel for public values where no choice is made at run time: 32-bit
// words in WebAssembly, which has no 64x64->128 multiply, 64-bit limbs
// elsewhere.
#ifdef __EMSCRIPTEN__
using BaseKernel = mont::Word32Kernel;
#else
using BaseKernel = mont::PortableKernel;
#endif

// Fixed-base table for a public base g under a table modulus: entry [i][d]
// is g^(d * 16^i) in Montgomery form, so g^e for a 160-bit e is a product of
// 40 entries, one per exponent digit, without any squaring. The entries are
// public values.
template <int L>
struct FixedBaseTable {
    Limb entries[kExponentWindows][kWindowEntries][L];

    // `base` in Montgomery form, below the modulus.
    explicit FixedBaseTable(const Limb* base) {
        const Context<L>& c = tableContext<L>();
        Limb power[L];  // g^(16^i) in Montgomery form
        for (int j = 0; j < L; ++j) power[j] = base[j];
        for (int i = 0; i < kExponentWindows; ++i) {
            for (int j = 0; j < L; ++j) {
                entries[i][0][j] = c.one[j];
                entries[i][1][j] = power[j];
            }
            for (int d = 2; d < kWindowEntries; ++d) {
                if (d % 2 == 0) {
                    BaseKernel::sqr<L>(entries[i][d], entries[i][d / 2], c);
                } else {
                    BaseKernel::mul<L>(entries[i][d], entries[i][d - 1], power, c);
                }
            }
            BaseKernel::sqr<L>(power, entries[i][8], c);  // (g^(8 * 16^i))^2 = g^(16^(i+1))
        }
    }
};

// The table for the generator 2, built once, on first use.
template <int L>
const FixedBaseTable<L>& generatorTable() {
    static const FixedBaseTable<L> table = [] {
        Limb two[L];
        mont::twice<L>(two, tableContext<L>().one, tableContext<L>());
        return FixedBaseTable<L>(two);
    }();
    return table;
}

// Public bases given to prepareBase, each with its table. Entries are only
// ever added, so a table found stays valid for the life of the process.
template <int L>
struct PreparedBases {
    struct Entry {
        Limb base[L];  // as given, not reduced
        std::unique_ptr<const FixedBaseTable<L>> table;
    };
    std::mutex lock;
    std::vector<Entry> entries;
    std::atomic<int> count{0};  // lets the common case (nothing prepared) skip the lock

    const FixedBaseTable<L>* find(const Limb* base) {
        if (count.load(std::memory_order_acquire) == 0) return nullptr;
        const std::lock_guard<std::mutex> guard(lock);
        return findLocked(base);
    }

    // The same with `lock` held.
    const FixedBaseTable<L>* findLocked(const Limb* base) const {
        for (const Entry& entry : entries) {
            if (std::equal(entry.base, entry.base + L, base)) return entry.table.get();
        }
        return nullptr;
    }
};

template <int L>
PreparedBases<L>& preparedBases() {
    static PreparedBases<L> bases;
    return bases;
}

// g^e for an e of up to 160 bits from g's table.
template <int L, typename K>
BigNum tablePower(const FixedBaseTable<L>& table, const BigNum& e, const Context<L>& c) {
    Limb acc[L];
    Limb entry[L];
    mont::select<L>(acc, &table.entries[0][0][0], kWindowEntries, exponentDigit(e, 0));
    for (int i = 1; i < kExponentWindows; ++i) {
        mont::select<L>(entry, &table.entries[i][0][0], kWindowEntries, exponentDigit(e, i));
        K::template mul<L>(acc, acc, entry, c);
    }
    BigNum result = fromMontgomery<L, K>(acc, c);
    wipe(acc);
    wipe(entry);
    return result;
}

template <int L, typename K>
BigNum publicValueFor(const BigNum& e) {
    const Context<L>& c = tableContext<L>();
    if (!fitsExponentBits(e)) return powerOfTwo<L, K>(e, c);
    return tablePower<L, K>(generatorTable<L>(), e, c);
}

template <int L, typename K>
SessionKey sharedKeyFor(const BigNum& e, const BigNum& base) {
    constexpr int kBytes = 8 * L;
    const Context<L>& c = tableContext<L>();
    Limb given[L];
    toLimbs<L>(given, base, 2 * L);
    const FixedBaseTable<L>* table = fitsExponentBits(e) ? preparedBases<L>().find(given) : nullptr;
    BigNum value = table != nullptr ? tablePower<L, K>(*table, e, c) : powerWith<L, K>(base, 2 * L, e, c);
    std::uint8_t bytes[kBytes];
    for (int i = 0; i < kBytes; ++i) bytes[i] = static_cast<std::uint8_t>(value.w[i / 4] >> (8 * (i % 4)));
    Sha1 hash;
    hash.add(bytes, sizeof bytes);
    Sha1Digest digest = hash.finish();
    const SessionKey key = digestKeyForm(digest);
    wipe(bytes);
    wipe(value);
    wipe(digest);
    return key;
}

template <int L>
bool prepareBaseSized(const BigNum& base) {
    const Context<L>& c = tableContext<L>();
    generatorTable<L>();
    PreparedBases<L>& bases = preparedBases<L>();
    typename PreparedBases<L>::Entry entry;
    toLimbs<L>(entry.base, base, 2 * L);
    if (bases.find(entry.base) != nullptr) return true;
    if (bases.count.load(std::memory_order_acquire) >= kMaxPreparedBases) return false;
    Limb reduced[L];
    BaseKernel::mul<L>(reduced, entry.base, c.r2, c);  // into Montgomery form, reduced
    entry.table = std::make_unique<const FixedBaseTable<L>>(reduced);
    const std::lock_guard<std::mutex> guard(bases.lock);
    if (bases.findLocked(entry.base) != nullptr) return true;  // prepared meanwhile
    if (static_cast<int>(bases.entries.size()) >= kMaxPreparedBases) return false;
    bases.entries.push_back(std::move(entry));
    bases.count.store(static_cast<int>(bases.entries.size()), std::memory_order_release);
    return true;
}

template <int L, typename K>
BigNum powModWith(const BigNum& base, const BigNum& e, const BigNum& m, int n) {
    Limb limbs[L];
    toLimbs<L>(limbs, m, n);
    Context<L> c;
    mont::initContext<L>(c, limbs);
    return powerWith<L, K>(base, n, e, c);
}

// The kernel is chosen once per process: the assembly one where the processor
// has it, BaseKernel elsewhere. All give identical results.
#ifdef FORMSMITH_HAVE_ADX_KERNEL
bool useAdxKernel() {
    static const bool use = mont::adxAvailable();
    return use;
}

template <int L, typename Op>
auto withKernel(Op op) {
    return useAdxKernel() ? op.template operator()<L, mont::AdxKernel>()
                          : op.template operator()<L, mont::PortableKernel>();
}
#else
template <int L, typename Op>
auto withKernel(Op op) {
    return op.template operator()<L, BaseKernel>();
}
#endif

// The kernels keep partial products of secret-dependent values in their own
// stack frames (mul's and sqr's accumulators, the final subtraction's
// difference, the assembly kernel's product). Wiping them after every product
// would cost a tenth of the running time, so each operation runs in a frame of
// its own (the noinline workers below) and the stack it used is zeroed once,
// after it returned: the zeroed area starts where the worker's frame started.
// The deepest operation uses under 8 KiB below its caller.
constexpr std::size_t kOperationStackBytes = 32 * 1024;

[[gnu::noinline]] void wipeOperationStack() {
    unsigned char area[kOperationStackBytes];
    platform::secureWipe(area, sizeof area);
}

template <int L>
[[gnu::noinline]] BigNum publicValueSized(const BigNum& e) {
    return withKernel<L>([&]<int N, typename K>() { return publicValueFor<N, K>(e); });
}

template <int L>
[[gnu::noinline]] SessionKey sharedKeySized(const BigNum& e, const BigNum& base) {
    return withKernel<L>([&]<int N, typename K>() { return sharedKeyFor<N, K>(e, base); });
}

template <int L>
[[gnu::noinline]] BigNum powModSized(const BigNum& base, const BigNum& e, const BigNum& m, int n) {
    return withKernel<L>([&]<int N, typename K>() { return powModWith<N, K>(base, e, m, n); });
}

}  // namespace

namespace {

// Runs op.operator()<L>() with the limb count of the size's modulus.
template <typename Op>
auto bySize(KeySize size, Op op) {
    switch (size) {
    case KeySize::Bits512:
        return op.template operator()<8>();
    case KeySize::Bits768:
        return op.template operator()<12>();
    case KeySize::Bits1024:
        return op.template operator()<16>();
    case KeySize::Bits1536:
        return op.template operator()<24>();
    }
    return decltype(op.template operator()<8>()){};
}

BigNum publicValueOf(const BigNum& e, KeySize size) {
    return bySize(size, [&]<int L>() { return publicValueSized<L>(e); });
}

SessionKey sharedKeyOf(const BigNum& e, const BigNum& base, KeySize size) {
    return bySize(size, [&]<int L>() { return sharedKeySized<L>(e, base); });
}

BigNum powModOf(const BigNum& base, const BigNum& e, const BigNum& m, int n) {
    // Montgomery needs an odd modulus; an even one breaks the precondition and
    // gives zero rather than a wrong residue.
    if (n < 1 || n > kMaxWords || (m.w[0] & 1) == 0) return BigNum{};
    // Only four widths are compiled; a narrower modulus runs in the next wider one.
    if (n <= 16) return powModSized<8>(base, e, m, n);
    if (n <= 24) return powModSized<12>(base, e, m, n);
    if (n <= 32) return powModSized<16>(base, e, m, n);
    return powModSized<24>(base, e, m, n);
}

}  // namespace

BigNum publicValue(const BigNum& e, KeySize size) {
    const BigNum result = publicValueOf(e, size);
    wipeOperationStack();
    return result;
}

SessionKey sharedKey(const BigNum& e, const BigNum& base, KeySize size) {
    const SessionKey result = sharedKeyOf(e, base, size);
    wipeOperationStack();
    return result;
}

bool prepareBase(const BigNum& base, KeySize size) {
    // Only public values are handled here: nothing to wipe.
    return bySize(size, [&]<int L>() { return prepareBaseSized<L>(base); });
}

BigNum powMod(const BigNum& base, const BigNum& e, const BigNum& m, int n) {
    const BigNum result = powModOf(base, e, m, n);
    wipeOperationStack();
    return result;
}

}  // namespace formsmith::crypto
