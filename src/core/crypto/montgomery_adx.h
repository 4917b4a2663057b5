// Montgomery products for x86-64 processors with the BMI2 and ADX extensions:
// assembly for the double-length product, a dedicated squaring and the
// reduction, each fully unrolled per width. Chosen at run time; results are
// identical to PortableKernel.
#pragma once

#include "core/crypto/montgomery.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FORMSMITH_HAVE_ADX_KERNEL 1
#include <cpuid.h>
#endif

namespace formsmith::crypto::mont {

#ifdef FORMSMITH_HAVE_ADX_KERNEL

// True when the processor has MULX (BMI2) and ADCX/ADOX (ADX).
inline bool adxAvailable() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
    return (b & (1u << 8)) != 0 && (b & (1u << 19)) != 0;
}

struct AdxKernel {
    // The routines below are unrolled by the assembler (.rept with .set
    // counters), so each width gets straight-line rows with fixed offsets:
    // no loop control and no branch inside a row. MULX leaves the flags
    // alone, so ADCX (carry flag) adds the low halves and ADOX (overflow
    // flag) the high halves in two interleaved carry chains.

    // t[0..2L-1] = a * b for a, b below R (t is fully written).
    template <int L>
    static void product(Limb* t, const Limb* a, const Limb* b) {
        static_assert(L % 2 == 0);
        Limb lo, hiNew, hiPrev;
        const Limb* bp = b;
        Limb* tp = t;
        long rows = L - 1;
        asm volatile(
            // Row 0 writes t[0 .. L] = a * b[0] on one carry chain, so t
            // needs no clearing; rows 1 .. L-1 add to what the rows before wrote.
            "movq (%[b]), %%rdx\n\t"
            "xorl %k[hp], %k[hp]\n\t"
            ".set .Lfs_j, 0\n\t"
            ".rept %c[n]/2\n\t"
            "mulxq .Lfs_j*8(%[a]), %[lo], %[hn]\n\t"
            "adcxq %[hp], %[lo]\n\t"
            "movq %[lo], .Lfs_j*8(%[t])\n\t"
            "mulxq (.Lfs_j+1)*8(%[a]), %[lo], %[hp]\n\t"
            "adcxq %[hn], %[lo]\n\t"
            "movq %[lo], (.Lfs_j+1)*8(%[t])\n\t"
            ".set .Lfs_j, .Lfs_j+2\n\t"
            ".endr\n\t"
            "movl $0, %k[lo]\n\t"
            "adcxq %[lo], %[hp]\n\t"
            "movq %[hp], %c[n]*8(%[t])\n\t"
            "leaq 8(%[b]), %[b]\n\t"
            "leaq 8(%[t]), %[t]\n\t"
            "1:\n\t"
            "movq (%[b]), %%rdx\n\t"
            "xorl %k[hp], %k[hp]\n\t"  // clears CF and OF
            ".set .Lfs_j, 0\n\t"
            ".rept %c[n]/2\n\t"  // two limbs a step, the high halves alternating between hn and hp
            "mulxq .Lfs_j*8(%[a]), %[lo], %[hn]\n\t"
            "adcxq .Lfs_j*8(%[t]), %[lo]\n\t"
            "adoxq %[hp], %[lo]\n\t"
            "movq %[lo], .Lfs_j*8(%[t])\n\t"
            "mulxq (.Lfs_j+1)*8(%[a]), %[lo], %[hp]\n\t"
            "adcxq (.Lfs_j+1)*8(%[t]), %[lo]\n\t"
            "adoxq %[hn], %[lo]\n\t"
            "movq %[lo], (.Lfs_j+1)*8(%[t])\n\t"
            ".set .Lfs_j, .Lfs_j+2\n\t"
            ".endr\n\t"
            "movl $0, %k[lo]\n\t"  // the carry out cannot overflow: a row is below 2^(64(L+1))
            "adcxq %[lo], %[hp]\n\t"
            "adoxq %[lo], %[hp]\n\t"
            "movq %[hp], %c[n]*8(%[t])\n\t"
            "leaq 8(%[b]), %[b]\n\t"
            "leaq 8(%[t]), %[t]\n\t"
            "decq %[rows]\n\t"
            "jnz 1b\n\t"
            : [b] "+r"(bp), [t] "+r"(tp), [rows] "+r"(rows), [lo] "=&r"(lo), [hn] "=&r"(hiNew), [hp] "=&r"(hiPrev)
            : [a] "r"(a), [n] "i"(L)
            : "rdx", "cc", "memory");
    }

