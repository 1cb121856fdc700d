// The random player's program: the game program's own code on the data set
// beside it, headless, on per-user folders of its own, played by chance from
// a seed (random_player.h) and recorded as a demo with the framework's options
// "-record -demofile=<absolute path>". It ends with 0 when the run met no
// fault, else with 1 and the fault on the standard error; a crash or a
// sanitizer report ends it too, the demo written up to there.
//   --seed=N         the player's seed (default 1)
//   --inputs=N       the inputs it plays before it closes the window (default 500)
//   --updates=N      at most so many updates (default 200000)
//   --start=DIR      a per-user data folder to start from (a copy of it; default a first run's)
//   --trace          each change of the screen on top, on the standard error
//   --shots=DIR      where the picture of a screen state that breaks a layout rule goes (default
//                    verdel_layout_shots in the system's temporary folder)
//   --road=continue  in place of chance, the road of a player who comes back to a farm day left in
//   --road=load      its middle, by Continue or by Load of a slot (returning_player_steps.h); the
//                    run fails when the road is not played to its end
//   --road=resume    Adventure and Continue only: the run fails unless the game continued comes up
// With "-play" in place of "-record" the player stays idle: the demo replays on the same start and
// the same faults are looked for, which is how a failing seed is looked at again. Every new screen
// state the run reaches is held to the layout rules (layout_watch.h), in a replay too.
//   --keep-saves=DIR with "-play": the per-user data folder is copied to DIR/<location> at the
//                    first autosave in each location, the starts the random player is given later
//                    (the campaign's demo reaches every location); the replay ends after the last.
// The last lines on the standard output sum the run up: seed, start, inputs, updates, screens
// reached, the updates spent in farm days and shops, the screen states checked and the known
// layout faults met, and the result.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VERDEL_SANITIZED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define VERDEL_SANITIZED 1
#endif
#ifdef VERDEL_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e/campaign_driver.h"
#include "e2e/campaign_steps.h"
#include "e2e/layout_watch.h"
#include "e2e/random_player.h"
#include "e2e/returning_player_steps.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "support/log_error_lines.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "tarvo/paths.h"
#include "vexlo/gui/static_text.h"
#include "verdel/farm/farm.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_main.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/shop_screen_farm.h"
#include "verdel/screens/town_screen.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    uint32_t seed = 1;
    int32_t inputs = 500;
    int32_t updates = 200000;
    std::string start;
    std::string keep_saves;
    std::string road;
    std::string shots = (fs::temp_directory_path() / "verdel_layout_shots").string();
    bool trace = false;
};

// The game's location as the screen on top shows it; empty where it shows none.
std::string location_on_top(tarvo::vexlo::BasicScreen* top) {
    const tarvo::verdel::Game* game = nullptr;
    if (auto* town = dynamic_cast<tarvo::verdel::TownScreen*>(top))
        game = &town->game();
    else if (auto* day = dynamic_cast<tarvo::verdel::GameScreen*>(top))
        game = day->farm().game();
    else if (auto* shop = dynamic_cast<tarvo::verdel::ShopScreenFarm*>(top))
        game = shop->shop_panel().farm().game();
    return game ? game->current_place().location : std::string();
}

// Copies the per-user data folder at the first autosave in each location.
class SaveKeeper {
public:
    SaveKeeper(fs::path data, fs::path into) : data_(std::move(data)), into_(std::move(into)) {}

    void watch(tarvo::vexlo::BasicScreen* top, int32_t update) {
        if (const std::string location = location_on_top(top); !location.empty())
            location_ = location;
        if (update % 50 != 0 || location_.empty() || kept_.contains(location_))
            return;
        std::error_code error;
        if (autosave_.empty())
            for (fs::recursive_directory_iterator it(data_, error), end; it != end; it.increment(error))
                if (it->path().filename() == "autosave.game")
                    autosave_ = it->path();
        if (autosave_.empty() || !fs::exists(autosave_, error))
            return;
        const fs::file_time_type written = fs::last_write_time(autosave_, error);
        if (error || written == last_written_)
            return;
        const bool first = last_written_ == fs::file_time_type();
        last_written_ = written;
        // The save found at the start (from before the location was known) counts for no location.
        if (first && update == 0)
            return;
        // Whole or not at all: a player may start from it while this replay goes on.
        const fs::path folder = into_ / location_;
        const fs::path part = into_ / (location_ + ".part");
        fs::remove_all(part, error);
        fs::create_directories(part);
        fs::copy(data_, part, fs::copy_options::recursive);
        fs::remove_all(folder, error);
        fs::rename(part, folder);
        kept_.insert(location_);
        std::printf("kept the saves of %s at update %d in %s\n", location_.c_str(), update, folder.c_str());
    }
    // The campaign's last location is kept: the rest of the replay has no new start to give.
    bool done() const { return kept_.contains("location_5"); }

private:
    fs::path data_;
    fs::path into_;
    fs::path autosave_;
    fs::file_time_type last_written_;
    std::string location_;
    std::set<std::string> kept_;
};

