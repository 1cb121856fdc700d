#include "display_fixture.h"

#include <algorithm>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/widgets/widget.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/video/direct_draw_surface.h"
#include "platform/window.h"

using namespace Kavo;
using namespace KavoTest;
using platform::PixelFormat;

namespace {

// Sets one pixel of the draw surface to black.
void Blacken(DDInterface& d, int x, int y) {
    DDImage* screen = d.GetScreenImage();
    ASSERT_TRUE(screen->LockSurface());
    const SurfaceTarget target = SurfaceTarget::FromDesc(screen->GetLockedSurfaceDesc());
    if (target.mBitsPerPixel == 16)
        target.Row16(y)[x] = 0;
    else
        target.Row32(y)[x] = 0;
    screen->UnlockSurface();
}

// A widget that fills itself with its colour whenever it is drawn.
struct Fill : Widget {
    Color mFill{10, 20, 30};
    void Draw(Graphics& g) override {
        g.SetColor(mFill);
        g.FillRect(0, 0, mWidth, mHeight);
    }
};

} // namespace

TEST(FrameChange, OnlyAFrameUnlikeTheLastOneCounts) {
    for (const PixelFormat format : {PixelFormat::XRGB8888, PixelFormat::RGB565}) {
        DisplayFixture f(Desktop(format));
        ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
        DDInterface& d = f.Display();
        DrawPattern(d);
        EXPECT_TRUE(d.TakeFrameChange()) << "the first frame after the set-up";
        EXPECT_FALSE(d.TakeFrameChange());
        // The last pixel of the last row and one further up, each found once.
        for (const auto& [x, y] : {std::pair{799, 599}, std::pair{100, 50}}) {
            Blacken(d, x, y);
            EXPECT_TRUE(d.TakeFrameChange()) << x << "," << y;
            EXPECT_FALSE(d.TakeFrameChange()) << x << "," << y;
        }
        DrawPattern(d);
        EXPECT_TRUE(d.TakeFrameChange()) << "back to the older picture";
    }
}

TEST(FrameChange, FlipsVideoBuffersAndNewSetUpsAlwaysCount) {
    DisplayFixture full;
    ASSERT_EQ(full.Open(false), DDInterface::RESULT_OK);
    EXPECT_TRUE(full.Display().TakeFrameChange());
    EXPECT_TRUE(full.Display().TakeFrameChange()) << "a flip swaps what the draw surface holds";

    DisplayFixture f;
    ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
    DDInterface& d = f.Display();
    EXPECT_TRUE(d.TakeFrameChange());
    d.SetDrawToVideoMemory(true);
    EXPECT_TRUE(d.TakeFrameChange());
    EXPECT_TRUE(d.TakeFrameChange());
    d.SetDrawToVideoMemory(false);
    EXPECT_TRUE(d.TakeFrameChange()) << "frames were presented from the video buffer meanwhile";
    EXPECT_FALSE(d.TakeFrameChange());
}

TEST(FrameChange, AnUnchangedRedrawIsPresentedOnlyOnceASecond) {
    platform::ManualClock clock(uint64_t(5000) * 1000000u);
    platform::ScopedClock scoped(clock);
    DisplayFixture f;
    ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
    KavoAppBase& app = f.mApp;
    app.mWidgetManager->mImage = f.Display().GetScreenImage();
    Fill fill;
    fill.Resize(0, 0, 800, 600);
    app.mWidgetManager->AddWidget(&fill);
    const platform::Window& window = *app.mMainWindow;

    const auto redraw = [&] {
        fill.MarkDirty();
        clock.advance_ms(10);
        return app.DrawChangedScreen();
    };
    EXPECT_TRUE(redraw());
    const size_t presented = window.presented_frames();
    const uint32_t first = window.last_frame()[0];
    EXPECT_FALSE(redraw()) << "the same picture again";
    EXPECT_EQ(window.presented_frames(), presented);
    fill.mFill = Color(200, 0, 0);
    EXPECT_TRUE(redraw());
    EXPECT_EQ(window.presented_frames(), presented + 1);
    EXPECT_NE(window.last_frame()[0], first);
    clock.advance_ms(1000);
    EXPECT_TRUE(redraw()) << "a second after the last present";
    EXPECT_EQ(window.presented_frames(), presented + 2);
    app.mWidgetManager->RemoveWidget(&fill);
}

