#pragma once
// The Windows C runtime's random generator, so that seeded sequences (drop
// positions, helper choice, play-list order) come out as with it:
// state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF.
// One state per thread, 1 at start. Nothing in the project calls std::rand.
#include <cstdint>
#include <vector>

namespace platform {

constexpr int crt_rand_max = 32767;

int crt_rand();
// A draw of the same formula from a generator state of the caller's own: for
// choices outside the game's seeded sequence (a demo replays that sequence
// only if nothing timed by the wall clock draws from it).
int crt_rand(uint32_t& state);
void crt_srand(uint32_t seed);
// This thread's generator state (what the next draw continues from), for traces that compare runs.
uint32_t crt_rand_state();

// For tests: while alive, crt_rand() (either form) on this thread returns the given values
// in order (then the generator again), without advancing the generator's state.
class ForcedCrtRand {
public:
    explicit ForcedCrtRand(std::vector<int> values);
    ~ForcedCrtRand();
    ForcedCrtRand(const ForcedCrtRand&) = delete;
    ForcedCrtRand& operator=(const ForcedCrtRand&) = delete;
};

} // namespace platform
