#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "kavo/ratio.h"
#include "kavo/graphics/native_display.h"
#include "kavo/graphics/rect.h"
#include "kavo/graphics/shared_image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/widgets/button_listener.h"
#include "kavo/widgets/dialog_listener.h"

namespace platform {
class InstanceChannel;
class InstanceLock;
class Window;
} // namespace platform

namespace Kavo {

class DDImage;
class DDInterface;
class Dialog;
class MemoryImage;
class MusicInterface;
class ResourceManager;
class SoundManager;
class Widget;
class WidgetManager;

// The framework's application object, one per process: it owns the main window, the display, the
// widget manager, the resources, the sounds and the music; it keeps the settings the command line
// changes; it runs the initialisation, the main loop with its fixed-rate updates and its draws, and
// the shutdown. Derived layers override its virtual operations. It listens to the framework dialogs
// it shows.
class KavoAppBase : public ButtonListener, public DialogListener {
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

    // Virtual operations, in the order derived layers know them (the button listener's come first).

    // One timing step: updates that are due, else a draw, else a sleep until the next update.
    // False only when it would have to sleep and allowSleep is false.
    virtual bool Process(bool allowSleep = true);
    // One fixed update: the widgets, the music's fades and the shared-image clean-up.
    virtual void UpdateFrames();
    // An update unless the program must not update now; whether one ran.
    virtual bool RunOneUpdate();
    // The smooth update between fixed ones, in vertical-sync pacing only.
    virtual void RunSmoothUpdate(float fraction);
    // (Re)makes the main window for mWindowed and sets the display up in it. Mode fallbacks on a
    // refused display are not handled yet: the display's result stays in mDisplayResult.
    virtual void MakeWindow();
    // Called on the main thread once the loading thread has finished.
    virtual void LoadingThreadCompleted() {}
    // Shuts down first, then frees what the application owns.
    virtual ~KavoAppBase();
    // The plain (silent) interface with no-sound set, else the FMOD one with use-FMOD set, else the
    // BASS one, for the main window. The caller owns it; the application keeps its own in
    // mMusicInterface.
    virtual std::unique_ptr<MusicInterface> CreateMusicInterface();
    // The last step of Init.
    virtual void InitHook() {}
    // The first step of Shutdown.
    virtual void PreTerminate() {}
    // Called by Start after the loop.
    virtual void AfterMainLoop() {}
    // The body of the loading thread.
    virtual void LoadingThreadProc() {}
    // The application's own settings. Settings are not stored yet: both do nothing.
    virtual void WriteToRegistry() {}
    virtual void ReadFromRegistry() {}
    // Called by Init before the window is made.
    virtual void BeforeMakeWindow() {}
    // Around a box shown over the display: the display presents differently meanwhile.
    virtual void BeginPopup();
    virtual void EndPopup();
    // Shows the text in an error box titled "FATAL ERROR" and returns when it is closed.
    virtual void PopupW(const std::wstring& text);
    virtual void Popup(const std::string& text);
    // Ends the loop and saves the settings; at most once, from any thread (off the main thread it
    // only leaves a request for the main thread's next timing step).
    virtual void Shutdown();
    // Reads the options of the process's command line.
    virtual void ReadCommandLine();
    // Splits the option text and applies each option.
    virtual void SplitCommandLine(const std::string& text);
    // Applies one option; an unknown one ends the program with a message.
    virtual void HandleCommandLineOption(const std::string& name, const std::string& value);
    // Another copy of the program was started: wParam 0 asks to bring the window forward.
    virtual void HandleInstanceMessage(uint64_t wParam, int64_t lParam);
    // A second copy: tells the first and ends with code 0 (unless broadcasting is off).
    virtual void BroadcastInstanceMessage();
    // Runs the main loop and returns when it has ended.
    virtual void Start();
    virtual void Init();
    // Returning false makes the folder the working folder.
    virtual bool WorkingFolderHook(const std::string& /*folder*/) { return false; }
    // A new image of the display holding the file's pixels (a separate alpha image merged in), owned
    // by the caller and named by the file; null when the file cannot be read.
    // A new image that exists only as a separate alpha file takes `alphaOnlyColor` (ImageLib::GetImage).
    virtual DDImage* GetImage(const std::string& fileName, bool commitBits,
                              int32_t alphaOnlyColor = ImageLib::kDefaultAlphaOnlyColor);
    // The shared image of the file name and variant (letter case ignored), made on first request:
    // a name starting with '!' gives an empty image of the display to draw into, any other name
    // the file read by GetImage (no image when it cannot be read). `createdNow` tells whether
    // this call made the entry. Images load outside the display's lock.
    virtual SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant,
                                          bool* createdNow = nullptr,
                                          int32_t alphaOnlyColor = ImageLib::kDefaultAlphaOnlyColor);
    // Draws the dirty widgets and presents; whether a frame was presented.
    virtual bool DrawChangedScreen();
    // Presents the rectangle (everything when null) and sets a lost display up again.
    virtual void Redraw(const Rect* rect);
    // Called by Init after the DirectX check.
    virtual void BeforeInit() {}
    // Runs loop steps until Shutdown.
    virtual void MainLoop();
    // One pass of the loop; false (nothing done) once the loop is asked to exit. `updated` tells
    // whether the timing step made an update.
    virtual bool RunLoopStep(bool& updated);
    // Loop steps until one made an update or the loop is to exit; whether an update happened.
    virtual bool UpdateApp();

