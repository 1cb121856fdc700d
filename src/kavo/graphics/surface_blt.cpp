/*
 * Draws a source rectangle at 1:1 onto a 16-bit or 32-bit surface. Each public blit first cuts its
 * own copy of the rectangle with ClipSurfaceBlt, because the loops behind it do no bounds checks.
 * Generic callbacks then turn runtime facts (direct or indexed items, pixel size, channel layout)
 * into template arguments, so that the loops are compiled per combination. The alpha, additive and
 * multiply blends mostly go through WalkRuns, which sorts whole runs by one item; plain copies and
 * the volatile blend visit pixels one by one or hand rows to BlendRows or memcpy.
 */
#include "kavo/graphics/surface_blt.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "kavo/graphics/blend_rows.h"
#include "kavo/graphics/run_lengths.h"
#include "kavo/graphics/surface_layouts.h"

namespace Kavo {

using namespace SurfaceLayouts;

namespace {

// Reads the source's items by row-major index, directly or through the colour indices.
struct DirectItems {
    const uint32_t* mItems;
    uint32_t operator[](size_t i) const { return mItems[i]; }
};
// The index is a byte, so the table must cover every index value the source uses. Positions and
// run bytes still count pixels, not table entries.
struct IndexedItems {
    const uint8_t* mIndices;
    const uint32_t* mTable;
    uint32_t operator[](size_t i) const { return mTable[mIndices[i]]; }
};

// Calls fn once with one of two unrelated types, so fn must be a generic callable whose body
// compiles for both.
template <typename Fn>
void WithItems(const uint32_t* items, const uint8_t* indices, Fn&& fn) {
    if (indices != nullptr)
        fn(IndexedItems{indices, items});
    else
        fn(DirectItems{items});
}

// Skip leaves the destination alone, Whole overwrites it without reading it, and Each needs the
// old pixel for the blend.
enum class RunKind {
    Skip,
    Whole,
    Each
};

// An Each that can blend a whole run of direct 32-bit items at once offers Run(d, v, n).
template <typename Each, typename Pixel, typename Items, bool Mirror>
concept BlendsRuns = !Mirror && std::is_same_v<Pixel, uint32_t> && std::is_same_v<Items, DirectItems> &&
                     requires(const Each& each, uint32_t* d, const uint32_t* v) {
    // Tested for validity only and not executed. Mirrored walks are excluded because their pixels
    // run right to left, while Run takes both rows ascending.
    each.Run(d, v, 0);
};

// Walks the rectangle in runs of the run-length bytes; the class of a run is that of its first item.
// Whole runs store whole(s); each pixel of an Each run becomes each(d, s).
template <typename Pixel, bool Mirror, typename Items, typename Classify, typename Whole, typename Each>
void WalkRuns(const SurfaceCanvas& canvas, const Items& items, const uint8_t* runs, int pitch, int x, int y,
              const Rect& s, Classify classify, Whole whole, Each each) {
    for (int j = 0; j < s.mHeight; ++j) {
        // Mirrored, d is the rightmost target pixel and offsets are subtracted: at x = 10 and
        // width 4 item 0 lands on 13 and item 3 on 10.
        Pixel* d = Row<Pixel>(canvas, y + j) + x + (Mirror ? s.mWidth - 1 : 0);
        // Counted in items, not bytes; the same index serves the items and the run bytes, so both
        // need the same row width.
        const size_t base = size_t(s.mY + j) * size_t(pitch) + size_t(s.mX);
        // The cut rectangle may begin in the middle of a run, so the run byte at that column must
        // count from there and not from the start of the run.
        ForEachRun(runs + base, s.mWidth, [&](int i, int n) {
            // One item decides for all n, so a run may not mix classes: an opaque first item would
            // have partial pixels after it copied instead of blended.
            const RunKind kind = classify(items[base + size_t(i)]);
            if (kind == RunKind::Whole) {
                for (int k = i; k < i + n; ++k)
                    d[Mirror ? -k : k] = Pixel(whole(items[base + size_t(k)]));
            } else if (kind == RunKind::Each) {
                if constexpr (BlendsRuns<Each, Pixel, Items, Mirror>) {
                    each.Run(d + i, items.mItems + base + size_t(i), n);
                } else {
                    for (int k = i; k < i + n; ++k) {
                        // The pixel is read before it is replaced, and the cast back to Pixel
                        // drops whatever the blend left above 16 bits on a 16-bit surface.
                        Pixel& p = d[Mirror ? -k : k];
                        p = Pixel(each(uint32_t(p), items[base + size_t(k)]));
                    }
                }
            }
        });
    }
}

// Turns the runtime flag into the Mirror argument, which keeps the direction test out of the pixel
// loop.
template <typename Pixel, typename Items, typename Classify, typename Whole, typename Each>
void WalkRunsMirrored(bool mirrored, const SurfaceCanvas& canvas, const Items& items, const uint8_t* runs, int pitch,
                      int x, int y, const Rect& s, Classify classify, Whole whole, Each each) {
    if (mirrored)
        WalkRuns<Pixel, true>(canvas, items, runs, pitch, x, y, s, classify, whole, each);
    else
        WalkRuns<Pixel, false>(canvas, items, runs, pitch, x, y, s, classify, whole, each);
}

// Uses no run bytes and no mirroring. Every pixel is written back, so fn must return d to leave
// one unchanged.
template <typename Pixel, typename Items, typename PixelFn>
void ForEachPixel(const SurfaceCanvas& canvas, const Items& items, int pitch, int x, int y, const Rect& s, PixelFn fn) {
    for (int j = 0; j < s.mHeight; ++j) {
        Pixel* d = Row<Pixel>(canvas, y + j) + x;
        const size_t base = size_t(s.mY + j) * size_t(pitch) + size_t(s.mX);
        for (int i = 0; i < s.mWidth; ++i)
            d[i] = Pixel(fn(uint32_t(d[i]), items[base + size_t(i)]));
    }
}

inline uint32_t Alpha(uint32_t s) { return s >> 24; }

// The spread key of a 16-bit fast path, chosen on the green mask alone; 0 for the mask path.
inline uint32_t SpreadKey(uint32_t greenMask) {
    switch (Surface16PathFor(greenMask)) {
    case Surface16Path::Rgb565: return kSpread565;
    case Surface16Path::Rgb555: return kSpread555;
    default: return 0;
    }
}

// Calls fn(pixel tag, spread key) for a 16-bit canvas with key 565 or 555 (a compile-time constant)
// or 0 for the mask path, and fn(uint32_t tag, 0) for a 32-bit one.
template <typename Fn>
void WithPath(const SurfaceCanvas& canvas, Fn&& fn) {
    const SurfaceTarget& t = canvas.mTarget;
    if (t.mBitsPerPixel == 16) {
        const uint32_t key = SpreadKey(t.mGreenMask);
        if (key == kSpread565)
            fn(uint16_t{}, std::integral_constant<uint32_t, kSpread565>{});
        else if (key == kSpread555)
            fn(uint16_t{}, std::integral_constant<uint32_t, kSpread555>{});
        else
            fn(uint16_t{}, std::integral_constant<uint32_t, 0>{});
    } else if (t.mBitsPerPixel == 32) {
        fn(uint32_t{}, std::integral_constant<uint32_t, 0>{});
    }
}

// The factors are cut to whole numbers: a channel of 128 at alpha 128 gives 128 * 128 / 255 = 64.
// They end at 255 while the blends divide by 256, so a full factor still dims slightly: 255 * 255
// >> 8 = 254.
struct Tint {
    uint32_t a;    // colour alpha A
    uint32_t k[3]; // k_c = v_c * A / 255
    // Compared after the multiplication by alpha, so near colours can count as grey: 10 and 11 at
    // alpha 20 both give 0. Equal factors let several channels share one product.
    bool grey;
    explicit Tint(const Color& color)
        : a(Channel8(color.mAlpha)),
          k{Channel8(color.mRed) * a / 255, Channel8(color.mGreen) * a / 255, Channel8(color.mBlue) * a / 255},
          grey(k[0] == k[1] && k[1] == k[2]) {}
};

// The tinted blend onto 8-8-8 layouts, each channel on its own, as the mask road computes it; whole runs of
// direct items go through the vector rows.
struct Tinted888 {
    BlendRows::Tint888 tint;
    // Serves the indexed and mirrored walks, where WalkRuns cannot use Run; both must give the
    // same pixel.
    uint32_t operator()(uint32_t d, uint32_t v) const { return BlendRows::TintedOverPixel(d, v, tint); }
    void Run(uint32_t* d, const uint32_t* v, int n) const { BlendRows::TintedOverRow(d, v, n, tint); }
};

// Untinted run-length road: opaque runs copied, partial pixels keep 256 - alpha of the destination.
template <typename Pixel, typename Key, typename Items>
void AlphaUntinted(const SurfaceCanvas& canvas, const Items& items, const SurfaceBltSource& src, int x, int y,
                   const Rect& s, bool mirrored, Key) {
    // These three classes must match those by which the run bytes were made, since WalkRuns asks
    // only about the first item.
    auto classify = [](uint32_t v) {
        const uint32_t a = Alpha(v);
        return a == 255 ? RunKind::Whole : a == 0 ? RunKind::Skip : RunKind::Each;
    };
    auto whole = [](uint32_t v) { return v; };
    constexpr uint32_t K = Key::value;
    if constexpr (sizeof(Pixel) == 4) {
        if constexpr (std::is_same_v<Items, DirectItems>) {
            // Only unmirrored direct items fit the rectangle routine; mirrored ones fall through
            // to the run walk below.
            if (!mirrored) {
                // The items' own alphas sort them as their runs do: the rows go eight items a step, without the runs.
                BlendRows::PremultipliedOverRect(Row<uint32_t>(canvas, y) + x, canvas.mTarget.mRowAdvance,
                                                 items.mItems + size_t(s.mY) * size_t(src.mWidth) + size_t(s.mX),
                                                 src.mWidth, s.mWidth, s.mHeight);
                return;
            }
        }
        WalkRunsMirrored<Pixel>(mirrored, canvas, items, src.mRuns, src.mWidth, x, y, s, classify, whole,
                                BlendRows::PremultipliedOverPixel);
    } else if constexpr (K != 0) {
        WalkRunsMirrored<Pixel>(mirrored, canvas, items, src.mRuns, src.mWidth, x, y, s, classify, whole,
                                [](uint32_t d, uint32_t v) {
                                    // The weight is cut to 32nds to match the shift by 5: alpha
                                    // 128 gives 128 >> 3 = 16. A destination channel of 31 becomes
                                    // 31 * 16 >> 5 = 15, and a premultiplied source channel of 15
                                    // brings it to 30. Nothing clamps this sum; it fits because
                                    // the source is already scaled by its alpha.
                                    const uint32_t na = (256 - Alpha(v)) >> 3;
                                    return uint32_t(Fold16(((Spread16(d, K) * na) >> 5) & K, K)) + (v & 0xFFFFu);
                                });
    } else {
        const uint32_t mr = canvas.mTarget.mRedMask, mg = canvas.mTarget.mGreenMask, mb = canvas.mTarget.mBlueMask;
        WalkRunsMirrored<Pixel>(mirrored, canvas, items, src.mRuns, src.mWidth, x, y, s, classify, whole,
                                [=](uint32_t d, uint32_t v) {
                                    // Here the weight keeps all its bits. Masking again after the
                                    // shift removes the fraction that slid into the channel below.
                                    const uint32_t na = 256 - Alpha(v);
                                    return ((((d & mr) * na) >> 8) & mr) + ((((d & mg) * na) >> 8) & mg) +
                                           ((((d & mb) * na) >> 8) & mb) + (v & 0xFFFFu);
                                });
    }
}

// Tinted run-length road: the source counts k_c / 256, the destination 256 - alpha * A / 255.
template <typename Pixel, typename Key, typename Items>
void AlphaTinted(const SurfaceCanvas& canvas, const Items& items, const SurfaceBltSource& src, int x, int y,
                 const Rect& s, bool mirrored, const Tint& tint, Key) {
    const uint32_t ca = tint.a;
    // With a colour alpha under 255 even opaque items let the destination through, so they move
    // from Whole to Each. That only merges classes, so the same run bytes stay valid.
    auto classify = [ca](uint32_t v) {
        const uint32_t a = Alpha(v);
        return a == 0 ? RunKind::Skip : (a == 255 && ca == 255) ? RunKind::Whole : RunKind::Each;
    };
    // Ranges from 256, which keeps the destination in full, down to 1. Item alpha 128 under colour
    // alpha 128 gives 256 - 16384 / 255 = 192.
    auto weight = [ca](uint32_t v) { return 256 - Alpha(v) * ca / 255; };
    constexpr uint32_t K = Key::value;
    const uint32_t k = tint.k[0];
    if constexpr (sizeof(Pixel) == 2 && K != 0) {
        if (tint.grey) {
            // Factor in 32nds, like the weight below. With k = 128 and a weight of 192 these are
            // 16 and 24: destination 20 and source 10 give (20 * 24 + 10 * 16) >> 5 = 20.
            const uint32_t k5 = k >> 3;
            WalkRunsMirrored<Pixel>(
                mirrored, canvas, items, src.mRuns, src.mWidth, x, y, s, classify,
                [=](uint32_t v) { return uint32_t(Fold16(((Spread16(v & 0xFFFFu, K) * k5) >> 5) & K, K)); },
                [=](uint32_t d, uint32_t v) {
                    return uint32_t(
                        Fold16(((Spread16(d, K) * (weight(v) >> 3) + Spread16(v & 0xFFFFu, K) * k5) >> 5) & K, K));
                });
            return;
        }
    }
    const uint32_t mr = canvas.mTarget.mRedMask, mg = canvas.mTarget.mGreenMask, mb = canvas.mTarget.mBlueMask;
    const uint32_t kr = tint.k[0], kg = tint.k[1], kb = tint.k[2];
    if constexpr (sizeof(Pixel) == 4 && std::is_same_v<Items, DirectItems>) {
        // A colour alpha of 255 is left out because its opaque runs are Whole and must not read
        // the destination.
        if (ca != 255 && !mirrored && mr == Masks888::r && mg == Masks888::g && mb == Masks888::b) {
            // Every item of some alpha is blended alike and the vector rows leave those of alpha 0 alone: a
            // row is one run from its first item that is not transparent. A grey tint (a screen faded in or
            // out) blends as any other.
            const BlendRows::Tint888 each{ca, {kb, kg, kr}};
            for (int j = 0; j < s.mHeight; ++j) {
                const size_t base = size_t(s.mY + j) * size_t(src.mWidth) + size_t(s.mX);
                // The run can reach past the cut rectangle, hence the minimum: a run of 12 in a
                // width of 8 skips 8 and leaves a count of 0.
                const int skip = Alpha(items[base]) == 0 ? std::min<int>(src.mRuns[base], s.mWidth) : 0;
                BlendRows::TintedOverRow(Row<uint32_t>(canvas, y + j) + x + skip, items.mItems + base + size_t(skip),
                                         s.mWidth - skip, each);
            }
            return;
        }
    }
    if constexpr (sizeof(Pixel) == 4) {
        // The target's masks are not consulted: with one factor for all channels their order does
        // not matter, provided they fill the three low bytes.
        if (tint.grey) {
            WalkRunsMirrored<Pixel>(
                mirrored, canvas, items, src.mRuns, src.mWidth, x, y, s, classify,
                [=](uint32_t v) {
                    return ((((v & 0xFF00FFu) * k) >> 8) & 0xFF00FFu) + ((((v & 0xFF00u) * k) >> 8) & 0xFF00u);
                },
                [=](uint32_t d, uint32_t v) {
                    // While no source channel exceeds its alpha, a channel's sum is at most 255 *
                    // 256 + 254 = 65534, the 254 being what the division in weight can cut off. It
                    // stays below 65536, so blue cannot carry into red within the shared product.
                    const uint32_t na = weight(v);
                    return ((((d & 0xFF00FFu) * na + (v & 0xFF00FFu) * k) >> 8) & 0xFF00FFu) +
                           ((((d & 0xFF00u) * na + (v & 0xFF00u) * k) >> 8) & 0xFF00u);
                });
            return;
        }
    }
    // Reached only for opaque items at colour alpha 255, where the factors equal the colour's own
    // channels.
    auto whole = [=](uint32_t v) {
        return ((((v & mr) * kr) >> 8) & mr) + ((((v & mg) * kg) >> 8) & mg) + ((((v & mb) * kb) >> 8) & mb);
    };
    if constexpr (sizeof(Pixel) == 4) {
        if (mr == Masks888::r && mg == Masks888::g && mb == Masks888::b) {
            // The factors go in blue, green, red, the reverse of the order in Tint.
            const Tinted888 each{{ca, {kb, kg, kr}}};
            WalkRunsMirrored<Pixel>(mirrored, canvas, items, src.mRuns, src.mWidth, x, y, s, classify, whole, each);
            return;
        }
    }
    WalkRunsMirrored<Pixel>(
        mirrored, canvas, items, src.mRuns, src.mWidth, x, y, s, classify, whole, [=](uint32_t d, uint32_t v) {
            // Both shares are added before the shift, so their fractions are cut once and not
            // twice.
            const uint32_t na = weight(v);
            return ((((d & mr) * na + (v & mr) * kr) >> 8) & mr) + ((((d & mg) * na + (v & mg) * kg) >> 8) & mg) +
                   ((((d & mb) * na + (v & mb) * kb) >> 8) & mb);
        });
}

// Volatile road: raw ARGB words into the destination's layout, each by its own alpha.
template <typename Pixel, typename Key, typename Items>
void Volatile(const SurfaceCanvas& canvas, const Items& items, int pitch, int x, int y, const Rect& s, Key) {
    constexpr uint32_t K = Key::value;
    // The fast paths below ignore the masks and rely on red, green and blue standing in the same
    // order as in the ARGB word.
    const bool fast = canvas.mRgbOrder;
    if constexpr (sizeof(Pixel) == 2 && K != 0) {
        if (fast) {
            ForEachPixel<Pixel>(canvas, items, pitch, x, y, s, [](uint32_t d, uint32_t v) {
                const uint32_t sv = K == kSpread565 ? SpreadArgb565(v) : SpreadArgb555(v);
                const uint32_t dv = Spread16(d, K);
                // The weight is the top five alpha bits, so an alpha below 8 counts as 0 and an
                // opaque 31 over 0 gives 31 * 31 >> 5 = 30. Negative differences wrap around;
                // adding dv before the mask brings the channels back into range.
                return uint32_t(Fold16(((((sv - dv) * (v >> 27)) >> 5) + dv) & K, K));
            });
            return;
        }
    }
    if constexpr (sizeof(Pixel) == 4) {
        if (fast) {
            ForEachPixel<Pixel>(canvas, items, pitch, x, y, s, [](uint32_t d, uint32_t v) {
                const uint32_t a = Alpha(v);
                // A negative blue difference borrows from red, and adding d back repays it, so the
                // mask must come last. For one channel, 100 over 200 at alpha 128 gives 200 - 50 =
                // 150.
                const uint32_t rb = (((((v & 0xFF00FFu) - (d & 0xFF00FFu)) * a) >> 8) + (d & 0xFF00FFu)) & 0xFF00FFu;
                const uint32_t g = (((((v & 0xFF00u) - (d & 0xFF00u)) * a) >> 8) + (d & 0xFF00u)) & 0xFF00u;
                return rb | g;
            });
            return;
        }
    }
    // The general path takes the channels from their ARGB positions and places each by its mask,
    // so any channel order works.
    const uint32_t mr = canvas.mTarget.mRedMask, mg = canvas.mTarget.mGreenMask, mb = canvas.mTarget.mBlueMask;
    if constexpr (sizeof(Pixel) == 2) {
        ForEachPixel<Pixel>(canvas, items, pitch, x, y, s, [=](uint32_t d, uint32_t v) {
            const uint32_t a = Alpha(v), na = 256 - a;
            auto c = [&](uint32_t value, uint32_t m) {
                // For a 16-bit mask the triple product is at most 255 * 255 * 65535, which still
                // fits in 32 bits, so it can be shifted afterwards.
                return ((((value * a * m) >> 8) + (d & m) * na + (m >> 1)) >> 8) & m;
            };
            return c((v >> 16) & 0xFF, mr) + c((v >> 8) & 0xFF, mg) + c(v & 0xFF, mb);
        });
    } else {
        ForEachPixel<Pixel>(canvas, items, pitch, x, y, s, [=](uint32_t d, uint32_t v) {
            const uint32_t a = Alpha(v), na = 256 - a;
            auto c = [&](uint32_t value, uint32_t m) {
                // The shift comes before the mask here, because value * a * m would overflow with
                // a mask such as 0xFF0000.
                return ((((value * a) >> 8) * m + (d & m) * na + (m >> 1)) >> 8) & m;
            };
            return c((v >> 16) & 0xFF, mr) + c((v >> 8) & 0xFF, mg) + c(v & 0xFF, mb);
        });
    }
}

// The top byte is ignored, so alpha plays no part. Skipping black changes nothing in an addition,
// but in Multiply it makes black leave the pixel as it is.
RunKind BlackOrNot(uint32_t v) { return (v & 0xFFFFFFu) == 0 ? RunKind::Skip : RunKind::Each; }

template <typename Pixel, typename M, typename Items>
void Additive(const SurfaceCanvas& canvas, const Items& items, const SurfaceBltSource& src, int x, int y, const Rect& s,
              const Color& color, bool mirrored, M m) {
    // The tables do the capping, so each must cover the largest sum of two channels: index 62 for
    // 5 bits, 510 for 8.
    const int* tr = canvas.mSaturate[0];
    const int* tg = canvas.mSaturate[1];
    const int* tb = canvas.mSaturate[2];
    const int shr = canvas.mShift[0], shg = canvas.mShift[1], shb = canvas.mShift[2];
    // BlackOrNot never answers Whole, so this only fills the parameter.
    auto none = [](uint32_t v) { return v; };
    // White gets its own formula because a factor of 255 over 256 would darken the source.
    if (color == Color::White) {
        WalkRunsMirrored<Pixel>(mirrored, canvas, items, src.mRuns, src.mWidth, x, y, s, BlackOrNot, none,
                                [=](uint32_t d, uint32_t v) {
                                    return (uint32_t(tr[((d & m.r) + (v & m.r)) >> shr]) << shr) |
                                           (uint32_t(tg[((d & m.g) + (v & m.g)) >> shg]) << shg) |
                                           (uint32_t(tb[((d & m.b) + (v & m.b)) >> shb]) << shb);
                                });
        return;
    }
    const Tint tint(color);
    const uint32_t kr = tint.k[0], kg = tint.k[1], kb = tint.k[2];
    WalkRunsMirrored<Pixel>(mirrored, canvas, items, src.mRuns, src.mWidth, x, y, s, BlackOrNot, none,
                            [=](uint32_t d, uint32_t v) {
                                // The source is scaled in channel units after its shift down: 20
                                // with a factor of 128 adds 10, so a destination of 25 reads entry
                                // 35.
                                return (uint32_t(tr[((d & m.r) >> shr) + ((((v & m.r) >> shr) * kr) >> 8)]) << shr) |
                                       (uint32_t(tg[((d & m.g) >> shg) + ((((v & m.g) >> shg) * kg) >> 8)]) << shg) |
                                       (uint32_t(tb[((d & m.b) >> shb) + ((((v & m.b) >> shb) * kb) >> 8)]) << shb);
                            });
}

template <typename Pixel, typename M, typename Items>
void Multiply(const SurfaceCanvas& canvas, const Items& items, const SurfaceBltSource& src, int x, int y, const Rect& s,
              M m) {
    const int shr = canvas.mShift[0], shg = canvas.mShift[1], shb = canvas.mShift[2];
    // Dividing by 2^n rather than by the channel maximum darkens a little even under white: 31 *
    // 31 >> 5 = 30.
    const int nr = canvas.mBits[0], ng = canvas.mBits[1], nb = canvas.mBits[2];
    auto none = [](uint32_t v) { return v; };
    WalkRuns<Pixel, false>(canvas, items, src.mRuns, src.mWidth, x, y, s, BlackOrNot, none,
                           [=](uint32_t d, uint32_t v) {
                               return ((((((d & m.r) >> shr) * ((v & m.r) >> shr)) >> nr)) << shr) |
                                      ((((((d & m.g) >> shg) * ((v & m.g) >> shg)) >> ng)) << shg) |
                                      ((((((d & m.b) >> shb) * ((v & m.b) >> shb)) >> nb)) << shb);
                           });
}

} // namespace

bool ClipSurfaceBlt(int canvasWidth, int canvasHeight, int sourceWidth, int sourceHeight, int& x, int& y, Rect& srcRect,
                    bool mirrored) {
    // Done in 64 bits so that sums such as x + w cannot overflow for extreme positions.
    const int64_t w = srcRect.mWidth, h = srcRect.mHeight;
    // i0 and i1 bound the surviving columns of the rectangle as a half-open range, counted from
    // its left edge.
    int64_t i0 = std::max<int64_t>({0, -int64_t(srcRect.mX)});
    int64_t i1 = std::min<int64_t>(w, int64_t(sourceWidth) - srcRect.mX);
    if (mirrored) {
        // Column i lands on x + w - 1 - i, so the canvas's right edge trims the first columns.
        // With x = 95, w = 10 and a canvas of 100, i0 is 5, and columns 5 to 9 land on 99 down to
        // 95.
        i0 = std::max<int64_t>(i0, int64_t(x) + w - canvasWidth);
        i1 = std::min<int64_t>(i1, int64_t(x) + w);
    } else {
        i0 = std::max<int64_t>(i0, -int64_t(x));
        i1 = std::min<int64_t>(i1, int64_t(canvasWidth) - x);
    }
    const int64_t j0 = std::max<int64_t>({0, -int64_t(srcRect.mY), -int64_t(y)});
    const int64_t j1 = std::min<int64_t>({h, int64_t(sourceHeight) - srcRect.mY, int64_t(canvasHeight) - y});
    // Also catches zero or negative sizes. The reference arguments are still untouched at this
    // point.
    if (i1 <= i0 || j1 <= j0)
        return false;
    // Mirrored, the leftmost pixel comes from the last kept column: x = -3 with w = 10 leaves i1 =
    // 7 and moves x to 0.
    x = int(mirrored ? int64_t(x) + w - i1 : int64_t(x) + i0);
    y = int(int64_t(y) + j0);
    srcRect = Rect(int(srcRect.mX + i0), int(srcRect.mY + j0), int(i1 - i0), int(j1 - j0));
    return true;
}

void BltSurfaceCopy(const SurfaceCanvas& canvas, const SurfaceBltSource& source, int x, int y, const Rect& srcRect,
                    bool skipTransparent) {
    Rect s = srcRect;
    if (source.mNative == nullptr ||
        !ClipSurfaceBlt(canvas.mWidth, canvas.mHeight, source.mWidth, source.mHeight, x, y, s, false))
        return;
    if (source.mIndices == nullptr && canvas.mTarget.mBitsPerPixel == 32) {
        // Words as they are: whole rows moved, or kept where transparent a step of words at a time.
        uint32_t* d = Row<uint32_t>(canvas, y) + x;
        const uint32_t* v = source.mNative + size_t(s.mY) * size_t(source.mWidth) + size_t(s.mX);
        if (skipTransparent) {
            BlendRows::CopyVisibleRect(d, canvas.mTarget.mRowAdvance, v, source.mWidth, s.mWidth, s.mHeight);
        } else {
            // Row by row, since the surface's row advance and the source width can both exceed the
            // width copied.
            for (int j = 0; j < s.mHeight; ++j)
                std::memcpy(d + ptrdiff_t(j) * canvas.mTarget.mRowAdvance, v + size_t(j) * size_t(source.mWidth),
                            size_t(s.mWidth) * 4);
        }
        return;
    }
    WithItems(source.mNative, source.mIndices, [&](const auto& items) {
        WithPath(canvas, [&](auto pixel, auto) {
            using Pixel = decltype(pixel);
            // Alpha is read from the full 32-bit native word, before ForEachPixel cuts the value
            // to the pixel size.
            if (skipTransparent)
                ForEachPixel<Pixel>(canvas, items, source.mWidth, x, y, s,
                                    [](uint32_t d, uint32_t v) { return Alpha(v) != 0 ? v : d; });
            else
                ForEachPixel<Pixel>(canvas, items, source.mWidth, x, y, s, [](uint32_t, uint32_t v) { return v; });
        });
    });
}

void BltSurfaceVolatile(const SurfaceCanvas& canvas, const SurfaceBltSource& source, int x, int y,
                        const Rect& srcRect) {
    Rect s = srcRect;
    if (source.mArgb == nullptr ||
        !ClipSurfaceBlt(canvas.mWidth, canvas.mHeight, source.mWidth, source.mHeight, x, y, s, false))
        return;
    // Reads mArgb and not mNative, because Volatile converts to the surface's layout while it
    // blends.
    WithItems(source.mArgb, source.mIndices, [&](const auto& items) {
        WithPath(canvas,
                 [&](auto pixel, auto key) { Volatile<decltype(pixel)>(canvas, items, source.mWidth, x, y, s, key); });
    });
}

void BltSurfaceAlpha(const SurfaceCanvas& canvas, const SurfaceBltSource& source, int x, int y, const Rect& srcRect,
                     const Color& color, bool mirrored) {
    Rect s = srcRect;
    if (source.mNative == nullptr || source.mRuns == nullptr ||
        !ClipSurfaceBlt(canvas.mWidth, canvas.mHeight, source.mWidth, source.mHeight, x, y, s, mirrored))
        return;
    // White is kept off the tinted road, whose factor of 255 would dim it.
    const bool untinted = color == Color::White;
    const Tint tint(color);
    WithItems(source.mNative, source.mIndices, [&](const auto& items) {
        WithPath(canvas, [&](auto pixel, auto key) {
            if (untinted)
                AlphaUntinted<decltype(pixel)>(canvas, items, source, x, y, s, mirrored, key);
            else
                AlphaTinted<decltype(pixel)>(canvas, items, source, x, y, s, mirrored, tint, key);
        });
    });
}

void BltSurfaceAdditive(const SurfaceCanvas& canvas, const SurfaceBltSource& source, int x, int y, const Rect& srcRect,
                        const Color& color, bool mirrored) {
    Rect s = srcRect;
    if (source.mNative == nullptr || source.mRuns == nullptr || canvas.mSaturate[0] == nullptr ||
        !ClipSurfaceBlt(canvas.mWidth, canvas.mHeight, source.mWidth, source.mHeight, x, y, s, mirrored))
        return;
    WithItems(source.mNative, source.mIndices, [&](const auto& items) {
        // WithLayout supplies a masks object with r, g and b in place of the spread key that
        // WithPath gives.
        WithLayout(canvas, [&](auto pixel, auto masks) {
            Additive<decltype(pixel)>(canvas, items, source, x, y, s, color, mirrored, masks);
        });
    });
}

void BltSurfaceMultiply(const SurfaceCanvas& canvas, const SurfaceBltSource& source, int x, int y,
                        const Rect& srcRect) {
    Rect s = srcRect;
    if (source.mNative == nullptr || source.mRuns == nullptr ||
        !ClipSurfaceBlt(canvas.mWidth, canvas.mHeight, source.mWidth, source.mHeight, x, y, s, false))
        return;
    WithItems(source.mNative, source.mIndices, [&](const auto& items) {
        WithLayout(canvas,
                   [&](auto pixel, auto masks) { Multiply<decltype(pixel)>(canvas, items, source, x, y, s, masks); });
    });
}

} // namespace Kavo
