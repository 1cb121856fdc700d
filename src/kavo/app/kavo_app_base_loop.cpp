// The main loop: message step, fixed-rate updates from a time accumulator (or vertical-sync
// pacing), draws of the changed screen, and sleeping while nothing is due.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/app/tick_math.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/sound/music_interface.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/audio/sound_device.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/system_screen_saver.h"
#include "platform/window.h"

namespace Kavo {
namespace {

constexpr double kMaxAccumulatedMs = 200.0;

// One line of the statistics to the debug output; `value` matches the format's one conversion.
template <class Value>
void PrintStatistic(const char* format, Value value) {
    char line[64];
    std::snprintf(line, sizeof(line), format, value);
    platform::output_debug_string(line);
}

} // namespace

void KavoAppBase::Start() {
    if (mShutDown)
        return;
    if (mAutoStartLoadingThread)
        StartLoadingThread();
    const uint32_t start = platform::tick_count();
    mInMainLoop = true;
    mDisplaySetupTime = start;
    MainLoop();
    DeletePendingWidgets();
    mInMainLoop = false;
    WaitForLoadingThread();

    PrintStatistic("Seconds       = %g\r\n", TicksSince(platform::tick_count(), start) / 1000.0);
    PrintStatistic("Sleep Count   = %d\r\n", mSleepCount);
    PrintStatistic("Update Count  = %d\r\n", mUpdateCount);
    PrintStatistic("Draw Count    = %d\r\n", mDrawCount);
    PrintStatistic("Draw Time     = %d\r\n", mDrawTimeTotal);
    PrintStatistic("Screen Blt    = %d\r\n", mLastPresentTime);
    if (mDrawTimeTotal + mLastPresentTime > 0)
        PrintStatistic("Avg FPS       = %d\r\n", mDrawCount * 1000 / (mDrawTimeTotal + mLastPresentTime));

    AfterMainLoop();
    WriteToRegistry();
}

void KavoAppBase::StartLoadingThread() {
    if (mLoadingThreadStarted)
        return;
    mLoadingThrottle = true;
    mLoadingThreadStarted = true;
    mLoadingThread = std::thread([this] {
        LoadingThreadProc();
        PrintStatistic("Resource Loading Time: %d\r\n", TicksSince(platform::tick_count(), mConstructionTick));
        mLoadingThreadDone = true;
    });
}

void KavoAppBase::WaitForLoadingThread() {
    if (mLoadingThread.joinable())
        mLoadingThread.join();
}

void KavoAppBase::MainLoop() {
    while (!mShutDown) {
        mExitLoopRequest = false;
        UpdateApp();
    }
}

bool KavoAppBase::UpdateApp() {
    bool updated = false;
    while (RunLoopStep(updated) && !updated) {}
    return updated;
}

bool KavoAppBase::RunLoopStep(bool& updated) {
    updated = false;
    if (mExitLoopRequest)
        return false;
    if (mStepState == 3)
        mStepState = 0;
    ++mUpdateDepth;
    if (mStepState == 0) {
        platform::WindowMessage message;
        while (!mShutDown && mMainWindow != nullptr && mMainWindow->next_message(message))
            WindowProc(message);
        if (!mShutDown)
            PollInstanceMessages();
        platform::allow_system_screen_saver(ScreenSaveAllowed() && MonitorPowerAllowed());
        ReplayDemoCommands();
        if (ProcessDeferredMessages(true))
            mStepState = 1;
    } else if (mDebugStepMode == 0) {
        const int before = mUpdateCount;
        Process(true);
        updated = mUpdateCount != before;
    } else if (mDebugStepMode == 2) {
        platform::sleep_ms(static_cast<uint32_t>(mFrameTime));
        mStepState = 3;
    } else {
        mDebugStepMode = 2;
        RunOneUpdate();
        RunSmoothUpdate(1.0f);
        DrawChangedScreen();
    }
    --mUpdateDepth;
    return true;
}

bool KavoAppBase::InVSyncMode() const {
    return !mPlayingDemo && mVSyncWanted && !mLastDrawSkipped && !mVSyncBroken && !mWindowedNow;
}

void KavoAppBase::ResetFrameTimer() {
    mLastAccumulateTime = platform::tick_count();
    mTimeAccumulator = 0;
}

void KavoAppBase::AccumulateUpdateTime() {
    const uint32_t now = platform::tick_count();
    if (mLastAccumulateTime != 0)
        mTimeAccumulator = std::min(mTimeAccumulator + TicksSince(now, mLastAccumulateTime), kMaxAccumulatedMs);
    mLastAccumulateTime = now;
}

bool KavoAppBase::Process(bool allowSleep) {
    if (mShutdownRequestedOffThread)
        Shutdown();
    if (mPlayingDemo && RunDemoJump())
        return true;
    // Paused or stopped, the step still deletes the widgets queued for deletion.
    if (!mPaused && mUpdateMultiplier > 0 && !TimedStep(allowSleep))
        return false;
    DeletePendingWidgets();
    return true;
}

bool KavoAppBase::TimedStep(bool allowSleep) {
    const bool vsync = InVSyncMode();
    const double period = vsync ? 1000.0 / mSyncRefreshRate / mUpdateMultiplier : mFrameTime / mUpdateMultiplier;
    const double step = vsync ? static_cast<float>(1000.0 / (mFrameTime * mSyncRefreshRate)) : 1.0;

    const uint32_t t0 = platform::tick_count();
    if (!vsync)
        AccumulateUpdateTime();

    bool updated = false;
    if (mStepState == 1) {
        ++mUpdatesSinceDraw;
        const bool drawDue =
            mUpdatesSinceDraw >= static_cast<int>(std::ceil(mUpdateMultiplier * 10)) && mLoadingCompletedHandled;
        const bool due = !drawDue && (vsync ? !mUpdatedSinceDraw || std::trunc(period * 0.75) <= mTimeAccumulator
                                            : period <= mTimeAccumulator);
        if (due) {
            if (!mPlayingDemo && mUpdateMultiplier == 1.0) {
                if (++mVSyncBatchCount >= (mFrameTime + 999) / mFrameTime) {
                    if (TicksSince(t0, mVSyncBatchStart) > 800)
                        mFastBatchCount = 0;
                    else if (++mFastBatchCount >= 3)
                        mVSyncBroken = true;
                    mVSyncBatchStart = t0;
                    mVSyncBatchCount = 0;
                }
            }
            if (RunOneUpdate())
                mStepState = 2;
            mUpdatedSinceDraw = true;
            updated = true;
        }
    } else if (mStepState == 2) {
        mStepState = 3;
        RunUpdateBatch(step);
        mTimeAccumulator = vsync ? std::max(0.0, mTimeAccumulator - period - 0.2) : mTimeAccumulator - period;
        updated = true;
    }

    if (!updated) {
        mStepState = 3;
        mUpdatesSinceDraw = 0;
        uint32_t slept = 0;
        if (mUpdatedSinceDraw) {
            DrawChangedScreen();
        } else {
            const int ms = static_cast<int>(period - mTimeAccumulator);
            if (ms > 0) {
                if (!allowSleep)
                    return false;
                ++mSleepCount;
                // The loader's throttle weighs each sleep against the loop's own time; past the
                // catch-up cap, updates would be lost.
                const uint32_t room = static_cast<uint32_t>(std::max(0.0, kMaxAccumulatedMs - period));
                const uint32_t wait =
                    static_cast<uint32_t>(ms) +
                    (mLoadingThrottle ? 0 : std::min(IdleOversleepMs(static_cast<uint32_t>(ms)), room));
                if (mMainWindow != nullptr)
                    mMainWindow->wait_for_event(wait);
                else
                    platform::sleep_ms(wait);
                slept = wait;
            }
        }
        if (mLoadingThrottle) {
            // While loading, give the loader twice the time the loop itself took.
            const int extra = std::min(
                2 * (TicksSince(platform::tick_count(), t0) - static_cast<int>(slept)) - static_cast<int>(slept), 250);
            if (extra >= 0) {
                if (!allowSleep)
                    return false;
                platform::sleep_ms(static_cast<uint32_t>(extra));
            }
        }
    }
    return true;
}

void KavoAppBase::RunUpdateBatch(double step) {
    mUpdateFraction += step - 1.0;
    DeletePendingWidgets();
    while (mUpdateFraction >= 1.0) {
        ReplayDemoCommands();
        ++mUpdatesSinceDraw;
        if (!RunOneUpdate())
            break;
        DeletePendingWidgets();
        mUpdateFraction -= 1.0;
    }
    RunSmoothUpdate(static_cast<float>(step));
    DeletePendingWidgets();
}

void KavoAppBase::HandleLoadingCompleted() {
    if (!mLoadingThreadDone || mLoadingCompletedHandled)
        return;
    // A played demo completes loading at the update its recording did.
    if (mPlayingDemo && !mDemoLoadingCompleted)
        return;
    mLoadingCompletedHandled = true;
    mLoadingThrottle = false;
    LoadingThreadCompleted();
    if (mRecordingDemo)
        WriteDemoCommand(false, 9);
}

bool KavoAppBase::RunOneUpdate() {
    // A due screen saver holds everything, the loading thread's completion included.
    if (mScreenSaverDue)
        return false;
    HandleLoadingCompleted();
    // Playback waits for the loading thread where the recording did, and holds still where its
    // stream ends.
    if (mPlayingDemo && (mLoadingCompletedHandled != mDemoLoadingCompleted || mDemoCommandTime == mUpdateCount))
        return false;
    UpdateFrames();
    return true;
}

void KavoAppBase::UpdateFrames() {
    ++mUpdateCount;
    // The update's sounds start at its own moment of the output.
    if (mSoundFollowsUpdates)
        platform::audio::advance_output_time(static_cast<uint32_t>(mFrameTime));
    if (!mSizeMinimized)
        mWidgetManager->UpdateFrame();
    if (mMusicInterface != nullptr)
        mMusicInterface->Update();
    CleanSharedImages();
}

void KavoAppBase::RunSmoothUpdate(float fraction) {
    if (mVSyncWanted && !mSizeMinimized)
        mWidgetManager->UpdateFrameF(fraction);
}

bool KavoAppBase::DrawChangedScreen() {
    const auto skip = [this] {
        mUpdatedSinceDraw = false;
        mLastDrawSkipped = true;
        return false;
    };
    const uint32_t start = platform::tick_count();
    if (TicksSince(start, mLastScreenSaverCheck) > 1000) {
        mLastScreenSaverCheck = start;
        CheckSystemScreenSaver(start);
    }
    if (mScreenSaverDue)
        return skip();
    if (mPresentFailed) {
        Redraw(nullptr);
        return skip();
    }
    // A frame that would not be presented is not drawn either: the screen stays marked and draws at the next
    // present, and animations that advance with the frames drawn advance with the frames seen.
    if (TicksSince(start, mNextDrawTime) < 0)
        return skip();
    mDrawing = true;
    UpdateOverlays();
    // The frame's drawing may tell where it changed the frame; an overlay is drawn over anything.
    if (mDDInterface != nullptr)
        mDDInterface->ForgetFrameChangeArea();
    const bool drew = mWidgetManager->DrawScreen();
    DrawOverlays();
    if (mShowOverlay && mDDInterface != nullptr)
        mDDInterface->ForgetFrameChangeArea();
    mDrawing = false;
    const uint32_t now = platform::tick_count();
    const bool secondPassed = TicksSince(now, mLastDrawTime) >= 1000;
    if (!(drew || secondPassed || mForceRedraw))
        return skip();
    // A frame drawn exactly as the one on screen is not presented again (an idle screen that
    // redraws itself at every update then costs only its drawing).
    const bool changed = mDDInterface == nullptr || mDDInterface->TakeFrameChange();
    if (!changed && !secondPassed && !mForceRedraw)
        return skip();

    mLastDrawSkipped = false;
    ++mDrawCount;
    mDrawTimeTotal += TicksSince(now, start);
    if (mWindowedNow && mWaitForVSync && mDDInterface != nullptr) {
        const int wait = static_cast<int>(mDDInterface->GetMillisecondsPerRefresh()) - TicksSince(now, mLastDrawTime);
        if (wait > 0)
            platform::sleep_ms(static_cast<uint32_t>(wait));
    }
    const uint32_t presentStart = platform::tick_count();
    mLastDrawTime = presentStart;
    Redraw(nullptr);
    AccumulateUpdateTime();
    const uint32_t end = platform::tick_count();
    mLastPresentTime = TicksSince(end, presentStart);

    if (mLoadingThreadStarted && !mLoadingThreadDone) {
        // Drawing is thinned while the loader runs, to leave it the time.
        const int spent = std::max(TicksSince(end, start), 15);
        mNextDrawTime += static_cast<uint32_t>(spent + 35);
        if (TicksSince(mNextDrawTime, end) <= 0)
            mNextDrawTime = end;
    } else {
        mNextDrawTime = end;
    }
    mUpdatedSinceDraw = false;
    mForceRedraw = false;
    return true;
}

void KavoAppBase::Redraw(const Rect* rect) {
    if (mDrawing || mShutDown || mDDInterface == nullptr || mScreenSaverDue)
        return;
    if (mDDInterface->Redraw(rect)) {
        mPresentFailed = false;
        mPresentRetryTime = 0;
        return;
    }
    mPresentFailed = true;
    const uint32_t now = platform::tick_count();
    const bool retryDue = mActive || (TicksSince(now, mPresentRetryTime) >= 1000 && mWindowedNow);
    if (mSizeMinimized || !retryDue)
        return;
    mPresentRetryTime = now;
    mWidgetManager->mImage = nullptr;
    // Falling back to another screen mode when the display refuses comes with the mode switches;
    // until then a refused display is retried on the next present.
    if (InitDisplay() != DDInterface::RESULT_OK)
        return;
    TakeScreenImage();
    mDisplaySetupTime = platform::tick_count();
}

} // namespace Kavo
