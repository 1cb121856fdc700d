#include "display_fixture.h"

#include "kavo/graphics/graphics.h"
#include "kavo/widgets/widget.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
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
