/*
 * Pins the stretched and mirrored blits to exact pixels, from the fixed-point column stepping
 * through blending to the choice of road. Memory sources with the fast flag set are drawn by loops
 * on the locked surface, a DDImage source goes through a DirectDraw blit, and the filtered stretch
 * first makes a scratch picture. Labelled columns let a test read from a pixel which source column
 * it shows. Other tests hold a lock or make one fail, then check the lock count, the memory copies
 * and the surface description. The last one compares the one-to-one shortcuts word for word with
 * the sample loop.
 */
#include "surface_loop_fixture.h"

#include <random>

using namespace Kavo;
using namespace KavoTest;
using platform::PixelFormat;

namespace {

// One opaque row whose blue tells the column: 16 * i + 8.
std::vector<uint32_t> Columns(int width) {
    // Labels fit the blue byte up to column 15 (248); column 16 would spill into green. Each is a
    // multiple of 8, so five bits of blue hold it exactly.
    std::vector<uint32_t> bits(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        bits[size_t(i)] = 0xFF000000u | uint32_t(16 * i + 8);
    return bits;
}

const Rect kWholeClip(0, 0, 64, 64);

} // namespace

struct SurfaceStretchTest : SurfaceLoopTest {
    // The source column each destination pixel of row 0 shows, -1 where nothing was drawn.
    std::vector<int> ShownColumns(DDImage& image, int from, int to) {
        std::vector<int> shown;
        for (int x = from; x < to; ++x) {
            // No label is 0, so a zero word means undrawn on a black surface. The value must
            // arrive exact: 56 gives (56 - 8) / 16 = 3, while 55 would already read as column 2.
            const uint32_t p = Raw(image, x, 0);
            shown.push_back(p == 0 ? -1 : int((p & 0xFF) - 8) / 16);
        }
        return shown;
    }
};

TEST_F(SurfaceStretchTest, StepsRepeatAndSkipColumns) {
    Open(PixelFormat::XRGB8888);
    struct Case {
        int sourceWidth, destWidth;
        std::vector<int> shown;
    };
    // The step is source width over destination width in 16.16 fixed point. For 3 into 2 it is
    // 1.5, so the positions 0 and 1.5 truncate to columns 0 and 1.
    const Case cases[] = {
        {4, 8, {0, 0, 1, 1, 2, 2, 3, 3}}, // step 32768
        {8, 4, {0, 2, 4, 6}},             // step 131072
        {3, 2, {0, 1}},                   // step 98304
    };
    for (const Case& c : cases) {
        auto source = Source(Columns(c.sourceWidth), c.sourceWidth, 1);
        auto image = Surface(16, 2, 0);
        image->StretchBlt(source.get(), Rect(0, 0, c.destWidth, 1), Rect(0, 0, c.sourceWidth, 1), kWholeClip, Color::White,
                          DRAWMODE_NORMAL, true);
        EXPECT_EQ(ShownColumns(*image, 0, c.destWidth), c.shown) << c.sourceWidth << " into " << c.destWidth;
        EXPECT_EQ(Raw(*image, 0, 0), 0xFF000008u) << "the opaque native value is copied whole, alpha included";
    }
}

TEST_F(SurfaceStretchTest, MirroredClipTakesFromTheLeftOfTheSource) {
    Open(PixelFormat::RGB565);
    auto source = Source(Columns(8), 8, 1);
    auto image = Surface(16, 2, 0);
    // Cut on the right by 2 pixels at scale 1.
    image->StretchBltMirror(source.get(), Rect(0, 0, 8, 1), Rect(0, 0, 8, 1), Rect(0, 0, 6, 2), Color::White,
                            DRAWMODE_NORMAL, false);
    // ShownColumns expects eight bits of blue, so the 565 word is unpacked here: column 7 has blue
    // 120, stored as 15, and 15 << 3 gives 120 again.
    std::vector<int> shown;
    for (int x = 0; x < 8; ++x) {
        const uint32_t p = Raw(*image, x, 0);
        shown.push_back(p == 0 ? -1 : int(((p & 0x1F) << 3) - 8) / 16);
    }
    // Destination x shows source column 7 - x, so the two pixels clipped on the right would have
    // shown columns 1 and 0.
    EXPECT_EQ(shown, (std::vector<int>{7, 6, 5, 4, 3, 2, -1, -1})) << "unfiltered even with the fast flag clear";
}

TEST_F(SurfaceStretchTest, Blends) {
    struct Case {
        PixelFormat format;
        uint32_t source;
        Color color;
        int drawMode;
        uint32_t destination, expected; // ARGB; converted for 16-bit surfaces
    };
    // Sums clamp per channel: 0x80 + 0x90 is 0x110 and ends as 0xFF, while 0x40 + 0x10 stays 0x50.
    // In the tinted case 0x80 * 255 >> 8 gives 0x7F.
    const Case cases[] = {
        {PixelFormat::XRGB8888, 0x00FFFFFF, Color::White, DRAWMODE_NORMAL, 0x123456, 0x00123456},
        {PixelFormat::XRGB8888, 0x00FFFFFF, Color::White, DRAWMODE_ADDITIVE, 0x123456, 0x00123456},
        {PixelFormat::XRGB8888, 0xFF808080, Color(255, 0, 0, 0), DRAWMODE_NORMAL, 0x123456, 0x00123456},
        {PixelFormat::XRGB8888, 0xFF808080, Color(255, 0, 0, 0), DRAWMODE_ADDITIVE, 0x123456, 0x00123456},
        {PixelFormat::XRGB8888, 0xFF808080, Color::White, DRAWMODE_ADDITIVE, 0x9090F0, 0x00FFFFFF},
        // Multiply with the fast flag adds.
        {PixelFormat::XRGB8888, 0xFF404040, Color::White, DRAWMODE_MULTIPLY, 0x101010, 0x00505050},
        // Tinted: the red factor 255, the others 0, over a destination kept by 256 - 255.
        {PixelFormat::XRGB8888, 0xFF808080, Color(255, 0, 0), DRAWMODE_NORMAL, 0x000000, 0x007F0000},
        {PixelFormat::RGB565, 0xFFFFFFFF, Color::White, DRAWMODE_NORMAL, 0x123456, 0xFFFFFFFF},
        {PixelFormat::RGB565, 0xFF808080, Color::White, DRAWMODE_ADDITIVE, 0x808080, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        Open(c.format);
        auto source = Source(std::vector<uint32_t>(4, c.source), 2, 2);
        auto image = Surface(4, 4, c.destination);
        // The source pixels are alike, so the sampling position cannot affect the result, only the
        // blend can.
        image->StretchBlt(source.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), kWholeClip, c.color, c.drawMode, true);
        const uint32_t expected =
            c.format == PixelFormat::XRGB8888
                ? c.expected
                : ArgbToSurface(c.expected, Display(), Display().mRedMask, Display().mGreenMask, Display().mBlueMask);
        EXPECT_EQ(Raw(*image, 1, 1), expected) << std::hex << c.source << " mode " << c.drawMode;
    }
}

TEST_F(SurfaceStretchTest, DirectDrawRoadUnderAHeldLock) {
    Open(PixelFormat::XRGB8888);
    std::vector<uint32_t> bits(4, 0xFF00FF00u);
    auto source = std::make_unique<DDImage>(&Display());
    source->SetBits(bits.data(), 2, 2);
    auto image = Surface(8, 8, 0);
    // DirectDraw refuses to blit to a locked surface, so the call has to give up the caller's lock
    // for the blit and take it back afterwards.
    ASSERT_TRUE(image->LockSurface());
    // Read after the caller's lock, so the one extra call counted below is the relock.
    const int locks = image->GetSurface()->lock_calls();
    image->StretchBlt(source.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), kWholeClip, Color::White, DRAWMODE_NORMAL, true);
    EXPECT_EQ(image->GetLockCount(), 1);
    EXPECT_TRUE(image->GetSurface()->locked());
    EXPECT_EQ(image->GetSurface()->lock_calls(), locks + 1) << "let go around the blit and taken again";
    // The memory address may change with a relock, so a pointer taken before the call must be
    // fetched again.
    EXPECT_NE(image->GetLockedSurfaceDesc().lpSurface, nullptr);
    image->UnlockSurface();
    EXPECT_EQ(Raw(*image, 3, 3) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(Raw(*image, 4, 4), 0u);
}

TEST_F(SurfaceStretchTest, FailedRelockLeavesTheLoopsNoPixels) {
    Open(PixelFormat::XRGB8888);
    std::vector<uint32_t> bits(4, 0xFF00FF00u);
    auto source = std::make_unique<DDImage>(&Display());
    source->SetBits(bits.data(), 2, 2);
    auto image = Surface(8, 8, 0);
    // The copy must exist before the call, or its survival could not be seen.
    image->GetBits();
    ASSERT_TRUE(image->LockSurface());
    // Armed after the caller's own lock, so the failure meets the relock that follows the blit.
    image->GetSurface()->fail_next_locks(1);
    image->StretchBlt(source.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), kWholeClip, Color::White, DRAWMODE_NORMAL, true);
    EXPECT_TRUE(image->HasBits()) << "the call returns without dropping the copies";
    EXPECT_EQ(image->GetLockedSurfaceDesc().lpSurface, nullptr) << "no stale description";
    // Loops run under the caller's lock now see no pixels and draw nothing.
    image->NormalDrawLine(0, 7, 7, 5, Color(255, 0, 0));
    image->NormalDrawLineAA(0, 7, 7, 5, Color(255, 0, 0));
    // Red, and drawn outside the green 4 by 4 area, so whatever the first stretch left cannot be
    // mistaken for these draws.
    auto memorySource = Source(std::vector<uint32_t>(16, 0xFFFF0000u), 4, 4);
    image->StretchBlt(memorySource.get(), Rect(4, 4, 4, 4), Rect(0, 0, 4, 4), kWholeClip, Color::White, DRAWMODE_NORMAL,
                      true);
    image->BltRotated(memorySource.get(), 4, 4, Rect(0, 0, 4, 4), kWholeClip, Color::White, DRAWMODE_NORMAL, 0.0, 0, 0);
    image->UnlockSurface();
    // (7, 5) is the end of both lines, and (5, 5) lies within both the stretched and the rotated
    // picture.
    EXPECT_EQ(Raw(*image, 7, 5), 0u);
    EXPECT_EQ(Raw(*image, 5, 5), 0u);
}