    // t[0..2L-1] = a^2 for a below R: the cross products a[i] a[j] (i < j) are
    // formed once, row by row, then doubled with the squares a[i]^2 added in.
    template <int L>
    static void square(Limb* t, const Limb* a) {
        static_assert(L % 2 == 0);
        // Row 0 writes t[1..L] and the later rows only add where a row before
        // them wrote, so only the two limbs no row writes need clearing.
        t[0] = 0;
        t[2 * L - 1] = 0;
        Limb lo, hiNew, hiPrev, x;
        asm volatile(
            // Row 0: t[1 .. L] = a[1 .. L-1] * a[0], one carry chain.
            "movq (%[a]), %%rdx\n\t"
            "xorl %k[hp], %k[hp]\n\t"
            "mulxq 8(%[a]), %[lo], %[hp]\n\t"  // L - 1 limbs: one, then pairs
            "movq %[lo], 8(%[t])\n\t"
            ".set .Lfs_j, 2\n\t"
            ".rept (%c[n]-2)/2\n\t"
            "mulxq .Lfs_j*8(%[a]), %[lo], %[hn]\n\t"
            "adcxq %[hp], %[lo]\n\t"
            "movq %[lo], .Lfs_j*8(%[t])\n\t"
            "mulxq (.Lfs_j+1)*8(%[a]), %[lo], %[hp]\n\t"
            "adcxq %[hn], %[lo]\n\t"
            "movq %[lo], (.Lfs_j+1)*8(%[t])\n\t"
            ".set .Lfs_j, .Lfs_j+2\n\t"
            ".endr\n\t"
            "movl $0, %k[lo]\n\t"
            "adcxq %[lo], %[hp]\n\t"
            "movq %[hp], %c[n]*8(%[t])\n\t"
            ".set .Lfs_i, 1\n\t"
            ".rept %c[n]-2\n\t"  // row i: t[2i+1 .. i+L] += a[i+1 .. L-1] * a[i]
            "movq .Lfs_i*8(%[a]), %%rdx\n\t"
            "xorl %k[hp], %k[hp]\n\t"
            ".set .Lfs_j, .Lfs_i+1\n\t"
            ".if (%c[n]-1-.Lfs_i) %% 2\n\t"  // an odd row starts with a single limb
            "mulxq .Lfs_j*8(%[a]), %[lo], %[hn]\n\t"
            "adcxq (.Lfs_i+.Lfs_j)*8(%[t]), %[lo]\n\t"
            "adoxq %[hp], %[lo]\n\t"
            "movq %[lo], (.Lfs_i+.Lfs_j)*8(%[t])\n\t"
            "movq %[hn], %[hp]\n\t"
            ".set .Lfs_j, .Lfs_j+1\n\t"
            ".endif\n\t"
            ".rept (%c[n]-1-.Lfs_i)/2\n\t"  // then pairs, the high halves alternating
            "mulxq .Lfs_j*8(%[a]), %[lo], %[hn]\n\t"
            "adcxq (.Lfs_i+.Lfs_j)*8(%[t]), %[lo]\n\t"
            "adoxq %[hp], %[lo]\n\t"
            "movq %[lo], (.Lfs_i+.Lfs_j)*8(%[t])\n\t"
            "mulxq (.Lfs_j+1)*8(%[a]), %[lo], %[hp]\n\t"
            "adcxq (.Lfs_i+.Lfs_j+1)*8(%[t]), %[lo]\n\t"
            "adoxq %[hn], %[lo]\n\t"
            "movq %[lo], (.Lfs_i+.Lfs_j+1)*8(%[t])\n\t"
            ".set .Lfs_j, .Lfs_j+2\n\t"
            ".endr\n\t"
            "movl $0, %k[lo]\n\t"
            "adcxq %[lo], %[hp]\n\t"
            "adoxq %[lo], %[hp]\n\t"
            "movq %[hp], (.Lfs_i+%c[n])*8(%[t])\n\t"
            ".set .Lfs_i, .Lfs_i+1\n\t"
            ".endr\n\t"
            // Doubling: ADCX x, x is 2x plus the carry from the limb below;
            // ADOX adds the square's halves. Both chains end at zero because a^2 < 2^(128L).
            "xorl %k[hp], %k[hp]\n\t"
            ".set .Lfs_i, 0\n\t"
            ".rept %c[n]\n\t"
            "movq .Lfs_i*8(%[a]), %%rdx\n\t"
            "mulxq %%rdx, %[lo], %[hn]\n\t"
            "movq 2*.Lfs_i*8(%[t]), %[x]\n\t"
            "adcxq %[x], %[x]\n\t"
            "adoxq %[lo], %[x]\n\t"
            "movq %[x], 2*.Lfs_i*8(%[t])\n\t"
            "movq (2*.Lfs_i+1)*8(%[t]), %[x]\n\t"
            "adcxq %[x], %[x]\n\t"
            "adoxq %[hn], %[x]\n\t"
            "movq %[x], (2*.Lfs_i+1)*8(%[t])\n\t"
            ".set .Lfs_i, .Lfs_i+1\n\t"
            ".endr\n\t"
            : [lo] "=&r"(lo), [hn] "=&r"(hiNew), [hp] "=&r"(hiPrev), [x] "=&r"(x)
            : [a] "r"(a), [t] "r"(t), [n] "i"(L)
            : "rdx", "cc", "memory");
    }

