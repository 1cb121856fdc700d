#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <deque>
#include <map>
#include <mutex>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kavo/app/demo_file.h"
#include "kavo/buffer.h"
#include "kavo/ratio.h"
#include "kavo/graphics/native_display.h"
#include "kavo/graphics/rect.h"
#include "kavo/graphics/shared_image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/widgets/button_listener.h"
#include "kavo/widgets/dialog_listener.h"
#include "platform/window_messages.h"

namespace platform {
class Cursor;
class InstanceChannel;
class InstanceLock;
class Window;
} // namespace platform

namespace Kavo {

class DDImage;
class DDInterface;
class DebugOverlays;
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
    // How long an idle loop, whose next update is due in `nextUpdateMs`, may sleep past it; the
    // updates that fall due meanwhile then run back to back. 0: it wakes for each update.
    virtual uint32_t IdleOversleepMs(uint32_t /*nextUpdateMs*/) { return 0; }
    // An update unless the program must not update now; whether one ran.
    virtual bool RunOneUpdate();
    // The smooth update between fixed ones, in vertical-sync pacing only.
    virtual void RunSmoothUpdate(float fraction);
    // (Re)makes the main window for mWindowed and sets the display up in it. A refused colour depth
    // in the windowed mode switches to full screen once (the second time ends the program with a
    // message); a refused full screen switches to the windowed mode; a failed 3D set-up falls back to
    // 2D; any other failure ends the program with "Failed to initialize DirectDraw: " and the reason.
    virtual void MakeWindow();
    // Shows the cursor of mCursorNumber (the arrow while the window is hidden or the mouse is
    // outside it): 0 arrow, 1 hand, 2 dragging, 3 text beam, 4 not allowed, 5 to 9 the sizing
    // arrows (all, NE-SW, N-S, NW-SE, W-E), 10 wait, 11 and 12 none, others the arrow. Software
    // cursor images are not supported: the system draws every cursor. Nothing without a display.
    virtual void ApplyCursor();
    // Walks over every memory image: after a display set-up each is set up again (palettised again
    // or its bits purged, as it asks); before one its display data goes; its extra buffers (software
    // buffers and 3D data) go on request.
    virtual void RebuildImages();
    virtual void FreeImageNativeData();
    virtual void FreeImageExtraData();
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
    // The application's own settings under the registry key, in a fixed order (each read and
    // write is one command of a demo stream). Reading sets "InProgress" to 1, writing clears it.
    virtual void WriteToRegistry();
    virtual void ReadFromRegistry();
    // Values under "SOFTWARE\" + the registry key of the current user's store; a name "Sub\\Value"
    // is the value in a sub-key. An empty registry key switches them all off (false). Recording
    // writes each outcome into the demo; playback takes it from there and leaves the store alone.
    enum RegistryType : uint32_t {
        REG_SZ = 1,
        REG_BINARY = 3,
        REG_DWORD = 4
    };
    static constexpr uint32_t HKEY_CURRENT_USER = 0x80000001;
    static constexpr uint32_t HKEY_LOCAL_MACHINE = 0x80000002;
    // `length` is the buffer's size in and the value's length out (its needed length when the buffer
    // is too small, which fails).
    bool RegistryRead(const std::string& name, uint32_t& type, void* data, uint32_t& length);
    // Only the current user's values are stored: other roots find nothing.
    bool RegistryReadKey(const std::string& name, uint32_t& type, void* data, uint32_t& length, uint32_t rootKey);
    // True only for a REG_DWORD; the output is written only then.
    bool RegistryReadInteger(const std::string& name, int32_t& value);
    bool RegistryReadBoolean(const std::string& name, bool& value);
    bool RegistryWrite(const std::string& name, uint32_t type, const void* data, uint32_t length);
    // REG_SZ of the characters without a terminator.
    bool RegistryWriteString(const std::string& name, const std::string& value);
    bool RegistryWriteInteger(const std::string& name, int32_t value);
    bool RegistryWriteBoolean(const std::string& name, bool value);
    // Deletes the value; no demo interplay.
    void RegistryEraseValue(const std::wstring& name);
    // The store's file (a narrow name) when the disk failed its reads: it is left as it is and
    // nothing is written to it in this run; empty otherwise.
    std::string RegistryFileLeftAlone() const;
    // Values read and written straight in the store, outside the demo whether one is recorded or
    // played (the 3D test's stored results, the playback dialogs' own value): a replay does not
    // repeat them. The string reader answers empty when there is no REG_SZ value.
    bool RegistryReadDirect(const std::string& name, uint32_t& type, std::string& bytes);
    bool RegistryWriteDirect(const std::string& name, uint32_t type, const void* data, uint32_t length);
    std::string RegistryReadStringDirect(const std::string& name);
    bool RegistryWriteStringDirect(const std::string& name, const std::string& value);
    // Called by Init before the window is made.
    virtual void BeforeMakeWindow() {}
    // Around every display set-up: before it, and after it worked and the widgets have their area.
    virtual void BeforeDisplayInit() {}
    virtual void AfterDisplayInit() {}
    // Around a box shown over the display: the display presents differently meanwhile.
    virtual void BeginPopup();
    virtual void EndPopup();
    // A system message box over the window, between BeginPopup and EndPopup; its answer. In
    // screen-saver mode the text goes to the error log instead and the answer is IDOK.
    virtual int MsgBoxW(const std::wstring& text, const std::wstring& caption, unsigned flags);
    virtual int MsgBox(const std::string& text, const std::string& caption, unsigned flags);
    // Shows the text in an error box titled "FATAL ERROR" (nothing after shutdown) and returns when
    // it is closed; in screen-saver mode the text only goes to the error log.
    virtual void PopupW(const std::wstring& text);
    virtual void Popup(const std::string& text);
    // Appends the text, the time of day and the tick count to "ScrError.txt" in the working folder
    // (replacing the file at the first line of the process).
    virtual void LogScreenSaverError(const std::string& text);
    // Silences the music, hides the window and shows the arrow.
    virtual void HideWindow();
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
    // Plays the sound once (released when it ends), at the pan when one is given.
    virtual void PlaySample(int soundId, int pan);
    virtual void PlaySample(int soundId);
    // Volumes are 0 to 1; the sound manager's and the music interface's are 0 while muted. Without
    // a sound manager or a music interface the volumes are only stored.
    virtual double GetMasterVolume();
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void SetMasterVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    // Muting counts: muted until every Mute has its Unmute. Automatic ones (focus loss, minimising,
    // demo fast-forward) are counted apart as well.
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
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
    // Screen-mode switches: the window is made again for the mode (full screen when it was forced);
    // without a mode change only the 3D flag is applied. The windowed form keeps the 3D flag, the
    // reapplying form makes the window again in any case.
    virtual void SwitchScreenMode(bool windowed, bool is3D, bool force);
    virtual void SwitchScreenModeWindowed(bool windowed);
    virtual void ReapplyScreenMode();
    // Draws to a screen image in video memory only, or not; the widgets are redrawn.
    virtual void SetDrawToVideoMemory(bool videoOnly);
    // Hooks of the focus: the application gained or lost it.
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    // Whether Alt with the character is the application's (no system beep): 'r', 'R' and Enter.
    virtual bool WantsAltKey(int character);
    // A key the application takes before it is deferred; true ends the message.
    virtual bool ImmediateDebugKey(int /*key*/, bool /*ctrl*/, bool /*alt*/) { return false; }
    // The window was asked to close; the deferred close shuts the program down.
    virtual void CloseRequested() {}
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
    virtual bool IsWindowEnabled() { return !mWindowDisabled; }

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
    // The display's 3D flag.
    bool Is3DAccelerated() const;
    // The display's capability test verdicts: supported when it ran and found no failure,
    // recommended when it found no warning either. Both false before the test has run.
    bool Is3DAccelerationSupported() const;
    bool Is3DAccelerationRecommended() const;
    // The window procedure: answers a few messages at once and defers input and window events to
    // the main loop. True when the message was answered here, false for the default handling. The
    // GUI layer's procedure overrides it and passes every message on to this one.
    virtual bool WindowProc(const platform::WindowMessage& message);
    // The system screen saver may start (SC_SCREENSAVE is not refused): it is allowed and loading
    // has completed. The monitor may power off (SC_MONITORPOWER): loading has completed and the
    // window is windowed. The system's one switch for both follows them at every message step.
    bool ScreenSaveAllowed() const { return mAllowScreenSaver && mLoadingCompletedHandled; }
    bool MonitorPowerAllowed() const { return mLoadingCompletedHandled && mWindowedNow; }
    // The window timer whose ticks drive the deferred periodic checks, every frame time.
    static constexpr uint64_t kWindowTimerId = 100;
    // Focus is being active and not minimised; a change mutes or unmutes (with mute-on-focus-loss)
    // and tells the widgets, which release held keys and buttons on the loss.
    void UpdateFocus();
    // No key counts as held any more.
    void ClearKeysDown();
    // The clipboard's text (Windows-1251), kept in a recorded demo; while a demo plays nothing is
    // copied and the text read is the recorded one.
    std::string GetClipboard();
    void SetCursor(int cursorNumber);
    int GetCursor() const { return mCursorNumber; }
    void EnableCustomCursors(bool enabled);
    // MakeWindow's first part: the window for the mode and the display set up in it, its result in
    // mDisplayResult, nothing done about a failure.
    void MakeWindowAndDisplay();
    // Sets the display's 3D flag; with `reinitialise` the display is set up again (falling back to
    // 2D, and ending the program when 2D fails).
    void Set3DAccelerated(bool is3D, bool reinitialise);
    // Where MakeWindow puts the windowed window: centred across the work area and 0.382 of its free
    // height down, or at the preferred position kept 4 pixels inside the work area.
    std::pair<int, int> WindowedPosition() const;
    // Sets the display up in the main window and gives the widget manager the draw area; the
    // display's result code (DDInterface::Result).
    int InitDisplay();
    // Frees the shared images nobody references once a last reference has gone.
    void CleanSharedImages();
    // A new image of the display holding a copy of the whole image's pixels with its cell grid and
    // animation, owned by the caller (a palettised image gives a palettised copy).
    DDImage* CopyImage(MemoryImage* image);
    // Crash report hooks (kavo_app_base_crash.cpp): the clipboard (narrow text; nothing while a
    // demo plays), a file to upload in place of the demo, and further fields of the upload form
    // (none here).
    virtual void CopyToClipboard(const std::string& text);
    virtual std::string GetCrashUploadFileName() { return {}; }
    virtual void GetCrashUploadFields(std::map<std::string, std::string>& /*fields*/) {}

