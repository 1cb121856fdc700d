// The game's own screens built on the campaign's data as the running game
// builds them: every one finds its pictures, fonts and texts, lays out at
// real places, and is drawn into the build's screenshot folder for a person
// to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "data_set/game_screens_fixture.h"
#include "e2e/near_and_clear_rules.h"
#include "kavo/app/dd_interface.h"
#include "kavo/graphics/dd_image.h"
#include "platform/video/direct_draw_surface.h"
#include "platform/window.h"
#include "vexlo/config/standard_config_values.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/auto_bouquet_level_control.h"
#include "verdel/controls/item_stat_control.h"
#include "verdel/controls/quest_screen_control.h"
#include "verdel/controls/storage_full_sign_control.h"
#include "verdel/controls/whether_time_control.h"
#include "verdel/farm/farm.h"
#include "verdel/items/water.h"
#include "verdel/model/auto_bouquet_level.h"
#include "verdel/progress/medal.h"
#include "verdel/progress/quest_journal.h"
#include "verdel/progress/user_registry.h"
#include "verdel/screens/bugs_loading_screen.h"
#include "verdel/screens/comics_screen.h"
#include "verdel/screens/credits_screen.h"
#include "verdel/screens/gain_medal_screen.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/high_scores_screen.h"
#include "verdel/screens/main_menu_screen.h"
#include "verdel/screens/profile_screens.h"
#include "verdel/screens/quest_screen.h"
#include "verdel/screens/start_up_screens.h"
#include "verdel/screens/text_with_button.h"
#include "verdel/screens/trophy_room_screen.h"
#include "verdel/screens/tutorial_screen.h"

namespace {

using namespace tarvo;

class GameScreens : public GameScreensFixture {};

// The share of the frame's pixels that are not black.
double lit_share(Kavo::MemoryImage& frame) {
    const uint32_t* bits = frame.GetBits();
    const auto lit = std::count_if(bits, bits + 800 * 600, [](uint32_t pixel) { return (pixel & 0xFFFFFFu) != 0; });
    return double(lit) / (800.0 * 600.0);
}

} // namespace

TEST_F(GameScreens, TheMainMenuShowsItsLogoAndEveryButtonOnItsPicture) {
    start_game();
    verdel::show_main_menu(*session);
    steps(4);
    auto* menu = dynamic_cast<verdel::MainMenuScreen*>(screens().top_screen());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(expect_buttons(menu->control(), "main menu"), 7);
    // The logotype is drawn only inside its spot.
    const vexlo::ImageSpot& logo = menu->logotype().spot();
    ASSERT_NE(logo.image(), nullptr);
    EXPECT_EQ(logo.dimensions(), logo.image_dimensions());
    EXPECT_EQ(menu->change_user_button().label(), L"Not Ann? Change the player.");
    ASSERT_TRUE(write_screenshot(frame, "main_menu.png"));
}

TEST_F(GameScreens, TheProfileScreensListThePlayersAndTakeANewName) {
    for (const char* name : {"Ann", "Bob", "Cleo"})
        session->users().create_user(name);
    session->users().set_last_user("Bob");
    push_backdrop();
    verdel::SelectUserScreen select(*session, false);
    show(select, "select_user");
    EXPECT_EQ(expect_buttons(select.control(), "select user"), 3);
    // Its buttons stand on the paper of its board, inside the board's frame.
    ScreenLayoutCheck paper("select user");
    paper.add_controls_inside(select.control(), {170, 120}, {455, 360});
    for (const std::string& fault : paper.faults())
        ADD_FAILURE() << fault;
    EXPECT_EQ(select.list().item_count(), 3);
    expect_placed(select.list(), "profile list");

    select.open_new_user(false);
    ASSERT_NE(select.child_screen(), nullptr);
    auto& new_user = dynamic_cast<verdel::NewUserScreen&>(*select.child_screen());
    new_user.edit().set_text(L"Dora");
    shoot(new_user, "new_user");
    EXPECT_EQ(expect_buttons(new_user.control(), "new user"), 2);
    expect_placed(new_user.edit(), "name box");
    close();

    // Deleting asks about the player by name.
    select.ask_delete();
    auto& question = dynamic_cast<verdel::MessageScreen&>(*select.child_screen());
    shoot(question, "delete_user");
    EXPECT_NE(question.text().find(L"Bob"), std::wstring::npos);
    EXPECT_EQ(expect_buttons(question.control(), "delete question"), 2);
}