TEST_F(SurfaceStretchTest, FilteredRoadBlitsAScratchPicture) {
    Open(PixelFormat::XRGB8888);
    auto source = Source(std::vector<uint32_t>(16, 0xFF2080C0u), 4, 4);
    auto image = Surface(16, 16, 0);
    image->GetBits();
    for (int round = 0; round < 2; ++round) // the second reuses the scratch picture
        image->StretchBlt(source.get(), Rect(2, 2, 10, 10), Rect(0, 0, 4, 4), kWholeClip, Color::White, DRAWMODE_NORMAL,
                          false);
    EXPECT_FALSE(image->HasBits());
    // The filter's fixed-point weights lose a step of a channel.
    auto near = [](uint32_t p, uint32_t q) {
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(p >> shift & 0xFF), int(q >> shift & 0xFF), 1) << std::hex << p << " " << q;
    };
    near(Raw(*image, 6, 6), 0x2080C0u);
    EXPECT_EQ(Raw(*image, 1, 1), 0u);

    // On an image with transparency the stretch goes to the bits.
    auto keyed = std::make_unique<DDImage>(&Display());
    std::vector<uint32_t> bits(64, 0xFF000000u);
    // This one fully clear pixel is what gives the image transparency.
    bits[0] = 0;
    keyed->SetBits(bits.data(), 8, 8);
    keyed->StretchBlt(source.get(), Rect(2, 2, 4, 4), Rect(0, 0, 4, 4), kWholeClip, Color::White, DRAWMODE_NORMAL, false);
    ASSERT_TRUE(keyed->HasBits());
    // Index 3 * 8 + 3 is pixel (3, 3), inside the 4 by 4 target that starts at (2, 2).
    near(keyed->GetBits()[3 * 8 + 3], 0x2080C0u);
}

