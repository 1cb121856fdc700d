#pragma once
// The developer overlays: a small black box at the bottom right of the game area showing the frame
// rate or the mouse position, and above it, while a demo plays, the time the demo has left.
#include <cstdint>
#include <memory>

namespace Kavo {

class DDImage;
class Image;
class KavoAppBase;
class SysFont;

class DebugOverlays {
public:
    explicit DebugOverlays(KavoAppBase& app);
    ~DebugOverlays();
    DebugOverlays(const DebugOverlays&) = delete;
    DebugOverlays& operator=(const DebugOverlays&) = delete;

    // Counts a frame; once a second (or at once after a restart, showing 0) redraws "FPS: %d".
    void UpdateFPSOverlay();
    // Redraws "%d,%d".
    void UpdateMouseOverlay(int x, int y);
    // At most once per second of game time, redraws the demo's time left as "%02d:%02d:%02d".
    void UpdateDemoTimeOverlay();
    // The next frame-rate refresh shows 0 and the measurement starts again.
    void RestartFPS();
    int GetFPS() const { return mFPS; }
    // Blits the images made so far onto the screen image at the game area's bottom right.
    void Draw(Image* screen, bool withDemoTime);

private:
    // The image of the slot, made on first use (null without a display).
    DDImage* OverlayImage(std::unique_ptr<DDImage>& image, SysFont& font);
    void DrawText(std::unique_ptr<DDImage>& image, SysFont& font, const char* text);

    KavoAppBase& mApp;
    std::unique_ptr<SysFont> mFont;
    std::unique_ptr<SysFont> mDemoFont;
    std::unique_ptr<DDImage> mImage;
    std::unique_ptr<DDImage> mDemoImage;
    int mFrames = 0;
    int mFPS = 0;
    bool mResetRequested = false;
    uint32_t mFPSStart = 0;
    uint32_t mDemoDrawTime = 0;
    bool mDemoDrawn = false;
};

} // namespace Kavo