TEST_F(GameScreens, TheCreditsWalkTheirLinesInWithPests) {
    start_game();
    verdel::show_credits_screen(*session);
    steps(160);
    auto* credits = dynamic_cast<verdel::CreditsScreen*>(screens().top_screen());
    ASSERT_NE(credits, nullptr);
    ASSERT_GE(credits->rows().size(), 4u);
    for (const auto& row : credits->rows()) {
        expect_text(row->text, "credit line");
        EXPECT_EQ(row->text.lines().size(), 1u) << "a credit is one line";
        EXPECT_NE(row->animation, nullptr) << "a pest walks each line in";
    }
    ASSERT_TRUE(write_screenshot(frame, "screen_credits.png"));
}

TEST_F(GameScreens, TheHighScoresTableOnItsBoard) {
    start_game();
    push_backdrop();
    verdel::HighScoresScreen scores(*app, "adventure", -1, verdel::HighScoreEntry{"Ann", 13, 2100, false});
    show(scores, "high_scores");
    EXPECT_EQ(expect_buttons(scores.control(), "high scores"), 1);
    for (vexlo::ImagePushButton* arrow : {&scores.prev_button(), &scores.next_button()}) {
        expect_placed(*arrow, "difficulty arrow");
    }
    EXPECT_EQ(scores.difficulty_text().text(), L"Relaxed");
}

TEST_F(GameScreens, TheTrophyRoomStandsEveryMedalOnItsShelves) {
    start_game();
    verdel::MedalList& medals = session->user()->medals();
    verdel::complete_medal_list(medals);
    // One medal of each level: bronze, silver and gold.
    for (const auto& [name, levels] : {std::pair{"fast_reaction", 3}, std::pair{"bug_kill", 2}, std::pair{"bouqet_medal", 1}})
        for (int level = 0; level < levels; ++level)
            verdel::find_medal(medals, name)->gain_level();
    push_backdrop();
    verdel::TrophyRoomScreen room(*session, medals);
    show(room, "trophy_room");
    ASSERT_NE(room.background(), nullptr);
    EXPECT_EQ(room.background()->GetWidth(), 800) << "the wall, not a medal";
    EXPECT_EQ(room.medals().size(), medals.size());
    for (const auto& medal : room.medals()) {
        expect_placed(*medal->image, medal->medal->name());
        EXPECT_NE(medal->image->image(), nullptr) << medal->medal->name();
    }
    expect_button(room.back_button(), "trophy room back");
    // A medal's title, wherever the pointer rests on the medal, leaves the medal in sight.
    for (const std::string& fault : e2e::near_and_clear_faults(screens(), room, nullptr, "trophy room"))
        ADD_FAILURE() << fault;
}

TEST_F(GameScreens, AGainedMedalFallsInWithItsTitleAndTheButtonToGoOn) {
    start_game();
    verdel::MedalList& medals = session->user()->medals();
    verdel::complete_medal_list(medals);
    const verdel::MedalPtr medal = verdel::find_medal(medals, "trade_medal");
    medal->gain_level();
    push_backdrop();
    verdel::GainMedalScreen screen(*session, medal);
    screens().push_modal_screen(&screen);
    for (int i = 0; i < 400 && !screen.back_button().is_visible(); ++i)
        step();
    shoot(screen, "gain_medal");
    EXPECT_NE(screen.medal_picture().image(), nullptr);
    expect_text(screen.medal_text(), "medal title");
    expect_button(screen.back_button(), "gain medal back");
}

TEST_F(GameScreens, EveryComicsPageShowsItsPictureStoryAndContinueButton) {
    start_game();
    push_backdrop();
    std::vector<std::string> pages = {"first_comics", "win_var_1_comics", "win_var_2_comics"};
    for (int n = 2; n <= 5; ++n)
        pages.push_back("location_" + std::to_string(n) + "_comix");
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        verdel::ComicsScreen comics(*session, page);
        show(comics, page);
        EXPECT_EQ(comics.control().dimensions(), math::Dimensions2<int>(800, 600));
        expect_button(comics.continue_button(), "continue");
        expect_placed(comics.description(), "story");
        expect_text(comics.description().text_spot(), "story");
        close();
    }
}

