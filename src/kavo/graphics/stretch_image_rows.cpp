#include "kavo/graphics/stretch_image_rows.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "kavo/graphics/pixel_blend.h"
#include "kavo/graphics/stretch_plain.h"

namespace Kavo::BlendRows {

using namespace PixelBlend;

namespace {

// Sample tables and filtered rows, kept per thread so that a warm stretch allocates nothing.
struct StretchTables {
    std::vector<int32_t> left;
    std::vector<int32_t> right;
    std::vector<uint16_t> leftWeight; // each column's weight four times, once per channel
    std::vector<uint16_t> rightWeight;
    std::vector<int32_t> top;
    std::vector<int32_t> below;
    std::vector<uint16_t> topWeight;
    std::vector<uint16_t> filtered;
    // The shrink's spread of each source column (and row) over its cell and the next: the cell and both weights.
    std::vector<int32_t> acrossCell;
    std::vector<uint32_t> acrossFirst;
    std::vector<uint32_t> acrossSecond;
    std::vector<int32_t> downCell;
    std::vector<uint32_t> downFirst;
    std::vector<uint32_t> downSecond;
    std::vector<uint32_t> acrossSums; // one source row's cells, four channel sums each
    std::vector<uint32_t> downSums;   // two destination rows' cells, taken in turn
    std::vector<uint32_t> paletteBits;
};

StretchTables& Tables() {
    thread_local StretchTables tables;
    return tables;
}

template <typename T>
T* AtLeast(std::vector<T>& v, size_t n) {
    if (v.size() < n)
        v.resize(n);
    return v.data();
}

bool UseAvx2(int count, Road road) { return count >= 8 && road != Road::Sse2 && HasRoad(Road::Avx2); }

// ---- Nearest sample ----

inline uint32_t NearestPixel(uint32_t dp, uint32_t sp) {
    const uint32_t a = Alpha(sp);
    return a == 0 ? dp : Over<true>(dp, Red(sp), Green(sp), Blue(sp), a);
}

void NearestRow(uint32_t* p, const uint32_t* row, const int32_t* columns, int from, int to) {
    for (int j = from; j < to; ++j)
        p[j] = NearestPixel(p[j], row[columns[j]]);
}

// The over blend onto eight opaque pixels: the new alpha stays 255 and the colour weight is the sample's alpha,
// so the two divisions fall away. Every product and sum stays below 65536 in its 16-bit lane.
__attribute__((target("avx2"))) inline __m256i OverOpaqueEight(__m256i dp, __m256i sp) {
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i a = _mm256_srli_epi32(sp, 24);
    const __m256i na = _mm256_sub_epi32(_mm256_set1_epi32(256), a);
    const __m256i aa = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    const __m256i nn = _mm256_or_si256(na, _mm256_slli_epi32(na, 16));
    const __m256i p = _mm256_mullo_epi16(_mm256_and_si256(sp, low), aa);
    const __m256i q = _mm256_mullo_epi16(_mm256_and_si256(dp, low), nn);
    // Red from the sum of the products, blue from their truncated halves.
    const __m256i red = _mm256_srli_epi16(_mm256_add_epi16(p, q), 8);
    const __m256i blue = _mm256_add_epi16(_mm256_srli_epi16(p, 8), _mm256_srli_epi16(q, 8));
    const __m256i rb = _mm256_blend_epi16(blue, red, 0xAA);
    const __m256i green8 = _mm256_set1_epi32(0xFF);
    const __m256i g =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(sp, 8), green8), aa),
                                           _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(dp, 8), green8), nn)),
                          8);
    const __m256i out =
        _mm256_or_si256(_mm256_or_si256(rb, _mm256_slli_epi32(g, 8)), _mm256_set1_epi32(int(0xFF000000u)));
    return _mm256_blendv_epi8(out, dp, _mm256_cmpeq_epi32(a, _mm256_setzero_si256()));
}

// Eight columns' samples read one by one and inserted: cheaper than a gather on the processors at hand.
__attribute__((target("avx2"))) inline __m256i Samples(const uint32_t* row, const int32_t* c) {
    return _mm256_setr_epi32(int(row[c[0]]), int(row[c[1]]), int(row[c[2]]), int(row[c[3]]), int(row[c[4]]),
                             int(row[c[5]]), int(row[c[6]]), int(row[c[7]]));
}

