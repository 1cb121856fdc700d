#pragma once
// The C runtime random generator of the original platform, so that seeded
// sequences (drop positions, helper choice, play-list order) match it exactly:
// state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF.
// One state per thread, 1 at start. Nothing in the project calls std::rand.
#include <cstdint>
#include <vector>

namespace platform {

constexpr int crt_rand_max = 32767;

int crt_rand();
void crt_srand(uint32_t seed);

// For tests: while alive, crt_rand() on this thread returns the given values
// in order (then the generator again), without advancing the generator's state.
class ForcedCrtRand {
public:
    explicit ForcedCrtRand(std::vector<int> values);
    ~ForcedCrtRand();
    ForcedCrtRand(const ForcedCrtRand&) = delete;
    ForcedCrtRand& operator=(const ForcedCrtRand&) = delete;
};

} // namespace platform
