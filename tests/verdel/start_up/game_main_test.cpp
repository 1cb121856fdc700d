// Start-up and shutdown on a small data folder of the test's own, in this process.
#include "verdel/model/game_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kavo/support/app_environment.h"
#include "kavo/graphics/dd_image.h"
#include "platform/host_path.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "tarvo/paths.h"
#include "vexlo/resources/skin.h"
#include "vexlo/app/user_paths.h"
#include "verdel/model/app.h"
#include "support/write_faults.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/file_notices.h"
#include "verdel/model/high_score_table.h"
#include "verdel/model/user_options.h"
#include "verdel/progress/user_registry.h"

using tarvo::verdel::App;

namespace {

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's application kept in the test's working folder, with the images it is asked for
// recorded (only "images/pic" and the loading bar "images/bar" exist, 2 x 2 white) and, when
// told, a failure in its first update. It asks to quit after a few updates: the main menu
// would otherwise stay.
class StartUpApp : public App {
public:
    StartUpApp() { HandleCommandLineOption("--quit-after", "5"); }
    bool WorkingFolderHook(const std::string&) override { return true; }
    void ReadCommandLine() override { mCommandLineParsed = true; }
    Kavo::DDImage* GetImage(const std::string& name, bool, int32_t) override {
        image_requests.push_back(name);
        if (name.find("images/pic") == std::string::npos && name.find("images/bar") == std::string::npos)
            return nullptr;
        auto* image = new Kavo::DDImage(mDDInterface.get());
        std::vector<uint32_t> white(4, 0xFFFFFFFFu);
        image->SetBits(white.data(), 2, 2);
        return image;
    }
    bool UpdateApp() override {
        table_in_loop = tarvo::verdel::difficulty_table() != nullptr;
        if (score_in_loop && !std::exchange(scored, true)) {
            disk_full.emplace(platform::ReplaceStep::rename, 1, ENOSPC, true);
            tarvo::verdel::high_score_table("adventure_casual").insert({"Eve", 1, 80, false});
            if (!disk_full_at_exit)
                disk_full.reset();
        }
        if (disk_full_from_start && !disk_full)
            disk_full.emplace(platform::ReplaceStep::rename, 1, ENOSPC, true);
        if (music_volume_in_loop >= 0)
            tarvo::verdel::set_option_music_volume(music_volume_in_loop);
        if (!lock_folder_to_try.empty() && !lock_tried) {
            lock_tried = true;
            lock_held_elsewhere = platform::InstanceLock(mProductName + "Mutex", lock_folder_to_try).held_elsewhere();
        }
        if (fail_in_loop)
            throw std::runtime_error("a screen failed");
        const bool result = App::UpdateApp();
        // The menu stood and the update's end asked for a screen: the game ends before it comes.
        if (end_when_a_screen_is_asked && !farm_screen_system().is_empty() && !farm_screen_system().has_no_requests())
            Shutdown();
        return result;
    }

    std::vector<std::string> image_requests;
    bool fail_in_loop = false;
    bool end_when_a_screen_is_asked = false;
    bool table_in_loop = false;
    // A high score whose write fails in the first update; the disk stays full to the end when told.
    bool score_in_loop = false;
    bool disk_full_at_exit = false;
    // Nothing is written from the first update to the end.
    bool disk_full_from_start = false;
    // The player sets the music volume in the first update: the options have something to write at exit.
    int32_t music_volume_in_loop = -1;
    bool scored = false;
    std::optional<WriteFaults> disk_full;
    // Whether another copy taking the single-instance lock in this folder finds it held, in the first update.
    std::string lock_folder_to_try;
    bool lock_tried = false;
    bool lock_held_elsewhere = false;
};

// The data folder "xml" in the working folder: language "en", publisher "pub", a title, one
// picture in the group "Common", the loading bar and a system font in the group "Loading".
struct StartUp : ::testing::Test {
    StartUp() {
        tarvo::vexlo::reset_user_paths();
        write(data / "language_id.xml", "<root><language lang=\"en\"/></root>");
        write(data / "publisher.xml", "<root><path folder=\"pub\"/></root>");
        write(data / "en/skin_en.xml", "<root><app width=\"800\" height=\"600\"/></root>");
        write(data / "en/en.xml", "<root><app title=\"Fixture Farm\"/>"
                                  "<file_notices options_not_saved=\"Options not saved: %file%\" "
                                  "options_damaged=\"Options damaged: %file%\" "
                                  "not_saved=\"Not saved: %file%\"/>"
                                  "<profile_notices profile_damaged=\"%name%: damaged\"/></root>");
        write(data / "common_skin.xml", "<root/>");
        write(data / "resource.xml", "<ResourceManifest><Resources id=\"Common\">"
                                     "<Image id=\"pic\" path=\"images/pic\"/></Resources><Resources id=\"Loading\">"
                                     "<Image id=\"root/loading/progress\" path=\"images/bar\"/>"
                                     "<Font id=\"root/loading/font\" path=\"!sys:DejaVu Sans\" size=\"12\"/>"
                                     "</Resources></ResourceManifest>");
    }
    ~StartUp() override {
        // Start-up makes the skins for the rest of the process.
        tarvo::vexlo::destroy_common_skin();
        tarvo::vexlo::destroy_skin();
        tarvo::vexlo::reset_user_paths();
    }

