/*
 * Checks demos from the single bit to the whole run. Messages handled by an application while it
 * records become commands in mDemoBuffer, DemoFile stores that stream with seed, version text,
 * markers and length, and ReplayDemoCommands turns it back into widget events at the same updates.
 * The run tests record with one application, let it go so that the file is written, and replay
 * with a second one. Others feed hand-made streams to a playing application, or steer playback
 * with jumps, control characters and markers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kavo/app/demo_controls.h"
#include "kavo/app/demo_file.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/widgets/edit_widget.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/window_messages.h"
#include "support/app_environment.h"
#include "support/recording_image.h"
#include "support/recording_widget.h"
#include "support/write_faults.h"
#include "tarvo/log_file_buf.h"
#include "support/mouse_point.h"

using namespace Kavo;
using namespace platform;

namespace {

// Returns whole bytes, so the last one may hold padding; the exact length is compared separately
// through GetDataBitSize. An empty buffer gives an empty vector without touching its pointer.
std::vector<uint8_t> StreamBytes(const KavoAppBase& app) {
    const Buffer& b = app.mDemoBuffer;
    return b.GetDataLen() > 0 ? std::vector<uint8_t>(b.GetDataPtr(), b.GetDataPtr() + b.GetDataLen())
                              : std::vector<uint8_t>();
}

// A long command's head: its delay in updates, the long flag (0) and its code.
void WriteLongCommand(Buffer& stream, int delay, int code) {
    // Four bits hold a delay of at most 15 updates; longer waits need several commands.
    stream.WriteNumBits(delay, 4);
    stream.WriteNumBits(0, 1);
    stream.WriteNumBits(code, 5);
}

// A file that cannot be opened gives an empty vector, so a missing demo shows up as a difference
// in the comparison.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the file is flushed and closed when this statement ends and can be
// read on the next line.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

// Bits fill each byte from the lowest up. A long command is 4 bits of delay, a 0, 5 bits of code
// and its data: a key down has code 3 and 8 bits of key, 18 in all. A short command has a 1 after
// the delay, then 0 for a move or 1 for a button. A short move holds two signed 6-bit steps, so 31
// fits in 18 bits, but 32 needs the long form with two 12-bit positions, 34 bits.
TEST(DemoStream, RecordedCommandsHaveTheirBitLayout) {
    struct Case {
        const char* what;
        int updatesBefore;
        std::vector<WindowMessage> messages;
        std::vector<uint8_t> bytes;
        int bits;
    };
    // Forty idle updates do not fit in one delay: two commands with code 31 take 15 each, 10 bits
    // apiece, and the key command carries the remaining 10, so the total is 10 + 10 + 18 = 38
    // bits. The wheel value -240 is stored as -2, in steps of 120, and the right double-click as a
    // button count of -2 in 3 bits.
    const std::vector<Case> cases = {
        {"key down at delay 0", 0, {{nullptr, WM_KEYDOWN, 65, 0}}, {0x60, 0x04, 0x01}, 18},
        {"key down after 40 idle updates", 40, {{nullptr, WM_KEYDOWN, 65, 0}}, {0xEF, 0xBF, 0xAF, 0x46, 0x10}, 38},
        {"right double-click", 0, {{nullptr, WM_RBUTTONDBLCLK, 0, 0}}, {0x70, 0x03}, 10},
        {"31 pixel move", 0, {{nullptr, WM_MOUSEMOVE, 0, MousePoint(31, 31)}}, {0xD0, 0xF7, 0x01}, 18},
        {"32 pixel move", 0, {{nullptr, WM_MOUSEMOVE, 0, MousePoint(32, 1)}}, {0x00, 0x80, 0x40, 0x00, 0x00}, 34},
        // Off the left edge: recorded as 0, not as 4095.
        {"x of -1", 0, {{nullptr, WM_MOUSEMOVE, 0, MousePoint(-1, 100)}}, {0x00, 0x00, 0x00, 0x19, 0x00}, 34},
        {"character", 0, {{nullptr, WM_CHAR, 'A', 0}}, {0xA0, 0x0C, 0x02, 0x00}, 27},
        {"wheel back", 0, {{nullptr, WM_MOUSEWHEEL, uint64_t(uint16_t(-240)) << 16, 0}}, {0xA0, 0xFA, 0x03}, 18},
        {"minimised", 0, {{nullptr, WM_SIZE, SIZE_MINIMIZED, 0}}, {0x40, 0x04, 0x00}, 18},
        {"close", 0, {{nullptr, WM_CLOSE, 0, 0}}, {0xC0, 0x00}, 10},
        {"activation", 0, {{nullptr, WM_ACTIVATEAPP, 1, 0}}, {0x20, 0x04}, 11},
    };
    AppEnvironment environment;
    for (const Case& c : cases) {
        KavoAppBase app;
        app.mRecordingDemo = true;
        // The close case writes the demo out: keep it in the test's folder.
        app.mDemoFileName = environment.dir / "kavoapp.dmo";
        // The mouse is already over the window: its entering is a command of its own.
        app.mMouseInWindow = true;
        // The delay is worked out from the update counter, so setting it stands in for running
        // that many updates.
        app.mUpdateCount = c.updatesBefore;
        for (const WindowMessage& message : c.messages)
            app.mDeferredMessages.push_back(message);
        app.ProcessDeferredMessages(false);
        EXPECT_EQ(StreamBytes(app), c.bytes) << c.what;
        EXPECT_EQ(app.mDemoBuffer.GetDataBitSize(), c.bits) << c.what;
    }
}

TEST(DemoStream, EightBitCharactersStillReplayAndTheStreamEndsAtItsPadding) {
    std::vector<std::string> log;
    KavoAppBase app;
    test::RecordingWidget widget(log, "w", 0, 0, 100, 100);
    app.mWidgetManager->AddWidget(&widget);
    app.mWidgetManager->SetFocus(&widget);
    app.mPlayingDemo = true;
    // Long 5 with the wide bit 0 and 8 bits of 'a', short 1 (left press) and two long 9: 49 bits,
    // so the last byte has 7 zero bits of padding, which are no command.
    Buffer stream;
    WriteLongCommand(stream, 0, 5);
    // A wide bit of 0 means that 8 bits of character follow; the recorder writes 1 and 16 bits, as
    // the 27-bit character case above shows.
    stream.WriteNumBits(0, 1);
    stream.WriteNumBits('a', 8);
    // A short command by hand: delay 0, short flag, button bit, down bit, then a count of 1 in 3
    // bits. Positive counts are the left button.
    stream.WriteNumBits(0, 4);
    stream.WriteNumBits(1, 1);
    stream.WriteNumBits(1, 1);
    stream.WriteNumBits(1, 1);
    stream.WriteNumBits(1, 3);
    for (int i = 0; i < 2; ++i) {
        WriteLongCommand(stream, 0, 9);
    }
    // SetData takes whole bytes, so the number of valid bits is lost here. The 7 bits left over
    // are fewer than the 10 of the shortest command in this stream, and replay has to stop before
    // them.
    app.mDemoBuffer.SetData(stream.GetDataPtr(), stream.GetDataLen());
    app.ReplayDemoCommands();
    // The stream holds no move, yet the press brings the mouse into the widget first, at 0 0. Both
    // commands with code 9 give no widget event; they set mDemoLoadingCompleted.
    EXPECT_EQ(log, (std::vector<std::string>{"w:gotfocus", "w:char 97", "w:enter", "w:move 0 0", "w:down 0 0 0 1"}));
    EXPECT_TRUE(app.mDemoLoadingCompleted);
    EXPECT_TRUE(app.mDemoBuffer.AtEnd());
    EXPECT_EQ(app.mDemoCommandTime, 0);
    // The run holds still at its last command.
    EXPECT_FALSE(app.RunOneUpdate());
    app.mWidgetManager->RemoveWidget(&widget);
}

TEST(DemoFile, ReaderTable) {
    DemoFile good;
    good.mSeed = 77;
    good.mVersionText = "1.0";
    good.mMarkers = {{"start", 5}, {"end", 90}};
    good.mLength = 1234;
    good.mStream = {0x60, 0x04, 0x01};
    const std::vector<uint8_t> bytes = good.Format();
    // The first four bytes are the magic number and the next four the version, 2, both with the
    // lowest byte first.
    ASSERT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{0x78, 0xEF, 0xBE, 0x42, 0x02, 0x00, 0x00, 0x00}));

    // Offsets: text at 14, marker length at 17, block at 21.
    const size_t blockSize = bytes[17];
    const auto changed = [&](size_t at, std::vector<uint8_t> values) {
        std::vector<uint8_t> out = bytes;
        for (size_t i = 0; i < values.size(); ++i)
            out[at + i] = values[i];
        return out;
    };
    // Makes a file of an older layout by cutting out the marker length and its block, bytes 17 to
    // 20 + blockSize, and then setting the version byte.
    const auto withoutMarkers = [&](uint32_t version) {
        std::vector<uint8_t> out(bytes.begin(), bytes.begin() + 17);
        out[4] = uint8_t(version);
        out.insert(out.end(), bytes.begin() + 21 + std::ptrdiff_t(blockSize), bytes.end());
        return out;
    };
    const std::vector<uint8_t> rest = withoutMarkers(1);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* error; // null: read
        size_t markers;
    };
    // Each broken file differs from the good one in a single place, so the error can come only
    // from that place. Byte 21 starts the marker count: it says 2, and 3 asks for a marker that
    // the block does not hold.
    const std::vector<Case> cases = {
        {"written file", bytes, nullptr, 2},
        {"bad magic", changed(0, {0x79}), "Invalid demo file.", 0},
        {"short header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10), "Invalid demo file.", 0},
        {"other version text", changed(14, {'2'}), "This demo file appears to be for '2.0'", 0},
        // The block length equal to all that follows leaves no room for the length of the run.
        {"marker length equal to the rest", changed(17, {uint8_t(bytes.size() - 21)}), "Invalid demo file.", 0},
        {"more markers than the block holds", changed(21, {3}), "Invalid demo file.", 0},
        {"nothing after the run's length", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3), "Invalid demo file.",
         0},
        {"version 1 without markers", rest, nullptr, 0},
        {"version 3 read as 2", changed(4, {3}), nullptr, 2},
    };
    for (const Case& c : cases) {
        DemoFile read;
        bool seedRead = false;
        std::string error;
        const bool ok = DemoFile::Parse(c.file.data(), c.file.size(), "1.0", read, seedRead, error);
        EXPECT_EQ(ok, c.error == nullptr) << c.what;
        if (c.error != nullptr) {
            EXPECT_EQ(error, c.error) << c.what;
            // For a refused file only the message is compared, not the fields.
            continue;
        }
        EXPECT_EQ(read.mSeed, 77u) << c.what;
        EXPECT_EQ(read.mLength, 1234) << c.what;
        EXPECT_EQ(read.mStream, good.mStream) << c.what;
        EXPECT_EQ(read.mMarkers.size(), c.markers) << c.what;
    }
}

// The 300 characters are cut to 255 when the file is formatted, so the reader has to be given 255
// for the texts to match. The stream gets one byte because a file with nothing after its length is
// refused.
TEST(DemoFile, LongVersionTextsAreCutSoTheFileStaysReadable) {
    DemoFile demo;
    demo.mVersionText = std::string(300, 'v');
    demo.mLength = 1;
    demo.mStream = {0};
    const std::vector<uint8_t> bytes = demo.Format();
    DemoFile read;
    bool seedRead = false;
    std::string error;
    EXPECT_TRUE(DemoFile::Parse(bytes.data(), bytes.size(), std::string(255, 'v'), read, seedRead, error)) << error;
}

TEST(DemoFile, ApplicationReadsItsFileOrSaysWhy) {
    AppEnvironment environment;
    KavoAppBase app;
    // The program's names mix Windows-style parts with host paths: the message shows '/' only.
    app.mDemoFileName = environment.dir / "tests\\missing.dmo";
    std::string error;
    EXPECT_FALSE(app.ReadDemoFile(error));
    EXPECT_EQ(error, "Demo file not found: " + (environment.dir / "tests/missing.dmo"));

    DemoFile demo;
    // The version text has to be the application's own, or the file would be refused as belonging
    // to another version.
    demo.mVersionText = app.mProductVersion;
    demo.mSeed = 4242;
    demo.mMarkers = {{"m", 3}};
    demo.mLength = 50;
    demo.mStream = {1, 2};
    app.mDemoFileName = environment.dir / "a.dmo";
    WriteFile(app.mDemoFileName, demo.Format());
    ASSERT_TRUE(app.ReadDemoFile(error));
    EXPECT_EQ(app.mRandSeed, 4242u);
    EXPECT_EQ(app.mDemoLength, 50);
    ASSERT_EQ(app.mDemoMarkers.size(), 1u);
    EXPECT_EQ(app.mDemoMarkers[0].mName, "m");
    EXPECT_EQ(app.mDemoBuffer.GetDataLen(), 2);
}

// The file's length field comes from mUpdateCount: 12 updates in the first write. The later writes
// use 40, so if one of them did replace the file, its bytes would no longer match the expected 12.
TEST(DemoFile, ARecordingIsWrittenWholeOrNotAtAllAndAFailureIsLogged) {
    AppEnvironment environment;
    KavoAppBase app;
    app.mRecordingDemo = true;
    app.mRandSeed = 77;
    app.mUpdateCount = 12;
    app.mDemoFileName = environment.dir / "demos/a.dmo"; // its folder is made
    app.WriteDemoFile();
    DemoFile expected;
    expected.mSeed = 77;
    expected.mVersionText = app.mProductVersion;
    expected.mLength = 12;
    EXPECT_EQ(FileBytes(app.mDemoFileName), expected.Format());

    // A write that fails leaves the file before it and says so in the log.
    app.mUpdateCount = 40;
    // Creating, writing and renaming are made to fail in turn. After each failure the earlier file
    // still has to be there in full and the log has to name the path.
    for (const platform::ReplaceStep step : {platform::ReplaceStep::create, platform::ReplaceStep::write,
                                             platform::ReplaceStep::rename}) {
        SCOPED_TRACE(platform::replace_step_name(step));
        const tarvo::LogCapture log;
        const WriteFaults faults(step, 1);
        app.WriteDemoFile();
        EXPECT_EQ(FileBytes(app.mDemoFileName), expected.Format());
        EXPECT_NE(log.text().find("Could not write " + app.mDemoFileName), std::string::npos) << log.text();
    }
}

// A file that never ends, or one larger than any demo, is refused without being read whole.
TEST(DemoFile, AnEndlessOrHugeFileIsRefusedAfterItsFirstBytes) {
    AppEnvironment environment;
    KavoAppBase app;
    std::string error;
    // This device gives zeros without end, so a reader that looked for the end of the file would
    // not return.
    app.mDemoFileName = "/dev/zero";
    EXPECT_FALSE(app.ReadDemoFile(error));
    EXPECT_EQ(error, "Invalid demo file.");

    DemoFile demo;
    demo.mVersionText = app.mProductVersion;
    demo.mLength = 1;
    // The small file is well formed by itself; growing it to one byte more than kMaxFileSize is
    // what gets it refused.
    demo.mStream.assign(16, 0);
    app.mDemoFileName = environment.dir / "huge.dmo";
    WriteFile(app.mDemoFileName, demo.Format());
    // A valid start followed by zeros past the bound (a sparse file: nothing is written).
    std::filesystem::resize_file(app.mDemoFileName, DemoFile::kMaxFileSize + 1);
    EXPECT_FALSE(app.ReadDemoFile(error));
    EXPECT_EQ(error, "Invalid demo file.");
}

namespace {

// A headless application whose "command line" chooses the demo mode, with one focused widget (a
// member of the derived class, which leaves the widget tree when it goes).
class DemoModeApp : public KavoAppBase {
public:
    // Derived classes pass a member of their own that is not constructed yet. That is allowed as
    // long as the reference is only stored here; its first use is in InitHook, when the whole
    // object exists.
    DemoModeApp(Widget& widget, const std::string& file, bool record)
        : mFocused(widget), mDemoFile(file), mRecord(record) {}
    // Init calls this in place of reading real arguments, so the mode and the file name are set
    // before the demo is opened.
    void ReadCommandLine() override {
        mRecordingDemo = mRecord;
        mPlayingDemo = !mRecord;
        mDemoFileName = mDemoFile;
    }
    void InitHook() override {
        mWidgetManager->AddWidget(&mFocused);
        mWidgetManager->SetFocus(&mFocused);
    }

private:
    Widget& mFocused;
    std::string mDemoFile;
    bool mRecord;
};

// With one recording widget.
class DemoApp : public DemoModeApp {
public:
    // The base is built before mWidget, whatever the order written here, so DemoModeApp receives a
    // reference to a widget that does not exist yet and must not use it in its constructor.
    DemoApp(std::vector<std::string>& log, const std::string& file, bool record)
        : DemoModeApp(mWidget, file, record), mWidget(log, "w", 0, 0, 640, 480) {}

    test::RecordingWidget mWidget;
};

// One message and the update before which it is delivered. Entries must be sorted by update,
// because the loop that sends them only moves forward.
struct Scripted {
    int update;
    WindowMessage message;
};

} // namespace

TEST(DemoRun, ARecordedRunReplaysIntoTheSameWidgetEvents) {
    AppEnvironment environment;
    const std::string file = environment.dir / "kavoapp.dmo";
    // The script mixes moves, clicks, keys, the wheel and window states, with several messages in
    // one update, so that order within an update is tested too. The character 0xC6 arrives at the
    // widget as 1046, its Unicode value in the Windows Cyrillic code page.
    const std::vector<Scripted> script = {
        {0, {nullptr, WM_ACTIVATEAPP, 1, 0}},
        {2, {nullptr, WM_MOUSEMOVE, 0, MousePoint(100, 100)}},
        {2, {nullptr, WM_MOUSEMOVE, 0, MousePoint(110, 95)}},
        {3, {nullptr, WM_LBUTTONDOWN, 0, MousePoint(110, 95)}},
        {3, {nullptr, WM_LBUTTONUP, 0, MousePoint(111, 95)}},
        {5, {nullptr, WM_RBUTTONDBLCLK, 0, MousePoint(300, 200)}},
        {5, {nullptr, WM_RBUTTONUP, 0, MousePoint(300, 200)}},
        {30, {nullptr, WM_KEYDOWN, 'Q', 0}},
        {30, {nullptr, WM_CHAR, 'q', 0}},
        {31, {nullptr, WM_KEYUP, 'Q', 0}},
        {40, {nullptr, WM_MOUSEWHEEL, uint64_t(240) << 16, 0}},
        {45, {nullptr, WM_SIZE, SIZE_MINIMIZED, 0}},
        {48, {nullptr, WM_SIZE, SIZE_RESTORED, 0}},
        {60, {nullptr, WM_CHAR, 0xC6, 0}},
        {70, {nullptr, WM_MOUSEMOVE, 0, MousePoint(5, 470)}},
        {79, {nullptr, WM_LBUTTONDOWN, 0, MousePoint(5, 470)}},
    };
    constexpr int kClipboardUpdate = 50;
    constexpr int kUpdates = 80;

    std::vector<std::string> recorded;
    platform::set_clipboard_text("recorded text");
    {
        DemoApp app(recorded, file, true);
        app.Init();
        // next stays on the first message not yet sent. A message whose update had already gone by
        // would block all those after it.
        size_t next = 0;
        for (int update = 0; update < kUpdates; ++update) {
            for (; next < script.size() && script[next].update == update; ++next)
                app.WindowProc(script[next].message);
            app.ProcessDeferredMessages(false);
            if (update == kClipboardUpdate)
                recorded.push_back("clipboard " + app.GetClipboard());
            // A replay holds still at its last command: the run ends there.
            if (update + 1 < kUpdates) {
                // Updates run only between the 80 rounds, so 79 are made, and the replay expects a
                // demo length of 79.
                ASSERT_TRUE(app.RunOneUpdate());
            }
        }
    }
    ASSERT_EQ(FileBytes(file).size() > 22, true);

    std::vector<std::string> replayed;
    // The clipboard now holds another text, so the replay can match only if it takes the text from
    // the demo.
    platform::set_clipboard_text("live text");
    {
        DemoApp app(replayed, file, false);
        app.Init();
        ASSERT_TRUE(app.mPlayingDemo);
        EXPECT_EQ(app.mDemoLength, kUpdates - 1);
        // Twenty extra rounds follow the end of the demo. The run holds still there, so they must
        // add nothing to the trace.
        for (int update = 0; update < kUpdates + 20; ++update) {
            // Live input is ignored while a demo plays.
            app.WindowProc({nullptr, WM_KEYDOWN, 'Z', 0});
            app.ProcessDeferredMessages(false);
            // Commands are replayed before the clipboard is read and before the update runs, the
            // same order as in the recording loop, or events would land one update off.
            app.ReplayDemoCommands();
            if (update == kClipboardUpdate)
                replayed.push_back("clipboard " + app.GetClipboard());
            app.RunOneUpdate();
        }
    }
    // The first difference, if any, is easier to read than the whole traces.
    size_t same = 0;
    while (same < recorded.size() && same < replayed.size() && recorded[same] == replayed[same])
        ++same;
    EXPECT_EQ(same, recorded.size()) << (same < recorded.size() ? recorded[same] : "") << " / "
                                     << (same < replayed.size() ? replayed[same] : "");
    // The loop above finds a shared beginning only; equal sizes rule out extra events at the end
    // of the replay.
    EXPECT_EQ(replayed.size(), recorded.size());
    // Two empty traces would also be equal, so these checks make sure that the recording itself
    // holds the expected events: key 'Q' is 81, and a wheel value of 240 is 2 steps.
    const auto has = [&](const std::string& entry) {
        return std::find(recorded.begin(), recorded.end(), entry) != recorded.end();
    };
    EXPECT_TRUE(has("w:keydown 81"));
    EXPECT_TRUE(has("w:char 1046"));
    EXPECT_TRUE(has("w:down 300 200 1 2"));
    EXPECT_TRUE(has("w:wheel 2"));
    EXPECT_TRUE(has("w:move 5 470"));
    EXPECT_TRUE(has("clipboard recorded text"));
}

TEST(DemoControls, JumpToTimeAndMarkerTexts) {
    AppEnvironment environment;
    KavoAppBase app;
    app.mRegistryKey = "Tarvo\\Verdel";
    app.mDemoLength = 20000;
    app.mFrameTime = 10;
    struct Case {
        const char* text;
        int seconds;
    };
    const Case cases[] = {{"1:30", 90}, {"", 0}, {"2", 2}, {"1:00:05", 3605}, {"x:7", 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDemoJumpSeconds(c.text), c.seconds) << c.text;
        ApplyDemoJumpTime(app, c.text);
        // Frames of 10 ms make 100 updates a second, and the jump stops one second earlier than
        // asked: "1:30" is 90 s, so the target is 20000 - 91 x 100 = 10900. A part that is not a
        // number counts as 0, so "x:7" is 7 s.
        EXPECT_EQ(app.mFastForwardTarget, 20000 - (c.seconds + 1) * 100) << c.text;
        EXPECT_EQ(DemoJumpTimeText(app), c.text);
    }
    // The remembered text is cut to 500 characters.
    ApplyDemoJumpTime(app, std::string(600, '1'));
    EXPECT_EQ(DemoJumpTimeText(app).size(), 500u);
    EXPECT_EQ(ShowDemoJumpToTime(), -1);

    app.mUpdateCount = 100;
    // (20000 - 200) x 10 ms = 198 s before the end.
    app.mDemoMarkers = {{"past", 100}, {"Boss", 200}, {"near", 19990}};
    // Only markers after the current update are listed, so the one at 100 is left out while the
    // counter is 100. Times round down: 10 updates before the end are 100 ms and show as zero.
    EXPECT_EQ(DemoMarkerListTexts(app), (std::vector<std::string>{"Boss (00:03:18)", "near (00:00:00)"}));
}

TEST(DemoControls, PlaybackCharactersSteerTheRun) {
    KavoAppBase app;
    app.mDemoLength = 100000;
    app.mUpdateCount = 7;
    // Digits jump to a fixed distance before the end, 12000 updates for '4' down to 500 for '9',
    // and '0' to the end itself. 'n' goes one update on, from 7 to 8.
    const std::vector<std::pair<char, int>> targets = {
        {'0', 100000}, {'4', 88000}, {'5', 91000}, {'6', 94000}, {'7', 97000}, {'8', 99000}, {'9', 99500}, {'n', 8}};
    for (const auto& [character, target] : targets) {
        app.DemoControlChar(character);
        EXPECT_EQ(app.mFastForwardTarget, target) << character;
    }
    EXPECT_TRUE(app.mStepRedraw);
    app.DemoControlChar('+');
    EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 1.5);
    app.DemoControlChar('=');
    EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 1.0);
    app.DemoControlChar('P');
    EXPECT_TRUE(app.mPaused);
    app.DemoControlChar('m');
    EXPECT_TRUE(app.mFastForwardToEnd);
    app.SetMusicVolume(0.5);
    app.SetSfxVolume(0.25);
    // 's' remembers both volumes before it sets them to 0, and 'S' puts them back, so 0.5 and 0.25
    // return unchanged.
    app.DemoControlChar('s');
    EXPECT_EQ(app.GetMusicVolume(), 0);
    EXPECT_EQ(app.GetSfxVolume(), 0);
    app.DemoControlChar('S');
    EXPECT_EQ(app.GetMusicVolume(), 0.5);
    EXPECT_EQ(app.GetSfxVolume(), 0.25);
}

TEST(DemoControls, JumpsRunUpdatesToTheTargetWithSoundMuted) {
    platform::ManualClock clock(uint64_t(5000) * 1000000u);
    platform::ScopedClock scoped(clock);
    std::vector<std::string> log;
    KavoAppBase app;
    test::RecordingWidget widget(log, "w", 0, 0, 10, 10);
    app.mWidgetManager->AddWidget(&widget);
    app.mWidgetManager->SetFocus(&widget);
    bool mutedWhileJumping = true;
    // Called on updates of the widget; a single unmuted update turns the flag false for good.
    widget.mOnUpdate = [&] { mutedWhileJumping = mutedWhileJumping && app.IsMuted(); };
    app.mPlayingDemo = true;
    // Ten key presses 15 updates apart: updates 15 to 150.
    Buffer stream;
    for (int i = 0; i < 10; ++i) {
        // Key number i, counted from 0, falls at update 15 x (i + 1). 'F' (70) comes at 90, before
        // the target of 100; 'G' (71) comes at 105, after it, and must not have been seen yet.
        WriteLongCommand(stream, 15, 3);
        stream.WriteNumBits('A' + i, 8);
    }
    app.mDemoBuffer.SetData(stream.GetDataPtr(), stream.GetDataLen());
    app.ReplayDemoCommands();
    app.mFastForwardTarget = 100;
    // The limit of 100 rounds ends the test if the target is not reached. Process may run many
    // updates in one call, so the counter must also stop at exactly 100.
    for (int i = 0; i < 100 && app.mUpdateCount < 100; ++i)
        app.Process(true);
    EXPECT_EQ(app.mUpdateCount, 100);
    EXPECT_TRUE(mutedWhileJumping);
    EXPECT_FALSE(app.mMutedForFastForward);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_EQ(std::count(log.begin(), log.end(), "w:keydown 70"), 1); // the sixth, at update 90
    EXPECT_EQ(std::count(log.begin(), log.end(), "w:keydown 71"), 0);
    // To the end: the run holds still at its last command.
    app.mFastForwardToEnd = true;
    for (int i = 0; i < 20; ++i)
        app.Process(true);
    EXPECT_EQ(app.mUpdateCount, 150);
    EXPECT_EQ(std::count(log.begin(), log.end(), "w:keydown 74"), 1);
    // The widget and its log go before or after the application in declaration order, so the
    // widget is taken out while both still exist.
    app.mWidgetManager->RemoveWidget(&widget);
}

// A headless replay whose program stops asking for a recorded value (it went another way than
// the recording) would hold still at that update for good: after a while it ends as a failure.
TEST(DemoControls, AHeadlessReplayThatNeverTakesARecordedValueEndsAsAFailure) {
    platform::ManualClock clock(uint64_t(5000) * 1000000u);
    platform::ScopedClock scoped(clock);
    KavoAppBase app;
    app.mPlayingDemo = true;
    app.mFastForwardToEnd = true;
    app.mEndWithDemo = true;
    // A key at update 15, a synchronised value at update 30 that nothing reads, a key at update 45.
    Buffer stream;
    WriteLongCommand(stream, 15, 3);
    stream.WriteNumBits('A', 8);
    WriteLongCommand(stream, 15, 18);
    stream.WriteLong(1);
    stream.WriteByte(7);
    WriteLongCommand(stream, 15, 3);
    stream.WriteNumBits('B', 8);
    app.mDemoBuffer.SetData(stream.GetDataPtr(), stream.GetDataLen());
    // The run gets past the key at 15 and stops at 30, where the value waits to be read; the key
    // at 45 is not reached.
    for (int i = 0; i < 10; ++i)
        app.Process(true);
    EXPECT_EQ(app.mUpdateCount, 30);
    // The manual clock has moved 9 seconds here without a shutdown. One more second makes 10, and
    // the next Process call ends the run and marks it as stalled, with the counter still at 30.
    clock.advance_ms(9000);
    app.Process(true);
    EXPECT_FALSE(app.mShutDown) << "a read may still come";
    clock.advance_ms(1000);
    app.Process(true);
    EXPECT_TRUE(app.mShutDown);
    EXPECT_TRUE(app.mDemoStalled);
    EXPECT_EQ(app.mUpdateCount, 30);
}

namespace {

// With one edit field.
class PasteApp : public DemoModeApp {
public:
    // As in DemoApp, the base only stores the reference, because mEdit is built after it. The body
    // runs when both members exist, so the edit field can be sized and given its font here.
    PasteApp(const std::string& file, bool record) : DemoModeApp(mEdit, file, record), mEdit(1, nullptr) {
        mEdit.Resize(0, 0, 200, 20);
        mEdit.SetFont(&mFont, nullptr);
    }

    // Declared before mEdit so that it is destroyed after it; the edit field is given a pointer to
    // this font.
    KavoTest::FixedFont mFont;
    EditWidget mEdit;
};

} // namespace

TEST(DemoRun, APasteKeepsItsTextInTheDemo) {
    AppEnvironment environment;
    const std::string file = environment.dir / "paste.dmo";
    // The line break matters: the edit field takes the text only up to it, so both runs must show
    // "pasted".
    platform::set_clipboard_text("pasted\r\nsecond line");
    {
        PasteApp app(file, true);
        app.Init();
        ASSERT_TRUE(app.RunOneUpdate());
        app.WindowProc({nullptr, WM_CHAR, 22, 0}); // Ctrl+V
        app.ProcessDeferredMessages(false);
        EXPECT_EQ(app.mEdit.mString, L"pasted");
        ASSERT_TRUE(app.RunOneUpdate());
    }
    // With a different text on the clipboard, the replay shows "pasted" only if the text was
    // stored in the demo.
    platform::set_clipboard_text("live text");
    {
        PasteApp app(file, false);
        app.Init();
        ASSERT_TRUE(app.mPlayingDemo);
        // Five rounds are more than the two recorded updates, so the paste has surely been
        // replayed by the end.
        for (int update = 0; update < 5; ++update) {
            app.ReplayDemoCommands();
            app.RunOneUpdate();
        }
        EXPECT_EQ(app.mEdit.mString, L"pasted");
    }
    // The clipboard outlives the applications, so it is emptied to keep this text out of later
    // tests.
    platform::set_clipboard_text("");
}
