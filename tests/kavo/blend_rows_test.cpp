// Each vector road of the blend rows against its scalar formula, over random pixels and every length up to a
// few vector steps, so that the vector bodies and their tails both meet every kind of value.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kavo/graphics/blend_rows.h"
#include "kavo/graphics/grey_tint_rows.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/pixel_blend.h"

using namespace Kavo;
using namespace Kavo::BlendRows;

namespace {

const Road kRoads[] = {Road::Sse2, Road::Avx2, Road::Avx512, Road::Best};

std::vector<uint32_t> RandomPixels(std::mt19937& random, size_t count) {
    std::vector<uint32_t> pixels(count);
    for (uint32_t& p : pixels) {
        p = uint32_t(random());
        // Alphas of 0 and 255 are common in sprites; give them their share.
        if (random() % 4 == 0)
            p = (random() % 2 ? 0xFF000000u : 0u) | (p & 0xFFFFFF);
    }
    return pixels;
}

// Runs `row` on copies of random rows of every length from every offset and compares each pixel with `pixel`.
template <typename RowFn, typename PixelFn>
void ExpectRowsMatch(uint32_t seed, RowFn row, PixelFn pixel) {
    std::mt19937 random(seed);
    for (const Road road : kRoads) {
        if (!HasRoad(road))
            continue;
        for (int count = 0; count <= 37; ++count)
            for (int offset = 0; offset < 3; ++offset) {
                const std::vector<uint32_t> src = RandomPixels(random, size_t(count + offset));
                const std::vector<uint32_t> before = RandomPixels(random, size_t(count + offset));
                std::vector<uint32_t> dest = before;
                row(dest.data() + offset, src.data() + offset, count, road);
                for (int i = 0; i < count + offset; ++i) {
                    const size_t k = size_t(i);
                    const uint32_t expected = i < offset ? before[k] : pixel(before[k], src[k]);
                    ASSERT_EQ(dest[k], expected) << "road " << int(road) << " count " << count << " pixel " << i
                                                 << std::hex << " source " << src[k] << " dest " << before[k];
                }
            }
    }
}

ByteAffine RandomAffine(std::mt19937& random) {
    // mul * 255 + add stays below 65536 and the sum with plus below 256, as the callers keep them.
    ByteAffine f{};
    for (int k = 0; k < 4; ++k) {
        f.mul[k] = uint16_t(random() % 257);
        f.add[k] = uint16_t(random() % (65536 - 255 * f.mul[k]));
        const uint32_t most = ((255 * f.mul[k] + f.add[k]) >> 8);
        f.plus[k] = uint8_t(most >= 255 ? 0 : random() % (256 - most));
    }
    return f;
}

// A picture being drawn: stretches of opaque pixels, of transparent black and of anything else.
std::vector<uint32_t> PictureBeingDrawn(std::mt19937& random, size_t count) {
    std::vector<uint32_t> pixels(count);
    int kind = 0;
    for (uint32_t& p : pixels) {
        if (random() % 12 == 0)
            kind = int(random() % 3);
        p = kind == 0 ? 0u : kind == 1 ? 0xFF000000u | (uint32_t(random()) & 0xFFFFFF) : uint32_t(random());
    }
    return pixels;
}

} // namespace

TEST(BlendRows, AdditiveRowsMatchTheScalarFormula) {
    // One row at a time, and the same rows as a rectangle of two rows of half the length.
    ExpectRowsMatch(
        31, [](uint32_t* d, const uint32_t* s, int n, Road r) { AddWeightedRect(d, 0, s, 0, n, 1, r); },
        AddWeightedPixel);
    ExpectRowsMatch(
        32, [](uint32_t* d, const uint32_t* s, int n, Road r) { AddPlainRect(d, 0, s, 0, n, 1, r); }, AddPlainPixel);
    ExpectRowsMatch(
        33,
        [](uint32_t* d, const uint32_t* s, int n, Road r) {
            AddWeightedRect(d, n / 2, s, n / 2, n / 2, 2, r);
            if (n % 2 != 0)
                AddWeightedRect(d + n - 1, 0, s + n - 1, 0, 1, 1, r);
        },
        AddWeightedPixel);
}

