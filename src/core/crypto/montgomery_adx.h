// Montgomery products for x86-64 processors with the BMI2 and ADX extensions:
// one assembly routine (a row of word products added into a running sum, with
// two independent carry chains) under the same structure as the portable kernel.
// Chosen at run time; results are identical to PortableKernel.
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
    // t[0..n-1] += a[0..n-1] * x for n >= 1; returns the limb carried out.
    // MULX leaves the flags alone, so ADCX (carry flag) adds the low halves and
    // ADOX (overflow flag) the high halves in two interleaved chains; the loop
    // control (LEA, JRCXZ, JMP) touches no flag. The loop shape depends on n only.
    static Limb addMulRow(Limb* t, const Limb* a, Limb x, long n) {
        long single = n & 3;
        const long blocks = n >> 2;
        Limb lo, hiNew, hiPrev, tmp;
        asm("xorl %k[hp], %k[hp]\n\t"  // hiPrev = 0; clears CF and OF
            "jrcxz 3f\n"
            "4:\n\t"  // one limb at a time for n mod 4
            "mulxq (%[a]), %[lo], %[hn]\n\t"
            "movq (%[t]), %[tmp]\n\t"
            "adcxq %[lo], %[tmp]\n\t"
            "adoxq %[hp], %[tmp]\n\t"
            "movq %[tmp], (%[t])\n\t"
            "movq %[hn], %[hp]\n\t"
            "leaq 8(%[a]), %[a]\n\t"
            "leaq 8(%[t]), %[t]\n\t"
            "leaq -1(%%rcx), %%rcx\n\t"
            "jrcxz 3f\n\t"
            "jmp 4b\n"
            "3:\n\t"
            "movq %[blocks], %%rcx\n\t"
            "jrcxz 2f\n"
            "1:\n\t"  // four limbs per pass
            "mulxq (%[a]), %[lo], %[hn]\n\t"
            "movq (%[t]), %[tmp]\n\t"
            "adcxq %[lo], %[tmp]\n\t"
            "adoxq %[hp], %[tmp]\n\t"
            "movq %[tmp], (%[t])\n\t"
            "mulxq 8(%[a]), %[lo], %[hp]\n\t"
            "movq 8(%[t]), %[tmp]\n\t"
            "adcxq %[lo], %[tmp]\n\t"
            "adoxq %[hn], %[tmp]\n\t"
            "movq %[tmp], 8(%[t])\n\t"
            "mulxq 16(%[a]), %[lo], %[hn]\n\t"
            "movq 16(%[t]), %[tmp]\n\t"
            "adcxq %[lo], %[tmp]\n\t"
            "adoxq %[hp], %[tmp]\n\t"
            "movq %[tmp], 16(%[t])\n\t"
            "mulxq 24(%[a]), %[lo], %[hp]\n\t"
            "movq 24(%[t]), %[tmp]\n\t"
            "adcxq %[lo], %[tmp]\n\t"
            "adoxq %[hn], %[tmp]\n\t"
            "movq %[tmp], 24(%[t])\n\t"
            "leaq 32(%[a]), %[a]\n\t"
            "leaq 32(%[t]), %[t]\n\t"
            "leaq -1(%%rcx), %%rcx\n\t"
            "jrcxz 2f\n\t"
            "jmp 1b\n"
            "2:\n\t"  // carry out = last high half + both pending carries (cannot overflow)
            "movl $0, %k[lo]\n\t"
            "adcxq %[lo], %[hp]\n\t"
            "adoxq %[lo], %[hp]\n\t"
            : [a] "+r"(a), [t] "+r"(t), "+c"(single), [lo] "=&r"(lo), [hn] "=&r"(hiNew), [hp] "=&r"(hiPrev),
              [tmp] "=&r"(tmp)
            : "d"(x), [blocks] "r"(blocks)
            : "cc", "memory");
        return hiPrev;
    }

    // Montgomery reduction of the double-length t in place: r = t / R mod m.
    template <int L>
    static void reduce(Limb* r, Limb* t, const Context<L>& c) {
        Limb top = 0;
        for (int i = 0; i < L; ++i) {
            const Limb q = t[i] * c.minv;
            const Limb carry = addMulRow(t + i, c.m, q, L);
            const Wide s = Wide{t[i + L]} + carry + top;
            t[i + L] = static_cast<Limb>(s);
            top = static_cast<Limb>(s >> 64);
        }
        finalSubtract<L>(r, t + L, top, c.m);
    }

    // Same contract as PortableKernel::mul.
    template <int L>
    static void mul(Limb* r, const Limb* a, const Limb* b, const Context<L>& c) {
        Limb t[2 * L];
        for (int j = 0; j < L; ++j) t[j] = 0;
        for (int i = 0; i < L; ++i) t[i + L] = addMulRow(t + i, a, b[i], L);
        reduce<L>(r, t, c);
    }

    // Same contract as PortableKernel::sqr.
    template <int L>
    static void sqr(Limb* r, const Limb* a, const Context<L>& c) {
        Limb t[2 * L];
        t[0] = 0;
        t[2 * L - 1] = 0;
        for (int j = 1; j < L; ++j) t[j] = 0;
        for (int i = 0; i < L - 1; ++i) t[i + L] = addMulRow(t + 2 * i + 1, a + i + 1, a[i], L - 1 - i);
        doubleAndAddSquares<L>(t, a);
        reduce<L>(r, t, c);
    }
};

#else

inline bool adxAvailable() { return false; }

#endif

}  // namespace formsmith::crypto::mont
