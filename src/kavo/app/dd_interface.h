#pragma once
// The display device: the DirectDraw objects, the primary surface (and in full
// screen its back buffer), the off-screen draw surface every frame is drawn
// into, the screen image that wraps it, the pixel format the software blitters
// read and their channel tables. Sets the display up for a window and presents
// each frame. One re-entrant lock, the application's display lock, serialises
// it between the main thread, the cursor thread and loading threads.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kavo/ratio.h"
#include "kavo/graphics/native_display.h"
#include "kavo/graphics/rect.h"
#include "kavo/graphics/surface_canvas.h"
#include "platform/video/dd_types.h"

namespace platform {
class DirectDraw;
class DirectDrawSurface;
class Window;
} // namespace platform

namespace Kavo {

class D3DInterface;
class D3DTester;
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
    // The frame being drawn differs from the one presented last only within `area` (draw-surface
    // coordinates; several calls add their areas). The next whole present then copies only those
    // parts where the primary still holds the last frame whole, and the primary holds the new frame
    // whole after it. A frame drawn anew starts with nothing told.
    void NoteFrameChangedOnlyIn(const Rect& area);
    // Where the frame changes besides (a cursor drawn into it): added to the areas told, if any.
    void NoteFrameChangedAlsoIn(const Rect& area);
    void ForgetFrameChangeArea() { mFrameChangeTold = false; }
    // Whether the drawn frame differs from the frame on screen, where the primary surface holds it
    // whole, else from the last one asked about (kept for the next question); a frame nothing wrote
    // since the last question is not looked at again. Only windowed 2D drawing in memory can answer
    // false.
    bool TakeFrameChange();
    // Brings the draw surface up to the frame drawn last where the 3D device keeps its frames on the
    // graphics card (screenshots read the draw surface); nothing otherwise.
    void ReadShownFrame();
    DDImage* GetScreenImage() { return mScreenImage.get(); }
    void SetDrawToVideoMemory(bool videoOnly);
    // Creates any surface of this display, under the display lock; refuses every surface with
    // DDERR_INVALIDPIXELFORMAT while the primary surface is neither 16 nor 32 bits per pixel.
    platform::HRESULT CreateSurface(platform::DDSURFACEDESC* desc, platform::DirectDrawSurface** surface);
    void ClearSurface(platform::DirectDrawSurface* surface);
    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    void ReleaseImageTextures(MemoryImage* image);
    // Runs the 3D capability test once, when the application asks for it or for 3D switched on
    // by itself, and sets the 3D flag from its results; false when it did not run.
    bool RunCapabilityTest(platform::Window* window);
    D3DTester* GetTester() const { return mTester.get(); }
    // The tester once its test has run, with its verdicts; none before.
    const D3DTester* GetTestedTester() const { return mTesterRan ? mTester.get() : nullptr; }
    // Test seam: the tester the next capability test runs (one of the caller's).
    void SetTester(std::unique_ptr<D3DTester> tester);
    // For a failed result: errorText := "label: error name", true. Success: false, nothing changed.
    bool RecordFailure(platform::HRESULT result, const std::string& label);

    // The state the surface images, the application and the Direct3D interface read.
    KavoAppBase* GetApp() const { return mApp; }
    std::recursive_mutex& GetCritSect() const { return mCritSect; }
    D3DInterface& GetD3DInterface() const { return *mD3DInterface; }
    bool Is3D() const { return mIs3D; }
    // Turns Direct3D drawing on or off; a new Init follows for it to take effect.
    void Set3D(bool is3D) { mIs3D = is3D; }
    bool IsInitialized() const { return mInitialized; }
    bool IsVideoOnly() const { return mVideoOnly; }
    // Text of the last failed DirectDraw call, or of the 3D start failure.
    const std::string& GetErrorText() const { return mErrorText; }
    // Text of the last failed Direct3D call; every present checks it.
    const std::string& GetLast3DError() const { return mLast3DError; }
    void SetLast3DError(const std::string& text) { mLast3DError = text; }
    // Blue mask below green mask below red mask in the primary surface's format, as of the last
    // surface creation: the surface loops' raw ARGB fast paths are taken only then.
    bool IsRgbOrderDisplay() const { return mRgbOrderDisplay; }
    // The canvas of a surface of this display locked with `desc`: its masks and size, this display's
    // channel widths, shifts, saturation tables and channel order.
    SurfaceCanvas CanvasOf(const platform::DDSURFACEDESC& desc) const;
    bool IsCursorAreaImage(const DDImage* image) const;
    bool HasDDImage(const DDImage* image) const;

    // The software cursor: a picture of the application's (not owned; null: none) drawn over the
    // frame at every present and, between presents, moved on the primary surface through two save
    // buffers that keep what lies under it. The in-screen-coordinates flag would move destinations by
    // the window's client origin, which is (0, 0) on our primary surface (the client area itself).
    // True when the picture changed.
    bool SetCursorImage(MemoryImage* image);
    // The cursor thread's report that the mouse moved (client coordinates); while a present runs it
    // only records the position, which the present then draws at.
    void SetCursorPos(int x, int y);
    void DrawCursor(platform::DirectDrawSurface* surface, bool inScreenCoordinates);
    void MoveCursorTo(platform::DirectDrawSurface* surface, bool inScreenCoordinates, int x, int y);
    void RestoreOldCursorArea(platform::DirectDrawSurface* surface, bool inScreenCoordinates);
    MemoryImage* GetCursorImage() const { return mCursorImage; }
    int GetCursorX() const { return mCursorX; }
    int GetCursorY() const { return mCursorY; }
    int GetDrawnCursorX() const { return mDrawnCursorX; }
    int GetDrawnCursorY() const { return mDrawnCursorY; }
    bool IsCursorAreaSaved() const { return mCursorAreaSaved; }
    platform::DirectDrawSurface* GetOldCursorArea() const { return mOldCursorArea; }

