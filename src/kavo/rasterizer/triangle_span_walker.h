#pragma once
// The frame every triangle routine shares: order the vertices by y, walk the
// long edge and one short edge per half row by row, and run the routine's
// pixel operation over each span with its interpolants stepped by addition.
//
// A pixel is covered when its whole-number sample point lies inside the
// triangle or on its top or left edge; two triangles sharing an edge cover
// each pixel along it once.
//
// Interpolants are 16.16 and wrap in 32 bits as the routines expect. Edge
// positions and slopes are kept in 64 bits instead: a nearly horizontal edge
// can move more than 32767 pixels per row, which 32 bits cannot hold, and its
// spans would land anywhere. For every edge that fits 32 bits the results are
// the same; rows and spans are also cut to the clip box. Per-pixel steps
// saturate at the 32-bit limits instead of wrapping: in a nearly degenerate
// triangle the middle vertex lies a hair off the long edge, the true step is
// far beyond 32 bits, and a wrapped one would carry the first pixel of a span
// to a value no vertex has. A saturated step carries it less far than the
// true one, so that pixel stays within the vertices' values; steps that fit
// are unchanged.

#include "kavo/rasterizer/triangle_draw_table.h"

#include <cstdint>
#include <utility>

namespace Kavo::raster {

// Fields of FixedVertex in declaration order, so interpolant k of a routine
// whose set starts at field F is field F + k.
inline constexpr int32_t FixedVertex::*kFixedFields[8] = {
    &FixedVertex::X, &FixedVertex::Y, &FixedVertex::A, &FixedVertex::R,
    &FixedVertex::G, &FixedVertex::B, &FixedVertex::U, &FixedVertex::V,
};
inline constexpr int kFieldA = 2;
inline constexpr int kFieldU = 6;

using Int128 = __int128;

// ceil16 and row of a 16.16 value, in 64 bits so that no value overflows.
constexpr int64_t Ceil16(int64_t v) { return (v + 0xFFFF) & ~int64_t{0xFFFF}; }
constexpr int64_t RowOf(int64_t v) { return (v + 0xFFFF) >> 16; }

// Low 32 bits of (a * b) >> shift, the product wrapping in 64 bits.
constexpr uint32_t MulShiftLow32(int64_t a, int64_t b, int shift) {
    return static_cast<uint32_t>((static_cast<uint64_t>(a) * static_cast<uint64_t>(b)) >> shift);
}

// Full (a * b) >> shift for edge positions and slopes.
constexpr int64_t MulShift64(int64_t a, int64_t b, int shift) {
    return static_cast<int64_t>((static_cast<Int128>(a) * b) >> shift);
}

inline constexpr int64_t kOne48 = int64_t{1} << 48;

// (a * b) >> shift held within the signed 32-bit range, for the per-pixel steps.
constexpr uint32_t MulShiftSaturate32(int64_t a, int64_t b, int shift) {
    const Int128 full = (static_cast<Int128>(a) * b) >> shift;
    const Int128 held = full > INT32_MAX ? Int128{INT32_MAX} : full < INT32_MIN ? Int128{INT32_MIN} : full;
    return static_cast<uint32_t>(static_cast<int32_t>(held));
}

// Per-row x step of the long edge, top to bottom (top.Y < bot.Y).
constexpr int64_t LongEdgeStep(const FixedVertex& top, const FixedVertex& bot) {
    return MulShift64(int64_t{bot.X} - top.X, kOne48 / (int64_t{bot.Y} - top.Y), 32);
}

// The long edge's x at the middle vertex's y, for the long edge's per-row step dxL.
constexpr int64_t LongEdgeAtMiddle(const FixedVertex& top, const FixedVertex& mid, int64_t dxL) {
    return top.X + MulShift64(int64_t{mid.Y} - top.Y, dxL, 16);
}

// Op provides:
//   using Pixel (uint32_t or uint16_t);
//   static constexpr int kFirst, kCount: its interpolant fields;
//   void Prepare(FixedVertex (&v)[3]): may adjust its own vertex copies;
//   void operator()(Pixel* p, const uint32_t* values): one covered pixel;
//   optionally int64_t Span(Pixel* p, int64_t count, const uint32_t* values, const uint32_t* steps): draws
//   the span's leading pixels its own faster way and returns how many.
template <class Op>
inline void WalkTriangle(const FixedVertex* vertices, void* destBits, uint32_t destPitch, Op& op,
                         const RasterClip& clip) {
    using Pixel = typename Op::Pixel;
    constexpr int kFirst = Op::kFirst;
    constexpr int kCount = Op::kCount;
    constexpr int kSlots = kCount > 0 ? kCount : 1;

    FixedVertex v[3] = {vertices[0], vertices[1], vertices[2]};
    const FixedVertex* top = &v[0];
    const FixedVertex* mid = &v[1];
    const FixedVertex* bot = &v[2];
    if (top->Y > mid->Y)
        std::swap(top, mid);
    if (mid->Y > bot->Y)
        std::swap(mid, bot);
    if (top->Y > mid->Y)
        std::swap(top, mid);

    const int64_t topRow = RowOf(top->Y);
    const int64_t bottomRow = RowOf(bot->Y);
    if (topRow == bottomRow)
        return;
    const int64_t midRow = RowOf(mid->Y);
    op.Prepare(v);

    const auto field = [](const FixedVertex* vertex, int k) -> int64_t { return vertex->*kFixedFields[kFirst + k]; };

    // Long edge, top to bottom.
    const int64_t rl = kOne48 / (int64_t{bot->Y} - top->Y);
    const int64_t dxL = LongEdgeStep(*top, *bot);
    uint32_t dcL[kSlots] = {};
    for (int k = 0; k < kCount; ++k)
        dcL[k] = MulShiftLow32(field(bot, k) - field(top, k), rl, 32);

    // The long edge at the middle vertex's y; no width there, nothing to draw.
    const int64_t dm = int64_t{mid->Y} - top->Y;
    const int64_t xm = LongEdgeAtMiddle(*top, *mid, dxL);
    if (xm == mid->X)
        return;

    // Pre-step of the long edge to the first row.
    const int64_t p = (topRow << 16) - top->Y;
    int64_t xL = top->X + MulShift64(p, dxL, 16);
    uint32_t cL[kSlots] = {};
    for (int k = 0; k < kCount; ++k)
        cL[k] = static_cast<uint32_t>(field(top, k)) + MulShiftLow32(p, static_cast<int32_t>(dcL[k]), 16);

    // Per-pixel steps, the same for every row.
    const int64_t rx = kOne48 / (int64_t{mid->X} - xm);
    uint32_t dcX[kSlots] = {};
    for (int k = 0; k < kCount; ++k) {
        const int64_t cm = field(top, k) + ((dm * static_cast<int32_t>(dcL[k])) >> 16);
        dcX[k] = MulShiftSaturate32(field(mid, k) - cm, rx, 32);
    }

    const bool longLeft = xm < mid->X;
    const int64_t rowBytes = static_cast<int64_t>(destPitch / sizeof(Pixel)) * static_cast<int64_t>(sizeof(Pixel));
    const int64_t clipLeft = int64_t{clip.left} << 16;
    const int64_t clipRight = int64_t{clip.right} << 16;
    const int64_t clipTop = clip.top;
    const int64_t clipBottom = clip.bottom;
    char* const base = static_cast<char*>(destBits);

    int64_t xS = 0;
    int64_t dxS = 0;
    const auto runRows = [&](int64_t first, int64_t end) {
        for (int64_t row = first; row < end; ++row) {
            if (row >= clipTop && row < clipBottom) {
                int64_t xs = Ceil16(longLeft ? xL : xS);
                int64_t xe = Ceil16(longLeft ? xS : xL);
                if (xs < clipLeft)
                    xs = clipLeft;
                if (xe > clipRight)
                    xe = clipRight;
                if (xe > xs) {
                    const int64_t e = xs - xL;
                    uint32_t c[kSlots];
                    for (int k = 0; k < kCount; ++k)
                        c[k] = cL[k] + MulShiftLow32(e, static_cast<int32_t>(dcX[k]), 16);
                    Pixel* px = reinterpret_cast<Pixel*>(base + row * rowBytes) + (xs >> 16);
                    int64_t count = (xe - xs) >> 16;
                    if constexpr (requires { op.Span(px, count, c, dcX); }) {
                        const int64_t done = op.Span(px, count, c, dcX);
                        px += done;
                        count -= done;
                        for (int k = 0; k < kCount; ++k)
                            c[k] += static_cast<uint32_t>(done) * dcX[k];
                    }
                    for (; count > 0; --count) {
                        op(px, c);
                        ++px;
                        for (int k = 0; k < kCount; ++k)
                            c[k] += dcX[k];
                    }
                }
            }
            xL += dxL;
            xS += dxS;
            for (int k = 0; k < kCount; ++k)
                cL[k] += dcL[k];
        }
    };

    // Upper half: short edge top to middle.
    if (midRow > topRow) {
        const int64_t rs = kOne48 / dm;
        dxS = MulShift64(int64_t{mid->X} - top->X, rs, 32);
        xS = top->X + MulShift64(p, dxS, 16);
        runRows(topRow, midRow);
    }
    if (bottomRow == midRow)
        return;

    // Lower half: short edge middle to bottom; the long edge carries on.
    const int64_t rb = kOne48 / (int64_t{bot->Y} - mid->Y);
    dxS = MulShift64(int64_t{bot->X} - mid->X, rb, 32);
    const int64_t q = (midRow << 16) - mid->Y;
    xS = mid->X + MulShift64(q, dxS, 16);
    runRows(midRow, bottomRow);
}

} // namespace Kavo::raster
