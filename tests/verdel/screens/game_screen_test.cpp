/*
 * Runs the game screen through its day: pausing, the menu, the end of the day, the notices and
 * balloons laid over the field, and the music. The fixture starts a game on a farm with two waters
 * and listens to its events; open() then pushes the screen and waits out the fade. Most causes are
 * put into the game, farm or tutorials directly, and the screen picks them up in its next step, so
 * checks follow a step. Counting the farm's update events tells whether the day is advancing or
 * standing still.
 */
#include "verdel/screens/game_screen.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <memory>
#include <string>

#include "vexlo/gui/tooltip.h"
#include "verdel/controls/storage_full_sign_control.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/model/game_events.h"
#include "verdel/progress/medal.h"
#include "verdel/progress/skills.h"
#include "verdel/progress/user.h"
#include "verdel/screens/continue_day_screen.h"
#include "verdel/screens/gain_medal_screen.h"
#include "verdel/screens/game_day_fixture.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/level_up_screen.h"
#include "verdel/screens/pause_screen.h"
#include "verdel/screens/tutorial_screen.h"
#include "verdel/support/experience_steps.h"
#include "verdel/support/fixture_document.h"
#include "vexlo/support/fixed_width_font.h"

// The address sanitizer's own count (its allocator keeps the C library's at 0); weak, so that a
// build without the sanitizer links, whichever compiler made it.
extern "C" __attribute__((weak)) size_t __sanitizer_get_current_allocated_bytes();

using namespace tarvo::verdel;

namespace {

constexpr int space_key = 32;
constexpr int escape_key = 27;
// One skill that can be raised, so that a skill point has somewhere to go and the level-up page
// has a reason to open. Without such a skill the screen uses unspent points up by itself.
const char* const skills_document = R"(<character><skills>
  <trade><level><sell_goods k="0.1"/></level></trade>
</skills></character>)";

// Bytes the process holds on the heap now.
size_t allocated_bytes() {
    // A weak symbol that nothing defines has a null address, so the address is tested before the
    // call.
    if (__sanitizer_get_current_allocated_bytes != nullptr) return __sanitizer_get_current_allocated_bytes();
    // glibc's count of bytes in allocated blocks.
    return mallinfo2().uordblks;
}

// Counts the events the screen's day step causes.
struct DayEvents : GameEventsListener {
    int updates = 0;
    int times_over = 0;
    void on_update(float) override { ++updates; }
    void on_day_time_over() override { ++times_over; }
};

// Takes every key press before the screen's own handler sees it.
struct KeyTaker : tarvo::vexlo::Control {
    // Accepts key presses and nothing else, so other events go past this control.
    tarvo::vexlo::AcceptResult accepts_event(const tarvo::vexlo::events::Event& event) override {
        return tarvo::vexlo::AcceptResult(dynamic_cast<const tarvo::vexlo::KeyPressEvent*>(&event) != nullptr);
    }
    // Reports the event as handled, which keeps a key from the screen's own handler.
    tarvo::vexlo::ProcessResult process_event(const tarvo::vexlo::events::Event&) override {
        return tarvo::vexlo::ProcessResult(true);
    }
};

// Owns the game screen, which the tests open when their preparations are done, because some causes
// must be in place before the first step of the day.
struct GameDay : GameDayFixture {
    GameDay() {
        start_on("day_meadow");
        add_water(2);
        game().events().add(&events);
    }
    ~GameDay() override {
        // The screen goes first, while the game it was built on and the listener it may still
        // notify exist.
        screen.reset();
        game().events().remove(&events); // a test that starts another game leaves a stale entry in the first
    }

    // The new screen is built before the assignment destroys an old one, so tests that open
    // several days reset the member first. On return the fade is over and the day has already run
    // some steps.
    GameScreen& open() {
        screen = std::make_unique<GameScreen>(*session);
        screens().push_screen(screen.get());
        settle();
        return *screen;
    }

