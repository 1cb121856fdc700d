/*
 * Seeds the process-wide generator by filling its whole state from one number, with 4357 standing
 * in for seed 0.
 */
#include "kavo/mt_rand.h"

namespace Kavo {

void MTRand::SRand(uint32_t seed) {
    if (seed == 0)
        seed = 4357;
    mState[0] = seed;
    // Each word derives from the one before, wrapping modulo 2^32.
    for (int i = 1; i < kStateSize; ++i)
        mState[size_t(i)] = 1812433253u * (mState[size_t(i - 1)] ^ (mState[size_t(i - 1)] >> 30)) + uint32_t(i);
    mIndex = kStateSize;
}

MTRand& GetMTRand() {
    static MTRand generator;
    return generator;
}

void SeedRandom(uint32_t seed) { GetMTRand().SRand(seed); }

} // namespace Kavo