TEST(FrameChange, AFrameNothingWroteIsNeitherComparedNorCopiedAgain) {
    platform::ManualClock clock(uint64_t(5000) * 1000000u);
    platform::ScopedClock scoped(clock);
    DisplayFixture f;
    ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
    DDInterface& d = f.Display();
    const platform::DirectDrawSurface& drawn = *d.GetDrawSurface();
    const platform::DirectDrawSurface& primary = *d.GetPrimarySurface();
    const platform::Window& window = *f.mApp.mMainWindow;
    DrawPattern(d);
    ASSERT_TRUE(d.TakeFrameChange());
    ASSERT_TRUE(d.Redraw(nullptr));

    // Compares lock the draw surface; copies write the primary.
    const int locks = drawn.lock_calls();
    const uint64_t copies = primary.revision();
    const uint64_t presented = window.presented_frames();
    EXPECT_FALSE(d.TakeFrameChange());
    EXPECT_EQ(drawn.lock_calls(), locks) << "compared again";
    ASSERT_TRUE(d.Redraw(nullptr));
    EXPECT_EQ(primary.revision(), copies) << "copied again";
    EXPECT_EQ(window.presented_frames(), presented + 1);

    // The application's once-a-second present of a screen with nothing to draw writes nothing.
    KavoAppBase& app = f.mApp;
    app.mWidgetManager->mImage = d.GetScreenImage();
    clock.advance_ms(1000);
    const uint64_t written = drawn.revision();
    EXPECT_TRUE(app.DrawChangedScreen());
    EXPECT_EQ(drawn.revision(), written);
    EXPECT_EQ(primary.revision(), copies);
    EXPECT_EQ(window.presented_frames(), presented + 2);

    // One written pixel is compared, copied and shown.
    Blacken(d, 10, 20);
    EXPECT_TRUE(d.TakeFrameChange());
    ASSERT_TRUE(d.Redraw(nullptr));
    EXPECT_NE(primary.revision(), copies);
    EXPECT_EQ(window.last_frame()[20 * 800 + 10] & 0xFFFFFFu, 0u);
}

// A frame told to have changed only in part is copied to the window only there, and only while the
// primary holds the last frame whole; the areas serve one present. Pixels changed outside the areas
// show which copy was made.
TEST(FrameChange, AFrameChangedInPartIsCopiedOnlyThereOverTheWholeLastFrame) {
    DisplayFixture f(Desktop(PixelFormat::XRGB8888));
    ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
    DDInterface& d = f.Display();
    const platform::Window& window = *f.mApp.mMainWindow;
    const auto at = [&](int x, int y) { return window.last_frame()[size_t(y) * 800 + size_t(x)] & 0xFFFFFFu; };
    const Rect area(5, 5, 10, 10);

    DrawPattern(d);
    d.NoteFrameChangedOnlyIn(area);
    ASSERT_TRUE(d.Redraw(nullptr));
    EXPECT_EQ(at(100, 50), Pattern(100, 50) & 0xFFFFFFu) << "no frame on the primary yet: copied whole";

    Blacken(d, 10, 10);
    Blacken(d, 100, 50);
    d.NoteFrameChangedOnlyIn(Rect(8, 8, 4, 4));
    d.NoteFrameChangedOnlyIn(Rect(0, 0, 2, 2));
    ASSERT_TRUE(d.Redraw(nullptr));
    EXPECT_EQ(at(10, 10), 0u);
    EXPECT_EQ(at(100, 50), Pattern(100, 50) & 0xFFFFFFu) << "copied beyond the areas told";
    Blacken(d, 200, 60);
    ASSERT_TRUE(d.Redraw(nullptr));
    EXPECT_EQ(at(200, 60), 0u) << "the areas told were used again";
    EXPECT_EQ(at(100, 50), 0u);

    // A present of part of the frame leaves the primary without the whole frame: the next frame
    // is copied whole, whatever area it tells.
    DrawPattern(d);
    Rect dirty(0, 0, 20, 20);
    ASSERT_TRUE(d.Redraw(&dirty));
    Blacken(d, 100, 50);
    d.NoteFrameChangedOnlyIn(area);
    ASSERT_TRUE(d.Redraw(nullptr));
    EXPECT_EQ(at(100, 50), 0u);
    EXPECT_EQ(at(300, 300), Pattern(300, 300) & 0xFFFFFFu);

    // The framework's cursor drawn into the frame is copied where it was and where it is now.
    MemoryImage cursor;
    cursor.Create(20, 20);
    std::fill_n(cursor.GetBits(), 20 * 20, 0xFF00FF00u);
    cursor.BitsChanged();
    ASSERT_TRUE(d.SetCursorImage(&cursor));
    d.SetCursorPos(200, 200);
    ASSERT_TRUE(d.Redraw(nullptr));
    ASSERT_TRUE(d.Redraw(nullptr));
    ASSERT_EQ(at(200, 200), 0x00FF00u);
    d.SetCursorPos(400, 400);
    d.NoteFrameChangedOnlyIn(area);
    ASSERT_TRUE(d.Redraw(nullptr));
    EXPECT_EQ(at(400, 400), 0x00FF00u);
    EXPECT_EQ(at(200, 200), Pattern(200, 200) & 0xFFFFFFu);
}

