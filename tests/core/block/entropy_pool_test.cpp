// The entropy pool: stirring walks the 20 positions; a refresh changes it.
#include "core/block/entropy_pool.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace formsmith
