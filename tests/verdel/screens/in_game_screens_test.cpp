// The modal screens over a running day and the map: pause, day end, game
// menu and level up, on the headless screen fixture.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/crt_random.h"
#include "platform/window_messages.h"
#include "vexlo/gui/static_text.h"
#include "verdel/controls/level_up_control.h"
#include "verdel/progress/skills.h"
#include "verdel/progress/tutorial_hint_manager.h"
#include "verdel/screens/continue_day_screen.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/level_up_screen.h"
#include "verdel/screens/load_game_screen.h"
#include "verdel/screens/pause_screen.h"
#include "verdel/screens/quest_screen.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/support/experience_steps.h"
#include "verdel/support/fixture_document.h"

using namespace tarvo::verdel;

namespace {

// A screen standing for the game screen under the modal ones.
class DayScreen : public tarvo::vexlo::BasicScreen {
public:
    // Has no behaviour of its own; the tests compare its address to see whether it is on top or
    // still in the stack. It is sized here to the 800 by 600 of the screens above it.
    explicit DayScreen(App& app) : BasicScreen(app.farm_screen_system(), "") { control().set_dimensions({800, 600}); }
};

// Supplies one small skin for all the modal screens, plus helpers that show a screen over the day
// and click on its controls. The tests mostly keep their screens as locals and push raw pointers,
// so they pop all screens and step before those locals go out of scope.
struct InGameScreens : ScreenFixture {
    InGameScreens() {
        // The step is in milliseconds: the click guard tests divide the guard's time by it to
        // learn how many steps the guard lasts.
        app->set_update_step(32);
        skin_xml = R"(<root>
          <pause_screen><text position="400,300" dimensions="200,100"/></pause_screen>
          <continue_day_screen dimensions="800,600"><cancel position="300,500"/></continue_day_screen>
          <game_menu><back position="10,10"/><options position="10,60"/><exit position="10,110"/><save position="10,160"/>
            <load position="10,210"/><quest position="10,260"/></game_menu>
          <quest_screen dimensions="800,600"/>
        </root>)";
        // The %day% in the label is replaced with a day number, as the day end test checks.
        strings_xml = R"(<root><pause text="Paused"/><button><cancel_day label="On to day %day%"/></button></root>)";
        font_ids.push_back("root/button/normal/font");
        add_picture("data/game/game_menu", 800, 600, 0xFF806040u);
        // The day end's own button style.
        for (const char* state : {"normal_font", "active_font", "disabled_font"})
            InMemoryPropertyManagers::set(managers.language(), "root/button/normal", state, font_id);
        // Comes last, when the skin, strings, fonts and pictures above are in place.
        install_skin();
    }
    // Aims at the control's middle in screen coordinates: one of 100 by 30 at (10, 10) is clicked
    // at (60, 25). A control without a size would be clicked on its corner, so a test gives it
    // dimensions first where the skin does not.
    void click_on(tarvo::vexlo::Control& control) {
        const auto at = control.absolute_position();
        const auto size = control.dimensions();
        click(at.x() + size.width() / 2, at.y() + size.height() / 2);
    }
    // The screen pushed modal over the day, its fade run.
    void show_over_day(tarvo::vexlo::BasicScreen& screen) {
        // The day goes in first so that it lies under the modal screen and becomes the top one
        // when that closes. The ten steps let the fade-in finish before a test sends input.
        screens().push_screen(&day);
        screens().push_modal_screen(&screen);
        steps(10);
    }
    // Members are built after the base class, so app already exists here, and the day is destroyed
    // before the fixture that provides it.
    DayScreen day{*app};

    // A new game, its tips off, whose player may raise one of two skills, "fight" and "trade".
    Game& start_with_a_skill_point() {
        Game& game = start_game();
        game.tutorials().set_enabled(false);
        game.skills() = Skills(fixture_document(R"(<character><skills>
          <fight><level><attack k="0.2"/></level></fight>
          <trade><level><sell_goods k="0.1"/></level></trade>
        </skills></character>)"));
        // The steps must exist before experience is added. Their single threshold is 10, so the 10
        // points added below just reach it and bring one skill point.
        experience_steps.emplace(std::vector<int>{10});
        game.set_difficulty(0);
        game.add_experience(10);
        return game;
    }
    // Kept in the fixture and not in the helper, so the steps last as long as the test that uses
    // the game.
    std::optional<ExperienceSteps> experience_steps;
};

} // namespace