TEST(BlendRows, OverOpaqueRowsMatchTheScalarFormula) {
    ExpectRowsMatch(
        38, [](uint32_t* d, const uint32_t* s, int n, Road r) { OverOpaqueRow(d, s, n, r); }, OverOpaquePixel);
    // Through a colour table: the random source words serve as the table, indexed by their low bytes.
    ExpectRowsMatch(
        39,
        [](uint32_t* d, const uint32_t* s, int n, Road r) {
            std::vector<uint32_t> table(256);
            std::vector<uint8_t> indices(size_t(n) + 8);
            for (int i = 0; i < n; ++i) {
                indices[size_t(i)] = uint8_t(i * 7);
                table[uint8_t(i * 7)] = s[i];
            }
            OverOpaqueIndexedRow(d, indices.data(), table.data(), n, r);
        },
        OverOpaquePixel);
}

TEST(BlendRows, OverOpaqueRowsOfLongStretchesMatchTheScalarFormula) {
    // Sprites hold stretches of one alpha class longer than a vector step, which the rows take whole.
    std::mt19937 random(41);
    for (const Road road : kRoads) {
        if (!HasRoad(road))
            continue;
        for (int trial = 0; trial < 200; ++trial) {
            const int count = 1 + int(random() % 70);
            const auto n = static_cast<size_t>(count);
            std::vector<uint32_t> src(n), dest(n);
            uint32_t alpha = 0;
            for (int i = 0; i < count; ++i) {
                if (random() % 12 == 0)
                    alpha = random() % 3 == 0 ? 0 : random() % 2 == 0 ? 255 : 1 + random() % 254;
                src[size_t(i)] = alpha << 24 | (uint32_t(random()) & 0xFFFFFF);
                dest[size_t(i)] = uint32_t(random());
            }
            const std::vector<uint32_t> before = dest;
            OverOpaqueRow(dest.data(), src.data(), count, road);
            for (size_t i = 0; i < dest.size(); ++i)
                ASSERT_EQ(dest[i], OverOpaquePixel(before[i], src[i])) << "road " << int(road) << " at " << i;
        }
    }
}

TEST(BlendRows, OverOpaqueRowsBorderedByTransparentPixelsMatchTheScalarFormula) {
    // Glyph cells and sprites: transparent pixels (of any colour) of every width at either end, around pixels of
    // every kind, and rows transparent throughout; the destination under the borders stays as it was.
    std::mt19937 random(43);
    for (const Road road : kRoads) {
        if (!HasRoad(road))
            continue;
        for (int count = 0; count <= 37; ++count)
            for (int lead = 0; lead <= std::min(count, 11); ++lead)
                for (int trail = 0; trail <= std::min(count - lead, 11); ++trail) {
                    std::vector<uint32_t> src = RandomPixels(random, size_t(count));
                    for (int i = 0; i < count; ++i)
                        if (i < lead || i >= count - trail)
                            src[size_t(i)] &= 0x00FFFFFF;
                    const std::vector<uint32_t> before = RandomPixels(random, size_t(count));
                    std::vector<uint32_t> dest = before;
                    OverOpaqueRow(dest.data(), src.data(), count, road);
                    for (size_t i = 0; i < dest.size(); ++i)
                        ASSERT_EQ(dest[i], OverOpaquePixel(before[i], src[i]))
                            << "road " << int(road) << " count " << count << " lead " << lead << " trail " << trail
                            << " at " << i;
                }
    }
}