    // r = t + top * 2^(64L) reduced once by m, for a value below 2m, as
    // finalSubtract does it: the difference is always formed (SUB/SBB into
    // d) and the result chosen limb by limb with CMOV, so neither branches
    // nor addresses depend on whether the subtraction was needed.
    template <int L>
    static void subtractOnce(Limb* r, const Limb* t, Limb top, const Limb* m) {
        Limb d[L];
        Limb x;
        asm volatile(
            "movq (%[t]), %[x]\n\t"
            "subq (%[m]), %[x]\n\t"
            "movq %[x], (%[d])\n\t"
            ".set .Lfs_j, 1\n\t"
            ".rept %c[n]-1\n\t"
            "movq .Lfs_j*8(%[t]), %[x]\n\t"
            "sbbq .Lfs_j*8(%[m]), %[x]\n\t"
            "movq %[x], .Lfs_j*8(%[d])\n\t"
            ".set .Lfs_j, .Lfs_j+1\n\t"
            ".endr\n\t"
            // top - borrow is -1 exactly when t was below m: then keep t.
            "sbbq $0, %[top]\n\t"
            "sarq $63, %[top]\n\t"
            "testq %[top], %[top]\n\t"
            ".set .Lfs_j, 0\n\t"
            ".rept %c[n]\n\t"
            "movq .Lfs_j*8(%[d]), %[x]\n\t"
            "cmovnzq .Lfs_j*8(%[t]), %[x]\n\t"
            "movq %[x], .Lfs_j*8(%[r])\n\t"
            ".set .Lfs_j, .Lfs_j+1\n\t"
            ".endr\n\t"
            : [top] "+r"(top), [x] "=&r"(x)
            : [t] "r"(t), [m] "r"(m), [d] "r"(d), [r] "r"(r), [n] "i"(L)
            : "cc", "memory");
    }

    // Montgomery reduction of the double-length t in place: r = t / R mod m,
    // for t below m R. Each row adds q m with q = t[i] (-m^-1) mod 2^64, which
    // clears t[i]; the row's carry goes into t[i+L], and the carry out of
    // that limb (`top`) into the next row's.
    template <int L>
    static void reduce(Limb* r, Limb* t, const Context<L>& c) {
        static_assert(L % 2 == 0);
        Limb lo, hiNew, hiPrev, top = 0;
        Limb* tp = t;
        long rows = L;
        asm volatile(
            "1:\n\t"
            "movq (%[t]), %%rdx\n\t"
            "imulq %[minv], %%rdx\n\t"
            "xorl %k[hp], %k[hp]\n\t"
            ".set .Lfs_j, 0\n\t"
            ".rept %c[n]/2\n\t"  // as in product: no register copy between limbs
            "mulxq .Lfs_j*8(%[m]), %[lo], %[hn]\n\t"
            "adcxq .Lfs_j*8(%[t]), %[lo]\n\t"
            "adoxq %[hp], %[lo]\n\t"
            "movq %[lo], .Lfs_j*8(%[t])\n\t"
            "mulxq (.Lfs_j+1)*8(%[m]), %[lo], %[hp]\n\t"
            "adcxq (.Lfs_j+1)*8(%[t]), %[lo]\n\t"
            "adoxq %[hn], %[lo]\n\t"
            "movq %[lo], (.Lfs_j+1)*8(%[t])\n\t"
            ".set .Lfs_j, .Lfs_j+2\n\t"
            ".endr\n\t"
            "movl $0, %k[lo]\n\t"
            "adcxq %[lo], %[hp]\n\t"
            "adoxq %[lo], %[hp]\n\t"
            // t[i+L] + carry + top: the sum is below 2^65, so one carry bit.
            "addq %[hp], %[top]\n\t"
            "adcq $0, %[lo]\n\t"
            "addq %[top], %c[n]*8(%[t])\n\t"
            "adcq $0, %[lo]\n\t"
            "movq %[lo], %[top]\n\t"
            "leaq 8(%[t]), %[t]\n\t"
            "decq %[rows]\n\t"
            "jnz 1b\n\t"
            : [t] "+r"(tp), [rows] "+r"(rows), [top] "+r"(top), [lo] "=&r"(lo), [hn] "=&r"(hiNew), [hp] "=&r"(hiPrev)
            : [m] "r"(c.m), [minv] "r"(c.minv), [n] "i"(L)
            : "rdx", "cc", "memory");
        subtractOnce<L>(r, t + L, top, c.m);
    }

    // Same contract as PortableKernel::mul. Kept out of line: the unrolled
    // rows are large, and one copy stays in the instruction cache.
    template <int L>
    [[gnu::noinline]] static void mul(Limb* r, const Limb* a, const Limb* b, const Context<L>& c) {
        Limb t[2 * L];
        product<L>(t, a, b);
        reduce<L>(r, t, c);
    }

    // Same contract as PortableKernel::sqr; out of line like mul.
    template <int L>
    [[gnu::noinline]] static void sqr(Limb* r, const Limb* a, const Context<L>& c) {
        Limb t[2 * L];
        square<L>(t, a);
        reduce<L>(r, t, c);
    }
};

#else

inline bool adxAvailable() { return false; }

#endif

}  // namespace formsmith::crypto::mont