TEST_F(InGameScreens, APauseEndsOnAnyLeftReleaseOrSpaceAndClearsTheRequest) {
    enum class Input { space, other_key, click_on_text, release_only };
    struct Case {
        Input input;
        bool ends;
    };
    for (const Case& c : {Case{Input::space, true}, Case{Input::other_key, false}, Case{Input::click_on_text, true},
                          Case{Input::release_only, true}}) {
        SCOPED_TRACE(int(c.input));
        // Raised anew for each case, because a pause that ends clears the request.
        app->set_pause_request(true);
        PauseScreen pause(*app);
        // The fitted text is centred on the skin's point.
        const auto size = pause.pause_text().dimensions();
        EXPECT_EQ(pause.pause_text().text(), L"Paused");
        // The skin's 400,300 is the centre, not the corner: a text 60 wide and 20 high would stand
        // at (370, 290).
        EXPECT_EQ(pause.pause_text().position(),
                  tarvo::math::Point2<int>(400 - size.width() / 2, 300 - size.height() / 2));
        show_over_day(pause);
        switch (c.input) {
        case Input::space: key(0x20); break;
        case Input::other_key: key('A'); break;
        case Input::click_on_text: click(400, 300); break;
        // Sends just the button's release, with no press before it, to show that the release alone
        // ends the pause.
        case Input::release_only:
            // The press came before the pause screen.
            screens().on_message(platform::WM_LBUTTONUP, 0, point(20, 20));
            break;
        }
        step();
        // The request and the screen go together: both stay after the other key and both are gone
        // after the other inputs.
        EXPECT_EQ(app->pause_requested(), !c.ends);
        EXPECT_EQ(top<PauseScreen>() != nullptr, !c.ends);
        EXPECT_TRUE(screens().contains(&day));
        // The case that does not end still has its pause on the stack, and that pause is about to
        // be destroyed with this round.
        screens().pop_all_screens();
        step();
    }
}

TEST_F(InGameScreens, TheDayEndNamesTheNextDayAndLeavesTheFarmWithBothScreens) {
    Game& game = start_game();
    for (int i = 0; i < 3; ++i)
        game.end_day();
    enum class Input { button, esc, enter };
    for (const Input input : {Input::button, Input::esc, Input::enter}) {
        SCOPED_TRACE(int(input));
        // Leaving the farm clears this flag, so every round has to put the game back on it.
        game.current_place().on_farm = true;
        ContinueDayScreen day_end(*session);
        EXPECT_EQ(day_end.leave_button().label(), L"On to day 4");
        // A plain screen stands in for the map at the bottom of the stack. Finding it on top
        // afterwards proves that one input took down both the day end and the day.
        tarvo::vexlo::BasicScreen map(app->farm_screen_system(), "");
        screens().push_screen(&map);
        show_over_day(day_end);
        switch (input) {
        case Input::button: click_on(day_end.leave_button()); break;
        case Input::esc: key(platform::VK_ESCAPE); break;
        case Input::enter: key(platform::VK_RETURN); break;
        }
        steps(2);
        EXPECT_FALSE(game.current_place().on_farm);
        EXPECT_EQ(screens().top_screen(), &map);
        EXPECT_FALSE(screens().contains(&day));
        screens().pop_all_screens();
        step();
    }
}

TEST_F(InGameScreens, AShutdownOnTheDayEndLeavesTheFarmFirstAndOnlyWhileTheScreenLives) {
    Game& game = start_game();
    {
        // The inner block sets the screen's lifetime. It is never pushed, so the shutdown reaches
        // it because it exists, not because it is shown.
        ContinueDayScreen day_end(*session);
        game.current_place().on_farm = true;
        app->PreTerminate();
        EXPECT_FALSE(game.current_place().on_farm);
    }
    // Back on the farm with the screen destroyed: the second shutdown must leave the flag alone,
    // and it would reach a dead object if the screen were still registered.
    game.current_place().on_farm = true;
    app->PreTerminate();
    EXPECT_TRUE(game.current_place().on_farm);
}

