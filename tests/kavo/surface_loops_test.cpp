// The surface loops on bare buffers: worked values of every rule on 5-6-5,
// 5-5-5, 32-bit and other 16-bit layouts, run walking, mirroring and the cut
// to the surface and source.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "kavo/graphics/blend_rows.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/surface_blt.h"
#include "kavo/graphics/surface_fill.h"

using namespace Kavo;

namespace {

// A pixel format as the canvas is told of it. rgbOrder is passed on separately from the masks and
// changes results: a volatile blit of opaque white gives 30, 61, 30 on k565 but 30, 62, 30 on
// kBgr565.
struct Layout {
    const char* name;
    int bits;
    uint32_t red, green, blue;
    bool rgbOrder;
};

const Layout k565{"565", 16, 0xF800, 0x07E0, 0x001F, true};
const Layout k555{"555", 16, 0x7C00, 0x03E0, 0x001F, true};
const Layout k888{"888", 32, 0xFF0000, 0x00FF00, 0x0000FF, true};
const Layout k444{"444", 16, 0x0F00, 0x00F0, 0x000F, true};
const Layout kBgr565{"bgr565", 16, 0x001F, 0x07E0, 0xF800, false};

// Differs from the 0 that surfaces are filled with, so a stray write of a cleared pixel into the
// padding shows up.
constexpr uint8_t kGuard = 0xA5;

// A surface of the layout in a buffer whose rows are padded with guard bytes.
struct TestSurface {
    // The 12 extra bytes make the pitch differ from the row's own size: 5 pixels of 16 bits use 10
    // bytes of a 22-byte pitch. A loop that advanced by width instead of pitch would land in the
    // wrong place.
    TestSurface(const Layout& layout, int width, int height)
        : bytesPerPixel(layout.bits / 8), pitch(width * bytesPerPixel + 12), bytes(size_t(pitch) * height, kGuard) {
        display.SetPixelFormat(layout.bits, layout.red, layout.green, layout.blue);
        // One table per channel in the order red, green, blue, sized by the bit counts that
        // SetPixelFormat has just worked out, so that call must come first.
        for (int c = 0; c < 3; ++c)
            saturate[c] = BuildSaturationTable(c == 0   ? display.mRedBits
                                               : c == 1 ? display.mGreenBits
                                                        : display.mBlueBits);
        platform::DDSURFACEDESC desc;
        desc.dwWidth = uint32_t(width);
        desc.dwHeight = uint32_t(height);
        desc.lPitch = pitch;
        // The canvas draws straight into this buffer, and Get reads the results from it. The
        // vector must therefore not be resized, and a copied TestSurface would have a canvas that
        // still draws into the first one's bytes.
        desc.lpSurface = bytes.data();
        desc.ddpfPixelFormat.dwRGBBitCount = uint32_t(layout.bits);
        desc.ddpfPixelFormat.dwRBitMask = layout.red;
        desc.ddpfPixelFormat.dwGBitMask = layout.green;
        desc.ddpfPixelFormat.dwBBitMask = layout.blue;
        canvas = MakeSurfaceCanvas(desc, display, saturate[0].data(), saturate[1].data(), saturate[2].data(),
                                   layout.rgbOrder);
        // Needs the canvas, whose size Fill reads. It clears only the pixels and leaves the
        // padding at kGuard.
        Fill(0);
    }

    uint8_t* At(int x, int y) { return bytes.data() + ptrdiff_t(y) * pitch + x * bytesPerPixel; }
    // Puts the pixel together byte by byte, lowest first, so one function serves 2 and 4 byte
    // pixels: the bytes 0x34, 0x12 read as 0x1234.
    uint32_t Get(int x, int y) {
        uint32_t v = 0;
        for (int i = 0; i < bytesPerPixel; ++i)
            v |= uint32_t(At(x, y)[i]) << (8 * i);
        return v;
    }
    // The counterpart of Get. On 16-bit layouts the upper half of v is dropped.
    void Set(int x, int y, uint32_t v) {
        for (int i = 0; i < bytesPerPixel; ++i)
            At(x, y)[i] = uint8_t(v >> (8 * i));
    }
    void Fill(uint32_t v) {
        for (int y = 0; y < canvas.mHeight; ++y)
            for (int x = 0; x < canvas.mWidth; ++x)
                Set(x, y, v);
    }
    // Looks at the bytes behind the last pixel of every row. A write past the right edge lands
    // there, and so does one left of column 0 in a row below the first.
    bool PaddingIntact() const {
        for (int y = 0; y < canvas.mHeight; ++y)
            for (int i = canvas.mWidth * bytesPerPixel; i < pitch; ++i)
                if (bytes[size_t(y) * pitch + size_t(i)] != kGuard)
                    return false;
        return true;
    }