TEST_F(GameScreens, ATutorialBalloonPointsAtItsPestWithWordsAndAButton) {
    start_game();
    push_backdrop();
    verdel::TutorialScreen hint(*session, "bug_0");
    hint.set_balloon_position({300, 320});
    show(hint, "tutorial_balloon");
    expect_placed(hint.balloon(), "balloon");
    verdel::TextWithButton& content = hint.balloon_content();
    expect_text(content.text_spot(), "hint");
    ASSERT_NE(content.close_button(), nullptr);
    expect_button(*content.close_button(), "close");
}

// The flower shop's first visit: each lesson's balloon has its words and stands inside the
// window, where the shop's parts it talks about are.
TEST_F(GameScreens, TheBouquetLessonsBalloonsSpeakInsideTheWindow) {
    start_game();
    push_backdrop();
    for (const char* lesson : {"bouquets_1", "bouquets_2", "bouquets_3", "bouquets_4", "auto_fill_bouquet"}) {
        SCOPED_TRACE(lesson);
        verdel::TutorialScreen hint(*session, lesson);
        show(hint, std::string("tutorial_") + lesson);
        expect_placed(hint.balloon(), "balloon");
        expect_text(hint.balloon_content().text_spot(), "lesson");
        EXPECT_EQ(hint.balloon_content().text_spot().text().find(L"/@"), std::wstring::npos);
        close();
    }
}

namespace {

// The first farm's ground under the field's controls, as the game screen shows it.
class FieldBackdrop : public vexlo::BasicScreen {
public:
    explicit FieldBackdrop(verdel::App& app) : BasicScreen(app.farm_screen_system(), "") {
        control().set_dimensions({800, 600});
    }

protected:
    void on_draw(Kavo::Graphics& g) override {
        if (Kavo::Image* ground = verdel::ResourceManager::instance()->image("location_1", "data/game/farms/location_1"))
            g.DrawImage(ground, 0, 0);
    }
};

} // namespace

TEST_F(GameScreens, TheFieldsDialSignsSkillNoticeAndBouquetLevelStandInPlace) {
    verdel::Game& game = start_game();
    game.set_location("location_1");
    verdel::Farm& farm = *game.current_farm();
    FieldBackdrop field(*app);
    vexlo::Control& root = field.control();

    // The dial turns its pointer about the pointer picture's middle.
    verdel::WhetherTimeControl dial(&root, "root/game_screen/whether_time_ctrl");
    dial.set_day_length(90);
    dial.set_time(30);
    dial.set_weather(2);
    expect_placed(dial, "dial");
    Kavo::Image* pointer = vexlo::skin()->find_image("root/whether_time_ctrl/pointer");
    ASSERT_NE(pointer, nullptr);
    vexlo::VexloPropertyHolder time("root/controls/time", false);
    EXPECT_EQ(time.point_value("rotate_center", {}),
              math::Point2<int>(pointer->GetWidth() / 2, pointer->GetHeight() / 2));
    EXPECT_NE(dial.pointer_angle(), 0.0f);

    // Both warning signs on every farm: a picture, a place on the field and words.
    for (int n = 1; n <= 5; ++n)
        for (const char* name : {"no_water_sign", "storage_full_sign"}) {
            const std::string what = "location_" + std::to_string(n) + " " + name;
            verdel::StorageFullSignControl sign("location_" + std::to_string(n), name);
            EXPECT_NE(sign.picture(), nullptr) << what;
            EXPECT_NE(sign.position(), math::Point2<int>(0, 0)) << what;
            EXPECT_EQ(sign.text().spot().text().find(L"root/"), std::wstring::npos) << what;
        }
    verdel::StorageFullSignControl no_water(farm.location(), "no_water_sign");
    verdel::StorageFullSignControl full(farm.location(), "storage_full_sign");
    for (verdel::StorageFullSignControl* sign : {&no_water, &full}) {
        root.add_child(*sign);
        expect_placed(*sign, "sign");
        expect_text(sign->text().spot(), "sign words");
    }

    // A raised skill's notice names the plant and shows its bar.
    verdel::GameScreen::SkillUpControl notice(game.skills(), "new_product_specific_rose_1", 0.1f);
    root.add_child(notice);
    notice.update(1.0f);
    expect_placed(notice, "skill notice");
    expect_text(notice.text(), "skill notice");
    EXPECT_EQ(notice.text().text().find(L'%'), std::wstring::npos) << "every placeholder is filled";
    EXPECT_GT(notice.progress_after(), notice.progress_before());
    // The glass frames the whole track the bar fills: neither ends short of the other.
    const auto& bar = notice.bar();
    ASSERT_NE(bar.track(), nullptr);
    ASSERT_NE(bar.glass(), nullptr);
    EXPECT_EQ(bar.bar_offset(), math::Point2<int>(0, 0)) << "the glass stands on the track's corner";
    EXPECT_EQ(bar.glass()->GetWidth(), bar.track()->GetWidth()) << "the glass is as long as the track";
    EXPECT_EQ(bar.glass()->GetHeight(), bar.track()->GetHeight()) << "the glass is as high as the track";

    // The flower shop's level: two stages with pictures, half way through the first.
    farm.auto_bouquet_level().add_points(3);
    verdel::AutoBouquetLevelControl level(farm.auto_bouquet_level());
    root.add_child(level);
    level.set_position({16, 500});
    expect_placed(level, "bouquet level");
    for (int stage = 0; stage < 2; ++stage) {
        EXPECT_NE(level.level_picture(stage).image(), nullptr) << stage;
        EXPECT_NE(level.progress_picture(stage).image(), nullptr) << stage;
        EXPECT_NE(level.frame(stage).image(), nullptr) << stage;
    }

    screens().push_screen(&field);
    steps(3);
    ASSERT_TRUE(write_screenshot(frame, "hud.png"));
}

