// The options screen (what building, the boxes, the sliders and every way
// out save and apply) and the high-score screen (rows, the highlighted row,
// the own-result line and the table switch).
#include "verdel/screens/screen_fixture.h"

#include <algorithm>
#include <fstream>

#include "verdel/model/high_score_table.h"
#include "verdel/model/user_options.h"
#include "verdel/screens/high_scores_screen.h"
#include "verdel/screens/options_screen.h"

using namespace tarvo::verdel;

namespace {

struct OptionsAndScores : ScreenFixture {
    OptionsAndScores() {
        // The property managers go in first; the skin follows in install(), which each test calls
        // before it builds a screen.
        managers.install();
        font_ids.push_back("root/highscores/font");
        // Both sliders share one 10 by 10 thumb picture.
        for (const char* slider : {"music_volume", "sound_volume"})
            image_ids.emplace_back(std::string("root/options/") + slider + "/thumb", "thumb");
        add_picture("thumb", 10, 10, 0xFFFFFFFFu);
        strings_xml = R"(<root><highscores out_line="You"/></root>)";
        skin_xml = R"(<root><sounds><slider path="sounds/slider"/></sounds></root>)";
        app->set_update_step(32);
    }
    // The switch is set through a free function and not on the fixture, so it would outlast this
    // test. It is turned off even when install() was not called.
    ~OptionsAndScores() override { tarvo::vexlo::set_resources_on_demand(false); }
    void install() {
        install_skin();
        tarvo::vexlo::set_resources_on_demand(true);
    }
    // Matches any part of a recorded call. The record is not cleared here, so a check that
    // something was not played has to come before the step that plays it.
    bool music_called(const std::string& call) const {
        const auto& calls = app->music->calls;
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.find(call) != std::string::npos; });
    }
};

} // namespace

TEST_F(OptionsAndScores, BuildingChangesNothingBoxesApplyAtOnceAndEscSavesTheRest) {
    install();
    set_option_music_volume(40);
    set_option_game_warnings(true);
    // The app runs in a window while the option claims full screen. Building the screen corrects
    // the option to false and leaves the music volume at 40.
    app->mWindowed = true;
    set_option_full_screen(true); // changed outside the screen: the screen shows the real mode
    OptionsScreen options(*session);
    screens().push_modal_screen(&options);
    steps(12); // past the fade-in
    EXPECT_FALSE(option_full_screen());
    EXPECT_EQ(option_music_volume(), 40);
    EXPECT_TRUE(options.game_warnings_box().is_checked());

    options.game_warnings_box().set_checked(false);
    EXPECT_TRUE(option_game_warnings()); // saved only on the way out
    // Flips whatever state the box starts in, so the check does not depend on the default.
    options.custom_cursor_box().set_checked(!options.custom_cursor_box().is_checked());
    EXPECT_EQ(option_custom_cursor(), options.custom_cursor_box().is_checked()); // at once

    key(platform::VK_ESCAPE);
    steps(2);
    EXPECT_FALSE(option_game_warnings());
    EXPECT_NE(screens().top_screen(), &options);
}

TEST_F(OptionsAndScores, TheMusicSliderSamplesOnlyWhileTheMenuMusicIsNotPlaying) {
    install();
    // The temporary stream is closed at the end of this statement, so the list is on disk before
    // load reads it.
    std::ofstream("menu_list.txt") << "menu.ogg\n";
    ASSERT_TRUE(app->music_player().load("menu_list.txt"));
    app->music_player().play();
    OptionsScreen options(*session);
    screens().push_modal_screen(&options);
    step();
    // The handler is called directly, without moving the slider. While the menu music plays, the
    // new volume can be heard already and no sample is started.
    options.on_music_volume(30);
    EXPECT_FALSE(music_called("slider.ogg"));

    // A paused player counts as not playing, so the next change does play the sample.
    app->music_player().pause();
    options.on_music_volume(20);
    EXPECT_TRUE(music_called("slider.ogg"));
    // The options screen is a local object pushed by address and must be off the stack before it
    // is destroyed.
    screens().pop_screen();
    step();
}

TEST_F(OptionsAndScores, TheHighlightedRowAndTheOwnLineTakeTheSelectedColour) {
    install();
    // The two colours differ only in their last number, 100 or 200, which is the number that ends
    // each drawn line below. That is how the checks tell a normal row from a selected one.
    for (const auto& [name, value] :
         {std::pair{"font_color", "0, 0, 0, 100"}, std::pair{"selected_color", "0, 0, 0, 200"},
          std::pair{"first_line_pos", "10, 50"}, std::pair{"out_line_pos", "10, 400"},
          std::pair{"offset", "300, 30"}, std::pair{"money_offset_", "100"}})
        InMemoryPropertyManagers::set(managers.language(), "root/highscores", name, value);
    // The screen is opened for "adventure" and starts at difficulty index 0, which is this casual
    // table.
    HighScoreTable& casual = high_score_table("adventure_casual");
    for (int i = 0; i < 3; ++i)
        casual.insert({"P" + std::to_string(i), 10 + i, 500, false});
    // The fake font records each text it draws as "x,y text colour", so the layout can be checked
    // without reading pixels.
    auto* font = dynamic_cast<FixedWidthFont*>(tarvo::vexlo::skin()->find_font("root/highscores/font"));
    ASSERT_NE(font, nullptr);

    struct Case {
        int highlighted;
        HighScoreEntry own;
        std::vector<std::string> expected;
    };
    // Rows are 30 apart and drawn 15 below their position: 50 + 15 = 65, then 95. Characters are
    // 10 wide, so "10" ending at 10 + 300 = 310 starts at 290, and "500" ending at 410 starts at
    // 380.
    const Case cases[] = {
        // Row 1 selected; days and money right-aligned at x + 300 and x + 400.
        {1, {"P1", 11, 500, false}, {"10,65 P0 100", "290,65 10 100", "380,65 500 100", "10,95 P1 200", "290,95 11 200"}},
        // Not in the table: the own line below it.
        {-1, {"Me", 99, 7, false}, {"10,415 You 200", "290,415 99 200", "400,415 7 200"}},
    };
    for (const Case& c : cases) {
        HighScoresScreen scores(*app, "adventure", c.highlighted, c.own);
        screens().push_modal_screen(&scores);
        // The font is shared by both cases, so lines left from the first could satisfy the second.
        font->drawn.clear();
        steps(12); // past the fade-in
        for (const std::string& line : c.expected)
            EXPECT_NE(std::find(font->drawn.begin(), font->drawn.end(), line), font->drawn.end()) << line;
        EXPECT_FALSE(scores.prev_button().is_enabled());
        EXPECT_TRUE(scores.next_button().is_enabled());
        // There are two tables, so one step forward reaches the last one and the two buttons swap
        // their enabled states.
        scores.on_next();
        EXPECT_EQ(scores.difficulty_index(), 1);
        EXPECT_TRUE(scores.prev_button().is_enabled());
        EXPECT_FALSE(scores.next_button().is_enabled());
        key(platform::VK_RETURN);
        steps(2);
        EXPECT_NE(screens().top_screen(), &scores);
    }
}