    // The constructor's initialisers run in this order: pitch uses bytesPerPixel, and the size of
    // bytes uses pitch. Moving these members would read values not yet set.
    int bytesPerPixel;
    int pitch;
    std::vector<uint8_t> bytes;
    NativeDisplay display;
    std::vector<int> saturate[3];
    SurfaceCanvas canvas;
};

// A memory image of the pixels with the forms the loops read, made for the surface's display.
struct TestSource {
    // The pixel count must be a multiple of width, as the height comes from the division. The
    // native pixels are in the format of the given surface, so a source may be drawn only on
    // surfaces of that layout. additiveRuns selects the run table for the additive and multiply
    // blits; the others read the alpha runs.
    TestSource(const std::vector<uint32_t>& pixels, int width, const TestSurface& surface, bool additiveRuns = false) {
        image.SetBits(pixels.data(), width, int(pixels.size()) / width);
        source.mWidth = image.mWidth;
        source.mHeight = image.mHeight;
        source.mNative = image.GetNativeAlphaData(surface.display);
        source.mRuns = additiveRuns ? image.GetRLAdditiveData(surface.display) : image.GetRLAlphaData();
        source.mArgb = image.GetBits();
    }
    // Holds the pixel forms that source refers to, so the two belong together and the image must
    // not be changed between setup and drawing.
    MemoryImage image;
    SurfaceBltSource source;
};

// Fields are not masked: red and blue must stay within 31 and green within 63, or they spill into
// the neighbouring field.
uint32_t pack565(uint32_t r, uint32_t g, uint32_t b) { return r << 11 | g << 5 | b; }

} // namespace

// For a translucent 32-bit fill a channel is (d * (256 - a) >> 8) + ((c * a + 127) >> 8). White at
// alpha 128 over black gives 32767 >> 8 = 127, and black over white keeps 255 * 128 >> 8 = 127,
// hence 0x7F in both rows. On 5-6-5 the same halves are 15, 31, 15, which is 0x7BEF.
TEST(SurfaceLoops, FillWorkedValues) {
    enum Mode {
        Normal,
        Additive
    };
    // before and after are raw pixel values in the case's own layout, not ARGB colours.
    struct Case {
        const Layout& layout;
        Mode mode;
        Color color;
        uint32_t before, after;
    };
    // The additive 5-6-5 row shows the cap: 0x8410 holds 16, 32, 16, and the grey adds 128 >> 3 =
    // 16 and 128 >> 2 = 32, so the sums 32 and 64 stop at 31 and 63.
    const Case cases[] = {
        {k565, Normal, Color(255, 255, 255, 255), 0x1234, 0xFFFF},
        {k565, Normal, Color(255, 0, 0, 255), 0x1234, 0xF800},
        {k565, Normal, Color(255, 255, 255, 128), 0x0000, 0x7BEF},
        {k565, Normal, Color(0, 0, 0, 128), 0xFFFF, 0x7BEF},
        {k565, Normal, Color(10, 20, 30, 0), 0x1234, 0x1234},
        {k555, Normal, Color(255, 255, 255, 255), 0x0000, 0x7FFF},
        // The opaque 32-bit fill writes 254 for 255 and clears the top byte.
        {k888, Normal, Color(255, 255, 255, 255), 0xAB000000, 0x00FEFEFE},
        {k888, Normal, Color(255, 255, 255, 128), 0x00000000, 0x007F7F7F},
        {k888, Normal, Color(0, 0, 0, 128), 0x00FFFFFF, 0x007F7F7F},
        {k888, Normal, Color(10, 20, 30, 0), 0xAB123456, 0x00123456},
        {k565, Additive, Color(128, 128, 128, 255), 0x8410, 0xFFFF},
        {k888, Additive, Color(128, 128, 128, 255), 0x00808080, 0x00FFFFFF},
        {k888, Additive, Color(255, 255, 255, 128), 0xAB101010, 0x00909090},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout.name << " mode " << c.mode << " colour " << c.color.mRed << ","
                                        << c.color.mGreen << "," << c.color.mBlue << "," << c.color.mAlpha);
        TestSurface surface(c.layout, 5, 3);
        surface.Fill(c.before);
        // Row 1, columns 1 to 3 of a 5 x 3 surface, which leaves an unfilled pixel on every side
        // for the checks below.
        const Rect rect(1, 1, 3, 1);
        if (c.mode == Normal)
            FillSurfaceNormal(surface.canvas, rect, c.color);
        else
            FillSurfaceAdditive(surface.canvas, rect, c.color);
        EXPECT_EQ(surface.Get(1, 1), c.after);
        EXPECT_EQ(surface.Get(3, 1), c.after);
        EXPECT_EQ(surface.Get(0, 1), c.before) << "left of the rectangle";
        EXPECT_EQ(surface.Get(4, 1), c.before) << "right of the rectangle";
        EXPECT_EQ(surface.Get(2, 0), c.before);
        EXPECT_EQ(surface.Get(2, 2), c.before);
        EXPECT_TRUE(surface.PaddingIntact());
    }
}