TEST_F(GameScreens, TheJournalShowsEachQuestsGiverTasksAndCounts) {
    verdel::Game& game = start_game();
    vexlo::standard_config_values().show_capacity.set(1); // the user configuration's default
    verdel::QuestJournal& journal = game.quest_journal();
    journal.add_entry("location_1/a_first_daisies", "granny_ula", L"Daisies for Granny", "a_first_daisies",
                      "location_1");
    journal.add_task_count("location_1/a_first_daisies", "p_romashka_1", 3);
    journal.add_entry("location_2/a_mill", "miller_ada", L"The miller's order", "a_mill", "location_2");
    journal.add_task_count("location_2/a_mill", "p_romashka_1", 4);
    journal.add_task_count("location_2/a_mill", "p_bell_1", 2);
    push_backdrop();
    verdel::QuestScreen screen(*app, game);
    show(screen, "journal_entries");
    ASSERT_NE(screen.panel(), nullptr);
    ASSERT_EQ(screen.panel()->entries().size(), 2u);
    EXPECT_FALSE(screen.empty_line().is_visible());
    // No flower has grown yet in this game: the catalogue does not know the kinds, and none is held.
    std::vector<std::wstring> counts;
    int y = -1;
    for (const auto& entry : screen.panel()->entries()) {
        for (const auto& task : entry->task_pictures())
            if (task.count_text)
                counts.push_back(task.count_text->text());
        EXPECT_GT(entry->position().y(), y) << "entries stack downwards";
        y = entry->position().y();
        EXPECT_NE(entry->portrait().image(), nullptr);
        expect_text(entry->header(), "quest title");
        EXPECT_EQ(entry->header().lines().size(), 1u);
        for (const auto& task : entry->task_pictures()) {
            EXPECT_NE(task.picture->image(), nullptr);
            ASSERT_NE(task.count_text, nullptr);
            expect_text(*task.count_text, "task count");
        }
        EXPECT_LE(entry->dimensions().width(), screen.frame()->dimensions().width());
    }
    EXPECT_EQ(counts, (std::vector<std::wstring>{L"0/3", L"0/4", L"0/2"}));
}

TEST_F(GameScreens, AnEmptyJournalSaysSo) {
    verdel::Game& game = start_game();
    push_backdrop();
    verdel::QuestScreen screen(*app, game);
    show(screen, "journal_empty");
    ASSERT_TRUE(screen.empty_line().is_visible());
    expect_text(screen.empty_line(), "empty journal line");
    const auto frame_at = screen.frame()->absolute_position();
    const auto frame_size = screen.frame()->dimensions();
    const int line_x = screen.control().absolute_position().x() + screen.empty_line().position().x();
    EXPECT_GE(line_x, frame_at.x()) << "the line stands in the journal's frame";
    EXPECT_LE(line_x + screen.empty_line().dimensions().width(), frame_at.x() + frame_size.width());
    const std::wstring waiting = screen.empty_line().text();
    close();

    // In a won game, the line no longer promises more to come.
    game.set_mark("win");
    verdel::QuestScreen won(*app, game);
    show(won, "journal_won");
    ASSERT_TRUE(won.empty_line().is_visible());
    expect_text(won.empty_line(), "won journal line");
    EXPECT_NE(won.empty_line().text(), waiting);
}