    void write_app_config(const std::string& debug_attributes) {
        write(environment.dir / "program/config/config.cfg.xml", "<root><debug " + debug_attributes + "/></root>");
    }
    int run(StartUpApp& app) { return tarvo::verdel::game_main(app); }
    bool requested(const StartUpApp& app, const std::string& name) const {
        for (const std::string& request : app.image_requests)
            if (request.find(name) != std::string::npos)
                return true;
        return false;
    }
    std::filesystem::path user_file() const {
        return environment.dir / "data/Tarvo/Verdel/pub/config/config_user.cfg.xml";
    }

    AppEnvironment environment;
    tarvo::ScopedModuleFilePath program{environment.dir.path() + "/program/verdel"};
    std::filesystem::path data = environment.dir / "work/xml";
    platform::MessageBoxRecorder boxes;
};

} // namespace

TEST_F(StartUp, ReadsTheStartUpFilesAndShutsDownCleanly) {
    {
        StartUpApp app;
        EXPECT_EQ(run(app), 0);
        EXPECT_EQ(tarvo::vexlo::product_path(), environment.dir.path() + "/data/Tarvo/Verdel/pub/");
        EXPECT_EQ(tarvo::vexlo::skin_language(), "en");
        EXPECT_EQ(tarvo::vexlo::skin_file(), "xml/en/skin_en.xml");
        EXPECT_EQ(app.mWindowTitle, L"Fixture Farm");
        ASSERT_NE(app.mMainWindow, nullptr);
        EXPECT_EQ(app.mMainWindow->title(), "Fixture Farm");
        EXPECT_TRUE(app.table_in_loop);
        EXPECT_EQ(tarvo::verdel::difficulty_table(), nullptr);
        // The logo screen (without logos) hands over to the loading screen at once.
        EXPECT_TRUE(requested(app, "images/bar"));
        EXPECT_TRUE(boxes.records().empty());
    }
    // Written when the application went.
    EXPECT_NE(read_file(user_file()).find("full_screen="), std::string::npos);
}

// A second game after the first ended, in the same process and with nothing reset between them:
// it starts, shows its own cursors and ends as the first did. Each game has storage of its own,
// so that the second never stands where the first stood.
TEST_F(StartUp, ASecondGameAfterTheFirstRunsAsTheFirst) {
    std::optional<StartUpApp> games[2];
    for (size_t game = 0; game < std::size(games); ++game) {
        StartUpApp& app = games[game].emplace();
        EXPECT_EQ(run(app), 0) << "game " << game;
        EXPECT_TRUE(requested(app, "cursors/normal")) << "game " << game;
        EXPECT_TRUE(boxes.records().empty()) << "game " << game;
        games[game].reset();
    }
}

TEST_F(StartUp, WithoutTheLoadProgressCommonIsLoadedAtOnce) {
    write_app_config("show_load_progress=\"false\"");
    StartUpApp app;
    // Loaded at once, the main menu comes up within the run and asks for its profile list's font.
    write(data / "resource.xml", "<ResourceManifest><Resources id=\"Common\">"
                                 "<Image id=\"pic\" path=\"images/pic\"/>"
                                 "<Font id=\"root/select_user/list_box/font\" path=\"!sys:DejaVu Sans\" size=\"12\"/>"
                                 "</Resources><Resources id=\"Loading\">"
                                 "<Image id=\"root/loading/progress\" path=\"images/bar\"/>"
                                 "<Font id=\"root/loading/font\" path=\"!sys:DejaVu Sans\" size=\"12\"/>"
                                 "</Resources></ResourceManifest>");
    EXPECT_EQ(run(app), 0);
    EXPECT_TRUE(requested(app, "images/pic"));
    EXPECT_FALSE(requested(app, "images/bar"));
}

TEST_F(StartUp, WithoutTheLanguageFileTheNamesHaveAnEmptyLanguage) {
    std::filesystem::remove(data / "language_id.xml");
    StartUpApp app;
    EXPECT_EQ(run(app), 0);
    EXPECT_EQ(tarvo::vexlo::skin_file(), "xml//skin_.xml");
    EXPECT_EQ(tarvo::vexlo::skin_text_file(), "xml//.xml");
    EXPECT_EQ(app.mWindowTitle, L"root/app/@title");
}

