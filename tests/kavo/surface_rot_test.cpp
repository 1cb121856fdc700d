/*
 * Pins the rotated blit to exact pixels: which destination pixels it writes, how it weighs
 * neighbouring samples, tints and adds, and when it leaves the image alone. A test opens a display
 * format, builds a source and a surface under that format, calls BltRotated and compares the raw
 * words read back. Angle zero serves where numbers are worked out by hand; a turned picture is
 * instead compared between the direct, palettised and mask paths. The last test also follows the
 * image's memory copies, which are dropped once the surface has been drawn on and kept when a clip
 * misses or a lock fails.
 */
#include "surface_loop_fixture.h"

#include "kavo/graphics/surface_rotate.h"

#include <algorithm>
#include <cstdlib>

using namespace Kavo;
using namespace KavoTest;
using platform::PixelFormat;

namespace {

// Opaque source whose red tells the column and green the row: 20 * i + 10, 20 * j + 10.
std::vector<uint32_t> Labelled(int width, int height) {
    // Labels fit a byte up to index 12 (250); index 13 would give 270 and spill into the next
    // channel. Column 2 of row 1 becomes 0xFF321E00. No label is 0, so a drawn pixel differs from
    // a black background.
    std::vector<uint32_t> bits(size_t(width) * size_t(height));
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            bits[size_t(j) * size_t(width) + size_t(i)] =
                0xFF000000u | uint32_t(20 * i + 10) << 16 | uint32_t(20 * j + 10) << 8;
    return bits;
}

const Rect kAll(0, 0, 64, 64);

} // namespace

using SurfaceRotTest = SurfaceLoopTest;

TEST_F(SurfaceRotTest, AngleZeroWritesInnerColumnsAndAllButLastRow) {
    Open(PixelFormat::XRGB8888);
    const int w = 6, h = 4;
    auto source = Source(Labelled(w, h), w, h);
    // With no rotation the pivot must not matter, so the top left corner and the middle (3, 2)
    // have to give the same pixels.
    for (float centre : {0.0f, 1.0f}) {
        auto image = Surface(16, 12, 0);
        const float cx = centre * w / 2, cy = centre * h / 2;
        image->BltRotated(source.get(), 3, 2, Rect(0, 0, w, h), kAll, Color::White, DRAWMODE_NORMAL, 0.0, cx, cy);
        // The list is compared in order, so it is built row by row from the left. For 6 by 4 at
        // (3, 2) it holds columns 4 to 7 of rows 2 to 4, twelve pixels.
        std::vector<std::pair<int, int>> expected;
        for (int y = 2; y <= 2 + h - 2; ++y)
            for (int x = 3 + 1; x <= 3 + w - 2; ++x)
                expected.emplace_back(x, y);
        EXPECT_EQ(Changed(*image, 0), expected) << "centre " << cx << "," << cy;
        // Each written pixel shows its own source pixel (weight 254 of 256 on black).
        for (const auto& [x, y] : expected) {
            const uint32_t p = Raw(*image, x, y);
            EXPECT_EQ(p >> 16 & 0xFF, uint32_t((20 * (x - 3) + 10) * 254 >> 8));
            EXPECT_EQ(p >> 8 & 0xFF, uint32_t((20 * (y - 2) + 10) * 254 >> 8));
        }
    }
}

TEST_F(SurfaceRotTest, NarrowSourcesDrawNothing) {
    Open(PixelFormat::XRGB8888);
    auto image = Surface(16, 16, 0);
    for (const Rect& part : {Rect(0, 0, 1, 5), Rect(0, 0, 5, 1), Rect(0, 0, 2, 5)}) {
        auto source = Source(Labelled(part.mWidth, part.mHeight), part.mWidth, part.mHeight);
        // By the rule for inner columns a width of 2 leaves none at angle 0, but that says nothing
        // about other angles, so this part is tried only unrotated. The shared image collects
        // whatever any of the calls might draw.
        for (double angle : {0.0, 0.7, 2.0})
            if (part.mWidth == 2 ? angle == 0.0 : true)
                image->BltRotated(source.get(), 6, 6, part, kAll, Color::White, DRAWMODE_NORMAL, angle, 0.5f, 0.5f);
    }
    EXPECT_TRUE(Changed(*image, 0).empty());
}

