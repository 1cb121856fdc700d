/*
 * Compares the seeded generator with a separate copy of its formula, then checks that each thread
 * has its own state and that forced values leave that state alone.
 */
#include "platform/crt_random.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// The generator's formula written out independently of the code under test.
std::vector<int> by_hand(uint32_t seed, int n) {
    std::vector<int> out;
    uint64_t s = seed;
    for (int i = 0; i < n; ++i) {
        // The 64-bit product cannot overflow here, so the modulo stands in for 32-bit wraparound.
        s = (s * 214013 + 2531011) % 4294967296ull;
        out.push_back(int((s >> 16) & 0x7FFF));
    }
    return out;
}
} // namespace

TEST(CrtRandom, SequencesAfterSeeds) {
    for (uint32_t seed : {1u, 42u}) {
        platform::crt_srand(seed);
        std::vector<int> got;
        for (int i = 0; i < 5; ++i)
            got.push_back(platform::crt_rand());
        EXPECT_EQ(got, by_hand(seed, 5)) << seed;
    }
    platform::crt_srand(1);
    // 1 * 214013 + 2531011 = 2745024, and shifting that right by 16 bits gives 41.
    EXPECT_EQ(platform::crt_rand(), 41); // the classic first value after seed 1
    platform::crt_srand(42);
    EXPECT_EQ(platform::crt_rand(), 175);
}

TEST(CrtRandom, StatePerThreadStartsAtOne) {
    platform::crt_srand(1234);
    platform::crt_rand();
    int first = -1;
    std::thread([&] { first = platform::crt_rand(); }).join();
    EXPECT_EQ(first, 41);
}

TEST(CrtRandom, ForcedValuesDoNotAdvanceState) {
    platform::crt_srand(1);
    {
        platform::ForcedCrtRand forced({7, 9});
        EXPECT_EQ(platform::crt_rand(), 7);
        EXPECT_EQ(platform::crt_rand(), 9);
        EXPECT_EQ(platform::crt_rand(), 41);
    }
    // The two forced values used no state; the third call above took the first real value, so the
    // second is due now.
    EXPECT_EQ(platform::crt_rand(), by_hand(1, 2)[1]);
}