    // The test fonts' records of what they drew, which grow with every frame.
    void forget_drawn_strings() {
        // Other kinds of font fail the cast and are passed over.
        for (const std::string& id : font_ids)
            if (auto* font = dynamic_cast<FixedWidthFont*>(app->mResourceManager->GetFont(id)))
                font->drawn.clear();
    }

    DayEvents events;
    std::unique_ptr<GameScreen> screen;
};

} // namespace

TEST_F(GameDay, SpaceOnTheFieldAndFocusLossPauseTheDayASpaceTakenByAControlDoesNot) {
    // Set beforehand, so that the false below shows the new day clearing a leftover request.
    app->set_pause_request(true);
    GameScreen& day = open();
    EXPECT_FALSE(app->pause_requested()) << "a new day starts unpaused";
    EXPECT_EQ(top<GameScreen>(), &day);

    // The key only raises the request; the pause screen is made in the step that follows.
    key(space_key);
    EXPECT_TRUE(app->pause_requested());
    step();
    ASSERT_NE(day.pause_screen(), nullptr);
    settle();
    EXPECT_EQ(top<PauseScreen>(), day.pause_screen());
    const float time_left = farm().time_left();
    // These steps also draw, yet the time must stay exactly equal: a paused day does not lose even
    // one step.
    steps(5);
    EXPECT_EQ(farm().time_left(), time_left) << "paused";

    key(space_key); // the pause screen ends the pause
    // One step takes the pause screen away and the day runs again in the time left, which is why
    // the time is compared after two.
    steps(2);
    EXPECT_EQ(top<GameScreen>(), &day);
    EXPECT_EQ(day.pause_screen(), nullptr);
    EXPECT_LT(farm().time_left(), time_left);

    app->LostFocus();
    step();
    EXPECT_NE(day.pause_screen(), nullptr);
    settle();
    // Ends the second pause, so the request is down before the taken key is tried.
    key(space_key);
    steps(2);

    KeyTaker taker;
    day.control().add_child(taker);
    key(space_key);
    EXPECT_FALSE(app->pause_requested());
}

TEST_F(GameDay, EscAndTheStatusPanelOpenTheMenu) {
    GameScreen& day = open();
    key(escape_key);
    // The menu exists as soon as the key is handled, but it becomes the top screen in the next
    // step.
    ASSERT_NE(day.game_menu(), nullptr);
    step();
    EXPECT_EQ(top<GameMenuScreen>(), day.game_menu());
    const float time_left = farm().time_left();
    steps(3);
    EXPECT_EQ(farm().time_left(), time_left) << "the day waits under the menu";
    day.game_menu()->on_back();
    steps(2);
    EXPECT_EQ(day.game_menu(), nullptr);

    // The panel's button leaves a request on the farm. The day screen answers it in its step and
    // clears it, or the menu would open again after closing.
    farm().stat_control()->on_menu_button();
    step();
    EXPECT_NE(day.game_menu(), nullptr);
    EXPECT_FALSE(farm().menu_requested());
}

TEST_F(GameDay, WhenTheTimeRunsOutTheDayEndsOnceAndNothingAdvancesUntilTheScreenIsShownAgain) {
    GameScreen& day = open();
    // Makes sure the day was advancing before, since the later checks compare against this count.
    ASSERT_GT(events.updates, 0);
    remove_water(); // the no-water sign would come at the next sign check
    farm().stop_day_time();
    const int updates = events.updates;
    step();
    EXPECT_EQ(events.times_over, 1);
    EXPECT_EQ(events.updates, updates) << "the farm is not advanced in the step of the day end";
    EXPECT_EQ(day.no_water_sign(), nullptr) << "nor the signs";
    EXPECT_TRUE(day.day_ended());
    ASSERT_NE(day.continue_day_screen(), nullptr);
    EXPECT_EQ(farm().time_left(), farm().day_length()) << "the farm is ready for the next day";

    steps(5);
    EXPECT_EQ(top<ContinueDayScreen>(), day.continue_day_screen());
    // The end is announced once, although the day screen stays under the day-end screen for
    // several steps.
    EXPECT_EQ(events.times_over, 1);
    EXPECT_EQ(events.updates, updates);

    // Shown again (here: only the day-end screen goes), the day runs anew.
    screens().pop_screen();
    steps(2);
    EXPECT_FALSE(day.day_ended());
    EXPECT_EQ(day.continue_day_screen(), nullptr);
    EXPECT_GT(events.updates, updates);
}

