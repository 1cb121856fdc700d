#pragma once
// A mark for each lane of an emitter's particle arrays, found from any lane
// on a word at a time: the few particles that die in a step are found
// without a look at each live one.
#include <array>
#include <bit>
#include <cstdint>

#include "vexlo/particles/particle_lanes.h"

namespace tarvo::vexlo {

class LaneMarks {
public:
    static constexpr int lanes = (ParticleLanes::capacity + 63) / 64 * 64;

    bool test(int lane) const { return words_[size_t(lane / 64)] >> (lane % 64) & 1; }
    void assign(int lane, bool marked) {
        uint64_t& word = words_[size_t(lane / 64)];
        word = (word & ~(uint64_t{1} << (lane % 64))) | uint64_t{marked} << (lane % 64);
    }
    // The marks of the block from `first` (a multiple of the block's width), lowest lane in the lowest bit.
    void set_block(int first, uint32_t bits) { words_[size_t(first / 64)] |= uint64_t{bits} << (first % 64); }
    // The first marked lane from `lane` on; `lanes` when none is.
    int next(int lane) const {
        size_t at = size_t(lane / 64);
        uint64_t word = words_[at] & (~uint64_t{0} << (lane % 64));
        while (word == 0) {
            if (++at == words_.size())
                return lanes;
            word = words_[at];
        }
        return int(at) * 64 + std::countr_zero(word);
    }

private:
    std::array<uint64_t, lanes / 64> words_{};
};

} // namespace tarvo::vexlo