// The steps of eight columns whose samples lie within eight pixels of the step's first, inside the row (an
// enlargement's, or a slight shrink's): `first` holds each step's first column, or -1 for a step whose samples
// spread wider, and `offsets` each column's distance from it. Such a step reads its samples with one load and a
// permute instead of one by one.
void NearbyColumns(const int32_t* columns, int count, int srcWidth, int32_t* first, int32_t* offsets) {
    for (int j = 0; j + 8 <= count; j += 8) {
        const int32_t base = columns[j];
        // Each column is checked, not only the step's last: a mirrored or clamped step need not rise.
        bool near = base + 8 <= srcWidth;
        for (int k = 1; k < 8 && near; ++k)
            near = columns[j + k] >= base && columns[j + k] - base < 8;
        first[j / 8] = near ? base : -1;
        for (int k = 0; k < 8; ++k)
            offsets[j + k] = near ? columns[j + k] - base : 0;
    }
}

// Steps of eight whose destination is opaque throughout take the vector blend; the others and the tail go pixel
// by pixel.
__attribute__((target("avx2"))) void NearestRowAvx2(uint32_t* p, const uint32_t* row, const int32_t* columns,
                                                    const int32_t* first, const int32_t* offsets, int count) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    int j = 0;
    for (; j + 8 <= count; j += 8) {
        const int32_t near = first[j / 8];
        const __m256i sp =
            near >= 0 ? _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + near)),
                                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + j)))
                      : Samples(row, columns + j);
        if (_mm256_testz_si256(sp, alpha))
            continue;
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + j));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(dp, alpha), alpha)) != -1) {
            NearestRow(p, row, columns, j, j + 8);
            continue;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + j), OverOpaqueEight(dp, sp));
    }
    NearestRow(p, row, columns, j, count);
}

// ---- Filtered enlargement ----
//
// Both passes of the filter are exact integer sums, so each destination pixel is the same whichever way they are
// grouped. Source rows are filtered across once into rows of four 16-bit channel sums per destination column (at
// most 255 * 257), stored less 32768 so that the pass down the columns can multiply them as signed words.

constexpr uint16_t kBias = 0x8000;

void FilterAcross(uint16_t* out, const uint32_t* row, const StretchTables& t, int count) {
    for (int j = 0; j < count; ++j) {
        const uint32_t pa = row[t.left[size_t(j)]], pb = row[t.right[size_t(j)]];
        const uint32_t wl = t.leftWeight[size_t(j) * 4], wr = t.rightWeight[size_t(j) * 4];
        for (int c = 0; c < 4; ++c)
            out[j * 4 + c] = uint16_t((((pa >> (8 * c)) & 0xFF) * wl + ((pb >> (8 * c)) & 0xFF) * wr) ^ kBias);
    }
}

// One destination pixel from its two filtered cells (biased) and the top row's weight, as the plain stretch
// writes it: the sums are in 1/65536 units.
inline uint32_t FilteredPixel(uint32_t dp, const uint16_t* top, const uint16_t* below, uint32_t wt) {
    uint32_t sum[4];
    for (int c = 0; c < 4; ++c)
        sum[c] = std::min<uint32_t>(((top[c] ^ kBias) * wt + (below[c] ^ kBias) * (256 - wt)) >> 16, 255);
    const uint32_t o = sum[3];
    if (o == 0)
        return dp;
    const uint32_t a = Alpha(dp);
    const uint32_t keep = 256 - o;
    auto channel = [&](uint32_t dc, uint32_t s) {
        return std::min<uint32_t>(((dc * keep) >> 8) + ((s * o) >> 8), 255);
    };
    return Pack(a + (255 - a) * o / 255, channel(Red(dp), sum[2]), channel(Green(dp), sum[1]),
                channel(Blue(dp), sum[0]));
}

void FilterDown(uint32_t* p, const uint16_t* top, const uint16_t* below, uint32_t wt, int from, int to) {
    for (int j = from; j < to; ++j)
        p[j] = FilteredPixel(p[j], top + j * 4, below + j * 4, wt);
}