TEST_F(SurfaceRotTest, FractionalPositionWeighsTheSamples) {
    Open(PixelFormat::XRGB8888);
    // Columns alternate blue 0 and 255; rows alternate green 0 and 255.
    std::vector<uint32_t> bits(8 * 8);
    // Blue depends on the column alone and green on the row alone, so one pixel shows the
    // horizontal and the vertical weights separately.
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            bits[size_t(j * 8 + i)] = 0xFF000000u | (j % 2 ? 0xFF00u : 0u) | (i % 2 ? 0xFFu : 0u);
    auto source = Source(bits, 8, 8);
    auto image = Surface(128, 64, 0);
    // The clip is spelled out because kAll ends at column 64 and would cut off the whole picture,
    // which starts past column 100.
    image->BltRotated(source.get(), 100.25f, 50.5f, Rect(0, 0, 8, 8), Rect(0, 0, 128, 64), Color::White,
                      DRAWMODE_NORMAL, 0.0, 0.0f, 0.0f);
    for (int x = 0; x < 128; ++x)
        EXPECT_EQ(Raw(*image, x, 50), 0u) << "row 50 samples above the source";
    // Column 101 samples source x 0.75 (fx 49153), row 51 source y 0.5 (fy 32769): blue alpha weights
    // 95 + 95 of 255 and green 31 + 95, a little under three quarters and a half of 254.
    const uint32_t p = Raw(*image, 101, 51);
    // The weights sum to 190 for blue and 126 for green: 190 * 255 >> 8 is 189 and 126 * 255 >> 8
    // is 125.
    EXPECT_EQ(p & 0xFF, 189u);
    EXPECT_EQ(p >> 8 & 0xFF, 125u);
    EXPECT_EQ(Raw(*image, 100, 51), 0u) << "the first column's sample would start left of the source";
}

TEST_F(SurfaceRotTest, CoverageAndTint) {
    const std::vector<uint32_t> black(16, 0xFF000000u);
    const std::vector<uint32_t> clear(16, 0x00FFFFFFu);
    struct Case {
        PixelFormat format;
        const std::vector<uint32_t>* source;
        Color color;
        int drawMode;
        uint32_t destination, expected;
    };
    const Case cases[] = {
        // Opaque never covers completely in the 32-bit fast blend: 2 / 256 of white stays.
        {PixelFormat::XRGB8888, &black, Color::White, DRAWMODE_NORMAL, 0xFFFFFF, 0x00010101},
        // The 5-bit weight of the 16-bit fast blends drops the rest.
        {PixelFormat::RGB565, &black, Color::White, DRAWMODE_NORMAL, 0xFFFFFF, 0},
        {PixelFormat::XRGB1555, &black, Color::White, DRAWMODE_NORMAL, 0xFFFFFF, 0},
        // Alpha 0 samples keep the channels; the top byte becomes 0.
        {PixelFormat::XRGB8888, &clear, Color::White, DRAWMODE_NORMAL, 0x123456, 0x00123456},
        {PixelFormat::XRGB8888, &clear, Color(255, 255, 255, 254), DRAWMODE_NORMAL, 0x123456, 0x00123456},
        // A colour of alpha 0 adds nothing and blends nothing.
        {PixelFormat::XRGB8888, &black, Color(255, 0, 0, 0), DRAWMODE_NORMAL, 0x123456, 0x00123456},
        {PixelFormat::XRGB8888, &black, Color(255, 0, 0, 0), DRAWMODE_ADDITIVE, 0x123456, 0x00123456},
    };
    for (const Case& c : cases) {
        Open(c.format);
        auto source = Source(*c.source, 4, 4);
        auto image = Surface(8, 8, c.destination);
        // The 4 by 4 source at (2, 2) writes columns 3 and 4 of rows 2 to 4, so the pixel read
        // below, (3, 2), is the first one written.
        image->BltRotated(source.get(), 2, 2, Rect(0, 0, 4, 4), kAll, c.color, c.drawMode, 0.0, 0.0f, 0.0f);
        const uint32_t expected =
            c.format == PixelFormat::XRGB8888
                ? c.expected
                : ArgbToSurface(c.expected, Display(), Display().mRedMask, Display().mGreenMask, Display().mBlueMask);
        EXPECT_EQ(Raw(*image, 3, 2), expected) << int(c.format) << " dest " << std::hex << c.destination;
    }
}

TEST_F(SurfaceRotTest, TintedAdditiveAndMultiply) {
    Open(PixelFormat::XRGB8888);
    const std::vector<uint32_t> white(16, 0xFFFFFFFFu);
    auto source = Source(white, 4, 4);
    auto draw = [&](const Color& color, int mode, uint32_t destination) {
        auto image = Surface(8, 8, destination);
        image->BltRotated(source.get(), 2, 2, Rect(0, 0, 4, 4), kAll, color, mode, 0.0, 0.0f, 0.0f);
        return Raw(*image, 3, 2);
    };
    const uint32_t opaque = draw(Color::White, DRAWMODE_NORMAL, 0);
    const uint32_t nearly = draw(Color(255, 255, 255, 254), DRAWMODE_NORMAL, 0);
    EXPECT_LT(nearly & 0xFF, opaque & 0xFF) << "254 takes the tinted loop and draws fainter";
    EXPECT_GT(nearly & 0xFF, (opaque & 0xFF) - 3);

    // Opaque white adds each channel scaled by 255 / 256 of the weight sum 254.
    const uint32_t added = draw(Color::White, DRAWMODE_ADDITIVE, 0x102030);
    // The smallest destination channel is 16, and adding about 252 passes 255, so the three
    // channels clamp while the top byte ends as 0.
    EXPECT_EQ(added, 0x00FFFFFFu);
    EXPECT_EQ(draw(Color(255, 0, 0), DRAWMODE_ADDITIVE, 0), 0x00FC0000u);
    // Over black a true product would be 0; the result equals the additive one.
    EXPECT_EQ(draw(Color(255, 0, 0), DRAWMODE_MULTIPLY, 0), 0x00FC0000u) << "multiply adds on this road";
}