    // Sizes, surfaces and tables as Init left them.
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    const Ratio& GetAspect() const { return mAspect; }
    int GetDesktopWidth() const { return mDesktopWidth; }
    const Ratio& GetDesktopAspect() const { return mDesktopAspect; }
    bool IsAspectCorrected() const { return mAspectCorrected; }
    const Rect& GetPresentationRect() const { return mPresentationRect; }
    unsigned GetRefreshRate() const { return mRefreshRate; }
    unsigned GetMillisecondsPerRefresh() const { return mMillisecondsPerRefresh; }
    platform::Window* GetWindow() const { return mWindow; }
    platform::DirectDrawSurface* GetPrimarySurface() const { return mPrimarySurface; }
    platform::DirectDrawSurface* GetBackBuffer() const { return mBackBuffer; }
    platform::DirectDrawSurface* GetDrawSurface() const { return mDrawSurface; }
    DDImage* GetOldCursorAreaImage() const { return mOldCursorAreaImage.get(); }
    // Channel 0 red, 1 green, 2 blue.
    const std::vector<int>& GetSaturationTable(int channel) const;
    const int* GetFrom8BitTable(int channel) const;

    // Test seams: a Direct3D interface and an old-area cursor image of the caller's.
    void SetD3DInterface(std::unique_ptr<D3DInterface> d3d);
    void SetOldCursorAreaImage(std::unique_ptr<DDImage> image);

private:
    KavoAppBase* mApp;
    std::unique_ptr<D3DInterface> mD3DInterface;
    std::unique_ptr<D3DTester> mTester;
    bool mTesterRan = false;
    bool mIs3D = false;
    // The display lock is the application's, so that its image registry shares it.
    std::recursive_mutex& mCritSect;
    // Read and written by the cursor thread without the lock.
    std::atomic<bool> mInRedraw = false;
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
    std::set<DDImage*, std::less<>> mDDImageSet;
    bool mVideoOnly = false;
    int mCursorAreaWidth = 64;
    int mCursorAreaHeight = 64;
    std::atomic<int> mCursorX = 0;
    std::atomic<int> mCursorY = 0;
    std::atomic<int> mDrawnCursorX = 0;
    std::atomic<int> mDrawnCursorY = 0;
    MemoryImage* mCursorImage = nullptr;
    bool mCursorAreaSaved = false;
    platform::DirectDrawSurface* mOldCursorArea = nullptr;
    platform::DirectDrawSurface* mNewCursorArea = nullptr;
    std::unique_ptr<DDImage> mOldCursorAreaImage;
    std::unique_ptr<DDImage> mNewCursorAreaImage;
    std::string mErrorText;
    bool mRgbOrderDisplay = false;
    std::string mLast3DError;
    // The last frame TakeFrameChange saw, row after row without padding; empty after a set-up.
    std::vector<unsigned char> mPresentedFrame;
    // The draw surface's revision when TakeFrameChange last looked: while it stays, the frame is
    // the one seen then. None after a set-up.
    std::optional<uint64_t> mSeenRevision;
    // The frame the primary surface holds from the draw surface: both surfaces' revisions after
    // the last copy and the rectangles copied. A present of that same frame copies nothing, and
    // while the primary holds a whole frame 1:1, a drawn frame is compared with it instead of a
    // kept copy.
    struct ShownFrame {
        bool mValid = false;
        uint64_t mDrawRevision = 0;
        uint64_t mPrimaryRevision = 0;
        platform::RECT mFrom{};
        platform::RECT mTo{};
    } mShownFrame;
    // What the frame being drawn changed, when its drawing told (NoteFrameChangedOnlyIn).
    bool mFrameChangeTold = false;
    std::vector<Rect> mFrameChangeAreas;
    std::vector<platform::RECT> mShownParts; // kept for the next partial copy

    int InitWindowed();
    int InitFullScreen();
    // Copies the draw surface onto the primary and presents it; a frame the primary holds already
    // is presented without the copy.
    platform::HRESULT ShowDrawSurface(platform::RECT from, platform::RECT to);
    // Copies the parts of the draw surface onto the primary, moved by (dx, dy) as the whole frame
    // is, and presents once; false, with nothing copied, where the primary cannot take them so.
    bool ShowDrawSurfaceParts(const std::vector<Rect>& parts, int dx, int dy);
    // Whether the primary holds, untouched and 1:1, the whole last frame copied from the draw surface.
    bool PrimaryHoldsWholeFrame() const;
    // Whether the locked draw surface differs from the frame the primary holds; nullopt when the
    // primary cannot be read.
    std::optional<bool> DiffersFromPrimary(const platform::DDSURFACEDESC& drawn);
    // Whether the locked draw surface differs from the kept frame, which then takes it.
    bool DiffersFromKeptFrame(const platform::DDSURFACEDESC& drawn);
    platform::HRESULT MakeSurface(uint32_t caps, int width, int height, platform::DirectDrawSurface** surface);
    int AttachClipper(const char* label);
    void BuildChannelTables();

    // Where a cursor area meets a surface and the matching part of a save buffer.
    struct CursorPart {
        Rect onSurface;
        Rect inBuffer;
    };
    Rect CursorArea(int x, int y) const;
    bool CanDrawCursor() const;
    // Copies what lies under `area` (clipped to the presentation) into `buffer`, retried once clipped
    // to the primary surface; true when a copy succeeded.
    bool SaveUnderCursor(platform::DirectDrawSurface* surface, const Rect& area, platform::DirectDrawSurface* buffer,
                         CursorPart* part);
    void DrawCursorImage(DDImage* image, int x, int y);
};

} // namespace Kavo
