#include "display_fixture.h"

#include <algorithm>

#include "kavo/graphics/memory_image.h"
#include "platform/video/direct_draw_surface.h"
#include "platform/window.h"

using namespace Kavo;
using namespace KavoTest;
using platform::DirectDrawSurface;
using platform::PixelFormat;

namespace {

constexpr uint32_t kCursorColor = 0x00FF00u;
constexpr int kCursorSize = 20; // drawn 22 px into its 64 x 64 area

uint32_t PixelAt(const DirectDrawSurface* surface, int x, int y) {
    const uint8_t* row = surface->pixels() + size_t(y) * size_t(surface->pitch());
    uint32_t value;
    std::copy_n(row + size_t(x) * 4, 4, reinterpret_cast<uint8_t*>(&value));
    return value & 0xFFFFFFu;
}

// A windowed 800 x 600 display whose primary surface shows the pattern.
struct CursorFixture : DisplayFixture {
    CursorFixture() : DisplayFixture(Desktop(PixelFormat::XRGB8888)) {
        mCursor.Create(kCursorSize, kCursorSize);
        std::fill_n(mCursor.GetBits(), kCursorSize * kCursorSize, 0xFF000000u | kCursorColor);
        mCursor.BitsChanged();
        EXPECT_EQ(Open(), DDInterface::RESULT_OK);
        DrawPattern(Display());
        EXPECT_TRUE(Display().Redraw(nullptr));
    }

    DirectDrawSurface* Primary() { return Display().GetPrimarySurface(); }

    // Counts the pixels of `surface` in `area` that are neither the pattern nor, inside
    // `cursor`, the cursor colour.
    int WrongPixels(const DirectDrawSurface* surface, const Rect& area, const Rect& cursor) {
        int wrong = 0;
        for (int y = area.mY; y < area.mY + area.mHeight; ++y)
            for (int x = area.mX; x < area.mX + area.mWidth; ++x) {
                const bool onCursor =
                    x >= cursor.mX && x < cursor.mX + cursor.mWidth && y >= cursor.mY && y < cursor.mY + cursor.mHeight;
                const uint32_t expected = onCursor ? kCursorColor : Pattern(x, y) & 0xFFFFFFu;
                wrong += PixelAt(surface, x, y) != expected;
            }
        return wrong;
    }

    MemoryImage mCursor;
};

// Counts the save buffer's pixels from column `fromX` on that do not hold the pattern of the
// area whose top left is (areaX, areaY).
int WrongSavedPixels(const DirectDrawSurface* buffer, int fromX, int areaX, int areaY) {
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = fromX; x < 64; ++x)
            wrong += PixelAt(buffer, x, y) != (Pattern(x + areaX, y + areaY) & 0xFFFFFFu);
    return wrong;
}

Rect CursorRect(int x, int y) { return Rect(x - 32 + 22, y - 32 + 22, kCursorSize, kCursorSize); }

} // namespace

TEST(SoftwareCursor, ChoosingTheSameImageChangesNothing) {
    CursorFixture f;
    DDInterface& d = f.Display();
    EXPECT_TRUE(d.SetCursorImage(&f.mCursor));
    EXPECT_FALSE(d.SetCursorImage(&f.mCursor));
    EXPECT_EQ(d.GetCursorImage(), &f.mCursor);
    EXPECT_TRUE(d.SetCursorImage(nullptr));
    EXPECT_FALSE(d.SetCursorImage(nullptr));
}

TEST(SoftwareCursor, WithoutAnImageNothingIsDrawn) {
    CursorFixture f;
    DDInterface& d = f.Display();
    d.SetCursorPos(100, 100);
    EXPECT_FALSE(d.IsCursorAreaSaved());
    EXPECT_EQ(d.GetCursorX(), 100);
    EXPECT_EQ(f.WrongPixels(f.Primary(), Rect(0, 0, 200, 200), Rect()), 0);
}