TEST(BlendRows, OverOpaqueRectsMatchTheirRows) {
    // Rows of every width a few steps long, a gap between them in the destination and the source; the gaps stay.
    std::mt19937 random(42);
    for (const Road road : kRoads) {
        if (!HasRoad(road))
            continue;
        for (int count = 0; count <= 37; ++count) {
            constexpr int kHeight = 3;
            const int dPitch = count + 5, sPitch = count + 3;
            const std::vector<uint32_t> src = RandomPixels(random, size_t(sPitch * kHeight));
            std::vector<uint8_t> indices(src.size());
            std::vector<uint32_t> table(256);
            for (size_t i = 0; i < src.size(); ++i) {
                indices[i] = uint8_t(i * 7);
                table[indices[i]] = src[i];
            }
            const std::vector<uint32_t> before = RandomPixels(random, size_t(dPitch * kHeight));
            std::vector<uint32_t> expected = before;
            for (int r = 0; r < kHeight; ++r)
                OverOpaqueRow(&expected[size_t(r * dPitch)], &src[size_t(r * sPitch)], count, road);
            std::vector<uint32_t> direct = before, indexed = before;
            OverOpaqueRect(direct.data(), dPitch, src.data(), sPitch, count, kHeight, road);
            OverOpaqueIndexedRect(indexed.data(), dPitch, indices.data(), sPitch, table.data(), count, kHeight, road);
            ASSERT_EQ(direct, expected) << "road " << int(road) << " count " << count;
            ASSERT_EQ(indexed, expected) << "road " << int(road) << " count " << count;
        }
    }
}

TEST(BlendRows, SpriteRectsMatchTheScalarFormulas) {
    // The keyed copy and the over blends of sprites: stretches of transparent (of any colour), partial and opaque
    // words, in rectangles of every width a few steps long with a gap after each row; the gaps stay. The over blend
    // onto a picture with alpha meets the stretches of a picture being drawn, each class of eight on its own road.
    using RectFn = void (*)(uint32_t*, int, const uint32_t*, int, int, int, Road);
    using PixelFn = uint32_t (*)(uint32_t, uint32_t);
    using DestFn = std::vector<uint32_t> (*)(std::mt19937&, size_t);
    const struct {
        const char* name;
        RectFn rect;
        PixelFn pixel;
        DestFn dest;
    } kinds[] = {{"keyed copy", CopyVisibleRect, CopyVisiblePixel, RandomPixels},
                 {"premultiplied over", PremultipliedOverRect, PremultipliedOverPixel, RandomPixels},
                 {"over onto alpha", OverRect, OverPixel, PictureBeingDrawn},
                 {"over onto partial alpha", OverRect, OverPixel, RandomPixels}};
    std::mt19937 random(44);
    for (const auto& kind : kinds)
        for (const Road road : kRoads) {
            if (!HasRoad(road))
                continue;
            for (int count = 0; count <= 37; ++count) {
                constexpr int kHeight = 6;
                const int dPitch = count + 5, sPitch = count + 3;
                std::vector<uint32_t> src(size_t(sPitch * kHeight));
                uint32_t alpha = 0;
                for (uint32_t& p : src) {
                    if (random() % 10 == 0)
                        alpha = random() % 3 == 0 ? 0 : random() % 2 == 0 ? 255 : 1 + random() % 254;
                    p = alpha << 24 | (uint32_t(random()) & 0xFFFFFF);
                }
                const std::vector<uint32_t> before = kind.dest(random, size_t(dPitch * kHeight));
                std::vector<uint32_t> dest = before;
                kind.rect(dest.data(), dPitch, src.data(), sPitch, count, kHeight, road);
                for (int r = 0; r < kHeight; ++r)
                    for (int i = 0; i < dPitch; ++i) {
                        const size_t at = size_t(r * dPitch + i);
                        const uint32_t expected =
                            i < count ? kind.pixel(before[at], src[size_t(r * sPitch + i)]) : before[at];
                        ASSERT_EQ(dest[at], expected) << kind.name << " road " << int(road) << " count " << count
                                                      << " row " << r << " at " << i;
                    }
            }
        }
}

TEST(BlendRows, OverOntoAlphaMatchesTheScalarFormulaForEveryPairOfAlphas) {
    // The over blend onto a picture with alpha divides by the new alpha: every source alpha (a column each) over
    // every destination alpha, which runs along the row from the row's own start, so that every step of eight meets
    // eight destination alphas and eight source alphas, transparent sources among others. Random colours, and
    // transparent black for half of the destinations of alpha 0.
    constexpr int kSide = 256;
    std::mt19937 random(45);
    std::vector<uint32_t> src(kSide * kSide), before(kSide * kSide);
    for (int r = 0; r < kSide; ++r)
        for (int s = 0; s < kSide; ++s) {
            const size_t at = size_t(r * kSide + s);
            const int a = (r + s) % kSide;
            src[at] = uint32_t(s) << 24 | (uint32_t(random()) & 0xFFFFFF);
            before[at] = a == 0 && r % 2 == 0 ? 0u : uint32_t(a) << 24 | (uint32_t(random()) & 0xFFFFFF);
        }
    for (const Road road : kRoads) {
        if (!HasRoad(road))
            continue;
        std::vector<uint32_t> dest = before;
        OverRect(dest.data(), kSide, src.data(), kSide, kSide, kSide, road);
        for (size_t i = 0; i < dest.size(); ++i)
            ASSERT_EQ(dest[i], OverPixel(before[i], src[i]))
                << "road " << int(road) << std::hex << " source " << src[i] << " dest " << before[i];
    }
}