    // A new image of the display of the rectangle's size, the image drawn into it so that the
    // rectangle fills it, with the image's cell grid and animation; owned by the caller.
    DDImage* CopyImagePart(MemoryImage* image, const Rect& rect);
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
    // Demos (kavo_app_base_demo.cpp). The file is read by Init before the window is made; a failure
    // is one of "Demo file not found: <name>", "Invalid demo file." and "This demo file appears to
    // be for '<version>'".
    bool ReadDemoFile(std::string& error);
    // Writes the demo file while recording; nothing when the file cannot be created.
    void WriteDemoFile();
    // Recording: the delay field of the next command at the current update, code-31 commands
    // bridging gaps over 15 updates.
    void RecordDemoTime();
    // Recording: a whole command header at the current update (its payload follows).
    void WriteDemoCommand(bool shortForm, int code);
    // Playback: reads the next command header when one is needed; whether it is due now.
    bool DemoCommandDue();
    // Playback: runs the commands due at the current update.
    void ReplayDemoCommands();
    // Values that can differ between runs: written into a recorded demo, replaced by the recorded
    // value in playback, untouched otherwise.
    void DemoSyncBuffer(Buffer& buffer);
    void DemoSyncString(std::string& text);
    void DemoSyncBool(bool& value);
    // The input a demo holds, as the window message it stands for: called for every input command
    // recorded and for every one replayed, so that a layer with an input path of its own can take
    // exactly what the demo holds (mouse positions in window coordinates, keys without flags).
    virtual void DemoInput(uint32_t /*message*/, uint64_t /*wParam*/, int64_t /*lParam*/) {}
    // A demo is recorded or played.
    bool InDemo() const { return mRecordingDemo || mPlayingDemo; }
    // A whole file (through the pak layer) into the buffer; synchronised with the demo unless
    // `notInDemo` is set.
    bool ReadBufferFromFile(const std::string& fileName, Buffer& buffer, bool notInDemo = false);
    // The display's refresh rate becomes the pacing rate; recorded with the windowed flag.
    void SetSyncRefreshRate();
    // 1.0 once loading has completed, else 0.0 (nothing counts loading tasks).
    virtual double GetLoadingThreadProgress();
    // Developer tools (kavo_app_base_debug.cpp). A key for the debug tools (always asked during
    // playback); true when taken.
    virtual bool DebugKeyDown(int key);
    // A PNG of the screen as the next "imageN.png" in "_screenshots" of the application-data folder.
    void TakeScreenshot();
    // Every registered image with its byte counts to "_dump\imagelist.html", with thumbnails and copies.
    void DumpImages();
    void ShowVideoStats();
    // The overlays' refresh before the widgets draw, and their blit onto the screen image after.
    void UpdateOverlays();
    void DrawOverlays();
    DebugOverlays& Overlays();
    // The file name after the highest "image%d.png" of the folder (which ends in a separator).
    static std::string NextScreenshotName(const std::string& folder);
    // Screen-saver mode's message filter (kavo_app_base_screen_saver.cpp): true when the message
    // was handled, with its result.
    bool ScreenSaverWindowProc(const platform::WindowMessage& message, int64_t& result);
    // The idle check: pauses updates and drawing once the system's screen saver is due.
    void CheckSystemScreenSaver(uint32_t now);
    struct ScreenSaverFilter {
        bool mCreated = false;
        int mLastX = 0;
        int mLastY = 0;
        int mMoves = 0;
        bool mClosing = false;
    } mScreenSaverFilter;
    bool mScreenSaverDue = false;
    bool mScreenSaverSettingsRead = false;
    uint32_t mScreenSaverRefreshTime = 0;
    bool mSystemScreenSaverActive = false;
    int mScreenSaverTimeoutMs = 1000;
    uint32_t mLastScreenSaverCheck = 0;
    // The last monitor-power system command, taken by the window procedure.
    bool mMonitorPowerSeen = false;
    uint32_t mLastMonitorPowerTime = 0;
    bool mShowOverlay = false;
    int mOverlayMode = 0;
    // Made on first use; goes before the display.
    std::unique_ptr<DebugOverlays> mDebugOverlays;
    // The playback controls of a character typed while a demo plays.
    void DemoControlChar(int character);
    // Handles the oldest deferred message (all of them unless `singleMessage`): records it into a
    // recorded demo and, unless a demo plays, passes it on to the widgets. True when none is left.
    bool ProcessDeferredMessages(bool singleMessage);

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