// The player's inputs: by chance, or along a road.
std::vector<e2e::Step> steps_of(const Options& options, e2e::RandomPlayer& player) {
    if (options.road == "continue")
        return e2e::continue_mid_day_steps();
    if (options.road == "load")
        return e2e::load_mid_day_steps();
    if (options.road == "resume")
        return e2e::continue_only_steps();
    return player.steps();
}

class RandomPlayingApp;
RandomPlayingApp* playing_app = nullptr;

// The game's application with the random player at its input.
class RandomPlayingApp : public tarvo::verdel::App {
public:
    RandomPlayingApp(const Options& options, const platform::MessageBoxRecorder& boxes, const std::string& data)
        : options_(options),
          player_(options.seed, options.inputs, boxes),
          layout_(options.shots),
          driver_(*this, steps_of(options, player_),
                  options.road.empty() ? std::vector<e2e::Step>{} : e2e::campaign_interruptions()) {
        driver_.trace_screens(options.trace);
        if (!options.keep_saves.empty())
            keeper_ = std::make_unique<SaveKeeper>(data, options.keep_saves);
    }

    void HandleCommandLineOption(const std::string& name, const std::string& value) override {
        static const std::set<std::string> ours = {"--seed",       "--inputs", "--updates", "--start",
                                                   "--keep-saves", "--shots",  "--trace",   "--road"};
        if (!ours.contains(name))
            App::HandleCommandLineOption(name, value);
    }

    // A replay runs many updates in one pass of the loop: the player looks after each.
    void UpdateFrames() override {
        // A replay draws after every update, as the recording did: a fault in drawing shows again.
        // Keeping the starts needs no drawing.
        if (mPlayingDemo && !keeper_)
            mStepRedraw = true;
        App::UpdateFrames();
        driver_.watch();
        if (!player_.watch(driver_, !mPlayingDemo)) {
            std::string fault = player_.failure();
            if (fault.back() != '\n')
                fault += '\n';
            driver_.fail(fault + layout_.picture_of(driver_, "fault"));
        }
        if (!layout_.watch(driver_) && driver_.failure().empty())
            driver_.fail(layout_.failure());
        if (keeper_) {
            keeper_->watch(driver_.top_screen(), driver_.updates());
            if (keeper_->done() && !mShutDown)
                Shutdown();
        }
    }

    bool UpdateApp() override {
        if (mPlayingDemo)
            return App::UpdateApp();
        const bool over = driver_.finished() || driver_.updates() >= options_.updates;
        if ((!driver_.on_pass() || over) && !closing_) {
            closing_ = true;
            mMainWindow->post_message({mMainWindow.get(), platform::WM_CLOSE, 0, 0});
        }
        return App::UpdateApp();
    }

    // A sanitizer's report ends the process: the demo up to there is written first, as a crash's is.
    void write_demo_now() {
        if (!mRecordingDemo)
            return;
        WriteDemoCommand(false, 31);
        WriteDemoFile();
        mRecordingDemo = false;
    }

    const e2e::CampaignDriver& driver() const { return driver_; }
    const e2e::RandomPlayer& player() const { return player_; }
    const e2e::LayoutWatch& layout() const { return layout_; }

private:
    const Options& options_;
    e2e::RandomPlayer player_;
    e2e::LayoutWatch layout_;
    e2e::CampaignDriver driver_;
    std::unique_ptr<SaveKeeper> keeper_;
    bool closing_ = false;
};

bool parse_option(const std::string& argument, const char* name, auto& value) {
    const std::string prefix = std::string(name) + "=";
    if (argument.rfind(prefix, 0) != 0)
        return false;
    const char* begin = argument.c_str() + prefix.size();
    const char* end = argument.c_str() + argument.size();
    if constexpr (std::is_same_v<std::remove_reference_t<decltype(value)>, std::string>)
        value = std::string(begin, end);
    else if (const auto [at, error] = std::from_chars(begin, end, value); error != std::errc() || at != end) {
        std::fprintf(stderr, "random_player: bad value in %s\n", argument.c_str());
        std::exit(2);
    }
    return true;
}

