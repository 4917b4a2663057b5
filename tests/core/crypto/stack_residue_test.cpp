// After a shared key is made, the stack its computation used holds nothing of
// the shared value: the Montgomery kernels' scratch is wiped once the
// operation returns. The check reads the stack below its caller directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/crypto/dh.h"
#include "openssl_reference.h"

namespace formsmith::crypto {
namespace {

using reference::Bn;
using reference::BnCtx;
using reference::fromBn;
using reference::toBn;

// Far deeper than any operation goes, and small next to any thread's stack.
constexpr std::size_t kScanBytes = 64 * 1024;

// Zeroes (and maps) the stack below its caller, so that whatever the scan finds
// there afterwards was left by the calls in between.
[[gnu::noinline]] void clearStackBelow() {
    unsigned char area[kScanBytes];
    std::memset(area, 0, sizeof area);
    __asm__ __volatile__("" : : "r"(area) : "memory");
}

// Whether the stack below the caller holds the given 64-bit words one after
// another, at any byte offset. Reads memory below its own frame that no
// variable owns, which the address sanitizer would rightly flag. It keeps no
// copy of the pattern itself: that copy would be found.
[[gnu::noinline, gnu::no_sanitize_address]] bool stackBelowHolds(const std::uint64_t* words, std::size_t count) {
    const auto* top = static_cast<const volatile unsigned char*>(__builtin_frame_address(0));
    const volatile unsigned char* bottom = top - kScanBytes;
    const std::size_t patternBytes = count * sizeof(std::uint64_t);
    const auto* pattern = reinterpret_cast<const unsigned char*>(words);
    for (const volatile unsigned char* p = bottom; p + patternBytes <= top; ++p) {
        std::size_t i = 0;
        while (i < patternBytes && p[i] == pattern[i]) ++i;
        if (i == patternBytes) return true;
    }
    return false;
}

// Four 64-bit words from the middle of v: what a kernel's accumulator holds
// when its last product gives v.
void middleWords(const BigNum& v, int words, std::uint64_t out[4]) {
    const int first = words / 2 - 4;
    for (int k = 0; k < 4; ++k) {
        out[k] = std::uint64_t{v.w[first + 2 * k]} | (std::uint64_t{v.w[first + 2 * k + 1]} << 32);
    }
}

class StackResidue : public ::testing::TestWithParam<KeySize> {};

TEST_P(StackResidue, SharedKeyLeavesNoSharedValueOnTheStack) {
    const KeySize size = GetParam();
    const int words = wordCount(size);
    BigNum e;
    for (int i = 0; i < 5; ++i) e.w[i] = 0x9E3779B9u * static_cast<std::uint32_t>(i + 1);
    BigNum base;
    for (int i = 0; i < words - 1; ++i) base.w[i] = 0x85EBCA6Bu ^ static_cast<std::uint32_t>(i * 0x27D4EB2Fu);

    BnCtx ctx(BN_CTX_new());
    Bn shared(BN_new());
    Bn b = toBn(base, words);
    Bn x = toBn(e);
    Bn p = toBn(modulusFor(size), words);
    ASSERT_EQ(BN_mod_exp(shared.get(), b.get(), x.get(), p.get(), ctx.get()), 1);
    std::uint64_t pattern[4];
    middleWords(fromBn(shared.get()), words, pattern);

    clearStackBelow();
    const SessionKey key = sharedKey(e, base, size);
    EXPECT_FALSE(stackBelowHolds(pattern, 4));
    EXPECT_NE(key, SessionKey{});
}

INSTANTIATE_TEST_SUITE_P(AllSizes, StackResidue,
                         ::testing::Values(KeySize::Bits512, KeySize::Bits768, KeySize::Bits1024, KeySize::Bits1536),
                         [](const auto& param) { return "Bits" + std::to_string(bitsOf(param.param)); });

}  // namespace
}  // namespace formsmith::crypto