    // Window state and input, kept by the window procedure.
    std::deque<platform::WindowMessage> mDeferredMessages;
    bool mActive = false;
    bool mMinimized = false;
    bool mSizeMinimized = false;
    bool mHasFocus = false;
    bool mWindowDisabled = false;
    bool mWindowHidden = false;
    bool mMouseInWindow = false;
    bool mMuteOnFocusLoss = true;
    bool mCtrlDown = false;
    bool mAltDown = false;
    bool mAllowMaximize = false;
    int mCursorNumber = 0;
    bool mCustomCursorsEnabled = false;
    bool mUsingSystemCursor = true;
    // When set, shown instead of the system cursor of the number (not owned).
    const platform::Cursor* mOverrideCursor = nullptr;
    std::unique_ptr<platform::Cursor> mHandCursor;
    std::unique_ptr<platform::Cursor> mDraggingCursor;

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
    double mMusicVolume = 0.85;
    double mSfxVolume = 0.85;
    int mMuteCount = 0;
    int mAutoMuteCount = 0;
    double mSavedMusicVolume = 0;
    double mSavedSfxVolume = 0;

    // Process and run.
    std::thread::id mMainThreadId;
    uint32_t mConstructionTick = 0;
    uint32_t mRandSeed = 0;
    std::unique_ptr<platform::InstanceLock> mInstanceMutex;
    std::unique_ptr<platform::InstanceChannel> mInstanceChannel;
    bool mInstanceChannelPolled = false;
    uint32_t mInstanceChannelPollTick = 0;
    bool mBroadcastOnSecondInstance = true;
    bool mCommandLineParsed = false;
    bool mScreenSaverMode = false;
    bool mAllowScreenSaver = true;
    bool mRegistryRead = false;
    bool mInitialized = false;
    std::atomic<bool> mShutDown{false};
    std::atomic<bool> mExitLoopRequest{false};
    std::atomic<bool> mShutdownRequestedOffThread{false};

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

