// Demo recording and playback: the command stream, the demo file, the synchronised reads and
// playback's fast run to a jump target.
#include <cstdio>
#include <iterator>
#include <string_view>
#include <vector>

#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/app/tick_math.h"
#include "kavo/mt_rand.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/sound/sound_manager.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/host_path.h"
#include "tarvo/logger.h"
#include "tarvo/player_file.h"

namespace Kavo {
namespace {

// The smallest whole command (a short button command): fewer bits left are the end's padding.
constexpr int kMinCommandBits = 10;
// The largest value of the 5-bit code field. The command carries no payload, so reading one costs
// exactly 10 bits and changes nothing but the time.
constexpr int kLongGapCode = 31;
// The largest delay the 4-bit time field can hold, so a longer gap has to be split.
constexpr int kMaxDelay = 15;
// A synchronised read is taken within a pass or two of its update (a drawing pass at the latest):
// one still waiting after this long will never be.
constexpr int kStallMs = 10000;

tarvo::Logger demo_error_channel("kavo.demo", tarvo::Logger::error_flag);

// Commands taken by the call that made them (registry, files, transfers, synchronised values):
// the replay leaves them waiting for that call.
bool IsSynchronous(bool shortForm, int code) {
    // Codes 15 and 18 are the ones ReadBufferFromFile and DemoSyncBuffer write. Adding a code here
    // means the replay stops at it until some call takes it through TakeSyncCommand.
    return !shortForm && (code == 11 || code == 12 || code == 15 || code == 17 || code == 18);
}

// The button message of a recorded button command.
uint32_t ButtonMessage(bool pressed, int button) {
    using namespace platform;
    // The sign chooses the side, positive for left and negative for right, and a magnitude of 2 is
    // a double click. Other values count as the middle button.
    switch (button) {
    case 1: return pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case 2: return WM_LBUTTONDBLCLK;
    case -1: return pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case -2: return WM_RBUTTONDBLCLK;
    default: return pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

} // namespace

void KavoAppBase::DemoMouseInput(uint32_t message) {
    // Packed as a Windows mouse message packs its point, y above x. The casts to 16 bits keep a
    // negative x from spilling into y: x = -1, y = 2 gives 0x0002FFFF.
    const int64_t point = (int64_t(uint16_t(mDemoMouseY)) << 16) | uint16_t(mDemoMouseX);
    DemoInput(message, 0, point);
}

// Times how long playback has stood at one update with a decoded synchronous command that nobody
// takes. Waiting for the loading thread does not count, since that can rightly take long.
bool KavoAppBase::DemoStalled() {
    const bool waiting = !mDemoHeaderNeeded && mDemoCommandTime == mUpdateCount &&
                         IsSynchronous(mDemoShortCommand, mDemoCommand) &&
                         mLoadingCompletedHandled == mDemoLoadingCompleted;
    const uint32_t now = platform::tick_count();
    // The clock restarts when nothing is waiting or the update has moved on, so only an unbroken
    // wait at a single update adds up to the limit.
    if (!waiting || mStallUpdate != mUpdateCount) {
        mStallUpdate = waiting ? mUpdateCount : -1;
        mStallSince = now;
        return false;
    }
    return TicksSince(now, mStallSince) >= kStallMs;
}

// A header already decoded but not yet carried out also means the stream goes on, even if no bits
// are left behind it.
bool KavoAppBase::DemoStreamEnded() const {
    // A run still waiting for the loading thread to catch up with the stream has not ended.
    return mDemoHeaderNeeded && mDemoBuffer.GetBitsLeft() < kMinCommandBits &&
           mLoadingCompletedHandled == mDemoLoadingCompleted;
}

// Writes the updates since the last command as a 4-bit delay, with filler commands for longer
// gaps. A gap of 40 becomes two fillers of 15 and a final delay of 10; a gap of exactly 15 needs
// no filler. The rest of a command header must follow at once, as DemoCommandDue reads the three
// fields together.
void KavoAppBase::RecordDemoTime() {
    while (mUpdateCount - mDemoCommandTime > kMaxDelay) {
        mDemoBuffer.WriteNumBits(kMaxDelay, 4);
        mDemoCommandTime += kMaxDelay;
        mDemoBuffer.WriteNumBits(0, 1);
        mDemoBuffer.WriteNumBits(kLongGapCode, 5);
    }
    mDemoBuffer.WriteNumBits(mUpdateCount - mDemoCommandTime, 4);
    mDemoCommandTime = mUpdateCount;
}

// Writes the header only. The caller must add the payload straight after it, with the same fields
// and widths the playback side reads: the stream holds no command lengths, so one wrong width
// shifts everything behind it.
void KavoAppBase::WriteDemoCommand(bool shortForm, int code) {
    RecordDemoTime();
    mDemoBuffer.WriteNumBits(shortForm ? 1 : 0, 1);
    mDemoBuffer.WriteNumBits(code, shortForm ? 1 : 5);
}

// Decodes the next header at most once. mDemoHeaderNeeded stays false until the command is taken,
// so repeated calls neither read further nor add the delay twice.
bool KavoAppBase::DemoCommandDue() {
    if (mDemoHeaderNeeded) {
        // The zero bits that pad the last byte would read as a mouse move to 0, 0.
        if (mDemoBuffer.GetBitsLeft() < kMinCommandBits) {
            // Moving to the end makes AtEnd true, which stops the loop in ReplayDemoCommands. The
            // command time stays where it was, and if that is the current update RunOneUpdate
            // holds the run there.
            mDemoBuffer.SeekEnd();
            return false;
        }
        mDemoCommandTime += mDemoBuffer.ReadNumBits(4, false);
        mDemoShortCommand = mDemoBuffer.ReadNumBits(1, false) != 0;
        mDemoCommand = mDemoBuffer.ReadNumBits(mDemoShortCommand ? 1 : 5, false);
        mDemoHeaderNeeded = false;
    }
    return mDemoCommandTime == mUpdateCount;
}

void KavoAppBase::ReplayDemoCommands() {
    if (!mPlayingDemo)
        return;
    // The command time is either ahead of the update count, with nothing to do yet, or equal to
    // it. While they are equal RunOneUpdate refuses to advance, so no update can slip past a due
    // command. Commands with delay 0 run in the same pass, and the first later one moves the time
    // ahead and ends the loop.
    while (!mShutDown && mDemoCommandTime == mUpdateCount && !(mDemoHeaderNeeded && mDemoBuffer.AtEnd())) {
        if (!DemoCommandDue() || IsSynchronous(mDemoShortCommand, mDemoCommand))
            break;
        // Marked as taken before it runs, because a widget called by the command may itself ask
        // for a synchronised value, and TakeSyncCommand must then read the next header.
        mDemoHeaderNeeded = true;
        ExecuteDemoCommand();
    }
}

// Expects the header to be decoded already and reads just the payload, which must be consumed in
// full even where its value has no effect.
void KavoAppBase::ExecuteDemoCommand() {
    Buffer& in = mDemoBuffer;
    WidgetManager& widgets = *mWidgetManager;
    // Remaps a copy. The stored position stays in the recorded coordinates, so later relative
    // moves add up correctly.
    const auto mouseAt = [this](int& x, int& y) {
        x = mDemoMouseX;
        y = mDemoMouseY;
        mWidgetManager->RemapMouse(x, y);
    };
    int x = 0;
    int y = 0;
    if (mDemoShortCommand) {
        if (mDemoCommand == 0) {
            // Six signed bits reach from -32 to 31 on each axis. A larger step fits only the long
            // form, code 0, which holds an absolute position of 12 bits per axis.
            const int dx = in.ReadNumBits(6, true);
            const int dy = in.ReadNumBits(6, true);
            mDemoMouseX += dx;
            mDemoMouseY += dy;
            mouseAt(x, y);
            widgets.MouseMove(x, y);
            DemoMouseInput(platform::WM_MOUSEMOVE);
        } else {
            const bool pressed = in.ReadNumBits(1, false) != 0;
            const int button = in.ReadNumBits(3, true);
            mouseAt(x, y);
            if (pressed)
                widgets.MouseDown(x, y, button);
            else
                widgets.MouseUp(x, y, button);
            DemoMouseInput(ButtonMessage(pressed, button));
        }
        return;
    }
    switch (mDemoCommand) {
    case 0:
        mDemoMouseX = in.ReadNumBits(12, false);
        mDemoMouseY = in.ReadNumBits(12, false);
        mouseAt(x, y);
        widgets.MouseMove(x, y);
        DemoMouseInput(platform::WM_MOUSEMOVE);
        break;
    case 1:
        mActive = in.ReadNumBits(1, false) != 0;
        UpdateFocus();
        if (mActive && !mWindowed)
            widgets.MarkAllDirty();
        // Losing the focus while a link is being opened is taken as the sign that the browser came
        // up.
        if (mURLOpenPending && !mActive)
            URLOpenSucceeded(mPendingURL);
        break;
    case 2: {
        const bool minimized = in.ReadBoolean();
        // As the live message did when it arrived: a minimised run skips the widgets' updates.
        mSizeMinimized = minimized;
        // Only a real change mutes or unmutes, so a repeated command does not upset the pairing of
        // Mute and Unmute.
        if (!mShutDown && minimized != mMinimized) {
            mMinimized = minimized;
            if (minimized) {
                Mute(true);
            } else {
                Unmute(true);
                widgets.MarkAllDirty();
            }
        }
        UpdateFocus();
        break;
    }
    case 3:
    case 4: {
        const int key = in.ReadNumBits(8, false);
        if (mDemoCommand == 3)
            widgets.KeyDown(key);
        else
            widgets.KeyUp(key);
        DemoInput(mDemoCommand == 3 ? platform::WM_KEYDOWN : platform::WM_KEYUP, uint64_t(key), 0);
        break;
    }
    case 5: {
        // One bit tells whether the character takes 16 bits or 8, as those up to 255 fit the short
        // size.
        const bool wide = in.ReadNumBits(1, false) != 0;
        const int character = in.ReadNumBits(wide ? 16 : 8, false);
        widgets.KeyChar(static_cast<wchar_t>(character));
        DemoInput(platform::WM_CHAR, uint64_t(character), 0);
        break;
    }
    case 6: Shutdown(); break;
    case 7:
        mMouseInWindow = true;
        ApplyCursor();
        break;
    case 8:
        mouseAt(x, y);
        widgets.MouseExit(x, y);
        mMouseInWindow = false;
        ApplyCursor();
        break;
    // Just sets the flag. HandleLoadingCompleted does the work once the loading thread is done,
    // and until then RunOneUpdate holds this update.
    case 9: mDemoLoadingCompleted = true; break;
    case 21: {
        const int steps = in.ReadNumBits(8, true);
        widgets.MouseWheel(steps);
        // Windows counts 120 per wheel notch, in the upper half of the first parameter. One step
        // back, -1, becomes 0xFF880000.
        DemoInput(platform::WM_MOUSEWHEEL, uint64_t(uint16_t(steps * 120)) << 16, 0);
        break;
    }
    case 23:
        mWindowed = in.ReadBoolean();
        mSyncRefreshRate = in.ReadByte();
        break;
    default:
        // 31 only bridges time.
        break;
    }
}

// Takes the next command for the calling code, which then reads the payload itself. The code is
// not compared with what the caller wants, so synchronised calls must come in the order they were
// recorded. False means a close was requested and nothing was read.
bool KavoAppBase::TakeSyncCommand() {
    if (mCloseRequested)
        return false;
    // Called for its effect of decoding the header if ReplayDemoCommands has not done so; the
    // answer is not needed.
    DemoCommandDue();
    mDemoHeaderNeeded = true;
    return true;
}

// The product is taken in 64 bits, as a length of 0x20000000 times 8 would wrap to 0 in 32. A
// negative stored length arrives as a huge unsigned one and is refused too.
bool KavoAppBase::ReadDemoBytes(uint32_t length, std::string& bytes) {
    // A length beyond the stream is damage: the stream ends rather than reading on.
    if (uint64_t(length) * 8 > uint64_t(mDemoBuffer.GetBitsLeft())) {
        mDemoBuffer.SeekEnd();
        return false;
    }
    bytes.resize(length);
    mDemoBuffer.ReadBytes(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int>(length));
    return true;
}

// Recording stores the caller's value, and playback replaces it with the stored one. Without a
// demo, or when a close was requested, the buffer is left as it came; a damaged length leaves it
// empty.
void KavoAppBase::DemoSyncBuffer(Buffer& buffer) {
    if (mRecordingDemo) {
        WriteDemoCommand(false, 18);
        mDemoBuffer.WriteLong(buffer.GetDataLen());
        mDemoBuffer.WriteBytes(buffer.GetDataPtr(), buffer.GetDataLen());
    } else if (mPlayingDemo) {
        if (!TakeSyncCommand())
            return;
        std::string bytes;
        const bool whole = ReadDemoBytes(static_cast<uint32_t>(mDemoBuffer.ReadLong()), bytes);
        buffer.Clear();
        if (whole)
            buffer.WriteBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    }
}

// The text makes a round trip through a buffer, so outside a demo the caller simply gets its own
// value back.
void KavoAppBase::DemoSyncString(std::string& text) {
    Buffer buffer;
    buffer.WriteString(text);
    DemoSyncBuffer(buffer);
    text = buffer.ReadString();
}

void KavoAppBase::DemoSyncBool(bool& value) {
    Buffer buffer;
    buffer.WriteBoolean(value);
    DemoSyncBuffer(buffer);
    value = buffer.ReadBoolean();
}

// Playback takes the contents from the stream and never opens the file, so a file changed or
// missing since the recording cannot alter the replay. With notInDemo set the file is read
// normally and nothing is recorded.
bool KavoAppBase::ReadBufferFromFile(const std::string& fileName, Buffer& buffer, bool notInDemo) {
    const bool synchronised = !notInDemo;
    if (mPlayingDemo && synchronised) {
        if (!TakeSyncCommand() || mDemoBuffer.ReadNumBits(1, false) == 0)
            return false;
        std::string bytes;
        if (!ReadDemoBytes(static_cast<uint32_t>(mDemoBuffer.ReadLong()), bytes))
            return false;
        buffer.SetData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        return true;
    }
    PakFile* file = PakFOpen(fileName.c_str(), "rb");
    std::vector<uint8_t> bytes;
    if (file != nullptr) {
        PakFSeek(file, 0, SEEK_END);
        const int size = PakFTell(file);
        PakFSeek(file, 0, SEEK_SET);
        bytes.resize(size_t(size > 0 ? size : 0));
        // Cut to what was really read, so a short read neither hands out nor records filler zeros.
        bytes.resize(PakFRead(bytes.data(), 1, bytes.size(), file));
        PakFClose(file);
        buffer.SetData(bytes.data(), static_cast<int>(bytes.size()));
    }
    if (mRecordingDemo && synchronised) {
        WriteDemoCommand(false, 15);
        // A missing file is recorded as well, as a single 0 bit, so that playback reports the same
        // failure.
        mDemoBuffer.WriteNumBits(file != nullptr ? 1 : 0, 1);
        if (file != nullptr) {
            mDemoBuffer.WriteLong(static_cast<int32_t>(bytes.size()));
            mDemoBuffer.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        }
    }
    return file != nullptr;
}

// Without a display interface the earlier rate is kept and recorded. The fields match code 23 in
// ExecuteDemoCommand.
void KavoAppBase::SetSyncRefreshRate() {
    if (mDDInterface != nullptr)
        mSyncRefreshRate = static_cast<int>(mDDInterface->GetRefreshRate());
    if (mRecordingDemo) {
        WriteDemoCommand(false, 23);
        mDemoBuffer.WriteBoolean(mWindowed);
        mDemoBuffer.WriteByte(static_cast<uint8_t>(mSyncRefreshRate));
    }
}

// There are no steps in between: the value jumps to 1 when the main thread has handled the
// completion, which in playback happens at the recorded update.
double KavoAppBase::GetLoadingThreadProgress() { return mLoadingCompletedHandled ? 1.0 : 0.0; }

bool KavoAppBase::ReadDemoFile(std::string& error) {
    std::FILE* file = std::fopen(platform::host_path(mDemoFileName).c_str(), "rb");
    if (file == nullptr) {
        error = "Demo file not found: " + platform::shown_path(mDemoFileName);
        return false;
    }
    // The chunks are read straight into the stack, without a stdio buffer in between.
    std::setvbuf(file, nullptr, _IONBF, 0);
    // Read no further than a demo can be long, nor past a start that is no demo's (a device that
    // never ends, say): what Parse would refuse is not read whole first.
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    bool noDemo = false;
    for (size_t read; !noDemo && (read = std::fread(chunk, 1, sizeof(chunk), file)) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + read);
        // The first four bytes are joined lowest first, so 01 02 03 04 gives 0x04030201. Whatever
        // was read when the loop stops still goes to Parse, which supplies the error text.
        noDemo = bytes.size() > DemoFile::kMaxFileSize ||
                 (bytes.size() >= 4 && (bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24) !=
                                           DemoFile::kMagic);
    }
    std::fclose(file);

    DemoFile demo;
    bool seedRead = false;
    const bool parsed = DemoFile::Parse(bytes.data(), bytes.size(), mProductVersion, demo, seedRead, error);
    // Applied before the result is checked, so the seed counts even if the rest of the file is
    // refused. Init seeds from the clock first and this replaces it; the C runtime's generator is
    // seeded from mRandSeed afterwards.
    if (seedRead) {
        mRandSeed = demo.mSeed;
        SeedRandom(mRandSeed);
    }
    if (!parsed)
        return false;
    mDemoMarkers.insert(mDemoMarkers.end(), demo.mMarkers.begin(), demo.mMarkers.end());
    mDemoLength = demo.mLength;
    mDemoBuffer.Clear();
    mDemoBuffer.SetData(demo.mStream.data(), static_cast<int>(demo.mStream.size()));
    mDemoBuffer.SeekFront();
    return true;
}

void KavoAppBase::WriteDemoFile() {
    if (!mRecordingDemo)
        return;
    DemoFile demo;
    demo.mSeed = mRandSeed;
    demo.mVersionText = mProductVersion;
    demo.mMarkers = mDemoMarkers;
    // The length is counted in updates, not in time.
    demo.mLength = mUpdateCount;
    if (mDemoBuffer.GetDataLen() > 0)
        demo.mStream.assign(mDemoBuffer.GetDataPtr(), mDemoBuffer.GetDataPtr() + mDemoBuffer.GetDataLen());
    const std::vector<uint8_t> bytes = demo.Format();
    // A recording is kept as a player's file is: whole or not at all, a failure logged with its name.
    tarvo::save_player_file(mDemoFileName,
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Runs updates without pacing until the target is reached. True means a frame was drawn midway and
// the caller should return, so window messages get their turn before the jump goes on; false lets
// the normal timed step follow.
bool KavoAppBase::RunDemoJump() {
    const auto jumping = [this] { return mUpdateCount < mFastForwardTarget || mFastForwardToEnd; };
    if (jumping()) {
        // A jump spans several calls, so the flag keeps it from muting again at each one.
        if (!mMutedForFastForward && !mStepRedraw && !mSoundFollowsUpdates) {
            Mute(true);
            mMutedForFastForward = true;
        }
        for (;;) {
            ReplayDemoCommands();
            // An unchanged count after RunOneUpdate shows that the update was held back: by the
            // loading thread, a waiting command, the stream's end or a due screen saver.
            const int before = mUpdateCount;
            RunOneUpdate();
            if (mUpdateCount == before && mEndWithDemo && DemoStreamEnded() && !mShutDown) {
                platform::output_debug_string("The demo has ended: the program ends with it.\r\n");
                Shutdown();
            } else if (mUpdateCount == before && mEndWithDemo && !mShutDown && DemoStalled()) {
                // Held still, the run would wait for good: a drifted demo ends as a failure.
                demo_error_channel.entry() << "The demo no longer matches the program: at update " << mUpdateCount
                                           << " it holds a value the program never asked for." << std::endl;
                mDemoStalled = true;
                Shutdown();
            }
            if (mUpdateCount == before || mShutDown)
                break;
            const uint32_t now = platform::tick_count();
            // During a long jump the screen is drawn about once a second; a requested step redraw
            // comes after its first update.
            if (TicksSince(now, mLastJumpDrawTime) >= 1000 || mStepRedraw) {
                mStepRedraw = false;
                mLastJumpDrawTime = now;
                DrawChangedScreen();
                return true;
            }
            if (!jumping())
                break;
        }
    }
    // Sounds begun during the muted jump are stopped before the volume returns, or they would be
    // heard together at the target.
    if (!jumping() && mMutedForFastForward) {
        mMutedForFastForward = false;
        if (mSoundManager != nullptr)
            mSoundManager->StopAllSounds();
        Unmute(true);
    }
    return false;
}

} // namespace Kavo