TEST_F(GameScreens, ThePestOfTheLoadingScreenWalksOverTheGrass) {
    verdel::show_loading_screen(*session);
    steps(40);
    auto* loading = dynamic_cast<verdel::LoadingScreen*>(screens().top_screen());
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->pest(), nullptr);
    EXPECT_GT(loading->pest()->position().y(), 400) << "below the bar, on the grass";
    ASSERT_TRUE(write_screenshot(frame, "screen_loading.png"));
    EXPECT_GT(lit_share(frame), 0.5) << "the meadow, not plain black";
}

// Past its fade the loading screen's frame is its own: whatever lay under it, the same frame
// comes out (a picture drawn at any translucency would let the underlay through).
TEST_F(GameScreens, TheLoadingScreensFrameDoesNotDependOnWhatLayUnderIt) {
    verdel::show_loading_screen(*session);
    steps(40);
    auto* loading = dynamic_cast<verdel::LoadingScreen*>(screens().top_screen());
    ASSERT_NE(loading, nullptr);
    std::vector<std::vector<uint32_t>> frames;
    for (const Kavo::Color under : {Kavo::Color(0, 0, 0), Kavo::Color(255, 0, 255), Kavo::Color(40, 200, 90, 128)}) {
        // The screen draws only when marked: the same step again.
        loading->control().mark_dirty();
        Kavo::Graphics g(&frame);
        g.SetColor(under);
        g.FillRect(0, 0, 800, 600);
        app->mWidgetManager->DrawWidgetsTo(g);
        const uint32_t* bits = frame.GetBits();
        frames.emplace_back(bits, bits + 800 * 600);
    }
    EXPECT_EQ(frames[1], frames[0]) << "drawn over magenta";
    EXPECT_EQ(frames[2], frames[0]) << "drawn over a translucent green";
}

// On the game's own 2D display, the loading screen draws again only where its pests, text and bar
// were or are now (on its fading layer while it fades in) and is presented only there; each such
// frame is the frame drawn whole over anything, in the window too.
TEST_F(GameScreens, TheLoadingScreenDrawsAgainOnlyWhatMovedAndEachFrameIsTheWholeOne) {
    open_2d_display();
    verdel::show_loading_screen(*session);
    screens().update();
    auto* loading = dynamic_cast<verdel::LoadingScreen*>(screens().top_screen());
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->pest(), nullptr) << "the pests walk";
    int moving_only = 0;
    // Frames ten steps apart, as a busy loop may draw them: the pests have walked well past where they were.
    for (int step = 0; step < 240 && screens().top_screen() == loading; ++step) {
        loading->worker_state().progress = 0.3f + float(step) / 400.0f; // the pair walks as the bar fills
        if (step % 10 != 0) {
            screens().update();
            clock.advance_ms(app->update_step());
            continue;
        }
        app->mWidgetManager->DrawScreen();
        app->Redraw(nullptr);
        if (loading->fade() < 1.0f) {
            // While it fades in, its layer too is drawn again only where something moved.
            const std::vector<uint32_t> drawn = drawn_surface();
            loading->draw_whole_next();
            loading->control().mark_dirty();
            app->mWidgetManager->DrawScreen();
            ASSERT_TRUE(drawn == drawn_surface()) << "fading, step " << step;
        }
        if (loading->drew_moving_only()) {
            ++moving_only;
            // Presented only where it moved, the window shows the frame a whole present shows.
            const std::vector<uint32_t> presented = app->mMainWindow->last_frame();
            loading->draw_whole_next();
            loading->control().mark_dirty();
            app->mWidgetManager->DrawScreen();
            app->Redraw(nullptr);
            ASSERT_TRUE(presented == app->mMainWindow->last_frame()) << "presented, step " << step;
            if (moving_only % 4 == 1) {
                const std::vector<uint32_t> drawn = drawn_surface();
                cover_display_surface();
                loading->draw_whole_next();
                loading->control().mark_dirty();
                app->mWidgetManager->DrawScreen();
                ASSERT_FALSE(loading->drew_moving_only()) << "step " << step;
                ASSERT_TRUE(drawn == drawn_surface()) << "step " << step;
            }
        }
        screens().update();
        clock.advance_ms(app->update_step());
    }
    EXPECT_GT(moving_only, 15);
}