// The display takes from each present only the parts the window names (as its texture does); what
// it then shows must be the frame presented whole, after every kind of present: a whole frame, one
// that changed in a few pixels, the same frame again, parts told, a dirty rectangle and a cursor
// drawn into the frame as it moves.
TEST(FrameChange, ThePartsAPresentCopiesMakeTheWholeFrame) {
    for (const PixelFormat format : {PixelFormat::XRGB8888, PixelFormat::RGB565}) {
        DisplayFixture f(Desktop(format));
        ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
        DDInterface& d = f.Display();
        const platform::Window& window = *f.mApp.mMainWindow;
        std::vector<uint32_t> shown;
        int partial = 0;
        uint64_t frames = window.presented_frames();
        const auto presented = [&](const char* what) {
            ASSERT_EQ(window.presented_frames(), ++frames) << what << ": one present";
            const std::vector<uint32_t>& frame = window.last_frame();
            if (window.last_present_whole()) {
                shown = frame;
                return;
            }
            ++partial;
            for (const platform::RECT& part : window.last_present_parts())
                for (int y = part.top; y < part.bottom; ++y)
                    std::copy_n(frame.begin() + y * 800 + part.left, part.right - part.left,
                                shown.begin() + y * 800 + part.left);
            EXPECT_TRUE(shown == frame) << what << ", format " << int(format);
        };

        DrawPattern(d);
        ASSERT_TRUE(d.Redraw(nullptr));
        ASSERT_TRUE(window.last_present_whole()) << "the first frame";
        presented("the first frame");
        Blacken(d, 10, 10);
        Blacken(d, 799, 599);
        ASSERT_TRUE(d.Redraw(nullptr));
        presented("two pixels changed");
        ASSERT_TRUE(d.Redraw(nullptr));
        EXPECT_TRUE(!window.last_present_whole() && window.last_present_parts().empty()) << "the same frame again";
        presented("the same frame again");
        Blacken(d, 300, 300);
        d.NoteFrameChangedOnlyIn(Rect(290, 290, 20, 20));
        ASSERT_TRUE(d.Redraw(nullptr));
        presented("parts told");
        Blacken(d, 40, 400);
        Rect dirty(0, 390, 100, 20);
        ASSERT_TRUE(d.Redraw(&dirty));
        presented("a dirty rectangle");

        // The game's cursor, drawn into the frame before its present and taken out after it.
        for (const auto& [x, y] : {std::pair{200, 200}, std::pair{210, 205}, std::pair{788, 588}}) {
            DrawPattern(d);
            for (int row = y; row < y + 12; ++row)
                for (int column = x; column < x + 12; ++column)
                    Blacken(d, column, row);
            ASSERT_TRUE(d.Redraw(nullptr));
            presented("a cursor drawn into the frame");
        }
        DrawPattern(d);
        ASSERT_TRUE(d.Redraw(nullptr));
        presented("the cursor gone");
        EXPECT_EQ(partial, 8) << "format " << int(format);
    }
}

TEST(FrameChange, AFramePresentedWithTheCursorIsCopiedAgainWithoutIt) {
    DisplayFixture f(Desktop(PixelFormat::XRGB8888));
    ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
    DDInterface& d = f.Display();
    MemoryImage cursor;
    cursor.Create(20, 20);
    std::fill_n(cursor.GetBits(), 20 * 20, 0xFF00FF00u);
    cursor.BitsChanged();
    DrawPattern(d);
    ASSERT_TRUE(d.SetCursorImage(&cursor));
    d.SetCursorPos(100, 100);
    ASSERT_TRUE(d.Redraw(nullptr));
    const std::vector<uint32_t>& shown = f.mApp.mMainWindow->last_frame();
    const size_t underCursor = size_t(100) * 800 + 100;
    ASSERT_EQ(shown[underCursor] & 0xFFFFFFu, 0x00FF00u);
    ASSERT_TRUE(d.SetCursorImage(nullptr));
    ASSERT_TRUE(d.Redraw(nullptr));
    EXPECT_EQ(f.mApp.mMainWindow->last_frame()[underCursor] & 0xFFFFFFu, Pattern(100, 100) & 0xFFFFFFu);
}

TEST(FrameChange, WhileTheLoaderRunsAFrameThatWouldNotBePresentedIsNotDrawn) {
    platform::ManualClock clock(uint64_t(5000) * 1000000u);
    platform::ScopedClock scoped(clock);
    DisplayFixture f;
    ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
    KavoAppBase& app = f.mApp;
    app.mWidgetManager->mImage = f.Display().GetScreenImage();
    // Each draw fills another colour: every drawn frame is new.
    struct Counting : Fill {
        int mDraws = 0;
        void Draw(Graphics& g) override {
            mFill = Color(++mDraws, 0, 0);
            Fill::Draw(g);
        }
    } fill;
    fill.Resize(0, 0, 800, 600);
    app.mWidgetManager->AddWidget(&fill);
    app.mLoadingThreadStarted = true;
    app.mLoadingThreadDone = false;

    fill.MarkDirty();
    EXPECT_TRUE(app.DrawChangedScreen());
    EXPECT_EQ(fill.mDraws, 1);
    // The loader is left at least 50 ms between presents: a frame asked for sooner waits, still marked.
    fill.MarkDirty();
    clock.advance_ms(20);
    EXPECT_FALSE(app.DrawChangedScreen());
    EXPECT_EQ(fill.mDraws, 1);
    clock.advance_ms(40);
    EXPECT_TRUE(app.DrawChangedScreen());
    EXPECT_EQ(fill.mDraws, 2);
    app.mLoadingThreadStarted = false;
    app.mWidgetManager->RemoveWidget(&fill);
}