TEST_F(GameDay, TheDayEndScreenLeavesTheFarmAndTakesTheGameScreenWithIt) {
    open();
    farm().stop_day_time();
    steps(2);
    ContinueDayScreen* day_end = top<ContinueDayScreen>();
    ASSERT_NE(day_end, nullptr);
    // start_on only sets the location, so the flag is raised by hand; otherwise its being false at
    // the end would prove nothing.
    game().current_place().on_farm = true;
    day_end->request_leave();
    steps(2);
    EXPECT_EQ(screens().top_screen(), nullptr);
    EXPECT_FALSE(game().current_place().on_farm);
}

TEST_F(GameDay, ATutorialBalloonComesBeforeAGainedMedalWhichComesBeforeTheLevelUpPage) {
    game().skills() = Skills(fixture_document(skills_document));
    // A single level at 10 experience: the 10 added below reach it and give the one skill point
    // asserted.
    const ExperienceSteps levels({10});
    game().set_difficulty(0);
    game().add_experience(10);
    ASSERT_EQ(game().skill_points(), 1);
    complete_medal_list(session->user()->medals());
    // The medal, the hint and the skill point are all waiting before the day opens, so the order
    // seen is the screen's own choice and not the order of arrival.
    game().queue_gained_medal("dragon_medal");
    game().tutorials().queue_hint("farm_day_meadow", "bug_0");

    GameScreen& day = open();
    auto* hint = top<TutorialScreen>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->hint(), "bug_0");
    EXPECT_EQ(day.medal_screen(), nullptr);
    EXPECT_EQ(day.level_up_screen(), nullptr);

    // Closing the top screen lets the day come back and pick the next waiting item.
    screens().pop_screen();
    settle();
    ASSERT_NE(day.medal_screen(), nullptr);
    EXPECT_EQ(top<GainMedalScreen>(), day.medal_screen());
    EXPECT_EQ(find_medal(session->user()->medals(), "dragon_medal")->level(), 1);
    EXPECT_EQ(day.level_up_screen(), nullptr);

    screens().pop_screen();
    settle();
    EXPECT_EQ(day.medal_screen(), nullptr);
    ASSERT_NE(day.level_up_screen(), nullptr);
    EXPECT_EQ(top<LevelUpScreen>(), day.level_up_screen());
}