// Eight columns a step; the tables run on to a multiple of eight, repeating their last column.
__attribute__((target("avx2"))) void FilterAcrossAvx2(uint16_t* out, const uint32_t* row, const StretchTables& t,
                                                      int count) {
    const __m256i bias = _mm256_set1_epi16(short(kBias));
    for (int j = 0; j < count; j += 8) {
        const __m256i pa = Samples(row, t.left.data() + j);
        const __m256i pb = Samples(row, t.right.data() + j);
        for (int half = 0; half < 2; ++half) {
            const size_t at = size_t(j) * 4 + size_t(half) * 16;
            const __m256i a8 =
                _mm256_cvtepu8_epi16(half ? _mm256_extracti128_si256(pa, 1) : _mm256_castsi256_si128(pa));
            const __m256i b8 =
                _mm256_cvtepu8_epi16(half ? _mm256_extracti128_si256(pb, 1) : _mm256_castsi256_si128(pb));
            const __m256i wl = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.leftWeight.data() + at));
            const __m256i wr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.rightWeight.data() + at));
            const __m256i h = _mm256_add_epi16(_mm256_mullo_epi16(a8, wl), _mm256_mullo_epi16(b8, wr));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), _mm256_xor_si256(h, bias));
        }
    }
}

// Pairs of biased cells (top, below) times (wt, 256 - wt), back in 1/65536 units and cut at 255.
__attribute__((target("avx2"))) inline __m256i ChannelSums(__m256i pairs, __m256i weights) {
    const __m256i v = _mm256_add_epi32(_mm256_madd_epi16(pairs, weights), _mm256_set1_epi32(32768 * 256));
    return _mm256_min_epi32(_mm256_srli_epi32(v, 16), _mm256_set1_epi32(255));
}

// Four destination pixels under their filtered samples, whose channel sums (cut at 255) are the words of `s`, in
// pixel order, blue first. The new alpha's division by 255 is (x * 32897) >> 23, exact for x up to 255 * 255.
__attribute__((target("avx2"))) inline void BlendSumsFour(uint32_t* p, __m256i s) {
    const __m256i alphaWords = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6,
                                                7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i w256 = _mm256_set1_epi16(256), w255 = _mm256_set1_epi16(255);
    const __m256i o = _mm256_shuffle_epi8(s, alphaWords);
    if (_mm256_testz_si256(o, o))
        return;
    __m128i* at = reinterpret_cast<__m128i*>(p);
    const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(at));
    const __m256i colour =
        _mm256_min_epu16(_mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(w256, o)), 8),
                                          _mm256_srli_epi16(_mm256_mullo_epi16(s, o), 8)),
                         w255);
    const __m256i gained = _mm256_mullo_epi16(_mm256_sub_epi16(w255, d), o);
    const __m256i alpha =
        _mm256_add_epi16(d, _mm256_srli_epi16(_mm256_mulhi_epu16(gained, _mm256_set1_epi16(short(32897))), 7));
    const __m256i words = _mm256_blend_epi16(colour, alpha, 0x88);
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
    _mm_storeu_si128(at, _mm256_castsi256_si128(bytes));
}

// Four pixels a step. The channel sums come from one multiply-add of the biased cells with (wt, 256 - wt): the
// bias then counts 32768 * 256, added back.
__attribute__((target("avx2"))) void FilterDownAvx2(uint32_t* p, const uint16_t* top, const uint16_t* below,
                                                    uint32_t wt, int count) {
    const __m256i weights = _mm256_set1_epi32(int(wt | (256 - wt) << 16));
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + j * 4));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + j * 4));
        BlendSumsFour(p + j, _mm256_packus_epi32(ChannelSums(_mm256_unpacklo_epi16(t, b), weights),
                                                 ChannelSums(_mm256_unpackhi_epi16(t, b), weights)));
    }
    FilterDown(p, top, below, wt, j, count);
}

// ---- Filtered shrink ----
//
// Each source column adds its pixel, weighted, to one cell of its row's sums or to two neighbours; each source
// row adds its cells, weighted, to one destination row or two. Integer sums come out the same in any order, so
// the rows stream through: a destination row is written once no later source row reaches it.

// The spread of `count` inputs as the plain stretch's pass works it out: input k adds to cell[k] with first[k]
// and to the cell after with second[k] (0 when it reaches one cell).
void SpreadTable(int count, double outSize, double inSize, double blockOffset, uint32_t unit,
                 std::vector<int32_t>& cell, std::vector<uint32_t>& first, std::vector<uint32_t>& second) {
    AtLeast(cell, size_t(count));
    AtLeast(first, size_t(count));
    std::fill_n(AtLeast(second, size_t(count)), count, 0u);
    int last = -1;
    StretchPlain::ShrinkPass(count, outSize, inSize, blockOffset, unit, [&](int k, int to, uint32_t w) {
        if (k != last) {
            cell[size_t(k)] = to;
            first[size_t(k)] = w;
            last = k;
        } else {
            second[size_t(k)] = w;
        }
    });
}