TEST_F(SurfaceRotTest, PalettisedAndMaskPathsMatchTheDirectFastPath) {
    Open(PixelFormat::XRGB8888);
    const int w = 8, h = 8;
    auto direct = Source(Labelled(w, h), w, h);
    auto palettised = Source(Labelled(w, h), w, h);
    // Asserted, because a source left unconverted would not exercise the palette path and the
    // comparison would prove nothing.
    ASSERT_TRUE(palettised->Palletize());
    auto draw = [&](MemoryImage* source) {
        auto image = Surface(24, 24, 0x406080);
        image->BltRotated(source, 4.5f, 3.25f, Rect(0, 0, w, h), kAll, Color::White, DRAWMODE_NORMAL, 0.6, 4.0f, 4.0f);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                pixels.push_back(Raw(*image, x, y));
        return pixels;
    };
    const std::vector<uint32_t> fast = draw(direct.get());
    EXPECT_EQ(draw(palettised.get()), fast);
    // The rotate loop takes the channel order from its canvas: without it, the mask path.
    auto image = Surface(24, 24, 0x406080);
    {
        // The lock lasts for this block alone and is released before the pixels are read back.
        DDImage::LockedSurface lock(*image);
        ASSERT_TRUE(lock);
        SurfaceCanvas canvas = lock.Canvas();
        canvas.mRgbOrder = false;
        FRect area;
        // The helper fills in the area that the loop then walks. Its clip is the true 24 by 24
        // size, since the area goes from here straight to the loop that writes the surface.
        ASSERT_TRUE(
            MemoryImage::BltRotatedHelper(4.5f, 3.25f, Rect(0, 0, w, h), Rect(0, 0, 24, 24), 0.6, 4.0f, 4.0f, area));
        const SurfaceRotateSource source{direct->GetBits(), nullptr, nullptr, w};
        BltSurfaceRotated(canvas, source, Rect(0, 0, w, h), area, 4.5f, 3.25f, 0.6, 4.0f, 4.0f, Color::White,
                          DRAWMODE_NORMAL);
    }
    std::vector<uint32_t> masks;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            masks.push_back(Raw(*image, x, y));
    ASSERT_EQ(masks.size(), fast.size());
    // The two paths may round differently, so a channel can be off by one; the top byte is not
    // compared.
    for (size_t i = 0; i < fast.size(); ++i)
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(masks[i] >> shift & 0xFF), int(fast[i] >> shift & 0xFF), 1) << i;
}

TEST_F(SurfaceRotTest, RoadsThatDrawNothing) {
    Open(PixelFormat::XRGB8888);
    auto source = Source(Labelled(4, 4), 4, 4);

    // A clip that misses the rotated rectangle: nothing drawn, nothing locked, copies stay.
    auto missed = Surface(8, 8, 0);
    // Makes the memory copy whose survival is tested. It comes before the locks are counted, so
    // that locking done for the copy cannot blur the count.
    missed->GetBits();
    const int locks = missed->GetSurface()->lock_calls();
    missed->BltRotated(source.get(), 2, 2, Rect(0, 0, 4, 4), Rect(7, 7, 1, 1), Color::White, DRAWMODE_NORMAL, 0.0, 0,
                       0);
    EXPECT_TRUE(missed->HasBits());
    EXPECT_EQ(missed->GetSurface()->lock_calls(), locks);

    // The screen image in video-only drawing.
    auto videoOnly = Surface(8, 8, 0);
    videoOnly->SetVideoOnly(true);
    videoOnly->BltRotated(source.get(), 2, 2, Rect(0, 0, 4, 4), kAll, Color::White, DRAWMODE_NORMAL, 0.3, 0, 0);
    videoOnly->SetVideoOnly(false);
    EXPECT_TRUE(Changed(*videoOnly, 0).empty());
    // The source is marked as drawn although no pixel reached the surface.
    EXPECT_TRUE(source->mDrawn);

    // A failing lock: nothing drawn, the copies stay.
    auto unlockable = Surface(8, 8, 0);
    unlockable->GetBits();
    // Set after GetBits so that the one failure meets the blit's own lock; it is used up by the
    // time Changed reads the pixels.
    unlockable->GetSurface()->fail_next_locks(1);
    unlockable->BltRotated(source.get(), 2, 2, Rect(0, 0, 4, 4), kAll, Color::White, DRAWMODE_NORMAL, 0.0, 0, 0);
    EXPECT_TRUE(unlockable->HasBits());
    EXPECT_TRUE(Changed(*unlockable, 0).empty());

    // After drawing, the surface holds the only copy.
    auto drawn = Surface(8, 8, 0);
    drawn->GetBits();
    drawn->BltRotated(source.get(), 2, 2, Rect(0, 0, 4, 4), kAll, Color::White, DRAWMODE_NORMAL, 0.0, 0, 0);
    EXPECT_FALSE(drawn->HasBits());
    EXPECT_FALSE(Changed(*drawn, 0).empty());
}