Options parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--trace")
            options.trace = true;
        parse_option(argument, "--seed", options.seed) || parse_option(argument, "--inputs", options.inputs) ||
            parse_option(argument, "--updates", options.updates) || parse_option(argument, "--start", options.start) ||
            parse_option(argument, "--keep-saves", options.keep_saves) ||
            parse_option(argument, "--shots", options.shots) || parse_option(argument, "--road", options.road);
    }
    return options;
}

std::string joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + (name.rfind("tarvo::verdel::", 0) == 0 ? name.substr(15) : name);
    return text;
}

void print_layout_summary(const e2e::LayoutWatch& layout) {
    std::printf("random player: %d screen states held to the layout rules\n", layout.states_checked());
    for (const auto& [fault, states] : layout.known_faults_met())
        std::printf("random player: a known layout fault in %d states: %s\n", states, fault.c_str());
}

int play(const Options& options, const std::string& home) {
    platform::MessageBoxRecorder boxes;
    RandomPlayingApp app(options, boxes, home + "/data");
    playing_app = &app;
    app.mProgramFolder = VERDEL_GAME_DIR;
    tarvo::verdel::game_main(app);
    playing_app = nullptr;

    print_layout_summary(app.layout());
    if (!options.keep_saves.empty()) {
        // The campaign's own test looks at its other faults; here the starts and the layout count.
        if (!app.player().failure().empty())
            std::printf("the replay met: %s\n", app.player().failure().c_str());
        if (!app.layout().failure().empty())
            std::fprintf(stderr, "the replay met: %s\n", app.layout().failure().c_str());
        return fs::exists(fs::path(options.keep_saves) / "location_1") && app.layout().failure().empty() ? 0 : 1;
    }
    std::string failure = app.driver().failure().empty() ? app.player().failure() : app.driver().failure();
    const std::vector<std::string> errors = log_error_lines(read_raw(home + "/state/verdel/verdel.log"));
    if (failure.empty() && !options.road.empty() && !app.mPlayingDemo && !app.driver().finished())
        failure = "the program ended before the road was played to its end";
    if (failure.empty() && !errors.empty())
        failure = "an error in the log: " + errors.front();
    std::printf("random player: seed %u, start %s, %d inputs, %d updates, %zu screens: %s\n", options.seed,
                options.start.empty() ? "new" : fs::path(options.start).filename().c_str(),
                app.player().inputs_sent(), app.driver().updates(), app.player().screens_reached().size(),
                joined(app.player().screens_reached()).c_str());
    const int32_t watched = std::max(app.player().updates_watched(), 1);
    std::printf("random player: %d of %d updates in farm days and shops (%d%%)\n", app.player().farm_updates(),
                app.player().updates_watched(), int(int64_t(app.player().farm_updates()) * 100 / watched));
    if (!failure.empty()) {
        std::printf("random player: failed\n");
        std::fprintf(stderr, "random player: failed: %s\n", failure.c_str());
        return 1;
    }
    std::printf("random player: passed\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    if (!options.road.empty() && options.road != "continue" && options.road != "load" && options.road != "resume") {
        std::fprintf(stderr, "random_player: no road named %s (continue, load, resume)\n", options.road.c_str());
        return 2;
    }
    platform::force_headless();
    // The per-user folders: a first run's or a copy of the start's, removed afterwards.
    const TempDir home;
    for (const auto& [name, folder] : {std::pair{"XDG_DATA_HOME", "/data"}, std::pair{"XDG_CONFIG_HOME", "/config"},
                                       std::pair{"XDG_STATE_HOME", "/state"}, std::pair{"XDG_RUNTIME_DIR", ""}})
        ::setenv(name, (home.path() + folder).c_str(), 1);
    if (!options.start.empty())
        fs::copy(options.start, home.path() + "/data", fs::copy_options::recursive);
#ifdef VERDEL_SANITIZED
    __sanitizer_set_death_callback([] {
        if (playing_app != nullptr)
            playing_app->write_demo_now();
    });
#endif
    // As the program: in its own folder, under its own name, its texts styled by properties.
    fs::current_path(VERDEL_GAME_DIR);
    const tarvo::ScopedModuleFilePath program(std::string(VERDEL_GAME_DIR) + "/verdel");
    tarvo::vexlo::set_text_properties_enabled(true);
    const platform::ManualClock clock(uint64_t(1000000) * 1000000u);
    const platform::ScopedClock scoped_clock(clock);
    return play(options, home.path());
}