TEST_F(InGameScreens, TheGameMenuOpensItsScreensAndReleasesThemWhenShownAgain) {
    start_game();
    GameMenuScreen menu(*session);
    EXPECT_EQ(menu.control().dimensions(), tarvo::math::Dimensions2<int>(800, 600));
    show_over_day(menu);

    click_on(menu.load_button());
    steps(10);
    ASSERT_NE(menu.load_screen(), nullptr);
    EXPECT_EQ(top<LoadGameScreen>(), menu.load_screen());
    key(platform::VK_ESCAPE);
    steps(2);
    EXPECT_EQ(top<GameMenuScreen>(), &menu);
    // The load screen is released as soon as the menu is shown again, unlike the journal below,
    // whose pointer stays the same after it closes.
    EXPECT_EQ(menu.load_screen(), nullptr);

    // The journal stays held until it is opened again.
    session->game().quest_journal().set_unread(true);
    click_on(menu.quest_button());
    steps(10);
    QuestScreen* journal = menu.quest_screen();
    ASSERT_NE(journal, nullptr);
    // Opening the journal is enough to clear the unread state; no page has to be clicked.
    EXPECT_FALSE(session->game().quest_journal().has_unread());
    journal->close();
    steps(2);
    EXPECT_EQ(top<GameMenuScreen>(), &menu);
    EXPECT_EQ(menu.quest_screen(), journal);

    // Esc is back; exit also asks the session to leave the game.
    key(platform::VK_ESCAPE);
    step();
    EXPECT_EQ(screens().top_screen(), &day);
    EXPECT_FALSE(session->leave_game_requested());
    // The same menu object goes up a second time, so it must work again after having closed
    // itself. The check before it shows that Esc alone made no leave request.
    screens().push_modal_screen(&menu);
    steps(10);
    click_on(menu.exit_button());
    step();
    EXPECT_EQ(screens().top_screen(), &day);
    EXPECT_TRUE(session->leave_game_requested());
    screens().pop_all_screens();
    step();
}

TEST_F(InGameScreens, TheLevelUpBalloonIsRecordedOnceEvenWithHintsOffAndEscWaitsForAFinishedPage) {
    Game& game = start_game();
    User& user = *session->user();
    InMemoryPropertyManagers::set(managers.language(), "root/tutorial/level_up", "level_up_tt_pos", "500; 200");
    // Hints off comes first: that round must record the hint without showing a balloon, and the
    // round with hints on must do both.
    for (const bool hints : {false, true}) {
        SCOPED_TRACE(hints);
        // The round before has recorded the hint, and without this the second round would count it
        // as seen and show no balloon.
        user.clear_shown_hints();
        game.tutorials().set_enabled(hints);
        LevelUpScreen level_up(*session, false);
        // Building the screen makes no balloon; it comes when the screen is shown.
        EXPECT_EQ(level_up.balloon(), nullptr);
        show_over_day(level_up);
        EXPECT_TRUE(user.has_shown_hint("level_up_tt_showed"));
        EXPECT_EQ(level_up.balloon() != nullptr, hints);
        if (hints) {
            // Changing the place moves the balloon.
            const auto before = level_up.balloon()->position();
            InMemoryPropertyManagers::set(managers.language(), "root/tutorial/level_up", "level_up_tt_pos", "300; 200");
            // The x of the place went from 500 to 300 while the balloon was up, so it must have
            // moved 200 to the left at once.
            EXPECT_EQ(level_up.balloon()->position().x(), before.x() - 200);
        }
        // The page is not finished before a point is spent.
        key(platform::VK_ESCAPE);
        key(platform::VK_RETURN);
        step();
        EXPECT_EQ(top<LevelUpScreen>(), &level_up);
        // Calls the accept handler directly. It closes the page that Esc and Enter have just left
        // open.
        level_up.level_up_control().on_accept();
        steps(2);
        EXPECT_EQ(screens().top_screen(), &day);
        screens().pop_all_screens();
        step();
    }
    // The screens are gone: a later change of the place reaches nothing.
    InMemoryPropertyManagers::set(managers.language(), "root/tutorial/level_up", "level_up_tt_pos", "100; 100");
    // Seen once: never again for this player.
    LevelUpScreen again(*session, false);
    // Hints are still on from the last round, so it is the recorded hint that keeps the balloon
    // away here.
    show_over_day(again);
    EXPECT_EQ(again.balloon(), nullptr);
    screens().pop_all_screens();
    step();
}