TEST(BlendRows, PalettisedBlitsMatchTheScalarFormulas) {
    // A sheet of few colours (so that it palettises) in runs of every class and length, onto random opaque pixels.
    constexpr int kW = 37, kH = 7;
    std::mt19937 random(39);
    const uint32_t palette[] = {0x00123456, 0xFF102030, 0x80C08030, 0x01FFFFFF, 0xFEABCDEF, 0x7F00FF00};
    std::vector<uint32_t> sheet(kW * kH), background(kW * kH);
    for (size_t i = 0; i < sheet.size(); ++i) {
        sheet[i] = palette[random() % 6];
        background[i] = 0xFF000000u | (uint32_t(random()) & 0xFFFFFF);
    }
    MemoryImage src;
    src.SetBits(sheet.data(), kW, kH);
    ASSERT_TRUE(src.Palletize());
    MemoryImage dest;
    dest.SetBits(background.data(), kW, kH);
    dest.Blt(&src, 0, 0, Rect(0, 0, kW, kH), Color::White, 0);
    for (size_t i = 0; i < sheet.size(); ++i)
        ASSERT_EQ(dest.GetBits()[i], OverOpaquePixel(background[i], sheet[i])) << i;
    // The additive blit of the same sheet, through the table and from the bits, adds alike.
    MemoryImage added, addedFromBits;
    added.SetBits(background.data(), kW, kH);
    addedFromBits.SetBits(background.data(), kW, kH);
    MemoryImage bits;
    bits.SetBits(sheet.data(), kW, kH);
    added.Blt(&src, 0, 0, Rect(0, 0, kW, kH), Color::White, 1);
    addedFromBits.Blt(&bits, 0, 0, Rect(0, 0, kW, kH), Color::White, 1);
    for (size_t i = 0; i < sheet.size(); ++i) {
        ASSERT_EQ(added.GetBits()[i], AddWeightedPixel(background[i], sheet[i])) << i;
        ASSERT_EQ(addedFromBits.GetBits()[i], AddWeightedPixel(background[i], sheet[i])) << i;
    }
}

TEST(BlendRows, ByteAffineRowsMatchTheScalarFormula) {
    std::mt19937 random(33);
    for (int trial = 0; trial < 20; ++trial) {
        const ByteAffine f = RandomAffine(random);
        ExpectRowsMatch(
            trial, [&](uint32_t* d, const uint32_t*, int n, Road r) { ByteAffineRow(d, n, f, r); },
            [&](uint32_t d, uint32_t) { return ByteAffinePixel(d, f); });
    }
}

TEST(BlendRows, ByteAffineWhileTopStopsAtTheFirstGroupWithAnotherTop) {
    std::mt19937 random(34);
    const ByteAffine f = RandomAffine(random);
    for (const Road road : kRoads) {
        if (!HasRoad(road))
            continue;
        for (int other = 0; other < 30; ++other) {
            std::vector<uint32_t> row(30);
            for (uint32_t& p : row)
                p = 0x80000000u | (uint32_t(random()) & 0xFFFFFF);
            row[size_t(other)] = 0x81000000u | row[size_t(other)];
            const std::vector<uint32_t> before = row;
            const int done = ByteAffineRowWhileTop(row.data(), 30, 0x80, f, road);
            EXPECT_EQ(done % 4, 0);
            EXPECT_LE(done, other);
            EXPECT_GT(done + 8, other) << "stops no more than one wide step early";
            for (size_t i = 0; i < 30; ++i)
                ASSERT_EQ(row[i], int(i) < done ? ByteAffinePixel(before[i], f) : before[i]) << i;
        }
    }
}

