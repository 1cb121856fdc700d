#pragma once
// The framework's own Mersenne-twister generator. Only its seeding matters to
// the system (the game draws from the C runtime generator instead).
#include <array>
#include <cstddef>
#include <cstdint>

namespace Kavo {

class MTRand {
public:
    static constexpr int kStateSize = 624;

    MTRand() { SRand(4357); }
    // 0 is replaced by 4357.
    void SRand(uint32_t seed);

    const std::array<uint32_t, kStateSize>& GetState() const { return mState; }
    int GetIndex() const { return mIndex; }

private:
    std::array<uint32_t, kStateSize> mState{};
    int mIndex = kStateSize;
};

// The process-wide generator and its seeding.
MTRand& GetMTRand();
void SeedRandom(uint32_t seed);

} // namespace Kavo
