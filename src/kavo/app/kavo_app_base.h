#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "kavo/ratio.h"
#include "kavo/graphics/native_display.h"
#include "kavo/graphics/shared_image.h"

namespace platform {
class Window;
} // namespace platform

namespace Kavo {

class DDImage;
class DDInterface;
class MemoryImage;
class MusicInterface;
class ResourceManager;
class SoundManager;

// The framework's application object. So far it holds what the images need: the registry of live
// memory images with its lock, the display's pixel layout and the additive saturation table; and
// what the display device needs: the window, the screen settings it reads, and the display itself.
class KavoAppBase {
public:
    // Entry i is i below 256 and 255 from 256 to 511: additive drawing indexes it with
    // destination channel + contribution instead of testing for overflow.
    static constexpr std::array<uint8_t, 512> SaturationTable = [] {
        std::array<uint8_t, 512> table{};
        for (int i = 0; i < 512; ++i)
            table[i] = static_cast<uint8_t>(i < 256 ? i : 255);
        return table;
    }();

    KavoAppBase();
    KavoAppBase(const KavoAppBase&) = delete;
    KavoAppBase& operator=(const KavoAppBase&) = delete;
    virtual ~KavoAppBase();

    void AddMemoryImage(MemoryImage* image);
    void RemoveMemoryImage(MemoryImage* image);
    // Drops the image's texture data in the display's 3D interface; nothing without a display.
    void Remove3DData(MemoryImage* image);
    // The display's 3D flag; no 3D path exists yet, so it stays off.
    bool Is3DAccelerated() const;

    // (Re)makes the main window for mWindowed and sets the display up in it. Mode fallbacks on a
    // refused display are not handled yet: the display's result stays in mDisplayResult.
    virtual void MakeWindow();
    // Sets the display up in the main window; its result code (DDInterface::Result).
    int InitDisplay();
    // Called by the display after a 3D capability test with new results; empty here.
    virtual void New3DTestResults() {}

    // The shared image of the file name and variant (letter case ignored), made on first request:
    // a name starting with '!' gives an empty image of the display to draw into, any other name
    // the file read by GetImage (no image when it cannot be read). `createdNow` tells whether
    // this call made the entry. Images load outside the display's lock.
    SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant,
                                  bool* createdNow = nullptr);
    // Frees the shared images nobody references once a last reference has gone.
    void CleanSharedImages();
    // A new image of the display holding the file's pixels (a separate alpha image merged in), owned
    // by the caller and named by the file; null when the file cannot be read.
    virtual DDImage* GetImage(const std::string& fileName, bool commitBits);
    // A new image of the display holding a copy of the whole image's pixels, owned by the caller.
    DDImage* CopyImage(MemoryImage* image);

    // Shows the text (ANSI) in an error box titled "FATAL ERROR" and returns when it is closed.
    virtual void Popup(const std::string& text);
    // Around a box shown over the display: the display presents differently meanwhile.
    virtual void BeginPopup();
    virtual void EndPopup();
    // One fixed update. So far it counts updates, cleans the shared images and steps the music's
    // fades; the widget update joins it when that exists.
    virtual void UpdateFrames();
    // The plain (silent) interface with no-sound set, else the FMOD one with use-FMOD set, else the
    // BASS one, for the main window. The caller owns it; the application keeps its own in
    // mMusicInterface.
    MusicInterface* CreateMusicInterface();

    // Crash report hooks (kavo_app_base_crash.cpp): the application's lines for the report, the
    // clipboard (narrow text; nothing while a demo plays), a file to upload in place of the demo,
    // and further fields of the upload form (none here).
    virtual std::string GetCrashInfo();
    virtual void CopyToClipboard(const std::string& text);
    virtual std::string GetCrashUploadFileName() { return {}; }
    virtual void GetCrashUploadFields(std::map<std::string, std::string>& /*fields*/) {}

    // Initialisation's step for per-user files: the framework's application-data folder becomes the
    // per-user data folder followed by the company and product folders.
    void InitAppDataFolder();

    // The display's pixel layout once it is set up, else 32-bit ARGB.
    const NativeDisplay& GetNativeDisplay() const;
    size_t GetMemoryImageCount();

    // The display's lock: guards the set of memory images, which loading threads fill while the
    // main thread draws.
    std::recursive_mutex mDDInterfaceCritSect;
    std::set<MemoryImage*> mMemoryImageSet;
    // Set by the last release of a shared image, on any thread.
    std::atomic<bool> mCleanSharedImages{false};
    // Shared images by (folded file name, folded variant); guarded by the display's lock.
    std::map<std::pair<std::string, std::string>, SharedImage> mSharedImageMap;
    int mUpdateCount = 0;

    // Name the application-data folder.
    std::string mCompanyName;
    std::string mProductName = "Product";
    std::string mProductVersion;

    // Window and screen, as the display reads them.
    std::wstring mWindowTitle = L"KavoApp";
    int mWidth = 640;
    int mHeight = 480;
    int mFullScreenDepth = 32;
    bool mWindowed = true;
    bool mFullScreenFlip = true;
    bool mPopupShown = false;
    bool mSizeMinimized = false;
    bool mAutoEnable3D = false;
    bool mRun3DTest = false;
    bool mVSyncBroken = false;
    // Video-memory figures (MB) handed to the 3D capability test: minimum and recommended.
    int mMinVideoMemory = 6;
    int mRecommendedVideoMemory = 14;
    Ratio mAspectRatio{4, 3};
    std::unique_ptr<platform::Window> mMainWindow;
    // Made by the first MakeWindow, kept to the end (the destructor deletes it).
    DDInterface* mDDInterface = nullptr;
    int mDisplayResult = 0;

    // Sound settings read when the sound manager and the music interface are made; nothing in the
    // framework turns them on.
    bool mNoSound = false;
    bool mUseFMod = false;
    // Owned by the application, deleted by its destructor: the sound manager and the music
    // interface (null until made), and the resource manager made by the constructor.
    SoundManager* mSoundManager = nullptr;
    MusicInterface* mMusicInterface = nullptr;
    ResourceManager* mResourceManager = nullptr;

    uint32_t mConstructionTick = 0;

    // Demo files as the command line chooses them.
    bool mRecordingDemo = false;
    bool mPlayingDemo = false;

private:
    NativeDisplay mNativeDisplay;
};

// The one application of the process: set by its constructor, cleared by its destructor.
extern KavoAppBase* gKavoApp;

} // namespace Kavo
