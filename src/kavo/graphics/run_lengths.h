#pragma once
// Run-length rows: a byte per pixel counting the pixels from there to the end
// of its run of one class (at most 255), as the memory image builds them for
// its alpha and additive classes. Every blit that walks them walks them here.
#include <algorithm>
#include <cstdint>

namespace Kavo {

// Calls fn(i, n) for the runs of one row of `width` pixels from column 0: n is the run byte at i cut
// to what remains of the row. A byte of 0 counts its own pixel, so that a damaged table cannot stall
// the walk.
template <typename Fn>
inline void ForEachRun(const uint8_t* row, int width, Fn&& fn) {
    for (int i = 0; i < width;) {
        const int n = std::max(1, std::min<int>(row[i], width - i));
        fn(i, n);
        i += n;
    }
}

} // namespace Kavo