    // Demo files as the command line chooses them, and the demo stream.
    bool mRecordingDemo = false;
    bool mPlayingDemo = false;
    bool mCloseRequested = false;
    std::string mDemoPrefix = "kavoapp";
    std::string mDemoFileName = "kavoapp.dmo";
    Buffer mDemoBuffer;
    int32_t mDemoLength = 0;
    // Read without a lock by a cursor thread placing the cursor in playback.
    std::atomic<int32_t> mDemoMouseX{0};
    std::atomic<int32_t> mDemoMouseY{0};
    int32_t mDemoCommandTime = 0;
    bool mDemoHeaderNeeded = true;
    bool mDemoShortCommand = false;
    int32_t mDemoCommand = 0;
    bool mDemoLoadingCompleted = false;
    std::vector<DemoMarker> mDemoMarkers;
    // Playback controls.
    int32_t mFastForwardTarget = 0;
    bool mFastForwardToEnd = false;
    // Headless playback: nobody watches, so the run jumps to the demo's end and ends there.
    bool mEndWithDemo = false;
    // Headless playback that ended because the program no longer asked for a value the demo holds.
    bool mDemoStalled = false;
    // Since when (tick count) the playback has waited at update `mStallUpdate` for a synchronised read.
    int32_t mStallUpdate = -1;
    uint32_t mStallSince = 0;
    bool mStepRedraw = false;
    bool mMutedForFastForward = false;
    // Headless playback with a sound recording: the output's time is moved on by the updates.
    bool mSoundFollowsUpdates = false;
    uint32_t mLastJumpDrawTime = 0;
    bool mDebugKeysEnabled = false;
    // Times of the deferred timer ticks and of the last input.
    uint32_t mLastTimerTick = 0;
    uint32_t mTimerResumeTime = 0;
    uint32_t mLastInputTime = 0;
    // The last mouse message's position, as a demo records it.
    int mLastMouseMessageX = 0;
    int mLastMouseMessageY = 0;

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
    [[noreturn]] void ExitForFailedDisplay(int result);
    // After a display set-up: images rebuilt, the widgets given the screen image and redrawn.
    void TakeScreenImage();
    // Outside vertical-sync pacing: the time since the last accumulation joins the accumulator,
    // which holds at most 200 ms.
    void AccumulateUpdateTime();
    // Process's timing work: the due update, else a draw, else a sleep; false when it would have
    // to sleep and may not.
    bool TimedStep(bool allowSleep);
    // The due updates of one batch (exactly one outside vertical-sync pacing).
    void RunUpdateBatch(double step);
    bool InVSyncMode() const;
    // Takes the loading thread's completion once it finished.
    void HandleLoadingCompleted();
    // The message step's share of the single-instance channel.
    void PollInstanceMessages();
    // Playback's fast run to the jump target; whether it ended this timing step.
    bool RunDemoJump();
    // The two halves of a deferred message's handling.
    void RecordDeferredMessage(const platform::WindowMessage& message);
    void HandleDeferredMessage(const platform::WindowMessage& message);
    void HandleDeferredMouse(const platform::WindowMessage& message);
    void HandleDeferredTimer();
    // Playback: one command of the stream.
    void ExecuteDemoCommand();
    // Playback of a synchronous command: consumes its header; false once a close was acted on.
    bool TakeSyncCommand();
    // Playback: the next `length` recorded bytes, or false (the stream then ends) when fewer remain.
    bool ReadDemoBytes(uint32_t length, std::string& bytes);
    // Playback: no command is left to replay.
    bool DemoStreamEnded() const;
    // Playback: a synchronised value recorded at this update has waited too long for the call that
    // takes it; the program went another way than the recording.
    bool DemoStalled();
    // The window message a mouse command stands for, handed to DemoInput.
    void DemoMouseInput(uint32_t message);
    // The store key and value name of a value name.
    std::pair<std::string, std::string> RegistryPath(const std::string& name) const;

    NativeDisplay mNativeDisplay = NativeDisplay::Argb8888();
};

// The one application of the process: set by its constructor, cleared by its destructor.
extern KavoAppBase* gKavoApp;

} // namespace Kavo