// The page opens by itself mid-day under a pointer busy with the field: a click in its first
// moments neither picks a skill nor spends the point; later ones do.
TEST_F(InGameScreens, ALevelUpPageTakesNoClickInItsFirstMoments) {
    Game& game = start_with_a_skill_point();
    ASSERT_EQ(game.skill_points(), 1);
    // The rows stand side by side, fight over x 10 to 60 and trade over 70 to 120, so a click in
    // the middle of one cannot meet the other.
    int x = 10;
    for (const char* skill : {"fight", "trade"}) {
        const std::string path = std::string("root/level_up/progresses/") + skill;
        InMemoryPropertyManagers::set(managers.language(), path, "position", std::to_string(x) + "; 100");
        InMemoryPropertyManagers::set(managers.language(), path, "dimensions", "50; 20");
        x += 60;
    }
    // The conversion to int drops a fraction, so one step is added to be past the guard: a
    // quotient of 15.6 would become 15 and then 16.
    const int guard_steps = int(LevelUpScreen::click_guard_seconds * 1000.0f / float(app->update_step())) + 1;
    enum class Target { row, accept };
    struct Case {
        Target target;
        bool late;
    };
    // The one point is spent last.
    for (const Case& c : {Case{Target::row, false}, Case{Target::accept, false}, Case{Target::row, true},
                          Case{Target::accept, true}}) {
        SCOPED_TRACE(std::string(c.target == Target::row ? "row" : "accept") + (c.late ? ", late" : ", at once"));
        std::unique_ptr<LevelUpScreen> level_up;
        {
            // The forced 0 makes the page start with "fight" selected, so a click on "trade" that
            // works is visible as a change. The block limits the forced value to the building of
            // the page.
            platform::ForcedCrtRand preselect({0});
            level_up = std::make_unique<LevelUpScreen>(*session, false);
        }
        LevelUpControl& page = level_up->level_up_control();
        // Gives the button an area whose middle click_on() can hit.
        page.accept_button().set_dimensions({100, 30});
        LevelUpControl::SkillSelecter* fight = page.selecter("fight");
        LevelUpControl::SkillSelecter* trade = page.selecter("trade");
        ASSERT_NE(trade, nullptr);
        ASSERT_EQ(page.selection(), fight);
        // Shown and faded in, yet within its first moments.
        show_over_day(*level_up);
        ASSERT_TRUE(level_up->control().is_visible());
        if (c.late)
            steps(guard_steps);
        EXPECT_EQ(level_up->takes_clicks(), c.late);
        click_on(c.target == Target::row ? static_cast<tarvo::vexlo::Control&>(*trade) : page.accept_button());
        steps(2);
        // One case in four spends the point, the late click on accept. It stands last because the
        // game is shared by the cases and has a single point; an earlier spend would leave the
        // others nothing to show.
        const bool spent = c.late && c.target == Target::accept;
        EXPECT_EQ(game.skill_points(), spent ? 0 : 1);
        // Each case builds a new page, which starts on "fight" again, so the choice made in the
        // late row case does not carry over to the accept case.
        EXPECT_EQ(page.selection(), c.late && c.target == Target::row ? trade : fight);
        EXPECT_EQ(top<LevelUpScreen>() == level_up.get(), !spent);
        screens().pop_all_screens();
        step();
    }
}

