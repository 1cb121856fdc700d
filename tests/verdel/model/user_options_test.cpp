/*
 * Checks that the user options read back what was written, that applying them drives a target in a
 * fixed order, and that the cheats switch follows the application configuration. The option
 * functions take no configuration argument: they work on the shared user configuration, which the
 * fixture empties around each test. RecordingTarget stands in for the application and turns the
 * calls of apply_options into strings to compare.
 */
#include "verdel/model/user_options.h"

#include "vexlo/config/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvo::verdel;

namespace {

// Values and call order share one log. The 3D query is answered but not logged, so after the two
// volumes the screen mode is at index 2.
class RecordingTarget : public OptionsTarget {
public:
    bool supports_3d = true;
    std::vector<std::string> calls;

    void set_music_volume(int32_t percent) override { calls.push_back("music " + std::to_string(percent)); }
    void set_sfx_volume(int32_t percent) override { calls.push_back("sfx " + std::to_string(percent)); }
    bool is_3d_supported() override { return supports_3d; }
    void switch_screen_mode(bool windowed, bool accelerated) override {
        calls.push_back(std::string("mode ") + (windowed ? "windowed" : "full") + (accelerated ? " 3d" : " 2d"));
    }
    void apply_custom_cursor() override { calls.push_back("cursor"); }
};

struct UserOptions : ::testing::Test {
    // As after the start-up's load of an empty user file.
    UserOptions() {
        tarvo::vexlo::user_config().sections.clear();
        tarvo::vexlo::user_config().sync_values();
    }
    // No sync is needed here, because the next fixture's constructor clears and syncs again.
    ~UserOptions() override { tarvo::vexlo::user_config().sections.clear(); }
};

} // namespace

TEST_F(UserOptions, DefaultsAfterTheLoadAndWrittenValuesReadBack) {
    EXPECT_TRUE(option_full_screen());
    EXPECT_TRUE(option_acceleration());
    EXPECT_TRUE(option_custom_cursor());
    EXPECT_TRUE(option_game_warnings());
    EXPECT_EQ(option_music_volume(), 50);
    EXPECT_EQ(option_sound_volume(), 100);

    set_option_full_screen(false);
    set_option_game_warnings(false);
    set_option_music_volume(20);
    set_option_sound_volume(0);
    EXPECT_FALSE(option_full_screen());
    EXPECT_FALSE(option_game_warnings());
    EXPECT_TRUE(option_custom_cursor());
    EXPECT_EQ(option_music_volume(), 20);
    EXPECT_EQ(option_sound_volume(), 0);
    EXPECT_TRUE(tarvo::vexlo::user_config().has_value("options/@music_volume"));
}

TEST_F(UserOptions, ApplyingSetsVolumesThenTheScreenModeThenTheCursor) {
    RecordingTarget app;
    set_option_music_volume(30);
    apply_options(app);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"music 30", "sfx 100", "mode full 3d", "cursor"}));

    // Acceleration wanted but the display cannot do 3D; windowed.
    app.calls.clear();
    app.supports_3d = false;
    set_option_full_screen(false);
    apply_options(app);
    EXPECT_EQ(app.calls[2], "mode windowed 2d");

    app.calls.clear();
    // The display can do 3D again, but the option is now off, so either condition alone leads to
    // 2D. Windowed mode carries over from the step before.
    app.supports_3d = true;
    set_option_acceleration(false);
    apply_options(app);
    EXPECT_EQ(app.calls[2], "mode windowed 2d");
}

TEST(CheatsSwitch, FollowsTheApplicationConfiguration) {
    auto& config = tarvo::vexlo::app_config();
    config.sections.clear();
    config.sync_values();
    EXPECT_FALSE(cheats_enabled());
    config.set("debug/@cheats_enabled", true);
    config.sync_values();
    EXPECT_TRUE(cheats_enabled());
    // This test has no fixture, so it empties the shared configuration itself and leaves no cheats
    // setting for later tests.
    config.sections.clear();
    config.sync_values();
}
