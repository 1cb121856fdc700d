/*
 * Renders short debug texts into small cached images and blits these into the bottom right corner
 * of the screen. The update methods only refresh an image, and Draw later puts the result on
 * screen. Frame rate and mouse position share one image, so whichever was written last is shown,
 * while the demo time has its own image above it. Images and fonts are made on first use, and
 * without a display interface no image is made.
 */
#include "kavo/app/debug_overlays.h"

#include <cmath>
#include <cstdio>

#include "kavo/app/kavo_app_base.h"
#include "kavo/app/tick_math.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/sys_font.h"
#include "platform/clock.h"

namespace Kavo {
namespace {

constexpr int kOverlayWidth = 50;
constexpr int kMargin = 10;

} // namespace

DebugOverlays::DebugOverlays(KavoAppBase& app) : mApp(app), mFPSStart(platform::tick_count()) {}

DebugOverlays::~DebugOverlays() = default;

DDImage* DebugOverlays::OverlayImage(std::unique_ptr<DDImage>& image, SysFont& font) {
    if (image == nullptr && mApp.mDDInterface != nullptr) {
        image = std::make_unique<DDImage>(mApp.mDDInterface.get());
        image->Create(kOverlayWidth, font.GetHeight() + 4);
        image->SetVolatile(true);
    }
    return image.get();
}

void DebugOverlays::DrawText(std::unique_ptr<DDImage>& image, SysFont& font, const char* text) {
    DDImage* target = OverlayImage(image, font);
    if (target == nullptr)
        return;
    Graphics g(target);
    g.SetColor(Color(0, 0, 0, 255));
    // The image is reused, so the black fill erases the previous text.
    g.FillRect(0, 0, target->GetWidth(), target->GetHeight());
    font.DrawString(&g, 2, font.GetAscent(), text, Color(255, 255, 255, 255),
                    Rect(0, 0, target->GetWidth(), target->GetHeight()));
    // The text lands on the image's surface; the blit onto the screen takes the bits, so they are
    // read back (an image whose pixels live only on its surface blits as nothing).
    target->GetBits();
    target->BitsChanged();
}

void DebugOverlays::RestartFPS() {
    mFPSStart = platform::tick_count();
    mFrames = 0;
    mFPS = 0;
    mResetRequested = true;
}

// Counts one frame per call and renders the text about once a second: 90 calls in 1500 ms give 60.
// After RestartFPS the next call shows 0 at once instead of waiting out the second.
void DebugOverlays::UpdateFPSOverlay() {
    ++mFrames;
    const uint32_t now = platform::tick_count();
    const int elapsed = TicksSince(now, mFPSStart);
    if (elapsed < 1000 && !mResetRequested)
        return;
    if (mResetRequested)
        mFPS = 0;
    else
        mFPS = static_cast<int>(std::lround(mFrames * 1000.0 / elapsed));
    mResetRequested = false;
    mFPSStart = now;
    mFrames = 0;
    if (mFont == nullptr)
        mFont = std::make_unique<SysFont>("Tahoma", 8);
    char text[32];
    std::snprintf(text, sizeof(text), "FPS: %d", mFPS);
    DrawText(mImage, *mFont, text);
}

void DebugOverlays::UpdateMouseOverlay(int x, int y) {
    if (mFont == nullptr)
        mFont = std::make_unique<SysFont>("Tahoma", 8);
    char text[32];
    std::snprintf(text, sizeof(text), "%d,%d", x, y);
    DrawText(mImage, *mFont, text);
}

void DebugOverlays::UpdateDemoTimeOverlay() {
    const uint32_t now = platform::tick_count();
    // The multiplier shortens the wait between redraws: 1 gives 1000 ms, 4 gives 250 ms. The flag
    // lets the first call draw at once.
    if (mDemoDrawn && TicksSince(now, mDemoDrawTime) < 1000.0 / mApp.mUpdateMultiplier)
        return;
    mDemoDrawn = true;
    mDemoDrawTime = now;
    // Remaining updates times milliseconds per update: 12000 updates of 10 ms leave 120 seconds,
    // shown as 00:02:00. The difference is widened to 64 bits before multiplying, so a long demo
    // does not overflow.
    const int seconds =
        static_cast<int>(static_cast<int64_t>(mApp.mDemoLength - mApp.mUpdateCount) * mApp.mFrameTime / 1000);
    if (mDemoFont == nullptr)
        mDemoFont = std::make_unique<SysFont>("Tahoma", 8);
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    DrawText(mDemoImage, *mDemoFont, text);
}

void DebugOverlays::Draw(Image* screen, bool withDemoTime) {
    // The demo time is placed relative to the shared image, so nothing is drawn until a frame rate
    // or mouse text exists.
    if (screen == nullptr || mImage == nullptr)
        return;
    Graphics g(screen);
    const int x = mApp.mWidth - mImage->GetWidth() - kMargin;
    const int y = mApp.mHeight - mImage->GetHeight() - kMargin;
    g.DrawImage(mImage.get(), x, y);
    if (withDemoTime && mDemoImage != nullptr)
        g.DrawImage(mDemoImage.get(), mApp.mWidth - mDemoImage->GetWidth() - kMargin,
                    y - mDemoImage->GetHeight() - 5);
}

} // namespace Kavo
