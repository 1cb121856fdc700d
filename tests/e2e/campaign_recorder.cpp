// Records the campaign's demo: the game program's own code on the data set
// beside it, headless, on a fresh profile folder of its own, with the
// campaign script as its player. Run it with the framework's options
// "-record -demofile=<absolute path>" (the build's target `record_campaign`
// does, into tests/e2e/campaign.dmo); it ends with 0 when the script played
// to its end. "--trace" prints each change of the top screen; with "-play" in
// place of "-record" the script stays idle and the trace shows a replay.
// "--new-player" plays the new player's first day (new_player_steps) in place of the campaign,
// as the test NewPlayer.FirstDayByTheTips does; "--tips-off" the first day of a player who turns
// the tips off (first_day_without_tips_steps), as NewPlayer.FirstDayWithTipsOff does.
// "--digest[=N]" adds the random generator's state every N updates (1 when not given), to find
// the first update where a replay leaves its recording.
// Every new screen state the script reaches is held to the layout rules (layout_watch.h): a
// fault not in the known faults' table fails the run, the frame's picture written to
// verdel_layout_shots in the system's temporary folder.
// The clock is a manual one that moves whenever the program waits, so the
// recording runs as fast as the program can; the demo holds update numbers,
// not times, and plays back the same.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "e2e/campaign_driver.h"
#include "e2e/campaign_steps.h"
#include "e2e/layout_watch.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "support/temp_dir.h"
#include "tarvo/paths.h"
#include "vexlo/gui/static_text.h"
#include "verdel/model/app.h"
#include "verdel/model/game_main.h"

namespace {

// The game's application with the script looking on between the main loop's passes.
class RecordingApp : public tarvo::verdel::App {
public:
    RecordingApp()
        : layout_((std::filesystem::temp_directory_path() / "verdel_layout_shots").string()),
          driver_(std::make_unique<e2e::CampaignDriver>(*this, e2e::campaign_steps(), e2e::campaign_interruptions())) {}

    void HandleCommandLineOption(const std::string& name, const std::string& value) override {
        if (name == "--new-player" || name == "--tips-off") {
            driver_ = std::make_unique<e2e::CampaignDriver>(
                *this, name == "--new-player" ? e2e::new_player_steps() : e2e::first_day_without_tips_steps(),
                e2e::campaign_interruptions());
            return;
        }
        if (name == "--trace") {
            driver_->trace_screens(true);
            return;
        }
        if (name == "--digest") {
            driver_->trace_digest(value.empty() ? 1 : std::atoi(value.c_str()));
            return;
        }
        App::HandleCommandLineOption(name, value);
    }

    // A replay runs many updates in one pass of the loop: the trace looks after each.
    void UpdateFrames() override {
        App::UpdateFrames();
        driver_->watch();
        if (!layout_.watch(*driver_) && driver_->failure().empty())
            driver_->fail(layout_.failure());
    }

    bool UpdateApp() override {
        if (mPlayingDemo)
            return App::UpdateApp();
        if (!driver_->on_pass() && !closing_) {
            closing_ = true;
            mMainWindow->post_message({mMainWindow.get(), platform::WM_CLOSE, 0, 0});
        }
        return App::UpdateApp();
    }

    const e2e::CampaignDriver& driver() const { return *driver_; }
    const e2e::LayoutWatch& layout() const { return layout_; }

private:
    e2e::LayoutWatch layout_;
    std::unique_ptr<e2e::CampaignDriver> driver_;
    bool closing_ = false;
};

// The program's run; 0 when the script played to its end.
int record() {
    RecordingApp app;
    app.mProgramFolder = VERDEL_GAME_DIR;
    tarvo::verdel::game_main(app);
    std::fprintf(stderr, "%d screen states held to the layout rules\n", app.layout().states_checked());
    for (const auto& [fault, states] : app.layout().known_faults_met())
        std::fprintf(stderr, "a known layout fault in %d states: %s\n", states, fault.c_str());
    if (app.mPlayingDemo)
        return 0;
    if (!app.driver().failure().empty()) {
        std::fprintf(stderr, "The campaign script failed at %s\n", app.driver().failure().c_str());
        return 1;
    }
    if (!app.driver().finished()) {
        std::fprintf(stderr, "The program ended before the campaign script did.\n");
        return 1;
    }
    return 0;
}

} // namespace

int main() {
    platform::force_headless();
    // The per-user folders: a first run's, removed afterwards.
    const TempDir home;
    for (const auto& [name, folder] : {std::pair{"XDG_DATA_HOME", "/data"}, std::pair{"XDG_CONFIG_HOME", "/config"},
                                       std::pair{"XDG_RUNTIME_DIR", ""}})
        ::setenv(name, (home.path() + folder).c_str(), 1);
    // As the program: in its own folder, under its own name, its texts styled by properties.
    std::filesystem::current_path(VERDEL_GAME_DIR);
    const tarvo::ScopedModuleFilePath program(std::string(VERDEL_GAME_DIR) + "/verdel");
    tarvo::vexlo::set_text_properties_enabled(true);
    const platform::ManualClock clock(uint64_t(1000000) * 1000000u);
    const platform::ScopedClock scoped_clock(clock);
    return record();
}