TEST(BlendRows, TintedRowsMatchTheScalarFormula) {
    // Every colour alpha, random factors; the item words are random, so channel sums also pass 65535.
    std::mt19937 random(36);
    for (uint32_t a = 0; a < 256; ++a) {
        const Tint888 t{a,
                        {uint32_t(random() % 256), uint32_t(random() % 256), a == 7 ? 255u : uint32_t(random() % 256)}};
        ExpectRowsMatch(
            a, [&](uint32_t* d, const uint32_t* v, int n, Road r) { TintedOverRow(d, v, n, t, r); },
            [&](uint32_t d, uint32_t v) { return TintedOverPixel(d, v, t); });
    }
}

TEST(BlendRows, Add565RowsMatchTheScalarFormula) {
    std::mt19937 random(37);
    for (const Road road : kRoads) {
        if (!HasRoad(road))
            continue;
        for (int count = 0; count <= 53; ++count) {
            const Add565 add{uint32_t(random() % 32), uint32_t(random() % 64), uint32_t(random() % 32)};
            std::vector<uint16_t> before(size_t(count) + 1);
            for (uint16_t& p : before)
                p = uint16_t(random());
            std::vector<uint16_t> row = before;
            Add565Row(row.data() + 1, count, add, road);
            EXPECT_EQ(row[0], before[0]);
            for (size_t i = 1; i < row.size(); ++i)
                ASSERT_EQ(row[i], Add565Pixel(before[i], add))
                    << "road " << int(road) << " count " << count << " at " << i;
        }
    }
}

// The fills write rectangles of rows with a pitch wider than the row: the pixels between the rows, and
// before and after, stay as they were.
TEST(BlendRows, FillAndAddBytesRectsMatchTheirPixels) {
    std::mt19937 random(41);
    for (const Road road : kRoads) {
        if (!HasRoad(road))
            continue;
        for (int count = 0; count <= 70; ++count) {
            const int pitch = count + 3, height = 3;
            const uint32_t value = uint32_t(random());
            std::vector<uint32_t> before = RandomPixels(random, size_t(pitch * height + 2));
            std::vector<uint32_t> filled = before, added = before;
            FillRect32(filled.data() + 1, pitch, count, height, value, road);
            AddBytesRect(added.data() + 1, pitch, count, height, value, road);
            std::vector<uint16_t> before16(before.size());
            for (size_t i = 0; i < before.size(); ++i)
                before16[i] = uint16_t(before[i]);
            std::vector<uint16_t> filled16 = before16;
            FillRect16(filled16.data() + 1, pitch, count, height, uint16_t(value), road);
            for (size_t i = 0; i < before.size(); ++i) {
                const bool inside = i >= 1 && (i - 1) % size_t(pitch) < size_t(count) && i - 1 < size_t(pitch * height);
                ASSERT_EQ(filled[i], inside ? value : before[i]) << "road " << int(road) << " count " << count;
                ASSERT_EQ(filled16[i], inside ? uint16_t(value) : before16[i]) << "road " << int(road);
                ASSERT_EQ(added[i], inside ? AddBytesPixel(before[i], value) : before[i]) << "road " << int(road);
            }
        }
    }
}

TEST(BlendRows, PartialAlphaFillOfMemoryImagesMatchesTheOverFormula) {
    // Destination alphas in stretches of random length (some a single pixel), so that the fill switches
    // between vector runs and single pixels; every colour alpha class.
    constexpr int kW = 45, kH = 9;
    std::mt19937 random(35);
    std::vector<uint32_t> background(kW * kH);
    uint32_t alpha = 255;
    for (uint32_t& p : background) {
        if (random() % 7 == 0)
            alpha = random() % 3 == 0 ? 255 : random() % 256;
        p = alpha << 24 | (uint32_t(random()) & 0xFFFFFF);
    }
    for (const int a : {1, 77, 128, 254}) {
        const Color color(int(random() % 256), int(random() % 256), int(random() % 256), a);
        MemoryImage image;
        image.SetBits(background.data(), kW, kH);
        image.FillRect(Rect(1, 1, kW - 2, kH - 2), color, 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint32_t d = background[size_t(y) * kW + size_t(x)];
                const bool inside = x >= 1 && x < kW - 1 && y >= 1 && y < kH - 1;
                const uint32_t expected = inside
                                              ? PixelBlend::Over<false>(d, uint32_t(color.mRed), uint32_t(color.mGreen),
                                                                        uint32_t(color.mBlue), uint32_t(a))
                                              : d;
                ASSERT_EQ(image.GetBits()[y * kW + x], expected) << x << "," << y << " alpha " << a;
            }
    }
}