TEST(SoftwareCursor, AreaCutByTheLeftEdgeSavesTheMatchingBufferPart) {
    CursorFixture f;
    DDInterface& d = f.Display();
    ASSERT_TRUE(d.SetCursorImage(&f.mCursor));
    d.SetCursorPos(10, 100);
    EXPECT_TRUE(d.IsCursorAreaSaved());
    EXPECT_EQ(d.GetDrawnCursorX(), 10);
    // The area runs from -22 to 42: clipped to 0 .. 42, it lands 22 pixels into the buffer.
    EXPECT_EQ(WrongSavedPixels(d.GetOldCursorArea(), 22, -22, 68), 0);
    for (int y = 0; y < 64; ++y)
        EXPECT_EQ(PixelAt(d.GetOldCursorArea(), 21, y), 0u) << y;
    EXPECT_EQ(f.WrongPixels(f.Primary(), Rect(0, 60, 100, 80), CursorRect(10, 100)), 0);

    // Restoring puts the picture back.
    d.RestoreOldCursorArea(f.Primary(), true);
    EXPECT_FALSE(d.IsCursorAreaSaved());
    EXPECT_EQ(f.WrongPixels(f.Primary(), Rect(0, 60, 100, 80), Rect()), 0);
}

TEST(SoftwareCursor, OverlappingMoveLeavesTheCursorOnlyAtItsNewPlace) {
    CursorFixture f;
    DDInterface& d = f.Display();
    ASSERT_TRUE(d.SetCursorImage(&f.mCursor));
    d.SetCursorPos(100, 100);
    // 10 px right: the two areas share a 54 x 64 band and the two pictures overlap too.
    d.SetCursorPos(110, 100);
    EXPECT_TRUE(d.IsCursorAreaSaved());
    EXPECT_EQ(d.GetDrawnCursorX(), 110);
    EXPECT_EQ(f.WrongPixels(f.Primary(), Rect(50, 50, 150, 100), CursorRect(110, 100)), 0);
    // The old-area buffer holds the clean background at the new place.
    EXPECT_EQ(WrongSavedPixels(d.GetOldCursorArea(), 0, 78, 68), 0);

    // A far move (no overlap) and one back again.
    for (const int x : {300, 290}) {
        d.SetCursorPos(x, 200);
        EXPECT_EQ(f.WrongPixels(f.Primary(), Rect(50, 50, 350, 250), CursorRect(x, 200)), 0) << x;
    }
}

TEST(SoftwareCursor, PresentDrawsTheCursorIntoTheFrameOnly) {
    CursorFixture f;
    DDInterface& d = f.Display();
    ASSERT_TRUE(d.SetCursorImage(&f.mCursor));
    d.SetCursorPos(400, 300);
    d.RestoreOldCursorArea(f.Primary(), true);
    d.SetCursorPos(500, 200); // recorded and drawn: the present draws at the latest position
    ASSERT_TRUE(d.Redraw(nullptr)) << d.GetErrorText();
    EXPECT_TRUE(d.IsCursorAreaSaved());
    EXPECT_EQ(f.WrongPixels(f.Primary(), Rect(300, 100, 300, 300), CursorRect(500, 200)), 0);
    EXPECT_EQ(f.WrongPixels(d.GetDrawSurface(), Rect(300, 100, 300, 300), Rect()), 0)
        << "the draw surface is clean again";
    const std::vector<uint32_t>& frame = f.mApp.mMainWindow->last_frame();
    EXPECT_EQ(frame[205 * 800 + 495] & 0xFFFFFFu, kCursorColor);

    // A move after the present uses the saved background.
    d.SetCursorPos(520, 200);
    EXPECT_EQ(f.WrongPixels(f.Primary(), Rect(300, 100, 300, 300), CursorRect(520, 200)), 0);
}

TEST(SoftwareCursor, FullScreenFlipShowsTheCursor) {
    CursorFixture f;
    DDInterface& d = f.Display();
    ASSERT_EQ(f.Open(false), DDInterface::RESULT_OK);
    DrawPattern(d);
    ASSERT_TRUE(d.SetCursorImage(&f.mCursor));
    d.SetCursorPos(50, 50);
    ASSERT_TRUE(d.Redraw(nullptr)) << d.GetErrorText();
    EXPECT_EQ(f.WrongPixels(f.Primary(), Rect(0, 0, 150, 150), CursorRect(50, 50)), 0);
}
