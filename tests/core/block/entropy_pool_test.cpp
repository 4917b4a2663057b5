// The entropy pool: stirring walks the 20 positions; a refresh changes it.
#include "core/block/entropy_pool.h"

#include <gtest/gtest.h>

#include <array>

namespace formsmith {
namespace {

TEST(EntropyPool, StirXorsTheTickIntoEachPositionInTurnAndWraps) {
    EntropyPool pool;
    const auto before = pool.bytes();
    EXPECT_EQ(pool.position(), 1);
    for (int i = 0; i < 20; ++i) pool.stir(static_cast<std::uint8_t>(i + 1));
    EXPECT_EQ(pool.position(), 1);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(pool.bytes()[i], static_cast<std::uint8_t>(before[i] ^ (i + 1))) << i;
    }
    pool.stir(0xFF);
    EXPECT_EQ(pool.position(), 2);
    EXPECT_EQ(pool.bytes()[0], static_cast<std::uint8_t>(before[0] ^ 1 ^ 0xFF));
}

TEST(EntropyPool, TwoPoolsAndARefreshDiffer) {
    EntropyPool a;
    EntropyPool b;
    EXPECT_NE(a.bytes(), b.bytes());
    const auto before = a.bytes();
    a.refresh();
    EXPECT_NE(a.bytes(), before);
    EXPECT_EQ(a.position(), 1);
}

// A refresh must renew every byte, not just some: over many refreshes each of
// the 20 positions changes. A position left out would never change; one that
// is renewed stays the same in a refresh with chance 1/256, so 64 refreshes
// leave it unchanged throughout with chance 2^-512.
TEST(EntropyPool, ARefreshRenewsAllTwentyBytes) {
    EntropyPool pool;
    std::array<bool, 20> changed{};
    for (int round = 0; round < 64; ++round) {
        const auto before = pool.bytes();
        pool.refresh();
        for (std::size_t i = 0; i < 20; ++i) changed[i] = changed[i] || pool.bytes()[i] != before[i];
    }
    for (std::size_t i = 0; i < 20; ++i) EXPECT_TRUE(changed[i]) << "byte " << i << " never changed";
}

}  // namespace
}  // namespace formsmith