void SpreadAcross(uint32_t* sums, const uint32_t* row, const StretchTables& t, int count) {
    for (int k = 0; k < count; ++k) {
        uint32_t* at = sums + size_t(t.acrossCell[size_t(k)]) * 4;
        const uint32_t pixel = row[k], w0 = t.acrossFirst[size_t(k)], w1 = t.acrossSecond[size_t(k)];
        for (int c = 0; c < 4; ++c) {
            const uint32_t channel = (pixel >> (8 * c)) & 0xFF;
            at[c] += channel * w0;
            at[4 + c] += channel * w1;
        }
    }
}

// The cell being filled and the next stay in registers until the spread moves past them.
__attribute__((target("sse4.1"))) void SpreadAcrossSse41(uint32_t* sums, const uint32_t* row, const StretchTables& t,
                                                         int count) {
    int at = t.acrossCell[0];
    __m128i here = _mm_setzero_si128(), next = _mm_setzero_si128();
    for (int k = 0; k < count; ++k) {
        const int cell = t.acrossCell[size_t(k)];
        if (cell != at) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + size_t(at) * 4), here);
            if (cell == at + 1) {
                here = next;
            } else {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + size_t(at + 1) * 4), next);
                here = _mm_setzero_si128();
            }
            next = _mm_setzero_si128();
            at = cell;
        }
        const __m128i channels = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(row[k])));
        here = _mm_add_epi32(here, _mm_mullo_epi32(channels, _mm_set1_epi32(int(t.acrossFirst[size_t(k)]))));
        next = _mm_add_epi32(next, _mm_mullo_epi32(channels, _mm_set1_epi32(int(t.acrossSecond[size_t(k)]))));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + size_t(at) * 4), here);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + size_t(at + 1) * 4), next);
}

void SpreadDown(uint32_t* out, const uint32_t* in, uint32_t w, int count) {
    for (int i = 0; i < count; ++i)
        out[i] += in[i] * w;
}

__attribute__((target("avx2"))) void SpreadDownAvx2(uint32_t* out, const uint32_t* in, uint32_t w, int count) {
    const __m256i weight = _mm256_set1_epi32(int(w));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(out + i);
        const __m256i sum = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), _mm256_mullo_epi32(sum, weight)));
    }
    SpreadDown(out + i, in + i, w, count - i);
}

void WriteShrunk(uint32_t* p, const uint32_t* sums, int from, int to) {
    for (int j = from; j < to; ++j) {
        const uint32_t* c = sums + size_t(j) * 4;
        p[j] = StretchPlain::FilteredPixel(p[j], StretchPlain::Cell{c[0], c[1], c[2], c[3]});
    }
}

// Four pixels a step: the sums in 1/65536 units, cut at 255, as the words the blend takes.
__attribute__((target("avx2"))) void WriteShrunkAvx2(uint32_t* p, const uint32_t* sums, int count) {
    const __m256i most = _mm256_set1_epi32(255);
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + size_t(j) * 4));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + size_t(j) * 4 + 8));
        const __m256i a = _mm256_min_epu32(_mm256_srli_epi32(_mm256_permute2x128_si256(first, second, 0x20), 16), most);
        const __m256i b = _mm256_min_epu32(_mm256_srli_epi32(_mm256_permute2x128_si256(first, second, 0x31), 16), most);
        BlendSumsFour(p + j, _mm256_packus_epi32(a, b));
    }
    WriteShrunk(p, sums, j, count);
}

} // namespace

void NearestStretchRows(const ImageStretch& a, Road road) {
    const Rect& d = a.d;
    const FRect& s = a.s;
    // Samples are kept inside the source rectangle: the last column of a row would otherwise read the pixel just
    // after it.
    const int firstCol = std::clamp(static_cast<int>(s.mX), 0, a.srcWidth - 1);
    const int lastCol = std::clamp(static_cast<int>(std::ceil(s.mX + s.mWidth)) - 1, firstCol, a.srcWidth - 1);
    const int firstRow = std::clamp(static_cast<int>(s.mY), 0, a.srcHeight - 1);
    const int lastRow = std::clamp(static_cast<int>(std::ceil(s.mY + s.mHeight)) - 1, firstRow, a.srcHeight - 1);
    const double stepX = s.mWidth / d.mWidth;
    const double stepY = s.mHeight / d.mHeight;
    // The column of every destination pixel, stepped as each row would step it.
    int32_t* columns = AtLeast(Tables().left, size_t(d.mWidth));
    double px = s.mX;
    for (int j = 0; j < d.mWidth; ++j) {
        px += stepX;
        columns[j] = std::clamp(static_cast<int>(px), firstCol, lastCol);
    }
    const bool vectors = UseAvx2(d.mWidth, road);
    int32_t* first = AtLeast(Tables().right, size_t(d.mWidth / 8));
    int32_t* offsets = AtLeast(Tables().top, size_t(d.mWidth));
    if (vectors)
        NearbyColumns(columns, d.mWidth, a.srcWidth, first, offsets);
    double py = s.mY;
    for (int i = 0; i < d.mHeight; ++i, py += stepY) {
        const int sy = std::clamp(static_cast<int>(py), firstRow, lastRow);
        const uint32_t* row = a.src + static_cast<size_t>(sy) * a.srcWidth;
        uint32_t* p = a.dest + static_cast<size_t>(d.mY + i) * a.destPitch + d.mX;
        if (vectors)
            NearestRowAvx2(p, row, columns, first, offsets, d.mWidth);
        else
            NearestRow(p, row, columns, 0, d.mWidth);
    }
}