TEST_F(StartUp, AFailureInTheLoopIsReportedOnceAndShutdownStillRuns) {
    {
        StartUpApp app;
        app.fail_in_loop = true;
        EXPECT_EQ(run(app), 1);
        EXPECT_EQ(tarvo::verdel::difficulty_table(), nullptr);
    }
    const std::vector<platform::MessageBoxRecord> records = boxes.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].text.find("The game stopped because of an error: a screen failed"), std::string::npos)
        << records[0].text;
    EXPECT_EQ(records[0].caption, "Fixture Farm");
    EXPECT_TRUE(std::filesystem::exists(user_file()));
}

// The table is written where the game shuts down, not by a destructor at exit; when that write
// fails too, the game still ends in order and the player has been told.
TEST_F(StartUp, AHighScoreTableLeftUnsavedIsWrittenAtShutdownOrThePlayerTold) {
    for (const bool disk_full_at_exit : {true, false}) {
        SCOPED_TRACE(disk_full_at_exit ? "the exit's write fails" : "the exit's write succeeds");
        tarvo::verdel::forget_high_score_tables();
        tarvo::verdel::forget_file_notices();
        std::string table_file;
        {
            StartUpApp app;
            app.score_in_loop = true;
            app.disk_full_at_exit = disk_full_at_exit;
            EXPECT_EQ(run(app), 0);
            table_file = tarvo::verdel::high_score_table("adventure_casual").file();
            EXPECT_EQ(tarvo::verdel::high_score_table("adventure_casual").unsaved(), disk_full_at_exit);
        }
        // Told by the end of the run, in the game's message screen or, at shutdown, in a box.
        EXPECT_FALSE(tarvo::verdel::has_file_notices());
        EXPECT_EQ(std::filesystem::exists(platform::host_path(table_file)), !disk_full_at_exit);
    }
    tarvo::verdel::forget_high_score_tables();
}

// The options are written where the game shuts down, not as the application goes: a failure is
// told in the last box, and the options written before stay.
TEST_F(StartUp, OptionsThatCannotBeWrittenAtExitAreToldInTheLastBox) {
    tarvo::verdel::forget_file_notices();
    const std::string options = "<root><options music_volume=\"7\" custom_cursor=\"false\"/></root>";
    write(user_file(), options);
    {
        StartUpApp app;
        app.disk_full_from_start = true;
        app.music_volume_in_loop = 8;
        EXPECT_EQ(run(app), 0);
        const std::vector<platform::MessageBoxRecord> records = boxes.records();
        ASSERT_EQ(records.size(), 1u);
        // Named by its place under the game's data folder, not by the host's path; the properties
        // the run wrote back failed too, told in the same box, never in boxes of their own.
        EXPECT_EQ(records[0].text.rfind("Options not saved: pub/config/config_user.cfg.xml", 0), 0u)
            << records[0].text;
        EXPECT_NE(records[0].text.find("properties_not_saved"), std::string::npos) << records[0].text;
    }
    // The start wrote every option; the exit's write failed.
    const std::string written = read_file(user_file());
    EXPECT_NE(written, options);
    EXPECT_NE(written.find("music_volume=\"7\""), std::string::npos);
    EXPECT_FALSE(tarvo::verdel::has_file_notices());
}

// The session writes the profile as it goes, after the screens: a failure there is in the last
// box too.
TEST_F(StartUp, AProfileThatCannotBeWrittenAtExitIsToldInTheLastBox) {
    tarvo::verdel::forget_file_notices();
    // The main menu at once, and its profile list logs the one profile in.
    write_app_config("show_load_progress=\"false\"");
    write(data / "resource.xml", "<ResourceManifest><Resources id=\"Common\">"
                                 "<Font id=\"root/select_user/list_box/font\" path=\"!sys:DejaVu Sans\" size=\"12\"/>"
                                 "</Resources></ResourceManifest>");
    const std::string profiles = environment.dir.path() + "/data/Tarvo/Verdel/pub/profiles";
    {
        tarvo::verdel::UserRegistry users(profiles, profiles + "/old");
        users.create_user("ann");
        users.set_last_user("ann");
    }
    StartUpApp app;
    app.disk_full_from_start = true;
    EXPECT_EQ(run(app), 0);
    const std::vector<platform::MessageBoxRecord> records = boxes.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].text.find("user.dat"), std::string::npos) << records[0].text;
    EXPECT_FALSE(tarvo::verdel::has_file_notices());
}

TEST_F(StartUp, AValueThatDoesNotConvertFallsBackToItsDefault) {
    write_app_config("show_load_progress=\"maybe\"");
    write(user_file(), "<root><options music_volume=\"loud\" full_screen=\"sometimes\"/></root>");
    StartUpApp app;
    EXPECT_EQ(run(app), 0);
    // The default: the logo screen first, then the loading screen.
    EXPECT_TRUE(requested(app, "images/bar"));
}

