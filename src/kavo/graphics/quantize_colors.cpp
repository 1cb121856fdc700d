#include "kavo/graphics/quantize_colors.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Kavo {

namespace {

// The colours met so far, by hash with linear probing. A slot holds a colour in its low word and, once
// taken, its palette index in the next byte and a mark above. With at most 256 colours in 4096 slots
// nearly every colour lies in the slot its hash names, so that a look-up ends at its first probe with a
// branch the processor foresees; a small picture takes 512 slots, cheaper to clear. A free slot holds a
// colour that hashes elsewhere, so that a look-up never stops at one by mistake: colour 0 in every slot
// but slot 0, its home, which holds colour 1, at home far from slot 0 in either size.
class ColourSlots {
public:
    explicit ColourSlots(size_t pixels) : mBits(pixels >= 8192 ? kMostBits : 9), mMask((1u << mBits) - 1) {
        std::fill_n(mSlots, mMask + 1, uint64_t{kFreeA});
        mSlots[Home(kFreeA)] = kFreeB;
    }

    unsigned Home(uint32_t color) const { return (color * 0x9E3779B1u) >> (32 - mBits); }
    uint64_t At(unsigned slot) const { return mSlots[slot]; }
    static bool Holds(uint64_t held, uint32_t color) { return uint32_t(held) == color; }
    static uint8_t Index(uint64_t held) { return uint8_t(held >> 32); }

    // The slot of a colour not in its home slot, or false when it is new and `known` colours are all
    // the table takes; a new colour gets index `known`.
    bool Probe(uint32_t color, int& known, uint64_t& held) {
        unsigned slot = Home(color);
        while (Taken(mSlots[slot]) && !Holds(mSlots[slot], color))
            slot = (slot + 1) & mMask;
        if (!Taken(mSlots[slot])) {
            if (known == 256)
                return false;
            mSlots[slot] = color | uint64_t(known) << 32 | kTaken;
            ++known;
        }
        held = mSlots[slot];
        return true;
    }

private:
    static constexpr unsigned kMostBits = 12;
    static constexpr uint64_t kTaken = uint64_t{1} << 40;
    static constexpr uint64_t kFreeA = 0, kFreeB = 1;
    static bool Taken(uint64_t held) { return (held & kTaken) != 0; }

    const unsigned mBits;
    const unsigned mMask;
    uint64_t mSlots[1u << kMostBits];
};

} // namespace

bool QuantizeColors(const uint32_t* pixels, int width, int height, uint8_t* indices, uint32_t* colorTable) {
    if (width <= 0 || height <= 0)
        return true;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    ColourSlots slots(count);
    int known = 0;
    const auto lookUp = [&](uint32_t color, uint64_t& held) {
        held = slots.At(slots.Home(color));
        if (ColourSlots::Holds(held, color)) [[likely]]
            return true;
        const int before = known;
        if (!slots.Probe(color, known, held))
            return false;
        if (known != before)
            colorTable[before] = color;
        return true;
    };

    // Sixteen pixels at a step; a step that repeats the last colour (runs of a colour are most of a
    // picture) takes its index without a look-up.
    constexpr size_t kStep = 16;
    uint32_t lastColor = ~pixels[0];
    uint8_t lastIndex = 0;
    size_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        const __m128i last = _mm_set1_epi32(int(lastColor));
        __m128i same = _mm_set1_epi32(-1);
        for (size_t k = 0; k < kStep; k += 4)
            same = _mm_and_si128(
                same, _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i + k)), last));
        if (_mm_movemask_epi8(same) == 0xFFFF) {
            std::memset(indices + i, lastIndex, kStep);
            continue;
        }
        for (size_t k = i; k < i + kStep; ++k) {
            uint64_t held;
            if (!lookUp(pixels[k], held))
                return false;
            indices[k] = ColourSlots::Index(held);
        }
        lastColor = pixels[i + kStep - 1];
        lastIndex = indices[i + kStep - 1];
    }
    for (; i < count; ++i) {
        uint64_t held;
        if (!lookUp(pixels[i], held))
            return false;
        indices[i] = ColourSlots::Index(held);
    }
    return true;
}

} // namespace Kavo