TEST(SurfaceLoops, AdditiveFillOn32BitsSaturatesEachChannelOverRandomPixels) {
    // Each channel gains value * alpha / 255 and stops at 255; the top byte is cleared. Rectangles of every width
    // up to a few vector steps, each with its own colour, over a random destination.
    std::mt19937 random(9173);
    constexpr int kW = 23, kH = 12;
    TestSurface surface(k888, kW, kH);
    std::vector<uint32_t> before(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            surface.Set(x, y, before[size_t(y) * kW + size_t(x)] = uint32_t(random()));
    for (int y = 0; y < kH; ++y) {
        // The language does not fix the order in which these four calls run, so the channels may
        // swap values between compilers. The test still holds because the expected value is
        // computed from the finished colour.
        const Color color(int(random() % 256), int(random() % 256), int(random() % 256), int(random() % 256));
        // The widths are 1, 2, 5, 6, 9, 10 and so on up to 22, starting at columns 0, 1, 2 in
        // turn. The last row starts at column 2 and ends one past the 23 columns, so it is cut at
        // the right edge too.
        const int left = y % 3, width = 1 + y * 2 - y % 2;
        FillSurfaceAdditive(surface.canvas, Rect(left, y, width, 1), color);
        for (int x = 0; x < kW; ++x) {
            const uint32_t d = before[size_t(y) * kW + size_t(x)];
            // Outside the rectangle the whole word must survive, its random top byte included;
            // inside, the value is rebuilt from 0, which expects a cleared top byte.
            uint32_t expected = d;
            if (x >= left && x < left + width) {
                expected = 0;
                // Listed from the lowest byte up, so index c matches the shift by 8 * c. A channel
                // of 200 at alpha 100 gains 200 * 100 / 255 = 78; a destination of 200 would reach
                // 278 and stops at 255.
                const int channels[] = {color.mBlue, color.mGreen, color.mRed};
                for (int c = 0; c < 3; ++c) {
                    const uint32_t gain = uint32_t(channels[c] * color.mAlpha / 255);
                    expected |= std::min<uint32_t>(((d >> (8 * c)) & 0xFF) + gain, 255) << (8 * c);
                }
            }
            ASSERT_EQ(surface.Get(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_TRUE(surface.PaddingIntact());
}

// Three fills in sequence: one that covers the surface from outside it, one that starts inside and
// reaches far past it, and one of width 0. The last is green, so a single pixel drawn by it would
// spoil the red and blue values checked.
TEST(SurfaceLoops, FillsAreCutToTheSurface) {
    for (const Layout* layout : {&k565, &k888}) {
        TestSurface surface(*layout, 4, 3);
        FillSurfaceNormal(surface.canvas, Rect(-5, -5, 100, 100), Color(255, 0, 0, 255));
        FillSurfaceAdditive(surface.canvas, Rect(2, 1, 1 << 30, 1 << 30), Color(0, 0, 255, 255));
        FillSurfaceNormal(surface.canvas, Rect(0, 0, 0, 3), Color(0, 255, 0, 255));
        EXPECT_TRUE(surface.PaddingIntact());
        // The opaque normal fill leaves 254 in a 32-bit channel, while the additive fill adds the
        // full 255; on 5-6-5 both reach the largest field value.
        const uint32_t red = layout->bits == 16 ? 0xF800 : 0xFE0000;
        const uint32_t blue = layout->bits == 16 ? 0x001F : 0x0000FF;
        EXPECT_EQ(surface.Get(0, 0), red);
        EXPECT_EQ(surface.Get(1, 2), red);
        // In both fills. (1, 2) lies left of the additive one and (3, 0) above it, so those keep
        // plain red.
        EXPECT_EQ(surface.Get(3, 2), red | blue);
        EXPECT_EQ(surface.Get(3, 0), red);
    }
}

// Source pixels are premultiplied when the native form is made, so an untinted blend only scales
// the destination. Half white on 5-6-5 is stored as 16, 32, 16; over white the destination keeps
// 31 * 128 >> 8 = 15 and 63 * 128 >> 8 = 31, and the sums are full white again.
TEST(SurfaceLoops, BlitWorkedValues) {
    enum Road {
        Alpha,
        Volatile,
        Additive,
        Multiply
    };
    struct Case {
        const char* what;
        const Layout& layout;
        Road road;
        uint32_t source;
        Color color;
        uint32_t before, after;
    };
    const Color white = Color::White;
    // Tint rows scale by k = colour * alpha / 255. Grey 200 at alpha 255 gives 255 * 200 >> 8 =
    // 199 = 0xC7 whatever lies below. White at alpha 254 gives 255 * 254 >> 8 = 253 over black,
    // but (255 * 2 + 255 * 254) >> 8 = 255 over white.
    const Case cases[] = {
        {"partial white over black", k565, Alpha, 0x80FFFFFF, white, 0x0000, 0x8410},
        {"partial white over white", k565, Alpha, 0x80FFFFFF, white, 0xFFFF, 0xFFFF},
        {"transparent", k565, Alpha, 0x00FFFFFF, white, 0x1234, 0x1234},
        {"partial white on 4-4-4 masks", k444, Alpha, 0x80FFFFFF, white, 0x0000, 0x0888},
        {"partial white over white on 4-4-4", k444, Alpha, 0x80FFFFFF, white, 0x0FFF, 0x0FFF},
        {"volatile opaque white", k565, Volatile, 0xFFFFFFFF, white, 0x0000, pack565(30, 61, 30)},
        {"volatile opaque black", k565, Volatile, 0xFF000000, white, 0xFFFF, pack565(0, 1, 0)},
        {"volatile transparent", k565, Volatile, 0x00FFFFFF, white, 0x1234, 0x1234},
        {"volatile without channel order", kBgr565, Volatile, 0xFFFFFFFF, white, 0x0000, pack565(30, 62, 30)},
        {"volatile on 4-4-4 masks", k444, Volatile, 0xFFFFFFFF, white, 0x0000, 0x0EEE},
        {"volatile opaque white 32", k888, Volatile, 0xFFFFFFFF, white, 0x00000000, 0x00FEFEFE},
        {"volatile black half 32", k888, Volatile, 0x80000000, white, 0xAAFFFFFF, 0x007F7F7F},
        {"multiply white", k565, Multiply, 0xFFFFFFFF, white, 0xFFFF, pack565(30, 62, 30)},
        {"multiply grey", k565, Multiply, 0xFF808080, white, 0xFFFF, 0x7BEF},
        {"multiply grey tinted", k565, Multiply, 0xFF808080, Color(1, 2, 3, 4), 0xFFFF, 0x7BEF},
        {"multiply black", k565, Multiply, 0xFF000000, white, 0x1234, 0x1234},
        {"additive white", k565, Additive, 0xFFFFFFFF, white, 0xFFFF, 0xFFFF},
        {"additive grey", k888, Additive, 0xFF808080, white, 0x00101010, 0x00909090},
        {"additive tinted", k888, Additive, 0xFFFFFFFF, Color(255, 0, 0, 128), 0x00101010, 0x008F1010},
        {"additive black", k888, Additive, 0xFF000000, white, 0x00101010, 0x00101010},
        // A tint of alpha 255 scales opaque runs and leaves nothing of the destination...
        {"grey tint over white", k888, Alpha, 0xFFFFFFFF, Color(200, 200, 200, 255), 0x00FFFFFF, 0x00C7C7C7},
        {"grey tint over black", k888, Alpha, 0xFFFFFFFF, Color(200, 200, 200, 255), 0x00000000, 0x00C7C7C7},
        {"grey tint 565", k565, Alpha, 0xFFFFFFFF, Color(200, 200, 200, 255), 0x0000, pack565(24, 49, 24)},
        // ... below 255 it blends and keeps 2/256 of the destination.
        {"tint 254 over black", k888, Alpha, 0xFFFFFFFF, Color(255, 255, 255, 254), 0x00000000, 0x00FDFDFD},
        {"tint 254 over white", k888, Alpha, 0xFFFFFFFF, Color(255, 255, 255, 254), 0x00FFFFFF, 0x00FFFFFF},
        {"colour tint 254 over white", k565, Alpha, 0xFFFFFFFF, Color(255, 0, 255, 254), 0xFFFF, 0xF81F},
        {"colour tint 254 over black", k565, Alpha, 0xFFFFFFFF, Color(255, 0, 255, 254), 0x0000, 0xF01E},
        {"tinted transparent", k888, Alpha, 0x00FFFFFF, Color(255, 0, 255, 254), 0x00123456, 0x00123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " on " << c.layout.name);
        TestSurface surface(c.layout, 4, 2);
        surface.Fill(c.before);
        // Two equal pixels drawn at (1, 1) of a 4 x 2 surface, so columns 0 and 3 and the row
        // above must stay as they were. The multiply blit reads the same run table as the additive
        // one.
        TestSource source({c.source, c.source}, 2, surface, c.road == Additive || c.road == Multiply);
        // Only the alpha and additive blits take the colour. The multiply row with a tint
        // therefore expects the same value as the one without.
        switch (c.road) {
        case Alpha: BltSurfaceAlpha(surface.canvas, source.source, 1, 1, Rect(0, 0, 2, 1), c.color, false); break;
        case Volatile: BltSurfaceVolatile(surface.canvas, source.source, 1, 1, Rect(0, 0, 2, 1)); break;
        case Additive: BltSurfaceAdditive(surface.canvas, source.source, 1, 1, Rect(0, 0, 2, 1), c.color, false); break;
        case Multiply: BltSurfaceMultiply(surface.canvas, source.source, 1, 1, Rect(0, 0, 2, 1)); break;
        }
        EXPECT_EQ(surface.Get(1, 1), c.after);
        EXPECT_EQ(surface.Get(2, 1), c.after);
        EXPECT_EQ(surface.Get(0, 1), c.before);
        EXPECT_EQ(surface.Get(3, 1), c.before);
        EXPECT_EQ(surface.Get(1, 0), c.before);
        EXPECT_TRUE(surface.PaddingIntact());
    }
}

// The copy that skips must come first: it checks that the background survives under the
// transparent pixel, which the second copy then overwrites with 0.
TEST(SurfaceLoops, CopyKeepsTheNativeValueAndSkipsTransparentPixelsWhenAsked) {
    TestSurface surface(k888, 3, 1);
    surface.Fill(0x00123456);
    TestSource source({0xFF102030, 0x00FFFFFF, 0xFFFFFFFF}, 3, surface);
    BltSurfaceCopy(surface.canvas, source.source, 0, 0, Rect(0, 0, 3, 1), true);
    EXPECT_EQ(surface.Get(0, 0), 0xFF102030u) << "its alpha byte included";
    EXPECT_EQ(surface.Get(1, 0), 0x00123456u);
    BltSurfaceCopy(surface.canvas, source.source, 0, 0, Rect(0, 0, 3, 1), false);
    EXPECT_EQ(surface.Get(1, 0), 0x00000000u) << "a transparent pixel's colour is 0";

    // A copy does no scaling, so white arrives as the full 0xFFFF, where an opaque volatile blit
    // of white gives 30, 61, 30.
    TestSurface small(k565, 2, 1);
    TestSource white({0xFFFFFFFF, 0xFF000000}, 2, small);
    BltSurfaceCopy(small.canvas, white.source, 0, 0, Rect(0, 0, 2, 1), false);
    EXPECT_EQ(small.Get(0, 0), 0xFFFFu);
    EXPECT_EQ(small.Get(1, 0), 0x0000u);
}

TEST(SurfaceLoops, CopiesAndUntintedBlitsOn32BitsMatchTheScalarFormulasWhereverTheyAreCut) {
    // A sprite of transparent, partial and opaque stretches, copied, copied with the skip and blended, placed across
    // each edge of the surface and taken from inside the source; each pixel as its formula, the padding untouched.
    constexpr int kW = 29, kH = 11;
    std::mt19937 random(7032);
    std::vector<uint32_t> pixels(kW * kH);
    uint32_t alpha = 255;
    for (uint32_t& p : pixels) {
        // The alpha changes on about one pixel in seven and otherwise carries on, which makes
        // stretches of one alpha instead of single pixels.
        if (random() % 7 == 0)
            alpha = random() % 3 == 0 ? 0 : random() % 2 == 0 ? 255 : 1 + random() % 254;
        p = alpha << 24 | (random() & 0xFFFFFF);
    }
    enum class Mode { Copy, Skip, Blend };
    struct Case {
        int x, y;
        Rect from;
    };
    // Position on the 48 x 13 surface, then the part of the 29 x 11 sprite. At (-5, 3) the left
    // five columns and the bottom row are cut; at (30, -4) the right eleven columns and the top
    // four rows. At x = -30 the sprite ends at column -2, so nothing may be written.
    const Case cases[] = {{0, 0, Rect(0, 0, kW, kH)}, {-5, 3, Rect(0, 0, kW, kH)}, {30, -4, Rect(0, 0, kW, kH)},
                          {3, 2, Rect(2, 1, 17, 6)},  {40, 9, Rect(0, 0, kW, kH)}, {7, 1, Rect(20, 0, 9, 11)},
                          {1, 1, Rect(5, 5, 3, 2)},   {-30, 0, Rect(0, 0, kW, kH)}};
    for (const Mode mode : {Mode::Copy, Mode::Skip, Mode::Blend})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " at " << c.x << "," << c.y);
            TestSurface surface(k888, 48, 13);
            std::vector<uint32_t> before(48 * 13);
            // The top byte is random as well, so a pixel outside the sprite has to keep all 32
            // bits.
            for (size_t i = 0; i < before.size(); ++i) {
                before[i] = uint32_t(random());
                surface.Set(int(i % 48), int(i / 48), before[i]);
            }
            TestSource source(pixels, kW, surface);
            if (mode == Mode::Blend)
                BltSurfaceAlpha(surface.canvas, source.source, c.x, c.y, c.from, Color::White, false);
            else
                BltSurfaceCopy(surface.canvas, source.source, c.x, c.y, c.from, mode == Mode::Skip);
            for (int y = 0; y < 13; ++y)
                for (int x = 0; x < 48; ++x) {
                    // Position within the drawn part, worked out without clipping. The expected
                    // value thus depends only on where a pixel falls, not on how the blit cuts its
                    // rectangle.
                    const int i = x - c.x, j = y - c.y;
                    uint32_t expected = before[size_t(y) * 48 + size_t(x)];
                    if (i >= 0 && j >= 0 && i < c.from.mWidth && j < c.from.mHeight) {
                        // The native pixels keep the sprite's full row length, so rows advance by
                        // kW even when only a part is drawn.
                        const uint32_t v = source.source.mNative[size_t(c.from.mY + j) * kW + size_t(c.from.mX + i)];
                        expected = mode == Mode::Copy   ? v
                                   : mode == Mode::Skip ? BlendRows::CopyVisiblePixel(expected, v)
                                                        : BlendRows::PremultipliedOverPixel(expected, v);
                    }
                    ASSERT_EQ(surface.Get(x, y), expected) << x << "," << y;
                }
            EXPECT_TRUE(surface.PaddingIntact());
        }
}

TEST(SurfaceLoops, LongRunsAndRectanglesStartingInsideARun) {
    // 300 partial pixels: the run bytes say 255 and then 45.
    std::vector<uint32_t> row(300, 0x80FFFFFF);
    TestSurface surface(k565, 300, 2);
    TestSource source(row, 300, surface);
    // The second count sits at index 255, the column where the second run begins, and not right
    // after the first count.
    ASSERT_EQ(source.source.mRuns[0], 255);
    ASSERT_EQ(source.source.mRuns[255], 45);
    BltSurfaceAlpha(surface.canvas, source.source, 0, 0, Rect(0, 0, 300, 1), Color::White, false);
    // Starts at column 100, inside the first run: 255 - 100 = 155 pixels are left of it, and the
    // 45 of the second make 200. Columns 200 to 299 of the row stay 0.
    BltSurfaceAlpha(surface.canvas, source.source, 0, 1, Rect(100, 0, 200, 1), Color::White, false);
    for (int x = 0; x < 300; ++x) {
        ASSERT_EQ(surface.Get(x, 0), 0x8410u) << x;
        ASSERT_EQ(surface.Get(x, 1), x < 200 ? 0x8410u : 0u) << x;
    }
}

TEST(SurfaceLoops, PartialRunsOn32BitsMatchTheScalarFormulaOverRandomPixels) {
    // Random colours over a random destination, alphas in stretches of one class, mostly partial, so that
    // runs of every length meet the vector steps and their tails; mirrored and not.
    constexpr int kW = 67, kH = 61;
    std::mt19937 random(7031);
    std::vector<uint32_t> pixels(kW * kH), background(kW * kH);
    uint32_t alpha = 1;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Partial alphas move on by 2 at each pixel and wrap within 1 to 254 (252 becomes 254, 253
        // becomes 1), so a partial run has varying alphas but is not broken by a 0 or 255.
        if (random() % 9 == 0)
            alpha = random() % 8 == 0 ? (random() % 2) * 255 : 1 + random() % 254;
        else if (alpha != 0 && alpha != 255)
            alpha = 1 + (alpha + 1) % 254;
        pixels[i] = alpha << 24 | (random() & 0xFFFFFF);
        background[i] = uint32_t(random());
    }
    // Puts each partial alpha from 1 to 254 in at least once, whatever the random numbers gave. It
    // has to happen before the source is built from the pixels.
    for (uint32_t a = 1; a < 255; ++a)
        pixels[a] = a << 24 | (pixels[a] & 0xFFFFFF);
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        TestSurface surface(k888, kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                surface.Set(x, y, background[size_t(y) * kW + size_t(x)]);
        TestSource source(pixels, kW, surface);
        BltSurfaceAlpha(surface.canvas, source.source, 0, 0, Rect(0, 0, kW, kH), Color::White, mirrored);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t at = size_t(y) * kW + size_t(x);
                // Mirrored, target column 0 takes source column 66 of the same row.
                const size_t from = size_t(y) * kW + size_t(mirrored ? kW - 1 - x : x);
                const uint32_t v = source.source.mNative[from], d = background[at], a = pixels[from] >> 24;
                // The destination's share, cut down per channel: 200 under alpha 128 keeps 200 *
                // 128 >> 8 = 100. The source is already multiplied by its alpha and is simply
                // added. Transparent pixels keep the destination with its top byte, and opaque
                // ones replace it whole.
                uint32_t kept = 0;
                for (const int shift : {0, 8, 16})
                    kept |= (((d >> shift) & 0xFF) * (256 - a) >> 8) << shift;
                const uint32_t expected = a == 0 ? d : a == 255 ? v : kept + v;
                ASSERT_EQ(surface.Get(x, y), expected) << x << "," << y << std::hex << " item " << v << " over " << d;
            }
        EXPECT_TRUE(surface.PaddingIntact());
    }
}

// Compares a mirrored blit with the plain one read backwards, so the blend values themselves need
// no repeating. The half transparent pixel makes the row consist of more than one run.
TEST(SurfaceLoops, MirroredBlitsReverseEachRow) {
    TestSurface plain(k888, 4, 1), mirrored(k888, 4, 1);
    TestSource source({0xFF000001, 0xFF000002, 0x80FFFFFF, 0xFF000004}, 4, plain);
    BltSurfaceAlpha(plain.canvas, source.source, 0, 0, Rect(0, 0, 4, 1), Color::White, false);
    BltSurfaceAlpha(mirrored.canvas, source.source, 0, 0, Rect(0, 0, 4, 1), Color::White, true);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(mirrored.Get(x, 0), plain.Get(3 - x, 0)) << x;

    TestSurface one(k888, 4, 1), oneMirrored(k888, 4, 1);
    // A single column mirrored about itself stays put. The tint takes the test through the tinted
    // blend, and the whole buffers are compared, padding included.
    BltSurfaceAlpha(one.canvas, source.source, 2, 0, Rect(1, 0, 1, 1), Color(9, 99, 199, 200), false);
    BltSurfaceAlpha(oneMirrored.canvas, source.source, 2, 0, Rect(1, 0, 1, 1), Color(9, 99, 199, 200), true);
    EXPECT_EQ(one.bytes, oneMirrored.bytes) << "one pixel wide, mirrored or not";

    TestSurface added(k565, 4, 1);
    // Blue, black, red from the left; mirrored, the red comes first. The source needs the additive
    // run table here.
    TestSource bright({0xFF0000FF, 0xFF000000, 0xFFFF0000}, 3, added, true);
    BltSurfaceAdditive(added.canvas, bright.source, 0, 0, Rect(0, 0, 3, 1), Color::White, true);
    EXPECT_EQ(added.Get(0, 0), 0xF800u);
    EXPECT_EQ(added.Get(1, 0), 0u);
    EXPECT_EQ(added.Get(2, 0), 0x001Fu);
}

TEST(SurfaceLoops, BlitsAreCutToTheSurfaceAndTheSource) {
    // A 3 x 2 source of distinct opaque pixels.
    std::vector<uint32_t> pixels;
    // The values 1 to 6 in the low byte name the source pixel, so a wrong column or row is seen at
    // once, and 0 means not written.
    for (uint32_t i = 1; i <= 6; ++i)
        pixels.push_back(0xFF000000u | i);
    struct Case {
        int x, y;
        Rect src;
        bool mirrored;
    };
    // Rectangles that leave the surface, the source or both. In the third, mirrored at x = -2,
    // only column 0 is reached, and it shows source column -2 + 3 - 1 - 0 = 0: cutting the left of
    // a mirrored blit drops the source's right columns. The last lies far to the right and must
    // draw nothing.
    for (const Case& c :
         {Case{-1, -1, Rect(0, 0, 3, 2), false}, Case{2, 1, Rect(0, 0, 3, 2), false},
          Case{-2, 0, Rect(0, 0, 3, 2), true}, Case{2, 0, Rect(0, 0, 3, 2), true}, Case{0, 0, Rect(-1, 1, 5, 3), false},
          Case{0, 0, Rect(-1, -1, 5, 3), true}, Case{1 << 30, 0, Rect(0, 0, 3, 2), true}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " mirrored " << c.mirrored);
        TestSurface surface(k888, 3, 2);
        TestSource source(pixels, 3, surface);
        BltSurfaceAlpha(surface.canvas, source.source, c.x, c.y, c.src, Color::White, c.mirrored);
        EXPECT_TRUE(surface.PaddingIntact());
        // Every written pixel is the source pixel the unclipped mapping puts there.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // For the source rectangle at (-1, 1), target column 0 maps to source column -1
                // and stays 0, column 1 takes source column 0, and target row 1 maps to row 2,
                // below the source.
                const int j = y - c.y;
                const int i = c.mirrored ? int64_t(c.x) + c.src.mWidth - 1 - x : x - c.x;
                const int sx = c.src.mX + i, sy = c.src.mY + j;
                const bool inside =
                    i >= 0 && i < c.src.mWidth && j >= 0 && j < c.src.mHeight && sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
                EXPECT_EQ(surface.Get(x, y), inside ? pixels[size_t(sy * 3 + sx)] : 0u) << x << "," << y;
            }
    }
}

TEST(SurfaceLoops, CoverageSpans) {
    TestSurface surface(k888, 4, 3);
    // White below full coverage shows the 1/256 of the destination that the blend keeps: 254 here
    // against 253 over black.
    surface.Set(1, 1, 0x00FFFFFF);
    // Coverage rows of 8 bytes for a 4-wide area starting at (1, 0).
    std::array<uint8_t, 24> coverage{};
    coverage[size_t(0 * 8 + 0)] = 255; // (1, 0)
    coverage[size_t(1 * 8 + 0)] = 255; // (1, 1)
    coverage[size_t(1 * 8 + 1)] = 0;   // (2, 1)
    coverage[size_t(2 * 8 + 2)] = 128; // (3, 2)
    // Row, first column, length. The fourth span lies wholly left of the surface and the fifth on
    // row 7, below both surface and coverage, so neither may draw or read coverage.
    const Span spans[] = {{0, 1, 1}, {1, 1, 2}, {2, 3, 1}, {2, -5, 3}, {7, 0, 4}};
    FillSurfaceCoverage(surface.canvas, spans, 5, Color(255, 255, 255, 255), coverage.data(), 1, 0, 8, 3);
    EXPECT_EQ(surface.Get(1, 0), 0x00FDFDFDu) << "(0 + 254 * 255) >> 8";
    EXPECT_EQ(surface.Get(1, 1), 0x00FEFEFEu) << "(255 + 254 * 255) >> 8";
    EXPECT_EQ(surface.Get(2, 1), 0u) << "coverage 0 leaves the pixel";
    EXPECT_EQ(surface.Get(3, 2), 0x007F7F7Fu) << "t = 129 * 255 >> 8 = 128";
    EXPECT_EQ(surface.Get(0, 1), 0u) << "left of the coverage area";
    EXPECT_TRUE(surface.PaddingIntact());
}

TEST(SurfaceLoops, TintedRunsOn32BitsMatchTheScalarFormulaOverRandomPixels) {
    // Each channel blends on its own, the destination keeping 256 - a * A / 255: colours that are not grey, and
    // the grey ones of a screen faded in or out, which take the same rows (white at full alpha is no tint).
    constexpr int kW = 45, kH = 23;
    std::mt19937 random(7032);
    std::vector<uint32_t> pixels(kW * kH), background(kW * kH);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // One pixel in four is wholly transparent or opaque and the rest are drawn over the full
        // range, so the run classes change often and runs stay short.
        const uint32_t a = random() % 4 == 0 ? (random() % 2) * 255 : random() % 256;
        pixels[i] = a << 24 | (random() & 0xFFFFFF);
        background[i] = uint32_t(random());
    }
    for (const Color color :
         {Color(255, 200, 100, 200), Color(10, 255, 90, 255), Color(0, 1, 2, 1), Color(255, 255, 255, 200),
          Color(255, 255, 255, 1), Color(200, 200, 200, 255), Color(128, 128, 128, 77)}) {
        // A new surface for each colour, since the expected values start from the untouched
        // background.
        TestSurface surface(k888, kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                surface.Set(x, y, background[size_t(y) * kW + size_t(x)]);
        TestSource source(pixels, kW, surface);
        BltSurfaceAlpha(surface.canvas, source.source, 0, 0, Rect(0, 0, kW, kH), color, false);
        const uint32_t ca = uint32_t(color.mAlpha);
        // Tint factors from the lowest byte up: blue, green, red. Color(255, 200, 100, 200) gives
        // 78, 156 and 200.
        const uint32_t k[3] = {uint32_t(color.mBlue) * ca / 255, uint32_t(color.mGreen) * ca / 255,
                               uint32_t(color.mRed) * ca / 255};
        for (size_t at = 0; at < pixels.size(); ++at) {
            const uint32_t v = source.source.mNative[at], d = background[at], a = pixels[at] >> 24;
            // With source alpha 128 and tint alpha 200 this is 256 - 100 = 156.
            const uint32_t na = 256 - a * ca / 255;
            uint32_t blended = 0, whole = 0;
            for (int c = 0; c < 3; ++c) {
                const uint32_t dc = (d >> (8 * c)) & 0xFF, vc = (v >> (8 * c)) & 0xFF;
                blended |= ((dc * na + vc * k[c]) >> 8 & 0xFF) << (8 * c);
                whole |= (vc * k[c] >> 8) << (8 * c);
            }
            // An opaque pixel under a tint of alpha 255 needs its own case because na would be 1,
            // not 0. With a source channel of 100, k = 200 and a destination of 255, the blend
            // gives 20255 >> 8 = 79, while the scaled value alone is 20000 >> 8 = 78.
            const uint32_t expected = a == 0 ? d : (a == 255 && ca == 255) ? whole : blended;
            ASSERT_EQ(surface.Get(int(at % kW), int(at / kW)), expected)
                << at << std::hex << " item " << v << " over " << d;
        }
        EXPECT_TRUE(surface.PaddingIntact());
    }
}

TEST(SurfaceLoops, PartialFillOn32BitsAndAdditiveFillOn565MatchTheScalarFormulasOverRandomPixels) {
    // Rectangles of every width up to a few vector steps, each with its own colour, over random destinations.
    std::mt19937 random(7033);
    constexpr int kW = 41, kH = 19;
    // Two layouts share one loop: the same rectangles and colours go to the normal fill on 32 bits
    // and the additive fill on 5-6-5.
    TestSurface wide(k888, kW, kH), narrow(k565, kW, kH);
    std::vector<uint32_t> before(kW * kH), before16(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            wide.Set(x, y, before[size_t(y) * kW + size_t(x)] = uint32_t(random()));
            narrow.Set(x, y, before16[size_t(y) * kW + size_t(x)] = uint32_t(random()) & 0xFFFF);
        }
    for (int y = 0; y < kH; ++y) {
        // Alpha runs from 1 to 254, which keeps the opaque and the empty fill out of this test;
        // the worked values cover those.
        const Color color(int(random() % 256), int(random() % 256), int(random() % 256), int(1 + random() % 254));
        const int left = y % 3, width = 1 + y * 2 - y % 2;
        FillSurfaceNormal(wide.canvas, Rect(left, y, width, 1), color);
        FillSurfaceAdditive(narrow.canvas, Rect(left, y, width, 1), color);
        const uint32_t a = uint32_t(color.mAlpha);
        const uint32_t channels[3] = {uint32_t(color.mBlue), uint32_t(color.mGreen), uint32_t(color.mRed)};
        for (int x = 0; x < kW; ++x) {
            const bool inside = x >= left && x < left + width;
            const uint32_t d = before[size_t(y) * kW + size_t(x)], d16 = before16[size_t(y) * kW + size_t(x)];
            // A channel of 200 at alpha 100 over 50 gives (50 * 156 >> 8) + (20127 >> 8) = 30 + 78
            // = 108. The two terms never pass 255 together, so the channels can be joined with a
            // plain or.
            uint32_t expected = 0;
            for (int c = 0; c < 3; ++c)
                expected |= ((((d >> (8 * c)) & 0xFF) * (256 - a) >> 8) + ((channels[c] * a + 127) >> 8)) << (8 * c);
            ASSERT_EQ(wide.Get(x, y), inside ? expected : d) << x << "," << y;
            // From the lowest field up: blue, green, red, in step with channels.
            const uint32_t fields[3][3] = {{0, 5, 31}, {5, 6, 63}, {11, 5, 31}}; // shift, bits, largest
            uint32_t expected16 = 0;
            for (int c = 0; c < 3; ++c) {
                // The gain is scaled in 8 bits and only then cut to the field: 200 at alpha 100 is
                // 78, which adds 78 >> 3 = 9 to red or blue and 78 >> 2 = 19 to green. Cutting
                // first would round differently.
                const uint32_t gain = (channels[c] * a / 255) >> (8 - fields[c][1]);
                expected16 |= std::min(((d16 >> fields[c][0]) & fields[c][2]) + gain, fields[c][2]) << fields[c][0];
            }
            ASSERT_EQ(narrow.Get(x, y), inside ? expected16 : d16) << x << "," << y;
        }
    }
    EXPECT_TRUE(wide.PaddingIntact());
    EXPECT_TRUE(narrow.PaddingIntact());
}