TEST_F(GameDay, APlantHintWhosePlantChangedBeforeItShowsIsDroppedUnshownInsteadOfHoldingTheDay) {
    // The farm queues "water" or "flower" with its plant and point in one
    // step; the player acts on the plant, or another plant moves the point,
    // before the next step shows the balloon, which has no close button and
    // waits for that very action.
    managers.set_common("root/vegetations/romashka/nodes", "nodes_count", "1");
    using tarvo::verdel::Ridge;
    using tarvo::verdel::Vegetation;
    // Moves the hint's point 60 to the right of where its plant or flower is, as if another one
    // had claimed the hint.
    const auto elsewhere = [this](const char* hint, const tarvo::math::Point2<int>& point) {
        game().tutorials().set_position("farm_day_meadow", hint, {point.x() + 60, point.y()});
    };
    // A row names the hint that is queued, what happens to the plant before the balloon could
    // show, and whether the balloon must still come up.
    struct Case {
        const char* name;
        const char* hint;
        std::function<void(Vegetation&, Ridge&)> meanwhile;
        bool shows;
    };
    const Case cases[] = {
        {"watered meanwhile", "water", [](Vegetation& plant, Ridge&) { plant.pour(true); }, false},
        {"its flower picked meanwhile", "flower", [](Vegetation& plant, Ridge&) { plant.products().clear(); }, false},
        {"dug out meanwhile", "water", [](Vegetation&, Ridge& ridge) { ridge.remove_vegetation(); }, false},
        {"no water left", "water", [this](Vegetation&, Ridge&) { remove_water(); }, false},
        {"pointing at another ridge", "water",
         [&](Vegetation&, Ridge& ridge) { elsewhere("water", ridge.position()); }, false},
        {"pointing at another flower", "flower",
         [&](Vegetation& plant, Ridge&) { elsewhere("flower", plant.products().hanging_products().front()->position()); },
         false},
        {"still thirsty", "water", [](Vegetation&, Ridge&) {}, true},
        {"its flower still there", "flower", [](Vegetation&, Ridge&) {}, true},
        // Last: the crate stays full for the rows after it.
        {"the crate full meanwhile", "flower", [this](Vegetation&, Ridge&) { add_products("apple", 10); }, false},
    };
    plant(1);
    Ridge& ridge = *farm().ridges().front();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last round's day must be gone before its plant is replaced, or it would go on
        // running while the next row is prepared.
        screen.reset();
        session->user()->clear_shown_hints(); // each row starts unseen
        // Brings the stock to exactly two whatever the row before left behind; the row without
        // water leaves none.
        remove_water();
        add_water(2);
        // This second owner keeps the plant alive through the row that digs it out. The tutorials
        // hold a bare pointer, so that row tests a plant that has left its ridge and not one that
        // was freed.
        const std::shared_ptr<Vegetation> held = std::make_shared<Vegetation>();
        held->set_kind("romashka");
        ridge.set_vegetation(held);
        held->set_ridge(&ridge);
        tarvo::math::Point2<int> point = ridge.position();
        if (std::string(c.hint) == "water") {
            // Its own steps make it thirsty.
            for (int i = 0; i < 100 && !held->is_thirsty(); ++i)
                held->step(1.0f);
            ASSERT_TRUE(held->is_thirsty());
        } else {
            held->products().grow("apple");
            held->products().update(10.0f); // grown in full
            point = held->products().hanging_products().front()->position();
        }
        // The hint, its point and its plant together describe the balloon. All three are set
        // before the row's action, which then makes one of them out of date.
        game().tutorials().queue_hint("farm_day_meadow", c.hint);
        game().tutorials().set_position("farm_day_meadow", c.hint, point);
        game().set_tutorial_vegetation(held.get());
        c.meanwhile(*held, ridge);

        GameScreen& day = open();
        // Taken after the day has opened, so a higher count means that the day advanced during the
        // three steps below.
        const int updates = events.updates;
        steps(3);
        // Null when another kind of screen is on top, which for the dropped rows is the day
        // itself.
        auto* balloon = top<TutorialScreen>();
        EXPECT_EQ(balloon != nullptr, c.shows);
        EXPECT_EQ(session->user()->has_shown_hint(c.hint), c.shows) << "dropped, it comes again";
        if (balloon) {
            EXPECT_EQ(balloon->hint(), c.hint);
            screens().pop_screen();
            settle();
            continue;
        }
        EXPECT_EQ(top<GameScreen>(), &day);
        EXPECT_GT(events.updates, updates) << "the day goes on";
        // A dropped hint must also leave the queue, or it would hold up the hints behind it.
        EXPECT_FALSE(game().tutorials().is_queued("farm_day_meadow", c.hint));
    }
}

TEST_F(GameDay, ThePlantATipMeansIsForgottenOnceItIsFreedSoNoBalloonReadsIt) {
    plant(1);
    tarvo::verdel::Ridge& ridge = *farm().ridges().front();
    auto held = std::make_shared<tarvo::verdel::Vegetation>();
    held->set_kind("romashka");
    ridge.set_vegetation(held);
    held->set_ridge(&ridge);
    game().set_tutorial_vegetation(held.get());
    EXPECT_EQ(game().tutorial_vegetation(), held.get());
    // The ridge lets go of the plant first and the test second. The plant is freed with the
    // second, and from then on the game must answer null instead of the old address.
    ridge.remove_vegetation();
    held.reset();
    EXPECT_EQ(game().tutorial_vegetation(), nullptr);
}