    // Called by the display after a 3D capability test with new results; empty here.
    virtual void New3DTestResults() {}

    // Dialog registry, URL opening and product information (kavo_app_dialogs.cpp).

    // A new dialog without component images, not registered.
    virtual Dialog* NewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                              const std::wstring& footer, int buttonMode);
    // Called with the verdict on a URL open.
    virtual void URLOpenFailed(const std::string& url);
    virtual void URLOpenSucceeded(const std::string& url);
    // Starts opening the URL in the system's browser; false when the system refused it. The same URL
    // while its open is pending is not opened again.
    virtual bool OpenURL(const std::string& url, bool shutdownAfter = false);
    // The product version of a program file: the build's version for the program's own file, else "".
    virtual std::string GetProductVersion(const std::string& path);
    // The application's facts for a crash report, one "Name: value" per CR LF line.
    virtual std::string GetCrashInfo();
    // Replaces the dialog under the id by a new one and registers it.
    virtual Dialog* DoDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                             const std::wstring& footer, int buttonMode);
    virtual Dialog* GetDialog(int id);
    virtual void AddDialog(Dialog* dialog);
    // A dialog without a width gets half the application's width, its preferred height, and sits
    // centred a fifth of the height from the top; a modal one becomes a modal layer.
    virtual void AddDialog(int id, Dialog* dialog);
    virtual bool KillDialog(Dialog* dialog);
    virtual bool KillDialog(int id);
    // False when no dialog has the id.
    virtual bool KillDialog(int id, bool removeWidget, bool deleteWidget);
    virtual int GetDialogCount();
    virtual void ModalDialogOpened() {}
    virtual void ModalDialogClosed() {}
    // Buttons 1000 and 1001 of a dialog press (release) application buttons id + 2000 and id + 3000.
    void DialogButtonPress(int dialogId, int buttonId) override;
    void DialogButtonDepress(int dialogId, int buttonId) override;

    // Deferred deletion: a widget queued at an update depth is deleted once the loop is back at
    // that depth or above it.
    virtual void DeleteWidgetLater(Widget* widget);
    void DeletePendingWidgets();
    // The destructor's share: the dialogs still registered and the queued widgets are deleted.
    void DeleteDialogsAndPendingWidgets();

    void AddMemoryImage(MemoryImage* image);
    void RemoveMemoryImage(MemoryImage* image);
    // Drops the image's texture data in the display's 3D interface; nothing without a display.
    void Remove3DData(MemoryImage* image);
    // The display's 3D flag; no 3D path exists yet, so it stays off.
    bool Is3DAccelerated() const;
    // Sets the display up in the main window and gives the widget manager the draw area; the
    // display's result code (DDInterface::Result).
    int InitDisplay();
    // Frees the shared images nobody references once a last reference has gone.
    void CleanSharedImages();
    // A new image of the display holding a copy of the whole image's pixels, owned by the caller.
    DDImage* CopyImage(MemoryImage* image);
    // Crash report hooks (kavo_app_base_crash.cpp): the clipboard (narrow text; nothing while a
    // demo plays), a file to upload in place of the demo, and further fields of the upload form
    // (none here).
    virtual void CopyToClipboard(const std::string& text);
    virtual std::string GetCrashUploadFileName() { return {}; }
    virtual void GetCrashUploadFields(std::map<std::string, std::string>& /*fields*/) {}

    // Initialisation's step for per-user files: the framework's application-data folder becomes the
    // per-user data folder followed by the company and product folders.
    void InitAppDataFolder();

    // The string table: the text of the id, else the default (the table is not changed).
    std::wstring GetString(const std::string& id, const std::wstring& defaultText) const;
    void SetString(const std::string& id, const std::wstring& text);
    // Ends the process at once with the code; the application object is not destroyed.
    [[noreturn]] void ExitWithCode(int code);
    // After anything that blocked the loop: the blocked time does not turn into updates.
    void ResetFrameTimer();
    void StartLoadingThread();
    void WaitForLoadingThread();
    // The numbered demo files prefix + N + ".dmo" in the working folder: the largest N (0 for none),
    // after deleting the smallest when `deleteOldest` is set and at least `count` exist.
    static int GetNextDemoNumber(const std::string& prefix, int count, bool deleteOldest);
    // Demo playback and the deferred input are not built yet: no demo is read (false), nothing
    // is replayed and no deferred message waits (true: the list is empty).
    bool ReadDemoFile(std::string& error);
    void ReplayDemoCommands() {}
    bool ProcessDeferredMessages(bool /*singleMessage*/) { return true; }

    // The cursor asked for (0 arrow, 1 hand, 2 drag, 3 text beam). Only the number is kept so far:
    // the window's cursor does not follow it yet.
    void SetCursor(int cursorNumber) { mCursorNumber = cursorNumber; }
    int GetCursor() const { return mCursorNumber; }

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

    // Identity and texts.
    std::string mCompanyName;
    std::string mProductName = "Product";
    std::string mProductVersion;
    std::wstring mWindowTitle = L"KavoApp";
    std::string mRegistryKey;
    // The working folder Init switches to: the program's folder unless -changedir names another.
    std::string mProgramFolder;
    std::string mCaptionPrefix;
    std::map<std::string, std::wstring> mStringTable;

    // Window and screen, as the display reads them.
    int mWidth = 640;
    int mHeight = 480;
    int mFullScreenDepth = 32;
    int mPreferredX = -1;
    int mPreferredY = -1;
    bool mWindowed = true;
    bool mWindowedNow = true;
    bool mFullScreenForced = false;
    bool mWindowedForced = false;
    bool mFullScreenFlip = true;
    bool mIsTabletPC = false;
    bool mPopupShown = false;
    bool mSizeMinimized = false;
    bool mActive = true;
    bool mAutoEnable3D = false;
    bool mRun3DTest = false;
    bool mThreeDChanged = false;
    bool mVSyncBroken = false;
    // Video-memory figures (MB) handed to the 3D capability test: minimum and recommended.
    int mMinVideoMemory = 6;
    int mRecommendedVideoMemory = 14;
    Ratio mAspectRatio{4, 3};
    std::unique_ptr<platform::Window> mMainWindow;

    // Owned objects. The display is made by the first MakeWindow; the sound manager and the music
    // interface by Init (the sound manager only when nobody set one before).
    std::unique_ptr<WidgetManager> mWidgetManager;
    std::unique_ptr<ResourceManager> mResourceManager;
    std::unique_ptr<DDInterface> mDDInterface;
    std::unique_ptr<SoundManager> mSoundManager;
    std::unique_ptr<MusicInterface> mMusicInterface;
    int mDisplayResult = 0;

    // Sound settings read when the sound manager and the music interface are made.
    bool mNoSound = false;
    bool mUseFMod = false;

    // Process and run.
    std::thread::id mMainThreadId;
    uint32_t mConstructionTick = 0;
    uint32_t mRandSeed = 0;
    std::unique_ptr<platform::InstanceLock> mInstanceMutex;
    std::unique_ptr<platform::InstanceChannel> mInstanceChannel;
    bool mBroadcastOnSecondInstance = true;
    bool mCommandLineParsed = false;
    bool mScreenSaverMode = false;
    bool mAllowScreenSaver = true;
    bool mRegistryRead = false;
    bool mInitialized = false;
    std::atomic<bool> mShutDown{false};
    std::atomic<bool> mExitLoopRequest{false};
    std::atomic<bool> mShutdownRequestedOffThread{false};

    // The cursor asked for through SetCursor.
    int mCursorNumber = 0;

    // Dialogs by id and in the order they were added; owned.
    std::map<int, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;
    // The URL whose open awaits a verdict.
    bool mURLOpenPending = false;
    bool mShutdownOnURLOpen = false;
    std::string mPendingURL;
    uint32_t mURLOpenTime = 0;
    // Widgets to delete, by the update depth that queued them.
    std::multimap<int, Widget*> mSafeDeleteWidgets;

    // Demo files as the command line chooses them.
    bool mRecordingDemo = false;
    bool mPlayingDemo = false;
    std::string mDemoPrefix = "kavoapp";
    std::string mDemoFileName = "kavoapp.dmo";

    // Frame timing. Times are tick counts in ms; differences are taken signed so that the 32-bit
    // wrap does not matter.
    int mFrameTime = 10;
    double mUpdateMultiplier = 1.0;
    bool mPaused = false;
    int mStepState = 0;
    int mUpdateCount = 0;
    int mUpdatesSinceDraw = 0;
    bool mUpdatedSinceDraw = true;
    bool mLastDrawSkipped = false;
    bool mDrawing = false;
    double mUpdateFraction = 0;
    double mTimeAccumulator = 0;
    uint32_t mLastAccumulateTime = 0;
    bool mVSyncWanted = false;
    int mSyncRefreshRate = 100;
    bool mWaitForVSync = false;
    int mVSyncBatchCount = 0;
    uint32_t mVSyncBatchStart = 0;
    int mFastBatchCount = 0;
    uint32_t mLastDrawTime = 0;
    uint32_t mNextDrawTime = 0;
    bool mForceRedraw = false;
    int mSleepCount = 0;
    int mDrawCount = 0;
    int mDrawTimeTotal = 0;
    int mLastPresentTime = 0;
    uint32_t mDisplaySetupTime = 0;
    // Set while presenting fails; the next draws try to set the display up again.
    bool mPresentFailed = false;
    uint32_t mPresentRetryTime = 0;
    int mUpdateDepth = 0;
    int mDebugStepMode = 0;
    bool mAutoStartLoadingThread = true;
    bool mLoadingThreadStarted = false;
    std::atomic<bool> mLoadingThreadDone{false};
    bool mLoadingCompletedHandled = false;
    bool mLoadingThrottle = false;
    bool mInMainLoop = false;
    std::thread mLoadingThread;

    // The name unchanged when absolute (its second character ':' or its third '\\', or a host path
    // starting with '/'), else in the application-data folder.
    static std::string InAppDataFolder(const std::string& name);

private:
    // Outside vertical-sync pacing: the time since the last accumulation joins the accumulator,
    // which holds at most 200 ms.
    void AccumulateUpdateTime();
    // The due updates of one batch (exactly one outside vertical-sync pacing).
    void RunUpdateBatch(double step);
    bool InVSyncMode() const;
    // Takes the loading thread's completion once it finished.
    void HandleLoadingCompleted();
    // The message step's share of the single-instance channel.
    void PollInstanceMessages();

    NativeDisplay mNativeDisplay = NativeDisplay::Argb8888();
};

// The one application of the process: set by its constructor, cleared by its destructor.
extern KavoAppBase* gKavoApp;

} // namespace Kavo
