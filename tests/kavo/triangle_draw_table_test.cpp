// The routine table and the selector's index.
#include "rasterizer_test_support.h"

#include "kavo/rasterizer/triangle_variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

using namespace rastertest;
using Kavo::TriangleDrawIndex;
using Kavo::TriangleDrawTable;

// Checks how drawing flags turn into an index of the global routine table, which entries share a
// routine, and what a call does when its entry is null. InitTriangleDrawTable has to run before
// the table is read, so each test that looks into the table calls it first. The last test empties
// the table for one call and puts the saved entries back, since the table is shared by the whole
// process.
TEST(TriangleDrawTable, SelectorIndexes) {
    struct Case {
        uint8_t textured, blend, vertexColours, globalColour;
        int32_t format;
        uint8_t filtered;
        int index;
    };
    // The index is a sum: 16 for texture, 8 for blend, 4 for vertex colours, 2 for global colour
    // and 1 for filtering, on top of a block base of 0, 32 for 0x888, 64 for 0x565 or 96 for
    // 0x555. So 127 is 96 + 16 + 8 + 4 + 2 + 1. Format 0x444 lands in block 0, and flags such as 2
    // or 0xFF count as 1.
    const Case cases[] = {
        {0, 0, 0, 0, 0x8888, 0, 0}, {0, 0, 0, 0, 0x444, 0, 0},      {1, 0, 0, 0, 0x8888, 1, 17},
        {1, 0, 0, 0, 0x444, 1, 17}, {1, 0, 0, 0, 0x888, 0, 48},     {0, 0, 1, 1, 0x565, 0, 70},
        {0, 1, 1, 1, 0x565, 0, 78}, {0, 0, 1, 1, 0x565, 1, 71},     {1, 1, 1, 1, 0x555, 1, 127},
        {0, 0, 0, 1, 0x565, 0, 66}, {2, 0xFF, 0, 0, 0x8888, 0, 24}, {0xFF, 2, 2, 0xFF, 0x888, 2, 63},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TriangleDrawIndex(c.textured, c.blend, c.vertexColours, c.globalColour, c.format, c.filtered),
                  c.index)
            << c.index;
}

TEST(TriangleDrawTable, SharedEntries) {
    Kavo::InitTriangleDrawTable();
    using namespace Kavo::raster;
    for (int i : {0, 1, 2, 3, 8, 9, 10, 11, 32, 33, 34, 35, 40, 41, 42, 43})
        EXPECT_EQ(TriangleDrawTable[i], DrawTri32Flat) << i;
    // Without a texture the blend and filter bits change nothing, so 4, 5, 12 and 13 hold one
    // routine.
    for (int i : {5, 12, 13})
        EXPECT_EQ(TriangleDrawTable[i], TriangleDrawTable[4]) << i;
    for (int i : {7, 14, 15})
        EXPECT_EQ(TriangleDrawTable[i], TriangleDrawTable[6]) << i;
    EXPECT_NE(TriangleDrawTable[4], TriangleDrawTable[6]);
    EXPECT_EQ(TriangleDrawTable[16], DrawTri8888Tex);
    EXPECT_EQ(TriangleDrawTable[17], DrawTri8888TexBilinear);
    EXPECT_EQ(TriangleDrawTable[48], TriangleDrawTable[16]);
    EXPECT_EQ(TriangleDrawTable[49], TriangleDrawTable[17]);
    // Every textured entry of the ARGB block is a routine of its own.
    for (int i = 16; i < 32; ++i)
        for (int j = i + 1; j < 32; ++j)
            EXPECT_NE(TriangleDrawTable[i], TriangleDrawTable[j]) << i << " " << j;
}

TEST(TriangleDrawTable, EveryEntryIsFilled) {
    Kavo::InitTriangleDrawTable();
    for (int i = 0; i < Kavo::kTriangleTableSize; ++i)
        EXPECT_NE(TriangleDrawTable[i], nullptr) << i;
    using namespace Kavo::raster;
    for (int base : {64, 96}) {
        for (int i : {0, 1, 2, 3, 8, 9, 10, 11})
            EXPECT_EQ(TriangleDrawTable[base + i], DrawTri16Flat) << base + i;
    }
    EXPECT_EQ(TriangleDrawTable[71], TriangleDrawTable[70]);
    EXPECT_EQ(TriangleDrawTable[78], TriangleDrawTable[70]);
    // Each 16-bit and 32-bit RGB textured entry has its own routine, 48 and 49 aside.
    for (int i = 50; i < 128; ++i) {
        for (int j = i + 1; j < 128; ++j) {
            // Bit 16 marks a textured entry; untextured ones are left out because they do share
            // routines.
            if ((i & 16) && (j & 16)) {
                EXPECT_NE(TriangleDrawTable[i], TriangleDrawTable[j]) << i << " " << j;
            }
        }
    }
    // Filling again writes the same values.
    Kavo::TriangleDrawFunction first[Kavo::kTriangleTableSize];
    std::copy(std::begin(TriangleDrawTable), std::end(TriangleDrawTable), first);
    Kavo::InitTriangleDrawTable();
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), std::begin(TriangleDrawTable)));
}

TEST(TriangleDrawTable, EmptyEntryDrawsNothing) {
    Kavo::InitTriangleDrawTable();
    Kavo::TriangleDrawFunction saved[Kavo::kTriangleTableSize];
    std::copy(std::begin(TriangleDrawTable), std::end(TriangleDrawTable), saved);
    std::fill(std::begin(TriangleDrawTable), std::end(TriangleDrawTable), nullptr);

    Canvas<uint32_t> canvas(8, 8, 0x12345678u);
    const Kavo::FixedVertex v[3] = {Vtx(0, 0, 0, 0, 0xFFFFFFFF), Vtx(8, 0, 0, 0, 0xFFFFFFFF),
                                    Vtx(0, 8, 0, 0, 0xFFFFFFFF)};
    const Kavo::RasterColor white{255, 255, 255, 255};
    const Kavo::RasterTexture none{nullptr, 0, 0};
    const Kavo::RasterClip clip = canvas.clip();
    // Vertex colours alone in format 0x8888 select entry 4, which is null here, so the selector
    // must return without calling it.
    Kavo::SelectTriangleDrawFunction(0, 0, 1, 0, v, canvas.bits(), canvas.pitch(), &none, &white, 0x8888, 0, &clip);
    std::copy(std::begin(saved), std::end(saved), TriangleDrawTable);
    for (uint32_t p : canvas.pixels)
        EXPECT_EQ(p, 0x12345678u);

    // The same call through the filled table paints.
    Kavo::SelectTriangleDrawFunction(0, 0, 1, 0, v, canvas.bits(), canvas.pitch(), &none, &white, 0x8888, 0, &clip);
    EXPECT_EQ(canvas.at(1, 1), 0xFFFFFFFFu);
}

} // namespace