TEST_F(GameScreens, TheFarmsLoadingScreenShowsItsPictureWhileThePestsLoad) {
    verdel::Game& game = start_game();
    game.set_location("location_1");
    game.enter_farm();
    verdel::show_bugs_loading_screen(*session, {"beetle", "larva"});
    steps(20); // past the fade-in
    auto* loading = dynamic_cast<verdel::BugsLoadingScreen*>(screens().top_screen());
    ASSERT_NE(loading, nullptr);
    draw();
    ASSERT_TRUE(write_screenshot(frame, "screen_farm_loading.png"));
    EXPECT_GT(lit_share(frame), 0.5) << "the meadow, not plain black";
    const auto& text = loading->percent_text();
    EXPECT_LE(text.position().x() + text.dimensions().width(), 800) << "the percentage inside the window";
}

TEST_F(GameScreens, TheLogoScreenFadesTheGamesOwnLogoIn) {
    verdel::show_logo_screen(*session);
    steps(80); // the first logo is fully in after its two-second fade
    ASSERT_NE(dynamic_cast<verdel::LogoScreen*>(screens().top_screen()), nullptr) << "the logo is still shown";
    EXPECT_GT(lit_share(frame), 1.0 / 20.0) << "more than plain black";
    ASSERT_TRUE(write_screenshot(frame, "screen_logo.png"));
}

// On the game's own 2D display, the logo screen draws again only around its logo, as it was and as
// it is now, and is presented only there; each such frame, drawn and in the window, is the frame
// drawn whole over anything, through the fade in, the show and the fade out.
TEST_F(GameScreens, TheLogoScreenDrawsAgainOnlyAroundItsLogoAndEachFrameIsTheWholeOne) {
    open_2d_display();
    Kavo::DDImage& screen = *app->mDDInterface->GetScreenImage();
    verdel::show_logo_screen(*session);
    screens().update();
    auto* logo = dynamic_cast<verdel::LogoScreen*>(screens().top_screen());
    ASSERT_NE(logo, nullptr);
    int in_part = 0;
    int phases_compared = 0; // a bit for each phase with a frame compared
    for (int step = 0; step < 1000; ++step, clock.advance_ms(app->update_step())) {
        screens().update();
        if (screens().top_screen() != logo || logo->phase() == 0)
            break;
        const int phase = logo->phase();
        const std::optional<uint64_t> before = screen.SurfaceRevision();
        app->mWidgetManager->DrawScreen();
        app->Redraw(nullptr);
        // A still logo shows no new frame while it stays.
        if (screen.SurfaceRevision() == before || screens().top_screen() != logo || !logo->drew_in_part())
            continue;
        if (++in_part % 9 != 1)
            continue;
        phases_compared |= 1 << phase;
        const std::vector<uint32_t> drawn = drawn_surface();
        const std::vector<uint32_t> presented = app->mMainWindow->last_frame();
        cover_display_surface();
        logo->control().mark_dirty();
        app->mWidgetManager->DrawScreen();
        app->Redraw(nullptr);
        ASSERT_FALSE(logo->drew_in_part()) << "step " << step;
        ASSERT_TRUE(drawn == drawn_surface()) << "drawn, step " << step;
        ASSERT_TRUE(presented == app->mMainWindow->last_frame()) << "presented, step " << step;
    }
    EXPECT_GT(in_part, 100);
    EXPECT_EQ(phases_compared & 0b1010, 0b1010) << "frames compared while fading in and out";
}

TEST_F(GameScreens, TheStatusPanelsCountersSparkleBrieflyWhenTheyChange) {
    verdel::Game& game = start_game();
    game.set_location("location_1");
    FieldBackdrop field(*app);
    verdel::ItemStatControl panel(&field.control(), &game);
    screens().push_screen(&field);
    steps(3);
    game.set_money(game.money() + 50);
    game.add_item(std::make_shared<verdel::Water>());
    steps(4);
    ASSERT_TRUE(panel.particles().manager().is_active()) << "a changed counter sparkles";
    expect_layout(field.control(), "status panel");
    ASSERT_TRUE(write_screenshot(frame, "status_panel_effects.png"));
    steps(32); // about a second
    EXPECT_FALSE(panel.particles().manager().is_active()) << "then its number is readable again";
}