// The guard's time counts from the page fully shown, not from its push: its fade-in does not use up
// the moments in which it takes no click.
TEST_F(InGameScreens, ALevelUpPagesClickGuardCountsFromTheEndOfItsFadeIn) {
    Game& game = start_game();
    game.tutorials().set_enabled(false);
    // No extra step is added here, unlike in the test above: this is the number of whole steps
    // that fit inside the guard's time.
    const int guard_steps = int(LevelUpScreen::click_guard_seconds * 1000.0f / float(app->update_step()));
    LevelUpScreen level_up(*session, false);
    screens().push_screen(&day);
    screens().push_modal_screen(&level_up);
    step();
    // Starts at 1 for the step just run, so it holds the number of steps since the push. The limit
    // of 100 ends the loop if the page never becomes visible.
    int fading = 1;
    for (; fading < 100 && !level_up.control().is_visible(); ++fading)
        step();
    ASSERT_TRUE(level_up.control().is_visible());
    // At least 3 fading steps are needed to tell the two ways of counting apart. Counted from the
    // push, the first check below would come after guard_steps + 2 steps or more, and the page
    // would already take clicks.
    ASSERT_GT(fading, 2) << "the page fades in";
    // One step short of the guard after the page became visible, so clicks must still be refused.
    // The three steps after the check bring the count to guard_steps + 2, beyond the guard.
    steps(guard_steps - 1);
    EXPECT_FALSE(level_up.takes_clicks());
    steps(3);
    EXPECT_TRUE(level_up.takes_clicks());
    screens().pop_all_screens();
    step();
}

// A skill's round picture, drawn beside its row, selects the skill as its row does, and shows its
// description while the pointer rests on it.
TEST_F(InGameScreens, AClickOnASkillsPictureSelectsTheSkill) {
    Game& game = start_with_a_skill_point();
    // Each picture is 30 wide and its row starts 40 to the right of it: fight has its picture at x
    // 10 to 40 and its row at 50 to 100, trade at 110 to 140 and 150 to 200. A click on a picture
    // therefore cannot land on a row.
    int x = 10;
    for (const char* skill : {"fight", "trade"}) {
        const std::string row = std::string("root/level_up/progresses/") + skill;
        InMemoryPropertyManagers::set(managers.language(), row, "position", std::to_string(x + 40) + "; 100");
        InMemoryPropertyManagers::set(managers.language(), row, "dimensions", "50; 20");
        const std::string picture = std::string("root/level_up/icons/") + skill;
        InMemoryPropertyManagers::set(managers.language(), picture, "position", std::to_string(x) + "; 95");
        InMemoryPropertyManagers::set(managers.language(), picture, "dimensions", "30; 30");
        x += 100;
    }
    std::unique_ptr<LevelUpScreen> level_up;
    {
        // Starts the page on "fight", so that selecting "trade" through its picture is a real
        // change.
        platform::ForcedCrtRand preselect({0});
        level_up = std::make_unique<LevelUpScreen>(*session, false);
    }
    LevelUpControl& page = level_up->level_up_control();
    ASSERT_EQ(page.selection(), page.selecter("fight"));
    show_over_day(*level_up);
    // Waits out the click guard, with two spare steps for the fraction lost in the conversion;
    // before that the click on the picture would be ignored.
    steps(int(LevelUpScreen::click_guard_seconds * 1000.0f / float(app->update_step())) + 2);
    ASSERT_TRUE(level_up->takes_clicks());
    const tarvo::vexlo::BasicSpot& trade_picture = page.icons()[1]->icon;
    const auto corner = page.absolute_position();
    // The picture's position is relative to the page, so the page's own corner is added, and 15 is
    // half the picture's 30.
    const int px = corner.x() + trade_picture.position().x() + 15;
    const int py = corner.y() + trade_picture.position().y() + 15;
    const int points = game.skill_points();
    move_mouse(px, py);
    EXPECT_TRUE(page.selecter("trade")->is_hovered()) << "the pointer on the picture is on its skill";
    click(px, py);
    steps(2);
    EXPECT_EQ(page.selection(), page.selecter("trade"));
    EXPECT_EQ(game.skill_points(), points) << "choosing spends nothing";
    screens().pop_all_screens();
    step();
}

TEST_F(InGameScreens, AViewOnlyLevelUpPageClosesWithEscOrItsOkButton) {
    start_game();
    for (const bool by_key : {true, false}) {
        SCOPED_TRACE(by_key);
        // Built with true, the page is for viewing: Esc closes it at once, whereas a page built
        // with false ignores Esc until it is finished.
        LevelUpScreen view(*session, true);
        show_over_day(view);
        if (by_key)
            key(platform::VK_ESCAPE);
        else
            view.level_up_control().on_ok();
        steps(2);
        EXPECT_EQ(screens().top_screen(), &day);
        screens().pop_all_screens();
        step();
    }
}
