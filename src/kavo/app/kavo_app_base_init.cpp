// Initialisation, the single-instance check and shutdown.
#include <cstdlib>

#include "kavo/app/builtin_cursors.h"
#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/mt_rand.h"
#include "kavo/paths.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/sound/dsound_manager.h"
#include "kavo/sound/music_interface.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/audio/sound_device.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/cursor.h"
#include "platform/current_directory.h"
#include "platform/headless.h"
#include "platform/host_path.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/video/desktop_mode.h"
#include "platform/window.h"
#include "tarvo/logger.h"
#include "tarvo/stopwatch.h"

namespace Kavo {
namespace {

// The time of the updates run so far, in stopwatch ticks.
int64_t UpdateClockTicks() {
    if (gKavoApp == nullptr)
        return 0;
    return int64_t(gKavoApp->mUpdateCount) * gKavoApp->mFrameTime * (tarvo::tick_frequency() / 1000);
}

} // namespace

std::string KavoAppBase::InAppDataFolder(const std::string& name) {
    const bool absolute = (name.size() > 1 && name[1] == ':') || (name.size() > 2 && name[2] == '\\') ||
                          (!name.empty() && name[0] == '/');
    return absolute ? name : GetAppDataFolder() + name;
}

void KavoAppBase::Init() {
    mMainThreadId = std::this_thread::get_id();
    if (mShutDown)
        return;
    // Without a video system nothing can be shown; a missing audio device only means silence.
    if (!platform::video_available()) {
        platform::message_box(
            GetString("APP_REQUIRES_DIRECTX", L"This application requires DirectX to run.  Its stand-in here, SDL 2, "
                                              L"can be had from https://www.libsdl.org/"),
            GetString("YOU_NEED_DIRECTX", L"You need DirectX"), platform::MB_OK | platform::MB_ICONERROR);
        ExitWithCode(1);
    }
    BeforeInit();
    ReadFromRegistry();

    InitAppDataFolder();
    mDemoFileName = InAppDataFolder(mDemoFileName);

    if (!mCommandLineParsed)
        ReadCommandLine();
    if (mScreenSaverMode)
        mBroadcastOnSecondInstance = false;

    if (!WorkingFolderHook(mProgramFolder))
        platform::set_current_directory(platform::host_path(mProgramFolder));

    if (PakInterface* pak = GetPakInterface())
        pak->AddPakFile("main.pak");

    // Beside the player's data: two copies on one profile see each other whatever their runtime folders.
    const std::string dataFolder = GetAppDataPath();
    mInstanceMutex = std::make_unique<platform::InstanceLock>(
        mProductName + "Mutex", dataFolder.empty() ? std::string() : platform::host_path(dataFolder));
    if (!mInstanceMutex->problem().empty())
        tarvo::log_string(tarvo::default_warning_channel, mInstanceMutex->problem()) << std::endl;
    if (mInstanceMutex->acquired())
        mInstanceChannel = std::make_unique<platform::InstanceChannel>("Notify" + mProductName);
    else if (mInstanceMutex->held_elsewhere())
        BroadcastInstanceMessage();

    mRandSeed = platform::tick_count();
    SeedRandom(mRandSeed);

    if (mPlayingDemo) {
        std::string error;
        if (!ReadDemoFile(error)) {
            mPlayingDemo = false;
            Popup(error);
            ExitWithCode(1);
        }
    }
    // A demo replays the game's own random numbers as well: the C runtime's generator starts from
    // the demo's seed too.
    platform::crt_srand(InDemo() ? mRandSeed : platform::tick_count());
    // The game's timers (stopwatches) run by the updates in a demo: the wall clock passes at
    // another pace when it is recorded than when it is replayed.
    if (InDemo())
        tarvo::set_stopwatch_ticks(&UpdateClockTicks);
    if (mPlayingDemo && platform::is_headless()) {
        mFastForwardToEnd = true;
        mEndWithDemo = true;
        // A recording of the replay holds what a player of the demo heard: the sound runs by the
        // updates, at the pace they were played, and the jump to the end is not muted.
        if (platform::audio::output_recorded()) {
            mSoundFollowsUpdates = true;
            platform::audio::follow_program_time();
        }
    }

    mHandCursor = MakeHandCursor();
    mDraggingCursor = MakeDraggingCursor();

    BeforeMakeWindow();
    mWidgetManager->SetScreenRects(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));
    // A window that would not fit the room windows have (the desktop less its panels) plays full screen.
    const platform::WorkArea area = platform::work_area();
    if (mWindowed && (mWidth >= area.width || mHeight >= area.height)) {
        mWindowed = false;
        mFullScreenForced = true;
    }
    MakeWindow();
    // The display set-up the recording made comes first in the stream.
    ReplayDemoCommands();

    if (mSoundManager == nullptr)
        mSoundManager = std::make_unique<DSoundManager>(mMainWindow.get(), mUseFMod);
    SetSfxVolume(mSfxVolume);
    mMusicInterface = CreateMusicInterface();
    SetMusicVolume(mMusicVolume);
    if (mScreenSaverMode)
        SetCursor(11);

    InitHook();
    mInitialized = true;
}

void KavoAppBase::BroadcastInstanceMessage() {
    if (!mBroadcastOnSecondInstance)
        return;
    platform::send_instance_message("Notify" + mProductName, platform::InstanceMessage{});
    ExitWithCode(0);
}

void KavoAppBase::PollInstanceMessages() {
    if (mInstanceChannel == nullptr)
        return;
    // Another copy's request (to raise this window) can wait a moment; the loop passes here at every update
    // and more, each time a call into the system.
    constexpr int32_t kPollGapMs = 50;
    const uint32_t now = platform::tick_count();
    if (mInstanceChannelPolled && static_cast<int32_t>(now - mInstanceChannelPollTick) < kPollGapMs)
        return;
    mInstanceChannelPolled = true;
    mInstanceChannelPollTick = now;
    platform::InstanceMessage message;
    while (mInstanceChannel->poll(message))
        HandleInstanceMessage(message.w_param, message.l_param);
}

void KavoAppBase::HandleInstanceMessage(uint64_t wParam, int64_t /*lParam*/) {
    if (wParam == 0 && mMainWindow != nullptr)
        mMainWindow->raise();
}

void KavoAppBase::ExitWithCode(int code) { std::exit(code); }

void KavoAppBase::Shutdown() {
    if (mMainThreadId != std::thread::id() && std::this_thread::get_id() != mMainThreadId) {
        mShutdownRequestedOffThread = true;
        return;
    }
    if (mShutDown.exchange(true))
        return;
    mExitLoopRequest = true;
    PreTerminate();
    // The demo sound toggle's saved volumes (0 when it was never used) are the ones kept.
    if (mPlayingDemo) {
        SetMusicVolume(mSavedMusicVolume);
        SetSfxVolume(mSavedSfxVolume);
    }
    // The music and the sounds still playing fade out before anything stops them: cut
    // mid-wave, the output would end on a click.
    platform::audio::fade_out_output();
    if (mMusicInterface != nullptr)
        mMusicInterface->StopAllMusic();
    if (mMainWindow != nullptr)
        mMainWindow->hide();
    if (mRegistryRead)
        WriteToRegistry();
}

} // namespace Kavo