TEST_F(GameDay, TwoRaisedSkillsShowOneAfterTheOtherPointsNoSkillTakesGoFirstAndTheDayEndClearsThem) {
    GameScreen& day = open();
    // Both events have their first step at a count of 1, so one event of each kind raises its
    // skill and queues a notice.
    game().skill_events().load_config(fixture_document(R"(<character><events>
        <attack_specific_ant><step value="1"><attack_specific_ant k="0.1"/></step></attack_specific_ant>
        <attack_specific_bee><step value="1"><attack_specific_bee k="0.1"/></step></attack_specific_bee>
      </events></character>)"));
    game().skill_events().count_event("attack_specific_ant", "", game().skills());
    game().skill_events().count_event("attack_specific_bee", "", game().skills());
    step();
    const auto& queue = day.skill_up_queue();
    ASSERT_EQ(queue.size(), 2u);
    // Kept to tell the notices apart. After the first has left the queue, its address is only
    // compared and not followed.
    GameScreen::SkillUpControl* first = queue.front().control.get();
    GameScreen::SkillUpControl* second = queue.back().control.get();
    EXPECT_EQ(first->parent(), &day.control());
    EXPECT_EQ(second->parent(), nullptr) << "the second waits for the first";
    // The step that queues a notice takes nothing off its ten seconds.
    EXPECT_EQ(queue.front().seconds_left, 10.0f);

    // Unspent points with no skill to raise go one per step; meanwhile the notice waits.
    const ExperienceSteps levels({10, 10, 10});
    game().set_difficulty(0);
    game().add_experience(30);
    for (const int left : {2, 1, 0}) {
        step();
        EXPECT_EQ(game().skill_points(), left);
        EXPECT_EQ(queue.front().seconds_left, 10.0f);
    }
    EXPECT_EQ(day.level_up_screen(), nullptr);

    const float step_seconds = float(app->update_step()) / 1000.0f;
    int shown = 0;
    // With 33 ms steps ten seconds take about 303 rounds. The bound of 1000 ends the loop should
    // the notice never leave.
    while (!queue.empty() && queue.front().control.get() == first && shown < 1000) {
        step();
        ++shown;
    }
    // The time is counted in whole steps, so it may be off by up to one of them.
    EXPECT_NEAR(float(shown) * step_seconds, 10.0f, step_seconds);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(second->parent(), &day.control());

    // The second notice still has time left here; the end of the day drops it all the same.
    farm().stop_day_time();
    step();
    EXPECT_TRUE(day.skill_up_queue().empty());
}

TEST_F(GameDay, EachSignShowsFromTheStepItsCauseBeginsBlinksOnItsEventAndListensOnlyWhileShown) {
    // A row gives the cause of a sign, its cure, the event that makes it blink, and a way to look
    // the sign up. These are functions because the table is built before the day opens.
    struct Case {
        const char* sign;
        std::function<void()> cause;
        std::function<void()> cure;
        std::function<void()> event;
        std::function<StorageFullSignControl*()> shown;
    };
    // The rows capture this pointer by reference and read it when called, so it has to be set
    // before any of them asks for a sign.
    GameScreen* day = nullptr;
    plant(1);
    Vegetation* plant = farm().ridges().front()->vegetation();
    Product daisy;
    daisy.set_name("p_daisy");
    const Case cases[] = {
        {"no_water_sign", [&] { remove_water(); }, [&] { add_water(1); }, [&] { game().events().no_water(plant); },
         [&] { return day->no_water_sign(); }},
        {"storage_full_sign", [&] { add_products("p_daisy", farm().product_capacity()); },
         [&] { game().remove_item(daisy, 1); }, [&] { game().events().no_room(plant, &daisy); },
         [&] { return day->storage_full_sign(); }},
    };
    day = &open();
    ASSERT_EQ(farm().product_capacity(), 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign);
        // The sign listens to the game's events while it shows, so the count must rise by one with
        // it and return to this value afterwards.
        const size_t listeners = game().events().listeners().size();
        EXPECT_EQ(c.shown(), nullptr);
        c.cause();
        step();
        StorageFullSignControl* sign = c.shown();
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->parent(), &day->control());
        EXPECT_EQ(game().events().listeners().size(), listeners + 1);
        // A blinking sign may be visible or not at this moment. Hiding it first means that the
        // visibility checked next must come from the event.
        sign->hide();
        c.event();
        EXPECT_TRUE(sign->is_visible()) << "the event starts the blinking";
        step();
        // The same object must still be there: a lasting cause keeps the sign and does not build a
        // new one each step.
        EXPECT_EQ(c.shown(), sign);
        c.cure();
        step();
        EXPECT_EQ(c.shown(), nullptr);
        EXPECT_EQ(game().events().listeners().size(), listeners);
    }
}

