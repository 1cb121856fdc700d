#pragma once
// A check that a reference row does the work of the row it is compared with: each draws once onto the
// same fresh pixels and the two pictures are compared pixel by pixel. Among the pixels either side
// changed, the share whose colour differs by more than the row's tolerance on some channel must stay
// within the row's bound; a reference that draws less, elsewhere or in other colours (a transform that
// samples outside its source, a surface without its format, a draw it leaves out) marks the row as
// failed instead of printing a ratio that means nothing. The row states its bound and shows the share
// it met as counters beside its time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

// How a pixel's bytes hold its channels: little-endian words of `bytes` bytes, one mask a channel (a
// zero mask for none, such as the unused byte of x8r8g8b8).
struct PixelLayout {
    size_t bytes;
    std::array<uint32_t, 4> masks;
};
inline constexpr PixelLayout kArgb8888{4, {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}};
inline constexpr PixelLayout kXrgb8888{4, {0xFF0000u, 0xFF00u, 0xFFu, 0}};
inline constexpr PixelLayout kRgb565{2, {0xF800u, 0x7E0u, 0x1Fu, 0}};
inline constexpr PixelLayout kRgb555{2, {0x7C00u, 0x3E0u, 0x1Fu, 0}};

// How far two pictures may part: a pixel is about the same colour when no channel, scaled to 0..255,
// differs by more than `tolerance`; at most `share` of the changed pixels may be otherwise.
struct PictureBound {
    int tolerance;
    double share;
};

// One side's picture: the pixels before and after it drew, packed alike.
struct Picture {
    std::vector<uint8_t> fresh;
    std::vector<uint8_t> drawn;
};

// `bytes` (of `size` bytes) refilled from `fresh`, drawn on once by `draw` and kept as drawn.
template <typename Draw>
Picture DrawnPicture(void* bytes, const void* fresh, size_t size, Draw&& draw) {
    Picture picture;
    picture.fresh.assign(static_cast<const uint8_t*>(fresh), static_cast<const uint8_t*>(fresh) + size);
    std::memcpy(bytes, fresh, size);
    draw();
    picture.drawn.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    return picture;
}

struct PictureDifference {
    size_t changed = 0;          // pixels the row changed
    size_t referenceChanged = 0; // pixels the reference changed
    size_t either = 0;           // pixels either changed
    size_t differing = 0;        // of those, the ones whose colours part by more than the tolerance
    int widest = 0;              // the widest difference of a channel, scaled to 0..255
    double Share() const { return either == 0 ? 0 : double(differing) / double(either); }
    PictureDifference& operator+=(const PictureDifference& o) {
        changed += o.changed, referenceChanged += o.referenceChanged, either += o.either, differing += o.differing;
        widest = std::max(widest, o.widest);
        return *this;
    }
};

inline uint32_t PixelAt(const std::vector<uint8_t>& bytes, size_t i, size_t pixelBytes) {
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + i, pixelBytes); // little-endian, as the pixels are laid out
    return word;
}

// A channel of `word` scaled to 0..255.
inline int Channel(uint32_t word, uint32_t mask) {
    if (mask == 0)
        return 0;
    const uint32_t low = mask & (~mask + 1);
    const uint32_t top = mask / low;
    return int(((word & mask) / low * 255 + top / 2) / top);
}

// The widest that `steps` steps of a channel `bits` wide can part once scaled to 0..255 as Channel scales it:
// bounds derived from a format's arithmetic are stated in its steps.
constexpr int StepsOfChannel(int bits, int steps) {
    const int top = (1 << bits) - 1;
    int widest = 0;
    for (int v = 0; v + steps <= top; ++v)
        widest = std::max(widest, ((v + steps) * 255 + top / 2) / top - (v * 255 + top / 2) / top);
    return widest;
}

inline PictureDifference ComparePictures(const Picture& ours, const Picture& reference, PixelLayout layout,
                                         int tolerance) {
    PictureDifference d;
    const size_t size = std::min(ours.drawn.size(), reference.drawn.size());
    for (size_t i = 0; i + layout.bytes <= size; i += layout.bytes) {
        const uint32_t a = PixelAt(ours.drawn, i, layout.bytes), b = PixelAt(reference.drawn, i, layout.bytes);
        const bool changedA = a != PixelAt(ours.fresh, i, layout.bytes);
        const bool changedB = b != PixelAt(reference.fresh, i, layout.bytes);
        d.changed += changedA;
        d.referenceChanged += changedB;
        if (!changedA && !changedB)
            continue;
        ++d.either;
        int widest = 0;
        for (uint32_t mask : layout.masks)
            widest = std::max(widest, std::abs(Channel(a, mask) - Channel(b, mask)));
        d.differing += widest > tolerance;
        d.widest = std::max(d.widest, widest);
    }
    return d;
}

// Fails the row when it drew nothing or its reference's pictures part from its own beyond `bound`, as `d` sums
// them; the counters show the pixels each changed, the share that parted and the bound.
inline bool RequireSameDifference(benchmark::State& state, const PictureDifference& d, PictureBound bound) {
    state.counters["changed"] = double(d.changed);
    state.counters["reference_changed"] = double(d.referenceChanged);
    state.counters["picture_off"] = d.Share();
    state.counters["picture_bound"] = bound.share;
    state.counters["widest_channel_off"] = double(d.widest);
    std::string error;
    if (d.changed == 0)
        error = "the row drew nothing";
    else if (d.Share() > bound.share)
        error = "the reference's picture parts from the row's at " + std::to_string(d.differing) + " of the " +
                std::to_string(d.either) + " pixels either changed (more than " + std::to_string(bound.tolerance) +
                " on a channel), beyond the bound of " + std::to_string(bound.share);
    if (error.empty())
        return true;
    state.SkipWithError(error.c_str());
    return false;
}

// The check of one picture each.
inline bool RequireSamePicture(benchmark::State& state, const Picture& ours, const Picture& reference,
                               PixelLayout layout, PictureBound bound) {
    if (ours.drawn.size() != reference.drawn.size()) {
        state.SkipWithError("the pictures are of different sizes");
        return false;
    }
    return RequireSameDifference(state, ComparePictures(ours, reference, layout, bound.tolerance), bound);
}

// The same check for rows that draw onto one buffer: `bytes` of `size` bytes is refilled from a copy of
// itself before each side draws, and restored afterwards.
template <typename Ours, typename Reference>
bool RequireSamePicture(benchmark::State& state, void* bytes, size_t size, PixelLayout layout, PictureBound bound,
                        Ours&& ours, Reference&& reference) {
    const std::vector<uint8_t> fresh(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    const Picture a = DrawnPicture(bytes, fresh.data(), size, ours);
    const Picture b = DrawnPicture(bytes, fresh.data(), size, reference);
    std::memcpy(bytes, fresh.data(), size);
    return RequireSamePicture(state, a, b, layout, bound);
}

} // namespace bench
