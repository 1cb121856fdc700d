#pragma once
// The stretches of memory images pixel by pixel, for every source reader and every placement: the nearest sample
// and the separable filter. The row forms of stretch_image_rows.h draw the same pixels for the common cases.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kavo/graphics/pixel_blend.h"
#include "kavo/graphics/rect.h"

namespace Kavo::StretchPlain {

using namespace PixelBlend;

// Scratch sums of the slow stretch, kept per thread so that stretching allocates nothing once warm.
struct StretchScratch {
    std::vector<uint32_t> horizontal;
    std::vector<uint32_t> vertical;
};

inline StretchScratch& Scratch() {
    thread_local StretchScratch scratch;
    return scratch;
}

struct Cell {
    uint32_t b, g, r, a;
};

inline void AddWeighted(Cell& cell, uint32_t pixel, uint32_t weight) {
    cell.b += Blue(pixel) * weight;
    cell.g += Green(pixel) * weight;
    cell.r += Red(pixel) * weight;
    cell.a += Alpha(pixel) * weight;
}

inline void AddWeighted(Cell& cell, const Cell& from, uint32_t weight) {
    cell.b += from.b * weight;
    cell.g += from.g * weight;
    cell.r += from.r * weight;
    cell.a += from.a * weight;
}

// A destination pixel under the filtered sample whose channel sums are `cell`, in 1/65536 units.
inline uint32_t FilteredPixel(uint32_t dp, const Cell& cell) {
    const uint32_t o = std::min<uint32_t>(cell.a >> 16, 255);
    if (o == 0)
        return dp;
    const uint32_t a = Alpha(dp);
    const uint32_t keep = 256 - o;
    auto channel = [&](uint32_t dc, uint32_t sum) {
        return std::min<uint32_t>(((dc * keep) >> 8) + ((std::min<uint32_t>(sum >> 16, 255) * o) >> 8), 255);
    };
    return Pack(a + (255 - a) * o / 255, channel(Red(dp), cell.r), channel(Green(dp), cell.g),
                channel(Blue(dp), cell.b));
}

// Spreads `count` inputs of relative position k (0-based, block starting at `blockStart`) over output
// cells, one pass of the separable filter. `add(input, cell, weight)` accumulates.
template <typename Add>
void ShrinkPass(int count, double outSize, double inSize, double blockOffset, uint32_t unit, Add add) {
    const double o = outSize / inSize;
    for (int k = 0; k < count; ++k) {
        const double n = o * k + blockOffset * o + 1;
        const int n0 = static_cast<int>(n), n1 = static_cast<int>(n + o);
        if (n0 == n1) {
            add(k, n0, static_cast<uint32_t>(o * unit));
        } else {
            add(k, n0, static_cast<uint32_t>((n1 - n) * unit));
            add(k, n0 + 1, static_cast<uint32_t>((n + o - n1) * unit));
        }
    }
}

template <typename Src>
void FilteredStretch(uint32_t* dest, int destWidth, const Src& src, int srcPitch, int srcImageWidth, int srcImageHeight,
                     const Rect& d, const FRect& s) {
    const int x0 = std::max(0, static_cast<int>(std::floor(s.mX)));
    const int cols = std::min(static_cast<int>(std::ceil(s.mX - std::floor(s.mX) + s.mWidth)), srcImageWidth - x0);
    const int y0 = std::max(0, static_cast<int>(std::floor(s.mY)));
    const int rows = std::min(static_cast<int>(std::ceil(s.mY - std::floor(s.mY) + s.mHeight)), srcImageHeight - y0);
    if (cols < 1 || rows < 1)
        return;

    const int cellsPerRow = d.mWidth + 4;
    StretchScratch& scratch = Scratch();
    scratch.horizontal.assign(static_cast<size_t>(rows) * cellsPerRow * 4, 0);
    scratch.vertical.assign(static_cast<size_t>(d.mHeight + 4) * cellsPerRow * 4, 0);
    Cell* horizontal = reinterpret_cast<Cell*>(scratch.horizontal.data());
    Cell* vertical = reinterpret_cast<Cell*>(scratch.vertical.data());

    // Horizontal pass: block rows into cells of 257ths; output column j is cell j + 1.
    for (int r = 0; r < rows; ++r) {
        const size_t rowStart = static_cast<size_t>(y0 + r) * srcPitch;
        Cell* cells = horizontal + static_cast<size_t>(r) * cellsPerRow;
        if (d.mWidth <= s.mWidth) {
            ShrinkPass(cols, d.mWidth, s.mWidth, x0 - s.mX, 257,
                       [&](int k, int cell, uint32_t w) { AddWeighted(cells[cell], src[rowStart + x0 + k], w); });
        } else {
            const double e = d.mWidth == 1 ? s.mWidth / d.mWidth : (s.mWidth - 1) / (d.mWidth - 1);
            const int lastColumn = x0 + cols - 1;
            for (int i = 1; i <= d.mWidth + 2; ++i) {
                const double l = (i - 1) * e + s.mX;
                const int left = static_cast<int>(l);
                const uint32_t wl = static_cast<uint32_t>((1 - (l - left)) * 257);
                // Samples past the block's last column carry weight 0 or fall off the destination.
                const int a = std::clamp(left, x0, lastColumn), b = std::clamp(left + 1, x0, lastColumn);
                AddWeighted(cells[i], src[rowStart + a], wl);
                AddWeighted(cells[i], src[rowStart + b], 257 - wl);
            }
        }
    }

    // Vertical pass: into rows of cells in 256ths; output row i is row i + 1.
    if (d.mHeight <= s.mHeight) {
        ShrinkPass(rows, d.mHeight, s.mHeight, y0 - s.mY, 256, [&](int k, int row, uint32_t w) {
            const Cell* in = horizontal + static_cast<size_t>(k) * cellsPerRow;
            Cell* out = vertical + static_cast<size_t>(row) * cellsPerRow;
            for (int c = 0; c < cellsPerRow; ++c)
                AddWeighted(out[c], in[c], w);
        });
    } else {
        const double e = d.mHeight == 1 ? s.mHeight / d.mHeight : (s.mHeight - 1) / (d.mHeight - 1);
        const double frac = s.mY - std::floor(s.mY);
        for (int i = 1; i <= d.mHeight; ++i) {
            const double v = (i - 1) * e + frac;
            const int top = std::min(static_cast<int>(v), rows - 1);
            const int below = std::min(top + 1, rows - 1);
            const uint32_t wt = static_cast<uint32_t>((1 - (v - static_cast<int>(v))) * 256);
            const Cell* a = horizontal + static_cast<size_t>(top) * cellsPerRow;
            const Cell* b = horizontal + static_cast<size_t>(below) * cellsPerRow;
            Cell* out = vertical + static_cast<size_t>(i) * cellsPerRow;
            for (int c = 0; c < cellsPerRow; ++c) {
                AddWeighted(out[c], a[c], wt);
                AddWeighted(out[c], b[c], 256 - wt);
            }
        }
    }

    for (int i = 0; i < d.mHeight; ++i) {
        const Cell* cells = vertical + static_cast<size_t>(i + 1) * cellsPerRow + 1;
        uint32_t* p = dest + static_cast<size_t>(d.mY + i) * destWidth + d.mX;
        for (int j = 0; j < d.mWidth; ++j)
            p[j] = FilteredPixel(p[j], cells[j]);
    }
}

template <typename Src>
void NearestStretch(uint32_t* dest, int destWidth, const Src& src, int srcPitch, int srcImageWidth, int srcImageHeight,
                    const Rect& d, const FRect& s) {
    // Samples are kept inside the source rectangle: the last column of a row would otherwise read
    // the pixel just after it.
    const int firstCol = std::clamp(static_cast<int>(s.mX), 0, srcImageWidth - 1);
    const int lastCol = std::clamp(static_cast<int>(std::ceil(s.mX + s.mWidth)) - 1, firstCol, srcImageWidth - 1);
    const int firstRow = std::clamp(static_cast<int>(s.mY), 0, srcImageHeight - 1);
    const int lastRow = std::clamp(static_cast<int>(std::ceil(s.mY + s.mHeight)) - 1, firstRow, srcImageHeight - 1);
    const double stepX = s.mWidth / d.mWidth;
    const double stepY = s.mHeight / d.mHeight;
    double py = s.mY;
    for (int i = 0; i < d.mHeight; ++i, py += stepY) {
        const int sy = std::clamp(static_cast<int>(py), firstRow, lastRow);
        const size_t row = static_cast<size_t>(sy) * srcPitch;
        uint32_t* p = dest + static_cast<size_t>(d.mY + i) * destWidth + d.mX;
        double px = s.mX;
        for (int j = 0; j < d.mWidth; ++j) {
            px += stepX;
            const int sx = std::clamp(static_cast<int>(px), firstCol, lastCol);
            const uint32_t sp = src[row + sx];
            const uint32_t a = Alpha(sp);
            if (a != 0)
                p[j] = Over<true>(p[j], Red(sp), Green(sp), Blue(sp), a);
        }
    }
}

} // namespace Kavo::StretchPlain
