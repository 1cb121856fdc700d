#pragma once
// The display device: the DirectDraw objects, the primary surface (and in full
// screen its back buffer), the off-screen draw surface every frame is drawn
// into, the screen image that wraps it, the pixel format the software blitters
// read and their channel tables. Sets the display up for a window and presents
// each frame. One re-entrant lock, the application's display lock, serialises
// it between the main thread, the cursor thread and loading threads.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kavo/ratio.h"
#include "kavo/graphics/native_display.h"
#include "kavo/graphics/rect.h"
#include "platform/video/dd_types.h"

namespace platform {
class DirectDraw;
class DirectDrawSurface;
class Window;
} // namespace platform

namespace Kavo {

class D3DInterface;
class DDImage;
class KavoAppBase;
class MemoryImage;

class DDInterface : public NativeDisplay {
public:
    enum Result {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
        // Direct3D failed to start on the draw surface; its text is "RESULT_UNKNOWN".
        RESULT_3D_FAIL = 7,
    };

    explicit DDInterface(KavoAppBase* app);
    ~DDInterface();
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;

    static std::string ResultToString(int result);

    int Init(platform::Window* window, bool windowed);
    void Cleanup();
    // Presents the frame, limited to the dirty rectangle (client coordinates) when one is given.
    bool Redraw(const Rect* dirtyRect);
    DDImage* GetScreenImage() { return mScreenImage.get(); }
    void SetDrawToVideoMemory(bool videoOnly);
    // Creates any surface of this display, under the display lock; refuses every surface with
    // DDERR_INVALIDPIXELFORMAT while the primary surface is neither 16 nor 32 bits per pixel.
    platform::HRESULT CreateSurface(platform::DDSURFACEDESC* desc, platform::DirectDrawSurface** surface);
    void ClearSurface(platform::DirectDrawSurface* surface);
    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    void ReleaseImageTextures(MemoryImage* image);
    // The 3D capability test is not built: it never runs and never turns 3D on.
    bool RunCapabilityTest(platform::Window* window);
    // For a failed result: errorText := "label: error name", true. Success: false, nothing changed.
    bool RecordFailure(platform::HRESULT result, const std::string& label);

    KavoAppBase* mApp;
    std::unique_ptr<D3DInterface> mD3DInterface;
    bool mIs3D = false;
    // The display lock is the application's, so that its image registry shares it.
    std::recursive_mutex& mCritSect;
    bool mInRedraw = false;
    platform::DirectDraw* mDirectDraw = nullptr;
    platform::DirectDrawSurface* mPrimarySurface = nullptr;
    platform::DirectDrawSurface* mBackBuffer = nullptr;
    platform::DirectDrawSurface* mDrawSurface = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    Ratio mAspect;
    int mDesktopWidth = 0;
    int mDesktopHeight = 0;
    Ratio mDesktopAspect;
    bool mAspectCorrected = false;
    int mDisplayWidth = 0;
    int mDisplayHeight = 0;
    Ratio mDisplayAspect;
    Rect mPresentationRect;
    int mFullScreenBits = 32;
    unsigned mRefreshRate = 60;
    unsigned mMillisecondsPerRefresh = 16;
    std::vector<int> mRedSaturate;
    std::vector<int> mGreenSaturate;
    std::vector<int> mBlueSaturate;
    int mRedFrom8Bit[256] = {};
    int mGreenFrom8Bit[256] = {};
    int mBlueFrom8Bit[256] = {};
    bool mInitialized = false;
    platform::Window* mWindow = nullptr;
    bool mWindowed = true;
    std::unique_ptr<DDImage> mScreenImage;
    std::set<DDImage*> mDDImageSet;
    bool mVideoOnly = false;
    int mCursorAreaWidth = 64;
    int mCursorAreaHeight = 64;
    int mCursorX = 0;
    int mCursorY = 0;
    int mDrawnCursorX = 0;
    int mDrawnCursorY = 0;
    MemoryImage* mCursorImage = nullptr;
    bool mCursorAreaSaved = false;
    platform::DirectDrawSurface* mOldCursorArea = nullptr;
    platform::DirectDrawSurface* mNewCursorArea = nullptr;
    std::unique_ptr<DDImage> mOldCursorAreaImage;
    std::unique_ptr<DDImage> mNewCursorAreaImage;
    std::string mErrorText;
    // Set on every surface creation from the primary surface's format (IsStandardChannelOrder): the
    // surface loops' raw ARGB fast paths are taken only while set.
    bool mRgbOrderDisplay = false;
    // Text of the last failed Direct3D call; every present checks it.
    std::string mLast3DError;

private:
    int InitWindowed();
    int InitFullScreen();
    platform::HRESULT MakeSurface(uint32_t caps, int width, int height, platform::DirectDrawSurface** surface);
    int AttachClipper(const char* label);
    void BuildChannelTables();
};

} // namespace Kavo