// The profile's lock and the sweep of what cut writes left act in the game's own start: the lock
// lies beside the player's data, whatever the runtime folder (another copy with another one still
// finds it held), and the temporary files there are settled before the menu: the whole files beside
// them kept, a damaged one without its file kept aside, the only copy of its bytes.
TEST_F(StartUp, TheProfilesLockAndTheSweepActBesideThePlayersData) {
    const std::filesystem::path product = environment.dir / "data/Tarvo/Verdel";
    const std::filesystem::path properties = product / "pub/xml/properties.xml";
    write(properties, "<root/>");
    write(properties.string() + ".tmp", "<ro");               // beside its whole file
    write(product / "pub/profiles/1/adventure.game.tmp", ""); // cut before its first byte
    write(product / "pub/profiles/1/scores.xml.tmp", "<ro");  // the only copy, damaged: nothing to take
    StartUpApp app;
    app.lock_folder_to_try = product.string() + "/";
    EXPECT_EQ(run(app), 0);
    EXPECT_TRUE(app.lock_held_elsewhere);
    // Kept, not replaced by the temporary; the run then writes back what its properties hold.
    EXPECT_NE(read_file(properties), "<ro");
    EXPECT_NE(read_file(properties).find("<root"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(properties.string() + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(product / "pub/profiles/1/adventure.game.tmp"));
    EXPECT_FALSE(std::filesystem::exists(product / "pub/profiles/1/scores.xml.tmp"));
    EXPECT_EQ(read_file(product / "pub/profiles/1/scores.xml.tmp.bad"), "<ro");
}

// A data folder that cannot be written in (here a file stands where it would be made): the game
// runs and ends as ever, and the player hears once that nothing is kept, not once a file.
TEST_F(StartUp, ADataFolderThatCannotBeWrittenIsToldOnceAndNothingElseIs) {
    tarvo::verdel::forget_file_notices();
    write(environment.dir / "data", "not a folder");
    {
        StartUpApp app;
        EXPECT_EQ(run(app), 0);
    }
    // Told in the message screen or in the last box; no write's failure besides.
    EXPECT_FALSE(tarvo::verdel::has_file_notices());
    for (const platform::MessageBoxRecord& record : boxes.records())
        for (const char* failure : {"Properties was not saved", "Options not saved", "Not saved"})
            EXPECT_EQ(record.text.find(failure), std::string::npos) << record.text;
    tarvo::verdel::forget_file_notices();
}

// A notice leaves the queue only once the player has seen it: a game that ends between asking for
// the message screen and showing it still tells the file's and the profile list's notices, in the
// box at exit; one that showed them does not tell them again.
TEST_F(StartUp, NoticesTheScreensHadNoTimeToShowGoInTheLastBox) {
    // The main menu at once, and its profile list logs the one profile in.
    write_app_config("show_load_progress=\"false\"");
    write(data / "resource.xml", "<ResourceManifest><Resources id=\"Common\">"
                                 "<Font id=\"root/select_user/list_box/font\" path=\"!sys:DejaVu Sans\" size=\"12\"/>"
                                 "</Resources></ResourceManifest>");
    const std::string profiles = environment.dir.path() + "/data/Tarvo/Verdel/pub/profiles";
    const std::string options = "Options damaged: pub/config/config_user.cfg.xml";
    struct Case {
        bool damaged_profile;
        bool ends_at_once;
        std::vector<std::string> boxes;
    } cases[] = {
        {false, true, {options}},
        {true, true, {options + "\n\nann: damaged"}},
        {true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.damaged_profile ? "a damaged profile, " : "") +
                     (c.ends_at_once ? "the game ends as the screen is asked for" : "the game runs on"));
        tarvo::verdel::forget_file_notices();
        std::filesystem::remove_all(profiles);
        if (c.damaged_profile) {
            tarvo::verdel::UserRegistry users(profiles, profiles + "/old");
            write(platform::host_path(users.user_file_path(users.create_user("ann")->folder())), "not a profile");
            users.set_last_user("ann");
        }
        write(user_file(), "<root><options music_volume=\"7\"");
        platform::MessageBoxRecorder run_boxes;
        {
            StartUpApp app;
            app.end_when_a_screen_is_asked = c.ends_at_once;
            if (!c.ends_at_once)
                app.HandleCommandLineOption("--quit-after", "2000");
            EXPECT_EQ(run(app), 0);
        }
        std::vector<std::string> told;
        for (const platform::MessageBoxRecord& record : run_boxes.records())
            told.push_back(record.text);
        EXPECT_EQ(told, c.boxes);
        EXPECT_FALSE(tarvo::verdel::has_file_notices());
    }
    tarvo::verdel::forget_file_notices();
}