TEST_F(GameDay, FirstTimeHintsBelongToTheFirstLocationAndTheFirstFlowerBalloonToItsFirstDay) {
    struct Case {
        const char* location;
        int day;
        bool hints_on;
        bool first_location_hints_recorded;
        bool flower_balloon;
    };
    // The first two rows differ only in the location, the third changes the day and the last turns
    // the hints off.
    const Case cases[] = {
        {"location_1", 1, true, false, true},
        {"day_meadow", 1, true, true, true},
        {"location_1", 2, true, false, false},
        {"location_1", 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.location) + " day " + std::to_string(c.day));
        screen.reset();
        // Shown hints are kept with the user, so each row logs in under a name of its own. Rows
        // one and four share location and day and are told apart by the sign at the end.
        User& player = log_in("Player of " + std::string(c.location) + std::to_string(c.day) + (c.hints_on ? "+" : "-"));
        start_on(c.location);
        // Ends days until the wanted one is reached; a row whose day has already come passes
        // straight through.
        while (game().day() < c.day)
            game().end_day();
        game().tutorials().set_enabled(c.hints_on);
        plant(1);

        GameScreen& day = open();
        // Away from the first location these hints are recorded as shown when the day opens, which
        // keeps them from coming up there.
        for (const char* hint : {"first_no_water", "first_no_room", "first_vegetation_dead"})
            EXPECT_EQ(player.has_shown_hint(hint), c.first_location_hints_recorded) << hint;
        // Where the balloon is due the hint is still unrecorded while it shows; in the other rows
        // it is already marked as shown.
        EXPECT_EQ(player.has_shown_hint("first_flower"), !c.flower_balloon);
        ASSERT_EQ(day.first_flower_balloon() != nullptr, c.flower_balloon);
        if (!c.flower_balloon)
            continue;
        EXPECT_EQ(day.first_flower_balloon()->parent(), &day.control());
        // Any screen over the day takes the balloon away; shown again, the day shows it again.
        day.open_game_menu();
        settle();
        EXPECT_EQ(day.first_flower_balloon(), nullptr);
        day.game_menu()->on_back();
        settle();
        EXPECT_NE(day.first_flower_balloon(), nullptr);
    }
}

TEST_F(GameDay, TheDayPlaysTheGameListAtRandomAndLeavesTheMenuListBehind) {
    // Set to another value first, so that the 1 read below must have been set by the day.
    app->music_player().set_order(0);
    open();
    EXPECT_EQ(app->music_player().file_name(), "data/music/game_list.txt");
    EXPECT_EQ(app->music_player().order(), 1);
    EXPECT_TRUE(app->music_player().is_playing());
    screen->open_game_menu();
    settle();
    EXPECT_EQ(app->music_player().file_name(), "data/music/game_list.txt") << "modal screens keep the day's music";
    // With the day gone as well, its music gives way to the menu's list in the next step.
    screens().pop_all_screens();
    step();
    EXPECT_EQ(app->music_player().file_name(), "data/music/menu_list.txt");
    EXPECT_EQ(app->music_player().order(), 1);
}

