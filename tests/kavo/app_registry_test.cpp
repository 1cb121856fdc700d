/*
 * Exercises how the application's registry helpers store settings and how their outcomes travel
 * through a demo stream. A test prepares or inspects the user's store file through its own Store()
 * object, while the application under test reaches the same file through its registry key. During
 * recording, each registry call that goes ahead appends a command with its outcome to mDemoBuffer.
 * During playback the outcomes come from that buffer and the store stays untouched, so the calls
 * must come in the recorded order. RegistryCommands turns a recorded stream into short strings
 * that can be compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/app/registry_write_hold.h"
#include "platform/registry_store.h"
#include "support/app_environment.h"
#include "support/write_faults.h"
#include "tarvo/log_file_buf.h"

using namespace Kavo;

namespace {

// The store's keys carry the SOFTWARE prefix, while the application's mRegistryKey below goes
// without it; both lead to the same values.
constexpr const char* kKey = "SOFTWARE\\Tarvo\\Verdel";

platform::RegistryStore Store() {
    return platform::RegistryStore(platform::RegistryStore::user_store_path("Tarvo\\Verdel"));
}

class RegistryApp : public KavoAppBase {
public:
    RegistryApp() { mRegistryKey = "Tarvo\\Verdel\\"; }
};

void PutDword(const std::string& key, const std::string& name, uint32_t value) {
    // The bytes go in low end first: 11 becomes 0B 00 00 00.
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    // A failing ASSERT_TRUE leaves only this helper, not the test that called it.
    ASSERT_TRUE(Store().write(key, name, KavoAppBase::REG_DWORD, bytes, 4));
}

// The registry commands of a recorded stream: 'R' + the value read (or "-"), 'W' + the success bit.
std::vector<std::string> RegistryCommands(Buffer stream) {
    std::vector<std::string> commands;
    // The stream was passed by value, so rewinding it does not disturb the application's own
    // buffer.
    stream.SeekFront();
    // A long command's head takes 4 + 1 + 5 = 10 bits, so fewer remaining bits cannot hold another
    // one.
    while (stream.GetBitsLeft() >= 10) {
        stream.ReadNumBits(4, false);
        const bool shortForm = stream.ReadNumBits(1, false) != 0;
        const int code = stream.ReadNumBits(shortForm ? 1 : 5, false);
        // The scan ends at the first command that is not a registry one, because the length of its
        // payload is not known here.
        if (shortForm || (code != 11 && code != 12))
            break;
        const bool success = stream.ReadNumBits(1, false) != 0;
        // A write records only its success bit; the value that was written is not in the stream.
        if (code == 12) {
            commands.push_back(success ? "W1" : "W0");
            continue;
        }
        if (!success) {
            commands.push_back("R-");
            continue;
        }
        // The type is skipped. The byte count and the bytes follow it, and a DWORD of 0B 00 00 00
        // comes out as 11.
        stream.ReadLong();
        const int length = stream.ReadLong();
        int32_t value = 0;
        for (int i = 0; i < length; ++i)
            value |= stream.ReadByte() << (8 * i);
        commands.push_back("R" + std::to_string(value));
    }
    return commands;
}

} // namespace

TEST(RegistrySettings, ReadAndWriteInTheirOrder) {
    AppEnvironment environment;
    // The names stand in the order in which ReadFromRegistry asks for them, so the values 11 to 19
    // must appear in the recording as a rising row.
    const char* names[] = {"MusicVolume", "SfxVolume",     "Muted",        "ScreenMode", "PreferredX",
                           "PreferredY",  "CustomCursors", "WaitForVSync", "InProgress"};
    for (uint32_t i = 0; i < 9; ++i)
        PutDword(kKey, names[i], 11 + i);
    RegistryApp app;
    app.mRecordingDemo = true;
    app.ReadFromRegistry();
    EXPECT_TRUE(app.mRegistryRead);
    // The W1 after the nine reads is the write that sets InProgress to 1, which is why the value
    // read back further down is no longer 19.
    EXPECT_EQ(RegistryCommands(app.mDemoBuffer),
              (std::vector<std::string>{"R11", "R12", "R13", "R14", "R15", "R16", "R17", "R18", "R19", "W1"}));
    // Volumes are stored as whole percents, so 11 is read as 0.11.
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.11);
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.12);
    EXPECT_EQ(app.mMuteCount, 13);
    EXPECT_FALSE(app.mWindowed);
    EXPECT_EQ(app.mPreferredX, 15);
    EXPECT_EQ(app.mPreferredY, 16);
    EXPECT_TRUE(app.mCustomCursorsEnabled);
    EXPECT_TRUE(app.mWaitForVSync);
    int32_t inProgress = 0;
    EXPECT_TRUE(app.RegistryReadInteger("InProgress", inProgress));
    EXPECT_EQ(inProgress, 1);

    // With the old file gone, the order of the values found below comes from WriteToRegistry
    // alone. It differs from the reading order: InProgress goes before WaitForVSync.
    std::filesystem::remove(Store().path());
    // In double arithmetic 0.29 * 100 is 28.999999999999996, and the fraction is cut off rather
    // than rounded.
    app.mMusicVolume = 0.29; // kept as 28
    app.WriteToRegistry();
    std::vector<std::string> written;
    const std::vector<platform::RegistryStore::Key> keys = Store().load();
    ASSERT_EQ(keys.size(), 1u);
    for (const platform::RegistryStore::Value& value : keys[0].values)
        written.push_back(value.name);
    EXPECT_EQ(written, (std::vector<std::string>{"MusicVolume", "SfxVolume", "Muted", "ScreenMode", "PreferredX",
                                                 "PreferredY", "CustomCursors", "InProgress", "WaitForVSync"}));
    RegistryApp reader;
    reader.ReadFromRegistry();
    EXPECT_DOUBLE_EQ(reader.mMusicVolume, 0.28);
    // Muted is stored as a yes or no and not as the count, so 13 comes back as 1.
    EXPECT_EQ(reader.mMuteCount, 1); // 13 mutes, none automatic
}

TEST(RegistrySettings, TypedHelpersAndSubKeys) {
    AppEnvironment environment;
    RegistryApp app;
    ASSERT_TRUE(app.RegistryWriteString("Name", "four"));
    int32_t value = 7;
    EXPECT_FALSE(app.RegistryReadInteger("Name", value)); // a REG_SZ of 4 bytes is no integer
    // A failed read leaves the caller's variable alone, so a default set beforehand survives.
    EXPECT_EQ(value, 7);
    ASSERT_TRUE(app.RegistryWriteString("Text", "abc"));
    char text[8] = {};
    uint32_t type = 0;
    // The length works both ways: it goes in as the buffer's capacity and comes back as the size
    // of the value.
    uint32_t length = sizeof(text);
    ASSERT_TRUE(app.RegistryRead("Text", type, text, length));
    EXPECT_EQ(type, KavoAppBase::REG_SZ);
    EXPECT_EQ(length, 3u); // no terminator was written
    // Two bytes cannot hold "abc". The read fails, but still reports the 3 bytes it would need.
    length = 2;
    EXPECT_FALSE(app.RegistryRead("Text", type, text, length));
    EXPECT_EQ(length, 3u);
    // The length is 3 again and would fit, so this failure comes from asking under the other root
    // key.
    EXPECT_FALSE(app.RegistryReadKey("Text", type, text, length, KavoAppBase::HKEY_LOCAL_MACHINE));

    // Everything before the last backslash names a sub-key: the value c lands in a\b under the
    // application's key.
    ASSERT_TRUE(app.RegistryWriteInteger("a\\b\\c", -5));
    std::string data;
    ASSERT_TRUE(Store().read(std::string(kKey) + "\\a\\b", "c", type, data));
    EXPECT_EQ(data, std::string("\xFB\xFF\xFF\xFF", 4));
    // Names are matched without regard to case, for sub-keys and values alike.
    ASSERT_TRUE(app.RegistryReadInteger("A\\B\\C", value));
    EXPECT_EQ(value, -5);
    bool flag = false;
    ASSERT_TRUE(app.RegistryWriteBoolean("Flag", true));
    EXPECT_TRUE(app.RegistryReadBoolean("Flag", flag));
    EXPECT_TRUE(flag);
    app.RegistryEraseValue(L"Flag");
    EXPECT_FALSE(app.RegistryReadBoolean("Flag", flag));
}

// One damaged line costs that value only, and the game's log says which line went.
TEST(RegistrySettings, ADamagedLineIsDroppedIntoTheLogAndTheOtherValuesStay) {
    AppEnvironment environment;
    RegistryApp app;
    ASSERT_TRUE(app.RegistryWriteInteger("Kept", 1));
    ASSERT_TRUE(app.RegistryWriteInteger("Lost", 2));
    const std::string path = platform::RegistryStore::user_store_path("Tarvo\\Verdel");
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The text "Lost"= with its quotes takes 7 characters, so the offset hits the d of dword and
    // leaves #word behind.
    text[text.find("\"Lost\"=dword:") + 7] = '#';
    // The temporary stream closes at the end of this statement, so the damaged text is in the file
    // before the next read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

    tarvo::LogCapture log;
    int32_t value = 0;
    EXPECT_TRUE(app.RegistryReadInteger("Kept", value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(app.RegistryReadInteger("Lost", value));
    EXPECT_NE(log.text().find("%22Lost%22=#word:00000002"), std::string::npos) << log.text();
    ASSERT_TRUE(app.RegistryWriteInteger("Later", 3)); // the next write keeps what was read
    EXPECT_TRUE(app.RegistryReadInteger("Kept", value));
}

TEST(RegistrySettings, HeldSettingsAreOneWriteUnlessADemoIsRecorded) {
    for (const bool recording : {false, true}) {
        AppEnvironment environment;
        RegistryApp app;
        app.mRecordingDemo = recording;
        // Serves as a counter here: one rename happens for each time the store file is replaced.
        const WriteFaults counted(platform::ReplaceStep::rename, 0);
        {
            const RegistryWriteHold outer(app);
            app.WriteToRegistry(); // a hold of its own inside
            int32_t value = 0;
            // A held value can already be read back, although no file has been replaced yet in the
            // run without recording.
            EXPECT_TRUE(app.RegistryReadInteger("PreferredX", value));
            EXPECT_EQ(counted.calls(platform::ReplaceStep::rename), recording ? 9 : 0);
        }
        // Without recording, the nine values go out together when the outer hold ends. With
        // recording, each was written at once and the end of the hold adds nothing.
        EXPECT_EQ(counted.calls(platform::ReplaceStep::rename), recording ? 9 : 1);
        EXPECT_EQ(Store().load()[0].values.size(), 9u);
    }
}

// With no registry key set, reads and writes fail before they reach the store or the demo stream.
// ReadFromRegistry still marks the settings as read.
TEST(RegistrySettings, AnEmptyKeyTouchesNothing) {
    AppEnvironment environment;
    KavoAppBase app;
    app.mRecordingDemo = true;
    app.ReadFromRegistry();
    EXPECT_TRUE(app.mRegistryRead);
    EXPECT_FALSE(app.RegistryWriteInteger("X", 1));
    app.WriteToRegistry();
    int32_t value = 0;
    EXPECT_FALSE(app.RegistryReadInteger("InProgress", value));
    EXPECT_FALSE(std::filesystem::exists(environment.dir / "config"));
    EXPECT_EQ(app.mDemoBuffer.GetDataLen(), 0);
}

TEST(RegistrySettings, PlaybackTakesOutcomesFromTheDemo) {
    AppEnvironment environment;
    Buffer stream;
    {
        RegistryApp app;
        app.mRecordingDemo = true;
        ASSERT_TRUE(app.RegistryWriteInteger("Value", 42));
        int32_t value = 0;
        ASSERT_TRUE(app.RegistryReadInteger("Value", value));
        // A store that cannot be written: its folder is a file.
        std::filesystem::remove_all(environment.dir / "config");
        std::ofstream(environment.dir / "config") << "x";
        EXPECT_FALSE(app.RegistryWriteInteger("Value", 43));
        // The copy holds three commands: a successful write, a read of 42 and a failed write.
        stream = app.mDemoBuffer;
        // The path must be free again, or the check below that playback creates nothing would find
        // this file.
        std::filesystem::remove(environment.dir / "config");
    }
    RegistryApp app;
    app.mPlayingDemo = true;
    app.mDemoBuffer = stream;
    app.mDemoBuffer.SeekFront();
    EXPECT_TRUE(app.RegistryWriteInteger("Value", 1));
    int32_t value = 0;
    ASSERT_TRUE(app.RegistryReadInteger("Value", value));
    // The 42 comes from the stream; the 1 passed to the write before it was stored nowhere.
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(app.RegistryWriteInteger("Value", 1));
    EXPECT_FALSE(std::filesystem::exists(environment.dir / "config"));
    // A recorded value longer than the caller's buffer is skipped and fails.
    app.mDemoBuffer = stream;
    app.mDemoBuffer.SeekFront();
    // The same application plays the stream a second time, so its command time goes back to the
    // start too.
    app.mDemoCommandTime = 0;
    app.RegistryWriteInteger("Value", 1);
    char small[2];
    uint32_t type = 0;
    uint32_t length = sizeof(small);
    EXPECT_FALSE(app.RegistryRead("Value", type, small, length));
    // This gets the recorded failure, which shows that all 4 bytes of the value were skipped
    // although only 2 would fit.
    EXPECT_FALSE(app.RegistryWriteInteger("Value", 1)); // the stream stays in step
    // After a close was acted on, the stream is left alone.
    app.mCloseRequested = true;
    EXPECT_TRUE(app.RegistryWriteInteger("Value", 1));
    EXPECT_FALSE(app.RegistryReadInteger("Value", value));
}

TEST(RegistrySettings, ARecordedLengthBeyondTheStreamEndsIt) {
    KavoAppBase app;
    app.mRegistryKey = "Tarvo\\Verdel";
    app.mPlayingDemo = true;
    Buffer stream;
    // Five zero bits cover the 4-bit head and the cleared short-form flag; code 11 with a success
    // bit makes this a successful read.
    stream.WriteNumBits(0, 5);
    stream.WriteNumBits(11, 5);
    stream.WriteNumBits(1, 1);
    stream.WriteLong(KavoAppBase::REG_DWORD);
    // The length claims almost 2 GB while only the 4 bytes of the next long follow.
    stream.WriteLong(0x7FFFFFF0);
    stream.WriteLong(0);
    app.mDemoBuffer.SetData(stream.GetDataPtr(), stream.GetDataLen());
    char big[64];
    uint32_t type = 0;
    uint32_t length = sizeof(big);
    EXPECT_FALSE(app.RegistryRead("Value", type, big, length));
    // The rest is given up, so nothing later is decoded from the middle of a broken command.
    EXPECT_TRUE(app.mDemoBuffer.AtEnd());
}