TEST_F(SurfaceStretchTest, NothingLeftToDraw) {
    Open(PixelFormat::XRGB8888);
    auto source = Source(Columns(4), 4, 1);
    auto image = Surface(8, 8, 0);
    image->GetBits();
    // The target ends at column and row 3, while the clip starts at 5.
    image->StretchBlt(source.get(), Rect(0, 0, 4, 4), Rect(0, 0, 4, 1), Rect(5, 5, 2, 2), Color::White, DRAWMODE_NORMAL,
                      true);
    EXPECT_TRUE(image->HasBits()) << "a clip that misses keeps the copies";
    // A source rectangle reaching past its image would read outside it: nothing is drawn.
    image->StretchBlt(source.get(), Rect(0, 0, 8, 8), Rect(2, 0, 4, 1), kWholeClip, Color::White, DRAWMODE_NORMAL, true);
    EXPECT_TRUE(Changed(*image, 0).empty());
}

// One source column per destination column goes in vector rows when tinted and through the run-length blit when
// not; the mirrored stretch of the mirrored source still walks sample by sample and must give every raw word alike,
// top bytes included.
TEST_F(SurfaceStretchTest, OneToOneStretchesMatchTheSampleLoop) {
    Open(PixelFormat::XRGB8888);
    constexpr int kWidth = 37, kHeight = 3; // rows end between vector steps
    std::mt19937 random(11);
    const uint32_t alphas[] = {0, 1, 2, 127, 128, 254, 255};
    std::vector<uint32_t> bits(size_t(kWidth) * kHeight), flipped(bits.size()), raw(bits.size());
    for (size_t i = 0; i < bits.size(); ++i) {
        const uint32_t alpha = i % 3 == 0 ? random() & 0xFF : alphas[random() % std::size(alphas)];
        bits[i] = alpha << 24 | (random() & 0xFFFFFF);
        // Full random words, top byte included, so a loop that keeps or clears the top byte
        // differently is caught.
        raw[i] = random();
    }
    // A clear stretch of the picture, whole vector steps of it, coloured under its zero alpha.
    for (int x = 3; x < 30; ++x)
        bits[size_t(kWidth) + size_t(x)] &= 0x00FFFFFFu;
    // Column x goes to 36 - x; the mirrored stretch turns it back, so both roads show the same
    // picture.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            flipped[size_t(y) * kWidth + size_t(kWidth - 1 - x)] = bits[size_t(y) * kWidth + size_t(x)];
    auto source = Source(bits, kWidth, kHeight);
    auto mirroredSource = Source(flipped, kWidth, kHeight);
    const Rect all(0, 0, kWidth, kHeight);
    // White selects the untinted road; the others, white with a lower alpha among them, are
    // tinted.
    const Color tints[] = {Color::White, Color(255, 255, 255, 128), Color(255, 255, 255, 1), Color(255, 255, 255, 0),
                           Color(200, 100, 50, 200), Color(0, 0, 0, 255), Color(255, 40, 255, 254)};
    for (const Color& tint : tints) {
        // Both surfaces start from the same words for each tint, as blending depends on what is
        // already there.
        auto oneToOne = Surface(kWidth, kHeight, 0);
        auto sampled = Surface(kWidth, kHeight, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                SetRaw(*oneToOne, x, y, raw[size_t(y) * kWidth + size_t(x)]);
                SetRaw(*sampled, x, y, raw[size_t(y) * kWidth + size_t(x)]);
            }
        oneToOne->StretchBlt(source.get(), all, all, all, tint, DRAWMODE_NORMAL, true);
        sampled->StretchBltMirror(mirroredSource.get(), all, all, all, tint, DRAWMODE_NORMAL, true);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                wrong += Raw(*oneToOne, x, y) != Raw(*sampled, x, y);
        EXPECT_EQ(wrong, 0) << "tint alpha " << tint.mAlpha << " colour " << tint.mRed << "," << tint.mGreen << ","
                            << tint.mBlue;
    }
}