// Ten thousand steps of play while both signs come and go: the screen's
// listeners leave with their signs, and nothing piles up in memory.
TEST_F(GameDay, ASoakOfTenThousandStepsWithSignsComingAndGoingLeavesNothingBehind) {
    GameScreen& day = open();
    const size_t listeners = game().events().listeners().size();
    // A round of 40 steps: water goes at 0, the crate fills at 10, water returns at 20 and the
    // crate empties at 30. Both causes hold from 10 to 20, so both signs show at once there.
    const auto cycle = [&](int step_number) {
        switch (step_number % 40) {
        case 0: remove_water(); break;
        case 10: add_products("p_daisy", farm().product_capacity()); break;
        case 20: add_water(2); break;
        case 30: {
            Product daisy;
            daisy.set_name("p_daisy");
            game().remove_item(daisy, farm().product_capacity());
            break;
        }
        default: break;
        }
    };
    bool both_shown = false;
    // A run of 25 rounds before measuring, so that memory taken once and kept is not counted as
    // growth.
    for (int i = 0; i < 1000; ++i) {
        cycle(i);
        step();
        forget_drawn_strings();
        both_shown = both_shown || (day.no_water_sign() && day.storage_full_sign());
    }
    EXPECT_TRUE(both_shown);
    const size_t before = allocated_bytes();
    // Another 250 full rounds. The last step is number 39 of its round, after both cures, so no
    // sign is left to raise the listener count compared below.
    for (int i = 0; i < 10000; ++i) {
        cycle(i);
        step();
        forget_drawn_strings();
    }
    // The 11000 steps take about 363 seconds of a day lasting 1000. Had the day ended, the rest of
    // the run would have tested nothing.
    EXPECT_FALSE(farm().day_time_over());
    EXPECT_EQ(game().events().listeners().size(), listeners);
    // Allows 65536 bytes over 10000 steps, so a leak of 7 bytes a step would already exceed it.
    EXPECT_LE(allocated_bytes(), before + 64 * 1024);
}

TEST_F(GameDay, TheWellBalloonWaitsForFiveSecondsOfAFullWellWhoseWaterFits) {
    farm().add_well_control("pail_1", 1, 1, 2, 40);
    farm().well()->fill_up();
    ASSERT_EQ(farm().well()->water_amount(), 2);
    // The barrel holds 4 and has 2 in it, which leaves just enough room for the 2 in the well.
    ASSERT_EQ(farm().water_capacity() - water(), 2) << "the barrel takes the pail";
    GameScreen& day = open();
    const float step_seconds = float(app->update_step()) / 1000.0f;
    // 5 / 0.033 is cut down to 151 steps. The checks at 149 steps (4.92 s) and 153 steps (5.05 s)
    // stand on either side of the five seconds.
    const int five_seconds = int(5.0f / step_seconds);
    // Each interruption starts the wait again: water that would not fit, and a screen over the day.
    const std::function<void()> interruptions[] = {
        [&] {
            // A third water leaves room for one while the well holds two, so the countdown goes
            // back to its full five seconds.
            add_water(1);
            step();
            EXPECT_EQ(day.well_balloon_countdown(), 5.0f);
            // Returns to two waters, so that the pail fits again and the wait can start.
            remove_water();
            add_water(2);
        },
        [&] {
            day.open_game_menu();
            settle();
            day.game_menu()->on_back();
            settle();
        },
    };
    for (const auto& interrupt : interruptions) {
        interrupt();
        // Undrawn steps advance the day but not the fades, which is why the menu round settles
        // before it comes here.
        steps_undrawn(five_seconds - 2);
        EXPECT_EQ(day.well_balloon(), nullptr);
        steps_undrawn(4);
        ASSERT_NE(day.well_balloon(), nullptr);
        EXPECT_EQ(day.well_balloon()->parent(), &day.control());
    }
}