TEST(BlendRows, OpaqueSelfBlitMovesRowsAsMemmove) {
    // Blitting an opaque image onto itself one pixel to the right: each row reads its own pixels as they were.
    constexpr int kW = 9, kH = 3;
    std::mt19937 random(40);
    std::vector<uint32_t> pixels(kW * kH);
    for (uint32_t& p : pixels)
        p = 0xFF000000u | (uint32_t(random()) & 0xFFFFFF);
    MemoryImage image;
    image.SetBits(pixels.data(), kW, kH);
    image.Blt(&image, 1, 0, Rect(0, 0, kW - 1, kH), Color::White, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(image.GetBits()[y * kW + x], pixels[size_t(y * kW + (x == 0 ? 0 : x - 1))]) << x << "," << y;
}

TEST(BlendRows, GreyTintedRowsMatchTheScalarFormula) {
    // A faint tint leaves whole steps transparent; the others blend over destinations of every alpha.
    // Every other run is onto opaque destinations, the common case, which takes its own road.
    const uint32_t tints[][2] = {{255, 128}, {255, 255}, {200, 1}, {0, 77}, {128, 254}};
    uint32_t seed = 60;
    for (const bool opaque : {false, true})
        for (const auto& tint : tints) {
            const uint32_t v = tint[0], colorAlpha = tint[1], solid = opaque ? 0xFF000000u : 0u;
            ExpectRowsMatch(
                seed++,
                [=](uint32_t* d, const uint32_t* s, int n, Road r) {
                    for (int i = 0; i < n; ++i)
                        d[i] |= solid;
                    GreyTintRect(d, 0, s, 0, n, 1, v, colorAlpha, r);
                },
                [=](uint32_t d, uint32_t p) { return GreyTintPixel(d | solid, p, v, colorAlpha); });
        }
}

TEST(BlendRows, AnOverBlendedRowOntoItselfBlendsPixelByPixelInOrder) {
    // A picture with alpha blitted onto itself a pixel to the right or to the left: opaque pixels first (eight of
    // a kind that the vector rows take whole), then anything, in a row that ends with a ragged step.
    std::mt19937 random(67);
    std::vector<uint32_t> before = RandomPixels(random, 42);
    for (size_t i = 0; i < 17; ++i)
        before[i] |= 0xFF000000u;
    for (const Road road : kRoads) {
        if (!HasRoad(road))
            continue;
        for (const int shift : {1, -1}) {
            std::vector<uint32_t> pixels = before, expected = before;
            uint32_t* d = pixels.data() + (shift > 0 ? 1 : 0);
            OverRect(d, 0, d - shift, 0, 41, 1, road);
            uint32_t* e = expected.data() + (shift > 0 ? 1 : 0);
            for (int i = 0; i < 41; ++i)
                e[i] = OverPixel(e[i], e[i - shift]);
            EXPECT_EQ(pixels, expected) << "road " << int(road) << " shift " << shift;
        }
    }
}

TEST(BlendRows, AGreyTintedRowOntoItselfBlendsPixelByPixelInOrder) {
    std::mt19937 random(66);
    const std::vector<uint32_t> before = RandomPixels(random, 41);
    for (const Road road : kRoads) {
        if (!HasRoad(road))
            continue;
        std::vector<uint32_t> pixels = before, expected = before;
        GreyTintRect(pixels.data() + 1, 0, pixels.data(), 0, 40, 1, 255, 128, road);
        for (size_t i = 0; i < 40; ++i)
            expected[i + 1] = GreyTintPixel(expected[i + 1], expected[i], 255, 128);
        EXPECT_EQ(pixels, expected) << "road " << int(road);
    }
}
