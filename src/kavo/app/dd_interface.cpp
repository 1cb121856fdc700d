/*
 * Sets up a DirectDraw display for the app in a window or full screen, and shows the finished
 * frame on it. Init drops the old display, lets the capability test settle whether 3D is used,
 * builds the surfaces for the chosen mode and derives the channel tables from the primary's pixel
 * format; Redraw refuses to work until that has succeeded. Drawing goes to a draw surface or, in
 * video-only mode, to the back buffer, and Redraw copies, flips or hands the result to the 3D
 * device. Surfaces, images and frame records are shared under the app's lock, which must be
 * recursive because locked methods call one another.
 */
#include "kavo/app/dd_interface.h"

#include <algorithm>
#include <utility>

#include "kavo/app/d3d_interface.h"
#include "kavo/app/d3d_tester.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/debug_print.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/surface_pixels.h"
#include "platform/video/desktop_mode.h"
#include "platform/video/direct_draw.h"
#include "platform/window.h"

namespace Kavo {

using namespace platform;

namespace {

// Takes the pointer by reference and clears it, so a second call does nothing. Cleanup relies on
// this to work after an Init that stopped halfway.
void ReleaseSurface(DirectDrawSurface*& surface) {
    if (surface != nullptr) {
        surface->Release();
        surface = nullptr;
    }
}

// One of the set-up lines of the debug output: a size and its ratio.
void PrintSize(const wchar_t* format, int width, int height, const Ratio& ratio) {
    // The formats use %lu, which needs an unsigned long argument, hence the casts from int.
    DebugPrint(format, static_cast<unsigned long>(unsigned(width)), static_cast<unsigned long>(unsigned(height)),
               ratio.mNumerator, ratio.mDenominator);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// `app` must not be null and must outlive this object: its lock is used here, not a lock of our
// own, and its settings are read again at each Init.
DDInterface::DDInterface(KavoAppBase* app)
    : mApp(app), mD3DInterface(std::make_unique<D3DInterface>(this)), mCritSect(app->mDDInterfaceCritSect) {}

// Cleanup comes first, while the image set still exists; the images still registered afterwards
// belong to others and are only detached, not deleted.
DDInterface::~DDInterface() {
    Cleanup();
    // Images that outlive the display must not reach back into it.
    std::lock_guard lock(mCritSect);
    // DetachFromDisplay must not call RemoveDDImage, which would erase from the set while this
    // loop walks it.
    for (DDImage* image : mDDImageSet)
        image->DetachFromDisplay();
    mDDImageSet.clear();
}

// A code without a case of its own gives "RESULT_UNKNOWN".
std::string DDInterface::ResultToString(int result) {
    switch (result) {
    case RESULT_OK: return "RESULT_OK";
    case RESULT_FAIL: return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL: return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL: return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH: return "RESULT_INVALID_COLORDEPTH";
    default: return "RESULT_UNKNOWN";
    }
}

// Returns true on failure, so callers can test a call and leave in one line. Success leaves
// mErrorText untouched, so an older message may still stand there; a failed clipper, for example,
// leaves "CreateClipper Windowed: " followed by the result's name.
bool DDInterface::RecordFailure(HRESULT result, const std::string& label) {
    if (!dd_failed(result))
        return false;
    mErrorText = label + ": " + dd_result_name(result);
    return true;
}

// Clearing mTesterRan lets the next Init run the test again with the new tester.
void DDInterface::SetTester(std::unique_ptr<D3DTester> tester) {
    mTester = std::move(tester);
    mTesterRan = false;
}

// Returns whether the test ran in this call, not whether it passed. It runs once per tester, and
// only when the app asks for it through mRun3DTest or mAutoEnable3D; the outcome goes into mIs3D,
// so it has to come before the surfaces are made.
bool DDInterface::RunCapabilityTest(Window* window) {
    if (mTesterRan || (!mApp->mRun3DTest && !mApp->mAutoEnable3D))
        return false;
    mTesterRan = true;
    if (!mTester)
        mTester = std::make_unique<D3DTester>();
    mTester->SetVidMemoryConstraints(uint32_t(mApp->mMinVideoMemory), uint32_t(mApp->mRecommendedVideoMemory));
    // The test judges the window's accelerated renderer, whatever presents the 2D frames meanwhile.
    if (window != nullptr)
        window->present_in_memory(false);
    mTester->TestD3D(mApp, window);
    const bool failed = !mTester->GetFailureReason().empty();
    const bool warned = !mTester->GetWarning().empty();
    // Automatic 3D needs a result with neither failure nor warning. A failure turns 3D off in any
    // case, a warning only when the results are new: with a warning from stored results neither
    // condition holds, and mIs3D keeps the value it had.
    if (mApp->mAutoEnable3D && !failed && !warned)
        mIs3D = true;
    if (failed || (mTester->HasNewResults() && warned))
        mIs3D = false;
    return true;
}

// On failure *surface is null, so the caller has nothing to release. Each creation also checks the
// primary's format and refreshes mRgbOrderDisplay from it, which CanvasOf passes on.
HRESULT DDInterface::CreateSurface(DDSURFACEDESC* desc, DirectDrawSurface** surface) {
    std::lock_guard lock(mCritSect);
    *surface = nullptr;
    if (mDirectDraw == nullptr)
        return DDERR_INVALIDOBJECT;
    const HRESULT result = mDirectDraw->CreateSurface(desc, surface);
    if (dd_failed(result))
        return result;
    // While the primary itself is being made, the new surface is the primary.
    DirectDrawSurface* primary = mPrimarySurface != nullptr ? mPrimarySurface : *surface;
    DDPIXELFORMAT format;
    primary->GetPixelFormat(&format);
    mRgbOrderDisplay = IsStandardChannelOrder(format.dwRBitMask, format.dwGBitMask, format.dwBBitMask);
    // Only 16 and 32 bits per pixel are accepted. With a 24-bit primary the new surface is
    // released again and the caller gets DDERR_INVALIDPIXELFORMAT, which InitWindowed reports as a
    // wrong colour depth.
    if (format.dwRGBBitCount != 16 && format.dwRGBBitCount != 32) {
        (*surface)->Release();
        *surface = nullptr;
        return DDERR_INVALIDPIXELFORMAT;
    }
    return result;
}

// The flags name only the caps and the size; with no pixel format given, DirectDraw uses that of
// the primary, so copies between the surfaces need no conversion.
HRESULT DDInterface::MakeSurface(uint32_t caps, int width, int height, DirectDrawSurface** surface) {
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = caps;
    desc.dwWidth = uint32_t(width);
    desc.dwHeight = uint32_t(height);
    return CreateSurface(&desc, surface);
}

// Fills the surface with zero bytes, which is black in both accepted depths. A null surface or a
// failed lock is passed over silently, since a missing clear does not stop the set-up.
void DDInterface::ClearSurface(DirectDrawSurface* surface) {
    if (surface == nullptr)
        return;
    DDSURFACEDESC desc;
    if (dd_failed(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY)))
        return;
    // Only the visible pixels are cleared, while the row pointer moves by lPitch, which may be
    // larger: 800 pixels of 32 bits are 4 * 800 = 3200 bytes, whatever the pitch.
    const size_t rowBytes = size_t(desc.ddpfPixelFormat.dwRGBBitCount / 8) * desc.dwWidth;
    auto* row = static_cast<uint8_t*>(desc.lpSurface);
    for (uint32_t y = 0; y < desc.dwHeight; ++y, row += desc.lPitch)
        std::fill_n(row, rowBytes, uint8_t(0));
    surface->Unlock(nullptr);
}

// The canvas is given pointers into the saturation vectors. BuildChannelTables replaces these
// vectors, so a canvas must not be kept across an Init.
SurfaceCanvas DDInterface::CanvasOf(const DDSURFACEDESC& desc) const {
    return MakeSurfaceCanvas(desc, *this, mRedSaturate.data(), mGreenSaturate.data(), mBlueSaturate.data(),
                             mRgbOrderDisplay);
}

// Compares addresses only. Init stores each cursor image in its member before giving it a surface,
// so the answer is already right during SetSurface.
bool DDInterface::IsCursorAreaImage(const DDImage* image) const {
    return image == mOldCursorAreaImage.get() || image == mNewCursorAreaImage.get();
}

// Looks up the address without following it, so the question may be asked about an image that no
// longer exists.
bool DDInterface::HasDDImage(const DDImage* image) const {
    std::lock_guard lock(mCritSect);
    return mDDImageSet.count(image) != 0;
}

// Channel 0 is red, 1 is green and any other number gives blue; GetFrom8BitTable follows the same
// rule.
const std::vector<int>& DDInterface::GetSaturationTable(int channel) const {
    return channel == 0 ? mRedSaturate : channel == 1 ? mGreenSaturate : mBlueSaturate;
}

const int* DDInterface::GetFrom8BitTable(int channel) const {
    return channel == 0 ? mRedFrom8Bit : channel == 1 ? mGreenFrom8Bit : mBlueFrom8Bit;
}

// The replacement must not be null: Cleanup and ReleaseImageTextures call through it without a
// check.
void DDInterface::SetD3DInterface(std::unique_ptr<D3DInterface> d3d) { mD3DInterface = std::move(d3d); }

void DDInterface::SetOldCursorAreaImage(std::unique_ptr<DDImage> image) { mOldCursorAreaImage = std::move(image); }

// The set holds plain pointers and owns nothing. An image must be taken out with RemoveDDImage
// before it dies, or the destructor would call into a dead object.
void DDInterface::AddDDImage(DDImage* image) {
    std::lock_guard lock(mCritSect);
    mDDImageSet.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image) {
    std::lock_guard lock(mCritSect);
    mDDImageSet.erase(image);
}

void DDInterface::ReleaseImageTextures(MemoryImage* image) { mD3DInterface->DropImageTextures(image); }

// Needs the primary surface to exist. Only a failed creation counts as an error; if the clipper
// cannot be tied to the window, the primary simply stays without one. The surface holds its own
// reference to the clipper, so ours is released here.
int DDInterface::AttachClipper(const char* label) {
    DirectDrawClipper* clipper = nullptr;
    if (RecordFailure(mDirectDraw->CreateClipper(0, &clipper), label))
        return RESULT_FAIL;
    if (!dd_failed(clipper->SetHWnd(0, mWindow)))
        mPrimarySurface->SetClipper(clipper);
    clipper->Release();
    return RESULT_OK;
}

// The window shares the screen, so the display mode stays as it is and there is no flip chain;
// frames are copied from the draw surface to the primary.
int DDInterface::InitWindowed() {
    const Ratio& hack = mApp->mAspectRatio;
    DebugPrint(L"Hack aspect is                   [%2d:%2d]\n", hack.mNumerator, hack.mDenominator);
    PrintSize(L"Window is            %4lu x %4lu [%2d:%2d]\n", mDisplayWidth, mDisplayHeight, mDisplayAspect);
    // DirectDraw wants the cooperative level set before any surface is created.
    mDirectDraw->SetCooperativeLevel(mWindow, DDSCL_NORMAL);
    const uint32_t primaryCaps = DDSCAPS_PRIMARYSURFACE | (mIs3D ? DDSCAPS_3DDEVICE : 0);
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = primaryCaps;
    HRESULT result = CreateSurface(&desc, &mPrimarySurface);
    if (RecordFailure(result, "CreateSurface Windowed Primary"))
        return result == DDERR_INVALIDPIXELFORMAT ? RESULT_INVALID_COLORDEPTH : RESULT_SURFACE_FAIL;
    // In 3D the draw surface is the device's target and has to lie in video memory; in 2D the
    // processor draws into it, which is faster in system memory.
    const uint32_t drawCaps = mIs3D ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY
                                    : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (RecordFailure(MakeSurface(drawCaps, mWidth, mHeight, &mDrawSurface), "CreateSurface Windowed DrawSurface"))
        return RESULT_SURFACE_FAIL;
    return AttachClipper("CreateClipper Windowed");
}

// Settles the display size first, as the mode change and the flip chain depend on it. An early
// return leaves the surfaces made so far to the next Cleanup.
int DDInterface::InitFullScreen() {
    PrintSize(L"Desktop is           %4lu x %4lu [%2d:%2d]\n", mDesktopWidth, mDesktopHeight, mDesktopAspect);
    if (mIs3D) {
        // A ratio narrower than the desktop's is stretched into a centred band with black bars.
        const bool narrower =
            mAspect.mNumerator * mDesktopAspect.mDenominator / mAspect.mDenominator < mDesktopAspect.mNumerator ||
            mAspect.mNumerator < mDesktopAspect.mNumerator * mAspect.mDenominator / mDesktopAspect.mDenominator;
        // The ratio is compared in two forms because integer division can hide a difference. For
        // 8:5 on a 16:9 desktop the first gives 8 * 9 / 5 = 14, below 16, while the second gives
        // 16 * 5 / 9 = 8, which 8 is not below. Equal or wider ratios keep the app's own size as
        // the display mode.
        if (narrower) {
            mAspectCorrected = true;
            mDisplayWidth = mDesktopWidth;
            mDisplayHeight = mDesktopHeight;
            mDisplayAspect = mDesktopAspect;
            // Full height, with the width in proportion: 800 x 600 on 1920 x 1080 gives w = 800 *
            // 1080 / 600 = 1440 and a left edge of (1920 - 1440) / 2 = 240.
            const int w = mWidth * mDisplayHeight / mHeight;
            mPresentationRect = Rect((mDisplayWidth - w) / 2, 0, w, mDisplayHeight);
        }
    }
    PrintSize(L"Display is           %4lu x %4lu [%2d:%2d]\n", mDisplayWidth, mDisplayHeight, mDisplayAspect);
    // Exclusive access has to be held before the display mode is changed.
    if (RecordFailure(mDirectDraw->SetCooperativeLevel(mWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
                      "SetCooperativeLevel FullScreen"))
        return RESULT_EXCLUSIVE_FAIL;
    if (RecordFailure(
            mDirectDraw->SetDisplayMode(uint32_t(mDisplayWidth), uint32_t(mDisplayHeight), uint32_t(mFullScreenBits)),
            "SetDisplayMode FullScreen"))
        return RESULT_DISPCHANGE_FAIL;
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    // Asks for a primary with one back buffer as a single flip chain; the back buffer is then
    // fetched from it rather than created.
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | (mIs3D ? DDSCAPS_3DDEVICE : 0);
    if (RecordFailure(CreateSurface(&desc, &mPrimarySurface), "CreateSurface FullScreen Primary"))
        return RESULT_SURFACE_FAIL;
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    if (RecordFailure(mPrimarySurface->GetAttachedSurface(&caps, &mBackBuffer), "GetAttachedSurface"))
        return RESULT_SURFACE_FAIL;
    // Redraw writes only inside mPresentationRect, and flips show the two buffers in turn, so the
    // side bars must be black in both.
    if (mAspectCorrected) {
        ClearSurface(mPrimarySurface);
        ClearSurface(mBackBuffer);
    }
    const uint32_t drawCaps = mIs3D ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY
                                    : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (RecordFailure(MakeSurface(drawCaps, mWidth, mHeight, &mDrawSurface), "CreateSurface FullScreen DrawSurface"))
        return RESULT_SURFACE_FAIL;
    const int clipperResult = AttachClipper("CreateClipper FullScreen");
    if (clipperResult != RESULT_OK)
        return clipperResult;
    // Without flipping, Redraw copies straight to the primary, so the surface that GDI draws on
    // must be the visible one.
    if (!mApp->mFullScreenFlip)
        mDirectDraw->FlipToGDISurface();
    return RESULT_OK;
}

// Works from the channel bit counts and masks of the display, so Init calls it right after
// SetPixelFormat.
void DDInterface::BuildChannelTables() {
    mRedSaturate = BuildSaturationTable(mRedBits);
    mGreenSaturate = BuildSaturationTable(mGreenBits);
    mBlueSaturate = BuildSaturationTable(mBlueBits);
    BuildFrom8BitTable(mRedMask, mRedFrom8Bit);
    BuildFrom8BitTable(mGreenMask, mGreenFrom8Bit);
    BuildFrom8BitTable(mBlueMask, mBlueFrom8Bit);
}

// Returns RESULT_OK or the code of the first step that failed, in most cases with the details in
// mErrorText. mInitialized becomes true only at the very end, so after a failure Redraw returns
// false and the partial display waits for Cleanup.
int DDInterface::Init(Window* window, bool windowed) {
    std::lock_guard lock(mCritSect);
    mInitialized = false;
    // Must run before mWindow is replaced below, as it gives the old window its normal cooperative
    // level back.
    Cleanup();

    // Only the old creation entry exists here: its result is judged once the sizes are stored.
    const HRESULT created = DirectDrawCreate(&mDirectDraw);
    // mTester may be null when no test ran; the order of the two conditions keeps it from being
    // used then.
    if (RunCapabilityTest(window) && mTester->HasNewResults())
        mApp->New3DTestResults();
    // The 3D path draws with the window's accelerated renderer; the 2D frames are presented the
    // cheapest way the window has.
    if (window != nullptr)
        window->present_in_memory(!mIs3D);

    mWindow = window;
    mWidth = mApp->mWidth;
    mHeight = mApp->mHeight;
    mAspect.Set(mWidth, mHeight);
    const DesktopMode desktop = desktop_mode();
    mDesktopWidth = desktop.width;
    mDesktopHeight = desktop.height;
    mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
    mDisplayWidth = mWidth;
    mDisplayHeight = mHeight;
    mDisplayAspect = mAspect;
    // The defaults for a display of the app's own size. They are set again on each Init, since
    // InitFullScreen changes them only for a narrower ratio and would otherwise inherit the bars
    // of an earlier mode.
    mPresentationRect = Rect(0, 0, mWidth, mHeight);
    mFullScreenBits = mApp->mFullScreenDepth;
    mWindowed = windowed;
    mCursorAreaSaved = false;
    mAspectCorrected = false;
    PrintSize(L"Application requests %4lu x %4lu [%2d:%2d]\n", mWidth, mHeight, mAspect);

    if (RecordFailure(created, "DirectDrawCreate"))
        return RESULT_DD_CREATE_FAIL;
    // Where a display was asked for, a window that could not be made would leave the game running unseen.
    if (window != nullptr && !window->failure().empty()) {
        mErrorText = "The window could not be made: " + window->failure();
        return RESULT_DD_CREATE_FAIL;
    }

    const int modeResult = windowed ? InitWindowed() : InitFullScreen();
    if (modeResult != RESULT_OK)
        return modeResult;
    PrintSize(L"Draw buffer is       %4lu x %4lu [%2d:%2d]\n", mWidth, mHeight, mAspect);

    // The rate is kept between 60 and 100 Hz, and a value outside or a failed query marks vertical
    // sync as broken. The lower bound also keeps the division below away from zero: 144 Hz becomes
    // 100 and 10 ms, a failed query 60 and 16 ms.
    uint32_t hz = 0;
    if (dd_failed(mDirectDraw->GetMonitorFrequency(&hz)) || hz < 60) {
        mApp->mVSyncBroken = true;
        hz = 60;
    } else if (hz > 100) {
        mApp->mVSyncBroken = true;
        hz = 100;
    }
    mRefreshRate = hz;
    mMillisecondsPerRefresh = 1000 / mRefreshRate;

    // Two buffers of the cursor's size, in system memory in both modes, as the processor reads and
    // writes them.
    const uint32_t cursorCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (RecordFailure(MakeSurface(cursorCaps, mCursorAreaWidth, mCursorAreaHeight, &mOldCursorArea),
                      "CreateSurface OldCursorArea"))
        return RESULT_SURFACE_FAIL;
    if (RecordFailure(MakeSurface(cursorCaps, mCursorAreaWidth, mCursorAreaHeight, &mNewCursorArea),
                      "CreateSurface NewCursorArea"))
        return RESULT_SURFACE_FAIL;
    mOldCursorAreaImage = std::make_unique<DDImage>(this);
    mOldCursorAreaImage->SetSurface(mOldCursorArea);
    mOldCursorAreaImage->SetImageMode(false, false);
    mNewCursorAreaImage = std::make_unique<DDImage>(this);
    mNewCursorAreaImage->SetSurface(mNewCursorArea);
    mNewCursorAreaImage->SetImageMode(false, false);

    // The format is read from the primary itself, because the display may not have the depth the
    // app asked for.
    DDSURFACEDESC desc;
    mPrimarySurface->GetSurfaceDesc(&desc);
    const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
    if (format.dwRGBBitCount != 16 && format.dwRGBBitCount != 32)
        return RESULT_INVALID_COLORDEPTH;
    SetPixelFormat(int(format.dwRGBBitCount), format.dwRBitMask, format.dwGBitMask, format.dwBBitMask);
    BuildChannelTables();

    // Applies the current choice again, now that the draw surface and any flip chain exist, and
    // makes the screen image.
    SetDrawToVideoMemory(mVideoOnly);

    // Comes last, once the surfaces and the pixel format stand.
    if (mIs3D && !mD3DInterface->Attach()) {
        mErrorText = "3D init error: " + mLast3DError;
        return RESULT_3D_FAIL;
    }
    mInitialized = true;
    return RESULT_OK;
}

// Chooses the surface that the screen image draws on, which must be the one Redraw shows. The
// records of earlier frames are dropped because they describe the surface used before.
void DDInterface::SetDrawToVideoMemory(bool videoOnly) {
    std::lock_guard lock(mCritSect);
    mVideoOnly = videoOnly;
    mPresentedFrame.clear();
    mSeenRevision.reset();
    mShownFrame = {};
    // Full screen already has a back buffer from the flip chain; a window gets one of its own
    // here. If that fails, drawing falls back to the draw surface.
    if (mVideoOnly && mBackBuffer == nullptr &&
        dd_failed(MakeSurface(DDSCAPS_VIDEOMEMORY, mWidth, mHeight, &mBackBuffer)))
        mVideoOnly = false;
    // Destroys the old image before the new one is built; assigning alone would have both alive
    // for a moment.
    mScreenImage.reset();
    mScreenImage = std::make_unique<DDImage>(this);
    mScreenImage->SetSurface(mVideoOnly ? mBackBuffer : mDrawSurface);
    mScreenImage->SetVideoOnly(mVideoOnly);
    mScreenImage->SetImageMode(false, false);
}

// Shows the current frame, or only `dirtyRect` of it where the path allows, and returns whether
// that succeeded. Each path chooses its own way to the screen and leaves a result and a label,
// which are judged together at the end.
bool DDInterface::Redraw(const Rect* dirtyRect) {
    std::lock_guard lock(mCritSect);
    // What the frame's drawing told of its changes serves this present alone.
    const bool told = std::exchange(mFrameChangeTold, false);
    if (!mInitialized)
        return false;
    mInRedraw = true;
    if (mIs3D) {
        // A recorded 3D error ends 3D drawing: with mIs3D cleared, later calls no longer go to the
        // 3D interface.
        if (!mLast3DError.empty()) {
            mInRedraw = false;
            mIs3D = false;
            return false;
        }
        mD3DInterface->EndScene();
    }

    // Source and target normally have the same coordinates, so a dirty rectangle serves for both.
    // With side bars the frame is scaled, and the whole of it is shown instead.
    Rect source(0, 0, mWidth, mHeight);
    Rect dest = mPresentationRect;
    if (dirtyRect != nullptr && !mAspectCorrected)
        source = dest = *dirtyRect;
    // The primary surface of our stand-in is the window's client area: the client origin is (0, 0).
    RECT from{source.mX, source.mY, source.mX + source.mWidth, source.mY + source.mHeight};
    RECT to{dest.mX, dest.mY, dest.mX + dest.mWidth, dest.mY + dest.mHeight};

    DDSURFACEDESC desc;
    // Nothing is read through this lock. DDLOCK_WAIT keeps trying while a copy still occupies the
    // surface, so the presenting below starts with the surface free; a failed lock is ignored.
    if (!dd_failed(mDrawSurface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY)))
        mDrawSurface->Unlock(nullptr);

    HRESULT result;
    const char* label;
    if (mIs3D && mD3DInterface->PresentsFrames()) {
        // The frame never left the graphics card: the device shows it in the window itself, whole,
        // as a swapped back buffer keeps nothing of the frame before.
        DDSURFACEDESC primary;
        mPrimarySurface->GetSurfaceDesc(&primary);
        result = mD3DInterface->Present(Rect(0, 0, mWidth, mHeight), mPresentationRect, int(primary.dwWidth),
                                        int(primary.dwHeight))
                     ? DD_OK
                     : DDERR_GENERIC;
        label = mWindowed ? "Redraw Windowed" : "Redraw FullScreen Flip";
    } else if (mWindowed && !mVideoOnly) {
        // Taken before the cursor is drawn; comparing it afterwards tells whether DrawCursor
        // really changed the frame.
        const uint64_t uncovered = mDrawSurface->revision();
        // The rest of a frame that changed only in part stands on the primary as it was presented.
        const bool inPart = dirtyRect == nullptr && told && PrimaryHoldsWholeFrame() &&
                            SameRect(from, mShownFrame.mFrom) && SameRect(to, mShownFrame.mTo);
        // Has to be read before the next two lines overwrite the old position. The new one is
        // copied once, since mCursorX and mCursorY may change meanwhile and the area noted below
        // must belong to one position.
        const Rect oldCursor = CursorArea(mDrawnCursorX, mDrawnCursorY);
        mDrawnCursorX = mCursorX.load();
        mDrawnCursorY = mCursorY.load();
        DrawCursor(mDrawSurface, false);
        const bool cursorDrawn = mDrawSurface->revision() != uncovered;
        if (inPart && CanDrawCursor()) {
            // A cursor drawn into the frame: where it was and where it is now.
            mFrameChangeAreas.push_back(oldCursor);
            mFrameChangeAreas.push_back(CursorArea(mDrawnCursorX, mDrawnCursorY));
        }
        // The offsets move areas of the frame to their place on the primary. If showing the parts
        // is not possible, the whole frame is copied.
        if (!inPart || !ShowDrawSurfaceParts(mFrameChangeAreas, to.left - from.left, to.top - from.top))
            result = ShowDrawSurface(from, to);
        else
            result = DD_OK;
        // Takes the cursor out of the frame again; the old-area buffer still matches the screen.
        if (mCursorAreaSaved) {
            // This writes the draw surface, so mShownFrame is filled only afterwards; its draw
            // revision is then the one the next call finds.
            RestoreOldCursorArea(mDrawSurface, false);
            mCursorAreaSaved = true;
        }
        // A cursor drawn into the copy leaves the primary unlike the draw surface.
        mShownFrame = {!cursorDrawn && !dd_failed(result), mDrawSurface->revision(), mPrimarySurface->revision(),
                       from, to};
        label = "Redraw Windowed";
    } else if (mWindowed) {
        // In video-only mode the back buffer itself holds the frame, so the cursor is drawn there
        // and the draw surface takes no part.
        mDrawnCursorX = mCursorX.load();
        mDrawnCursorY = mCursorY.load();
        DrawCursor(mBackBuffer, true);
        result = mPrimarySurface->Blt(&to, mBackBuffer, &from, DDBLT_WAIT);
        label = "Redraw Windowed";
    } else if (mApp->mPopupShown || !mApp->mFullScreenFlip) {
        // A flip exchanges the visible surface, while popups are drawn by GDI on one fixed
        // surface; with a popup open the frame is therefore copied to the primary.
        result = mPrimarySurface->Blt(&to, mDrawSurface, &from, DDBLT_WAIT);
        label = "Redraw FullScreen Blt";
    } else {
        // The screen image draws on the back buffer directly in video-only mode, so there is
        // nothing to copy. Otherwise the cursor goes on the copy and the draw surface stays free
        // of it.
        if (!mVideoOnly)
            mBackBuffer->Blt(&to, mDrawSurface, &from, DDBLT_WAIT);
        mDrawnCursorX = mCursorX.load();
        mDrawnCursorY = mCursorY.load();
        DrawCursor(mBackBuffer, true);
        result = mPrimarySurface->Flip(nullptr, DDFLIP_WAIT);
        label = "Redraw FullScreen Flip";
    }
    mInRedraw = false;
    return !RecordFailure(result, label);
}

HRESULT DDInterface::ShowDrawSurface(RECT from, RECT to) {
    // Nothing wrote either surface since the primary took this frame (a drawn cursor writes the
    // draw surface): it is shown again as it stands.
    if (mShownFrame.mValid && mShownFrame.mDrawRevision == mDrawSurface->revision() &&
        mShownFrame.mPrimaryRevision == mPrimarySurface->revision() && SameRect(mShownFrame.mFrom, from) &&
        SameRect(mShownFrame.mTo, to)) {
        // Shows the primary in the window without copying anything, so the revisions in
        // mShownFrame still hold.
        mDirectDraw->present(*mPrimarySurface);
        return DD_OK;
    }
    return mPrimarySurface->Blt(&to, mDrawSurface, &from, DDBLT_WAIT);
}

// Promises that the frame differs from the last one only in the areas told; a change left out
// would stay invisible on the primary. Redraw clears the flag but not the list, so the first call
// after it starts afresh: areas A and B, a Redraw, then C leave only C.
void DDInterface::NoteFrameChangedOnlyIn(const Rect& area) {
    if (!mFrameChangeTold)
        mFrameChangeAreas.clear();
    mFrameChangeTold = true;
    mFrameChangeAreas.push_back(area);
}

// Adds to a promise already made. Without one the whole frame counts as changed, and a single area
// would add nothing.
void DDInterface::NoteFrameChangedAlsoIn(const Rect& area) {
    if (mFrameChangeTold)
        mFrameChangeAreas.push_back(area);
}

// When the 3D device shows the frames itself, the draw surface does not hold them, so the frame is
// read back into it. In the other cases nothing is done.
void DDInterface::ReadShownFrame() {
    std::lock_guard lock(mCritSect);
    if (mIs3D && mInitialized && mD3DInterface->PresentsFrames())
        mD3DInterface->ReadFrameIntoDrawSurface();
}

// May be called repeatedly and after a partial Init. The order matters: the 3D interface goes
// first, images before the surfaces they stand on, and the DirectDraw object last, since the
// surfaces were made by it.
void DDInterface::Cleanup() {
    std::lock_guard lock(mCritSect);
    mInitialized = false;
    mPresentedFrame.clear();
    mSeenRevision.reset();
    mShownFrame = {};
    mD3DInterface->Cleanup();
    mOldCursorAreaImage.reset();
    mNewCursorAreaImage.reset();
    ReleaseSurface(mOldCursorArea);
    ReleaseSurface(mNewCursorArea);
    mScreenImage.reset();
    ReleaseSurface(mDrawSurface);
    ReleaseSurface(mBackBuffer);
    ReleaseSurface(mPrimarySurface);
    if (mDirectDraw != nullptr) {
        // Gives up exclusive access before the object goes, so that the desktop is not left in
        // full-screen mode.
        mDirectDraw->SetCooperativeLevel(mWindow, DDSCL_NORMAL);
        mDirectDraw->Release();
        mDirectDraw = nullptr;
    }
}

} // namespace Kavo