namespace {

// The source columns and rows a filtered stretch reads: from the whole pixel under the rectangle's
// start to the one under its end, inside the image.
struct SourceSpan {
    int x0, cols, y0, rows;
};

SourceSpan CoveredSource(const ImageStretch& a) {
    const FRect& s = a.s;
    const int x0 = std::max(0, static_cast<int>(std::floor(s.mX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(s.mY)));
    return {x0, std::min(static_cast<int>(std::ceil(s.mX - std::floor(s.mX) + s.mWidth)), a.srcWidth - x0), y0,
            std::min(static_cast<int>(std::ceil(s.mY - std::floor(s.mY) + s.mHeight)), a.srcHeight - y0)};
}

} // namespace

bool FilteredEnlargeRows(const ImageStretch& a, Road road) {
    const Rect& d = a.d;
    const FRect& s = a.s;
    if (d.mWidth <= s.mWidth || d.mHeight <= s.mHeight)
        return false;
    const auto [x0, cols, y0, rows] = CoveredSource(a);
    if (cols < 1 || rows < 1)
        return true;

    // Across: destination column j samples columns left and right of l = j e + x, weighted in 257ths. A weight
    // past 257 (a source rectangle starting left of the image) is the plain stretch's case.
    StretchTables& t = Tables();
    const int padded = (d.mWidth + 7) & ~7;
    AtLeast(t.left, size_t(padded));
    AtLeast(t.right, size_t(padded));
    AtLeast(t.leftWeight, size_t(padded) * 4);
    AtLeast(t.rightWeight, size_t(padded) * 4);
    const double e = d.mWidth == 1 ? s.mWidth / d.mWidth : (s.mWidth - 1) / (d.mWidth - 1);
    const int lastColumn = x0 + cols - 1;
    for (int j = 0; j < padded; ++j) {
        const int k = std::min(j, d.mWidth - 1);
        const double l = k * e + s.mX;
        const int left = static_cast<int>(l);
        const uint32_t wl = static_cast<uint32_t>((1 - (l - left)) * 257);
        if (wl > 257)
            return false;
        t.left[size_t(j)] = std::clamp(left, x0, lastColumn);
        t.right[size_t(j)] = std::clamp(left + 1, x0, lastColumn);
        std::fill_n(t.leftWeight.begin() + j * 4, 4, uint16_t(wl));
        std::fill_n(t.rightWeight.begin() + j * 4, 4, uint16_t(257 - wl));
    }

    // Down: destination row i takes filtered rows top and below of v = i e + the source's fraction, in 256ths.
    AtLeast(t.top, size_t(d.mHeight));
    AtLeast(t.below, size_t(d.mHeight));
    AtLeast(t.topWeight, size_t(d.mHeight));
    const double ey = d.mHeight == 1 ? s.mHeight / d.mHeight : (s.mHeight - 1) / (d.mHeight - 1);
    const double frac = s.mY - std::floor(s.mY);
    for (int i = 0; i < d.mHeight; ++i) {
        const double v = i * ey + frac;
        const uint32_t wt = static_cast<uint32_t>((1 - (v - static_cast<int>(v))) * 256);
        if (wt > 256)
            return false;
        t.top[size_t(i)] = std::min(static_cast<int>(v), rows - 1);
        t.below[size_t(i)] = std::min(t.top[size_t(i)] + 1, rows - 1);
        t.topWeight[size_t(i)] = uint16_t(wt);
    }

    const bool vectors = UseAvx2(d.mWidth, road);
    const size_t stride = size_t(padded) * 4;
    uint16_t* filtered = AtLeast(t.filtered, stride * size_t(rows));
    for (int r = 0; r < rows; ++r) {
        const uint32_t* row = a.src + static_cast<size_t>(y0 + r) * a.srcWidth;
        if (vectors)
            FilterAcrossAvx2(filtered + stride * size_t(r), row, t, padded);
        else
            FilterAcross(filtered + stride * size_t(r), row, t, d.mWidth);
    }
    for (int i = 0; i < d.mHeight; ++i) {
        const uint16_t* top = filtered + stride * size_t(t.top[size_t(i)]);
        const uint16_t* below = filtered + stride * size_t(t.below[size_t(i)]);
        uint32_t* p = a.dest + static_cast<size_t>(d.mY + i) * a.destPitch + d.mX;
        if (vectors)
            FilterDownAvx2(p, top, below, t.topWeight[size_t(i)], d.mWidth);
        else
            FilterDown(p, top, below, t.topWeight[size_t(i)], 0, d.mWidth);
    }
    return true;
}

bool FilteredShrinkRows(const ImageStretch& a, Road road) {
    const Rect& d = a.d;
    const FRect& s = a.s;
    if (d.mWidth > s.mWidth || d.mHeight > s.mHeight)
        return false;
    const auto [x0, cols, y0, rows] = CoveredSource(a);
    if (cols < 1 || rows < 1)
        return true;

    // Cells as the plain stretch numbers them: destination column j is cell j + 1, row i is row i + 1.
    StretchTables& t = Tables();
    SpreadTable(cols, d.mWidth, s.mWidth, x0 - s.mX, 257, t.acrossCell, t.acrossFirst, t.acrossSecond);
    SpreadTable(rows, d.mHeight, s.mHeight, y0 - s.mY, 256, t.downCell, t.downFirst, t.downSecond);
    const size_t cellWords = size_t(d.mWidth + 4) * 4;
    uint32_t* across = AtLeast(t.acrossSums, cellWords);
    uint32_t* down = AtLeast(t.downSums, cellWords * 2);
    std::fill_n(down, cellWords * 2, 0u);
    const bool vectors = UseAvx2(d.mWidth, road);
    const auto sumsOf = [&](int destRow) { return down + cellWords * size_t(destRow & 1); };
    const auto finish = [&](int destRow) {
        uint32_t* sums = sumsOf(destRow);
        if (destRow >= 1 && destRow <= d.mHeight) {
            uint32_t* p = a.dest + static_cast<size_t>(d.mY + destRow - 1) * a.destPitch + d.mX;
            if (vectors)
                WriteShrunkAvx2(p, sums + 4, d.mWidth);
            else
                WriteShrunk(p, sums + 4, 0, d.mWidth);
        }
        std::fill_n(sums, cellWords, 0u);
    };

    int pending = t.downCell[0];
    for (int k = 0; k < rows; ++k) {
        const int destRow = t.downCell[size_t(k)];
        for (; pending < destRow; ++pending)
            finish(pending);
        std::fill_n(across, cellWords, 0u);
        const uint32_t* row = a.src + static_cast<size_t>(y0 + k) * a.srcWidth + x0;
        if (vectors) {
            SpreadAcrossSse41(across, row, t, cols);
            SpreadDownAvx2(sumsOf(destRow), across, t.downFirst[size_t(k)], int(cellWords));
            if (t.downSecond[size_t(k)] != 0)
                SpreadDownAvx2(sumsOf(destRow + 1), across, t.downSecond[size_t(k)], int(cellWords));
        } else {
            SpreadAcross(across, row, t, cols);
            SpreadDown(sumsOf(destRow), across, t.downFirst[size_t(k)], int(cellWords));
            SpreadDown(sumsOf(destRow + 1), across, t.downSecond[size_t(k)], int(cellWords));
        }
    }
    finish(pending);
    finish(pending + 1);
    return true;
}

const uint32_t* PaletteRowsAsBits(const uint8_t* indices, const uint32_t* table, int width, int height,
                                  int firstRow, int lastRow) {
    uint32_t* bits = AtLeast(Tables().paletteBits, size_t(width) * size_t(height));
    for (size_t i = size_t(firstRow) * size_t(width), end = size_t(lastRow + 1) * size_t(width); i < end; ++i)
        bits[i] = table[indices[i]];
    return bits;
}

} // namespace Kavo::BlendRows
