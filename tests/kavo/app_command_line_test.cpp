/*
 * Checks how command-line text becomes application settings, above all those that choose a demo
 * file. platform::join_command_line makes one text from arguments, SplitCommandLine cuts such a
 * text into name and value pairs, and HandleCommandLineOption applies them. Tests that expect a
 * path in the application-data folder call InitAppDataFolder first. Results are read from the
 * application's public fields and the files left in the working directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/paths.h"
#include "platform/command_line.h"
#include "support/app_environment.h"

using namespace Kavo;

namespace {

// Records the options it is given instead of applying them.
class OptionsApp : public KavoAppBase {
public:
    std::vector<std::pair<std::string, std::string>> mOptions;
    // SplitCommandLine reaches this override through the virtual call, so an unknown name such as
    // "x" is recorded and does not end the process.
    void HandleCommandLineOption(const std::string& name, const std::string& value) override {
        mOptions.emplace_back(name, value);
    }
};

// The set sorts the names, so listing order does not matter. The exact comparison needs a working
// directory that starts without other files.
std::set<std::string> DemoFiles() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

// With -recnum the new file gets the highest number plus one, and the lowest are deleted so that
// the count includes the new one: 4, 7, 9 with a count of 3 loses 4 and records 10. With -playnum
// the value counts back from the highest: 9 with no value stays 9, and with 2 gives 8, though no
// such file is present.
TEST(CommandLine, NumberedDemosAreFoundDeletedAndChosen) {
    struct Case {
        std::vector<std::string> present;
        const char* option;
        const char* value;
        std::string demoFile; // "@" stands for the application-data folder
        bool recording;
        std::set<std::string> left;
    };
    const std::vector<Case> cases = {
        {{"kavoapp4.dmo", "kavoapp7.dmo", "kavoapp9.dmo"},
         "-recnum",
         "3",
         "@kavoapp10.dmo",
         true,
         {"kavoapp7.dmo", "kavoapp9.dmo"}},
        // No count keeps five: the lowest of five goes before the sixth is recorded.
        {{"kavoapp1.dmo", "kavoapp2.dmo", "kavoapp3.dmo", "kavoapp4.dmo", "kavoapp5.dmo"},
         "-recnum",
         "",
         "@kavoapp6.dmo",
         true,
         {"kavoapp2.dmo", "kavoapp3.dmo", "kavoapp4.dmo", "kavoapp5.dmo"}},
        {{"kavoapp4.dmo"}, "-recnum", "junk", "@kavoapp5.dmo", true, {"kavoapp4.dmo"}},
        {{"other.dmo", "kavoappX.dmo"}, "-recnum", "", "@kavoapp1.dmo", true, {"other.dmo", "kavoappX.dmo"}},
        {{"kavoapp4.dmo", "kavoapp7.dmo", "kavoapp9.dmo"},
         "-playnum",
         "",
         "kavoapp9.dmo",
         false,
         {"kavoapp4.dmo", "kavoapp7.dmo", "kavoapp9.dmo"}},
        {{"kavoapp4.dmo", "kavoapp7.dmo", "kavoapp9.dmo"},
         "-playnum",
         "2",
         "kavoapp8.dmo",
         false,
         {"kavoapp4.dmo", "kavoapp7.dmo", "kavoapp9.dmo"}},
        {{}, "-playnum", "", "kavoapp0.dmo", false, {}},
    };
    for (const Case& c : cases) {
        AppEnvironment environment;
        for (const std::string& name : c.present)
            std::ofstream(name) << "demo";
        KavoAppBase app;
        app.InitAppDataFolder();
        app.HandleCommandLineOption(c.option, c.value);
        std::string expected = c.demoFile;
        if (expected[0] == '@')
            expected = GetAppDataFolder() + expected.substr(1);
        EXPECT_EQ(app.mDemoFileName, expected) << c.option << "=" << c.value;
        EXPECT_EQ(app.mRecordingDemo, c.recording) << c.option;
        EXPECT_EQ(app.mPlayingDemo, !c.recording) << c.option;
        EXPECT_EQ(DemoFiles(), c.left) << c.option << "=" << c.value;
    }
}

// A drive letter, a leading backslash or a leading slash marks an absolute path. Other values get
// the folder in front, even with a backslash inside.
TEST(CommandLine, DemoFileIsPlacedInTheAppDataFolderUnlessAbsolute) {
    AppEnvironment environment;
    KavoAppBase app;
    app.InitAppDataFolder();
    ASSERT_FALSE(GetAppDataFolder().empty());
    for (const auto& [value, expected] :
         std::vector<std::pair<std::string, std::string>>{{"C:\\demos\\a.dmo", "C:\\demos\\a.dmo"},
                                                          {"\\\\\\server\\a.dmo", "\\\\\\server\\a.dmo"},
                                                          {"/tmp/a.dmo", "/tmp/a.dmo"},
                                                          {"a.dmo", GetAppDataFolder() + "a.dmo"},
                                                          {"d\\a.dmo", GetAppDataFolder() + "d\\a.dmo"}}) {
        app.HandleCommandLineOption("-demofile", value);
        EXPECT_EQ(app.mDemoFileName, expected) << value;
    }
    EXPECT_FALSE(app.mRecordingDemo);
    EXPECT_FALSE(app.mPlayingDemo);
}

// -play comes after -record and clears the recording flag, so the later of the two decides.
TEST(CommandLine, OptionsApplyInOrder) {
    AppEnvironment environment;
    KavoAppBase app;
    app.SplitCommandLine("-record -play -screensaver -changedir=\"/opt/my game\"");
    EXPECT_TRUE(app.mPlayingDemo);
    EXPECT_FALSE(app.mRecordingDemo);
    EXPECT_TRUE(app.mScreenSaverMode);
    EXPECT_EQ(app.mProgramFolder, "/opt/my game");
}

// The first '=' moves from name to value and later ones vanish, so a=b becomes ab. A closing quote
// ends the option, so the x after it starts a new one. A value without a name is dropped.
TEST(CommandLine, SplittingHonoursQuotesAndDropsEveryEqualsSign) {
    using Options = std::vector<std::pair<std::string, std::string>>;
    const std::vector<std::pair<std::string, Options>> cases = {
        {"-demofile=\"my demo.dmo\" -record", {{"-demofile", "my demo.dmo"}, {"-record", ""}}},
        {"-changedir=a=b", {{"-changedir", "ab"}}},
        {"  -play   -record", {{"-play", ""}, {"-record", ""}}},
        {"\"-recnum=3\"x", {{"-recnum", "3"}, {"x", ""}}},
        {"=5 -play", {{"-play", ""}}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) {
        OptionsApp app;
        app.SplitCommandLine(text);
        EXPECT_EQ(app.mOptions, expected) << text;
    }
}

// An empty argument is written as two quotes, otherwise it would be lost among the blanks.
TEST(CommandLine, ArgumentsAreJoinedBackWithQuotesAroundBlanks) {
    EXPECT_EQ(platform::join_command_line({"/opt/my game/run", "-play", "-demofile=a b.dmo", ""}),
              "\"/opt/my game/run\" -play \"-demofile=a b.dmo\" \"\"");
    EXPECT_EQ(platform::join_command_line({"run"}), "run");
}

// EXPECT_EXIT runs its statement in a child process, so this application survives both checks.
// Names are case-sensitive: -play is known, -Play is not. Codes 3 and 4 could appear only if
// SplitCommandLine returned.
TEST(CommandLineDeathTest, UnknownOptionShowsTheMessageAndEndsWithCodeOne) {
    AppEnvironment environment;
    KavoAppBase app;
    EXPECT_EXIT(app.HandleCommandLineOption("-Play", ""), testing::ExitedWithCode(1),
                "FATAL ERROR: Invalid command line parameter: -Play");
    // Options before the unknown one are applied; those after it are not read.
    EXPECT_EXIT(
        {
            app.SplitCommandLine("-record -bogus -play");
            std::exit(app.mPlayingDemo ? 3 : 4);
        },
        testing::ExitedWithCode(1), "-bogus");
}
