/*
 * Runs the application object from construction to teardown and brings up its window, display and
 * images. Memory images and shared images are tracked in a set and a map, with
 * mDDInterfaceCritSect taken around most walks and changes. MakeWindow goes through
 * MakeWindowAndDisplay to InitDisplay, then picks a fallback from the result code: the other
 * screen mode, no 3D, or exit. SwitchScreenMode comes back into MakeWindow, so these methods call
 * each other until a mode works or the program ends. After a successful start TakeScreenImage
 * rebuilds the images and hands the new screen image to the widget manager.
 */
#include "kavo/app/kavo_app_base.h"

#include <algorithm>
#include <vector>

#include "kavo/app/d3d_tester.h"
#include "kavo/app/dd_interface.h"
#include "kavo/app/debug_overlays.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/paths.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/sound/dsound_manager.h"
#include "kavo/sound/bass_music_interface.h"
#include "kavo/sound/fmod_music_interface.h"
#include "kavo/sound/sound_manager.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/cursor.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/video/desktop_mode.h"
#include "platform/window.h"
#include "tarvo/stopwatch.h"

namespace Kavo {

KavoAppBase* gKavoApp = nullptr;

KavoAppBase::KavoAppBase() {
    // Set before the managers below are built, so until the constructor returns it points to an
    // object still under construction.
    gKavoApp = this;
    const std::string programPath = platform::narrow_path(platform::executable_path());
    mProductVersion = GetProductVersion(programPath);
    mProgramFolder = GetFileDir(programPath);
    mConstructionTick = platform::tick_count();
    mLastDrawTime = mConstructionTick;
    mNextDrawTime = mConstructionTick;
    // Default texts. SetString replaces an entry or adds one, and GetString falls back to the
    // caller's text for an id that is not here, as MakeWindow relies on for
    // PLEASE_SET_COLOR_DEPTH.
    mStringTable = {
        {"DIALOG_BUTTON_OK", L"OK"},
        {"DIALOG_BUTTON_CANCEL", L"CANCEL"},
        {"UPDATE_CHECK_TITLE", L"Update Check"},
        {"UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ..."},
        {"UP_TO_DATE_TITLE", L"Up to Date"},
        {"UP_TO_DATE_BODY", L"There are no updates available for this product at this time."},
        {"NEW_VERSION_TITLE", L"New Version"},
        {"NEW_VERSION_BODY",
         L"There is an update available for this product.  Would you like to visit the web site to download it?"},
    };
    mWidgetManager = std::make_unique<WidgetManager>(this);
    mResourceManager = std::make_unique<ResourceManager>(this);
}

KavoAppBase::~KavoAppBase() {
    Shutdown();
    WriteDemoFile();
    // A demo's update clock goes with the application.
    tarvo::set_stopwatch_ticks(nullptr);
    DeleteDialogsAndPendingWidgets();
    mWidgetManager.reset();
    // Resources next: they hand their sounds back to the sound manager and their images to the
    // shared-image map.
    mResourceManager.reset();
    mSoundManager.reset();
    mMusicInterface.reset();
    // Shared images go while the display and the image registry they use still exist.
    for (auto& entry : mSharedImageMap)
        delete entry.second.mImage;
    mSharedImageMap.clear();
    mDebugOverlays.reset();
    // From here Remove3DData finds no display and does nothing, so an image removed later does not
    // reach for its textures.
    mDDInterface.reset();
    mMainWindow.reset();
    WaitForLoadingThread();
    // Images that outlive the application must not reach back into it.
    {
        std::lock_guard lock(mDDInterfaceCritSect);
        for (MemoryImage* image : mMemoryImageSet)
            image->DetachFromApp();
        mMemoryImageSet.clear();
    }
    // A second application object built after this one has taken over the pointer, and its value
    // must survive this destructor.
    if (gKavoApp == this)
        gKavoApp = nullptr;
}

std::wstring KavoAppBase::GetString(const std::string& id, const std::wstring& defaultText) const {
    const auto found = mStringTable.find(id);
    return found != mStringTable.end() ? found->second : defaultText;
}

void KavoAppBase::SetString(const std::string& id, const std::wstring& text) { mStringTable[id] = text; }

void KavoAppBase::AddMemoryImage(MemoryImage* image) {
    std::lock_guard lock(mDDInterfaceCritSect);
    mMemoryImageSet.insert(image);
}

// The image leaves the set and loses its textures under one lock, so a walk such as RebuildImages
// sees it either complete or not at all.
void KavoAppBase::RemoveMemoryImage(MemoryImage* image) {
    std::lock_guard lock(mDDInterfaceCritSect);
    mMemoryImageSet.erase(image);
    Remove3DData(image);
}

void KavoAppBase::Remove3DData(MemoryImage* image) {
    if (mDDInterface)
        mDDInterface->ReleaseImageTextures(image);
}

void KavoAppBase::InitAppDataFolder() {
    const std::string userFolder = platform::user_data_folder();
    if (userFolder.empty())
        return;
    SetAppDataFolder(RemoveTrailingSlash(platform::narrow_path(userFolder)) + "\\" + mCompanyName + "\\" +
                     mProductName + "\\");
}

// Finds or creates the entry for a name and variant, ignoring case in both. Only the call that
// inserts the entry loads the image, so a later call's alphaOnlyColor has no effect, and after a
// failed load later calls get the same entry with a null image for as long as it stays in the map.
SharedImageRef KavoAppBase::GetSharedImage(const std::string& fileName, const std::string& variant, bool* createdNow,
                                           int32_t alphaOnlyColor) {
    SharedImageRef ref;
    bool inserted = false;
    {
        std::lock_guard lock(mDDInterfaceCritSect);
        const auto [entry, isNew] = mSharedImageMap.try_emplace(
            std::make_pair(platform::fold_case_cp1251(fileName), platform::fold_case_cp1251(variant)));
        // The reference keeps a pointer into the map, so the map type must leave its entries in
        // place when others are inserted or erased. It is taken under the lock that
        // CleanSharedImages also needs.
        ref.AssignShared(&entry->second);
        inserted = isNew;
    }
    if (createdNow != nullptr)
        *createdNow = inserted;
    if (inserted)
        ref.mSharedImage->mImage = !fileName.empty() && fileName[0] == '!' ? new DDImage(mDDInterface.get())
                                                                           : GetImage(fileName, false, alphaOnlyColor);
    return ref;
}

// Erases the entries nobody refers to, and only when mCleanSharedImages asks for it, so frequent
// calls cost little. An entry whose load failed holds null, which delete accepts.
void KavoAppBase::CleanSharedImages() {
    std::lock_guard lock(mDDInterfaceCritSect);
    if (!mCleanSharedImages)
        return;
    for (auto it = mSharedImageMap.begin(); it != mSharedImageMap.end();) {
        if (it->second.mRefCount == 0) {
            delete it->second.mImage;
            it = mSharedImageMap.erase(it);
        } else {
            ++it;
        }
    }
    mCleanSharedImages = false;
}

// Returns a new image that the caller owns, or null when the file can't be loaded. With mSpareWord
// set the pixel buffer itself is handed over; otherwise SetBits gets a pointer to pixels that are
// freed with the loaded image on return.
DDImage* KavoAppBase::GetImage(const std::string& fileName, bool commitBits, int32_t alphaOnlyColor) {
    std::unique_ptr<ImageLib::Image> loaded = ImageLib::GetImage(fileName, true, alphaOnlyColor);
    if (!loaded)
        return nullptr;
    auto* image = new DDImage(mDDInterface.get());
    if (loaded->mSpareWord)
        image->TakeBits(std::move(loaded->mBits), loaded->GetWidth(), loaded->GetHeight(), commitBits);
    else
        image->SetBits(loaded->GetBits(), loaded->GetWidth(), loaded->GetHeight(), commitBits);
    image->mFilePath = fileName;
    return image;
}

DDImage* KavoAppBase::CopyImage(MemoryImage* image) {
    auto* copy = new DDImage(mDDInterface.get());
    copy->CopyAttributes(*image);
    if (!image->GetColorTable()) {
        copy->SetBits(image->GetBits(), image->GetWidth(), image->GetHeight());
        return copy;
    }
    // Read through the palette: GetBits would turn the source back into 32-bit pixels. The copy
    // is palettised as its source was.
    std::vector<uint32_t> bits(image->GetPixelCount());
    // Each pixel's index picks its colour: index 3 gives entry 3 of the table. The indices must
    // therefore stay below the table's size.
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = image->GetColorTable()[image->GetColorIndices()[i]];
    copy->SetBits(bits.data(), image->GetWidth(), image->GetHeight());
    copy->Palletize();
    return copy;
}

// Draws the source shifted by the rectangle's corner into an image of the rectangle's size. For a
// rectangle at (10, 20) of 32 by 16, source pixel (10, 20) lands at (0, 0).
DDImage* KavoAppBase::CopyImagePart(MemoryImage* image, const Rect& rect) {
    auto* copy = new DDImage(mDDInterface.get());
    copy->Create(rect.mWidth, rect.mHeight);
    Graphics g(copy);
    g.DrawImage(image, -rect.mX, -rect.mY);
    copy->CopyAttributes(*image);
    return copy;
}

void KavoAppBase::RebuildImages() {
    std::lock_guard lock(mDDInterfaceCritSect);
    for (MemoryImage* image : mMemoryImageSet)
        image->ReInit();
}

void KavoAppBase::FreeImageNativeData() {
    std::lock_guard lock(mDDInterfaceCritSect);
    for (MemoryImage* image : mMemoryImageSet)
        image->DeleteNativeData();
}

void KavoAppBase::FreeImageExtraData() {
    std::lock_guard lock(mDDInterfaceCritSect);
    for (MemoryImage* image : mMemoryImageSet)
        image->DeleteExtraBuffers();
}

// mNoSound wins over mUseFMod, and the plain base interface then stands in, so callers get an
// object in every case.
std::unique_ptr<MusicInterface> KavoAppBase::CreateMusicInterface() {
    if (mNoSound)
        return std::make_unique<MusicInterface>();
    if (mUseFMod)
        return std::make_unique<FModMusicInterface>(mMainWindow.get());
    return std::make_unique<BassMusicInterface>(mMainWindow.get());
}

size_t KavoAppBase::GetMemoryImageCount() {
    std::lock_guard lock(mDDInterfaceCritSect);
    return mMemoryImageSet.size();
}

bool KavoAppBase::Is3DAccelerated() const { return mDDInterface != nullptr && mDDInterface->Is3D(); }

bool KavoAppBase::Is3DAccelerationSupported() const {
    const D3DTester* tester = mDDInterface != nullptr ? mDDInterface->GetTestedTester() : nullptr;
    return tester != nullptr && tester->GetFailureReason().empty();
}

// The supported check comes first because it proves that both the display and its tester exist
// before they are dereferenced here.
bool KavoAppBase::Is3DAccelerationRecommended() const {
    return Is3DAccelerationSupported() && mDDInterface->GetTestedTester()->GetWarning().empty();
}

const NativeDisplay& KavoAppBase::GetNativeDisplay() const {
    if (mDDInterface != nullptr && mDDInterface->IsInitialized())
        return *mDDInterface;
    return mNativeDisplay;
}

void KavoAppBase::MakeWindowAndDisplay() {
    // The display is cleaned up while its old window still exists. The object itself is kept, so a
    // 3D setting made by SwitchScreenMode just before still holds for the next Init.
    if (mDDInterface != nullptr)
        mDDInterface->Cleanup();
    mWidgetManager->mImage = nullptr;
    mMainWindow.reset();
    // A demo plays in a window without changing mWindowed, which keeps the chosen mode.
    mWindowedNow = mWindowed || mPlayingDemo;
    mMainWindow = std::make_unique<platform::Window>(platform::cp1251::wide_to_utf8(mWindowTitle), mWidth, mHeight,
                                                     !mWindowedNow);
    if (mWindowedNow) {
        const auto [x, y] = WindowedPosition();
        mMainWindow->move_to(x, y);
    }
    mMainWindow->set_timer(kWindowTimerId, static_cast<uint32_t>(mFrameTime));
    // A program's new window comes up in front with the focus, as a player starts it.
    mMainWindow->raise();
    if (mDDInterface == nullptr)
        mDDInterface = std::make_unique<DDInterface>(this);
    mDisplayResult = InitDisplay();
}

void KavoAppBase::MakeWindow() {
    MakeWindowAndDisplay();
    const int result = mDisplayResult;
    if (mWindowed && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
        // mWindowedForced is set below when full screen has failed. Going back to full screen
        // would then repeat that failure, so the program asks for another colour depth and exits.
        if (mWindowedForced) {
            PopupW(GetString("PLEASE_SET_COLOR_DEPTH", L"Please set your desktop color depth to 16 bit."));
            ExitWithCode(1);
        }
        // From now on SwitchScreenMode turns each request for a window into full screen.
        mFullScreenForced = true;
        SwitchScreenModeWindowed(false);
        return;
    }
    if (!mWindowed && (result == DDInterface::RESULT_EXCLUSIVE_FAIL || result == DDInterface::RESULT_DISPCHANGE_FAIL)) {
        mWindowedForced = true;
        SwitchScreenModeWindowed(true);
    } else if (result == DDInterface::RESULT_3D_FAIL) {
        Set3DAccelerated(false, true);
        return;
    } else if (result != DDInterface::RESULT_OK) {
        // Other failures get one more try without 3D. Set3DAccelerated takes the screen image
        // itself on success and exits on failure, hence the return.
        if (Is3DAccelerated()) {
            Set3DAccelerated(false, true);
            return;
        }
        ExitForFailedDisplay(result);
    }
    mSizeMinimized = false;
    TakeScreenImage();
}

void KavoAppBase::ExitForFailedDisplay(int result) {
    PopupW(GetString("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
           platform::cp1251::to_wide(DDInterface::ResultToString(result) + ": " + mDDInterface->GetErrorText()));
    ExitWithCode(1);
}

void KavoAppBase::TakeScreenImage() {
    RebuildImages();
    mWidgetManager->mImage = mDDInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();
}

void KavoAppBase::SwitchScreenMode(bool windowed, bool is3D, bool force) {
    if (mFullScreenForced)
        windowed = false;
    // With the mode unchanged the window is kept, and only a change of 3D restarts the display.
    if (windowed == mWindowed && !force) {
        Set3DAccelerated(is3D, true);
        return;
    }
    // Only records the setting, since MakeWindow starts the display right after; passing true
    // would start it twice, the first time on the old window.
    Set3DAccelerated(is3D, false);
    mWindowed = windowed;
    MakeWindow();
    // MakeWindow has replaced the window, so the sound manager must be given the new one.
    if (mSoundManager != nullptr)
        mSoundManager->SetCooperativeWindow(mMainWindow.get(), mWindowedNow);
    mDisplaySetupTime = platform::tick_count();
}

void KavoAppBase::SwitchScreenModeWindowed(bool windowed) { SwitchScreenMode(windowed, Is3DAccelerated(), false); }

void KavoAppBase::ReapplyScreenMode() { SwitchScreenMode(mWindowed, Is3DAccelerated(), true); }

void KavoAppBase::Set3DAccelerated(bool is3D, bool reinitialise) {
    if (mDDInterface == nullptr || mDDInterface->Is3D() == is3D)
        return;
    mThreeDChanged = true;
    mDDInterface->Set3D(is3D);
    if (!reinitialise)
        return;
    const int result = InitDisplay();
    if (result != DDInterface::RESULT_OK) {
        // Turning 3D on may fall back to 3D off. The nested call passes false, so a second failure
        // reaches the exit below instead of looping.
        if (is3D) {
            Set3DAccelerated(false, reinitialise);
            return;
        }
        ExitForFailedDisplay(result);
    }
    TakeScreenImage();
}

void KavoAppBase::SetDrawToVideoMemory(bool videoOnly) {
    if (mDDInterface == nullptr || mDDInterface->IsVideoOnly() == videoOnly)
        return;
    mDDInterface->SetDrawToVideoMemory(videoOnly);
    // The screen image is fetched again after the change and all widgets are marked for redrawing;
    // the other images are not rebuilt here.
    mWidgetManager->mImage = mDDInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();
}

std::pair<int, int> KavoAppBase::WindowedPosition() const {
    const platform::WorkArea area = platform::work_area();
    // An x of -1 means no remembered position. The window is then centred across and set a little
    // above the middle: 800 by 600 in a work area of 1920 by 1040 at the origin goes to x 560 and
    // y 168.
    if (mPreferredX == -1)
        return {area.x + (area.width - mWidth) / 2, area.y + static_cast<int>((area.height - mHeight) * 0.382)};
    // A remembered position stays at least 4 pixels inside the work area.
    const auto inside = [](int preferred, int start, int extent, int size) {
        int position = std::max(preferred, start + 4);
        // The far edge is applied last and wins. In an extent of 1920 from 0, a size of 800
        // preferred at 1500 moves to 1116, while a size equal to the extent ends at -4.
        if (position + size >= start + extent - 4)
            position = start + extent - size - 4;
        return position;
    };
    return {inside(mPreferredX, area.x, area.width, mWidth), inside(mPreferredY, area.y, area.height, mHeight)};
}

int KavoAppBase::InitDisplay() {
    BeforeDisplayInit();
    // Images drop their native data before Init sets the display up again; TakeScreenImage has
    // them rebuilt once it succeeds.
    FreeImageNativeData();
    const int result = mDDInterface->Init(mMainWindow.get(), mWindowedNow);
    SetSyncRefreshRate();
    if (result != DDInterface::RESULT_OK)
        return result;
    const int drawWidth = mDDInterface->GetWidth();
    const int drawHeight = mDDInterface->GetHeight();
    // Centres the drawing area on the application's size: a width of 640 for an application width
    // of 800 starts at 80, and a width of 960 starts at -80.
    mWidgetManager->SetScreenRects(Rect((mWidth - drawWidth) / 2, (mHeight - drawHeight) / 2, drawWidth, drawHeight),
                                   mDDInterface->GetPresentationRect());
    AfterDisplayInit();
    return result;
}

} // namespace Kavo
