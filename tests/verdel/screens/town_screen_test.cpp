// The town screen: the spotlight among quest givers, the farm-day cycle, the
// all-quests-done message and the balloons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "verdel/progress/quest_manager.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/progress/user.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/quest_dialog_screen.h"
#include "verdel/screens/quest_holder_control.h"
#include "verdel/screens/shop_screen_farm.h"
#include "verdel/screens/world_fixture.h"

using namespace tarvo::verdel;

namespace {

using TownScreens = WorldFixture;

std::string spotlight(const TownScreen& town) {
    return town.large_holder() ? town.large_holder()->holder_name() : std::string();
}

// Clicks the portrait once it is fully shown, then closes the dialog it opened.
void talk_through_portrait(WorldFixture& world, TownScreen& town) {
    world.steps(35);
    ASSERT_TRUE(town.large_holder() && town.large_holder()->fully_shown());
    world.click_giver(*town.large_holder());
    world.step();
    ASSERT_NE(world.top<QuestDialogScreen>(), nullptr);
    EXPECT_FALSE(town.large_holder()->is_visible()) << "hidden while the dialog is up";
    world.top<QuestDialogScreen>()->close();
    world.step();
}

TEST_F(TownScreens, TheSpotlightAlternatesBetweenTheTwoHighestGiversWithSomethingToSay) {
    TownScreen& town = enter_town();
    ASSERT_EQ(town.holders().size(), 3u);
    EXPECT_EQ(spotlight(town), "anna");
    ASSERT_NE(town.spotlit_holder(), nullptr);
    EXPECT_EQ(town.spotlit_holder()->holder_name(), "anna");
    EXPECT_LT(town.spotlit_holder()->fade_speed(), 0.0f) << "the figure in the spotlight fades out";

    talk_through_portrait(*this, town);
    EXPECT_EQ(spotlight(town), "bert");
    EXPECT_EQ(town.talked_holder()->holder_name(), "anna");
    EXPECT_TRUE(town.talked_holder()->is_visible());
    EXPECT_GT(town.talked_holder()->fade_speed(), 0.0f) << "anna's figure fades back in";

    talk_through_portrait(*this, town);
    EXPECT_EQ(spotlight(town), "anna");

    // Anna runs out of things to say during her dialog: her figure leaves,
    // then the spotlight passes from bert on to carl.
    steps(35);
    click_giver(*town.large_holder());
    step();
    town.town().quest_manager().on_sub_quest_disabled(&sub_quest("qa", "a"));
    top<QuestDialogScreen>()->close();
    step();
    EXPECT_EQ(town.holders().size(), 2u);
    EXPECT_EQ(town.talked_holder(), nullptr);
    EXPECT_EQ(spotlight(town), "bert");
    talk_through_portrait(*this, town);
    EXPECT_EQ(spotlight(town), "carl");
}

TEST_F(TownScreens, ALoneGiverComesBackAtOnceAndATownWithoutGiversShowsNone) {
    TownScreen& empty = enter_town("location_3");
    EXPECT_TRUE(empty.holders().empty());
    EXPECT_EQ(empty.large_holder(), nullptr);
    empty.choose_large_holder();
    EXPECT_EQ(empty.large_holder(), nullptr);
    empty.to_global_map();
    step();

    TownScreen& town = enter_town("location_2");
    EXPECT_EQ(spotlight(town), "ella");
    talk_through_portrait(*this, town);
    EXPECT_EQ(spotlight(town), "ella");
    EXPECT_FLOAT_EQ(town.large_holder()->alpha(), 1.0f) << "no fade for the giver just talked to";
    EXPECT_TRUE(town.large_holder()->is_visible());
}

TEST_F(TownScreens, AGiverWhoseOnlySubQuestOpensAtOnceIsTalkedToAndHidden) {
    sub_quest("qb", "b").set_opens_at_once(true);
    TownScreen& town = enter_town();
    step();
    EXPECT_NE(top<QuestDialogScreen>(), nullptr);
    EXPECT_FALSE(sub_quest("qb", "b").opens_at_once()) << "so that it does not open again";
    TownScreen::QuestHolderControl* bert = town.talked_holder();
    ASSERT_NE(bert, nullptr);
    EXPECT_EQ(bert->holder_name(), "bert");
    EXPECT_FALSE(bert->is_visible());
    EXPECT_FLOAT_EQ(bert->alpha(), 0.0f);
    top<QuestDialogScreen>()->close();
    step();
    EXPECT_EQ(top<TownScreen>(), &town) << "no second dialog";
}

TEST_F(TownScreens, AQuietDayReopensTheFarmShopAndADayThatOpenedAQuestStaysInTown) {
    game().enable_farm("location_1");
    TownScreen& town = enter_town();
    ASSERT_TRUE(town.farm_shop_button().is_enabled());
    town.on_farm_shop_click();
    step();
    ASSERT_NE(top<ShopScreenFarm>(), nullptr);

    // The shop's start-day button pops the shop, then calls the town.
    screens().pop_screen();
    town.on_start_day();
    step();
    EXPECT_EQ(farm_days, 1);
    EXPECT_EQ(screens().top_screen(), day_screen.get());
    end_farm_day();
    EXPECT_EQ(days_back, 1);
    ShopScreenFarm* reopened = top<ShopScreenFarm>();
    ASSERT_NE(reopened, nullptr) << "nothing changed: straight back to the shop";
    EXPECT_EQ(town.farm_shop(), reopened);

    // Back to the town from the shop: it stays the town.
    reopened->go_to_town();
    step();
    EXPECT_EQ(top<TownScreen>(), &town);
    EXPECT_EQ(town.farm_shop(), nullptr);
    EXPECT_FALSE(town.check_quests_after_day());

    // A day that opens the cellar quest brings dora and keeps the player in town.
    town.on_farm_shop_click();
    step();
    screens().pop_screen();
    town.on_start_day();
    step();
    game().set_mark("cellar_open");
    end_farm_day();
    EXPECT_EQ(days_back, 2);
    EXPECT_EQ(top<TownScreen>(), &town);
    std::vector<std::string> givers;
    for (const auto& holder : town.holders())
        givers.push_back(holder->holder_name());
    EXPECT_NE(std::find(givers.begin(), givers.end(), "dora"), givers.end());
}

TEST_F(TownScreens, TheAllQuestsDoneMessageShowsOnceWhileTheyStayDone) {
    for (const char* quest : {"qa", "qb", "qc", "qd"})
        tarvo::vexlo::quests::find_quest(town().quests(), quest)->set_status(1);
    TownScreen& town = enter_town();
    MessageScreen* message = top<MessageScreen>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(game().has_mark("all_quests_done"));
    // Each showing of the town after an in-game menu.
    const auto show_again = [&] {
        key(platform::VK_ESCAPE);
        steps(2);
        ASSERT_NE(town.game_menu(), nullptr);
        town.game_menu()->on_back();
        step();
    };
    message->answer(MessageScreen::ok);
    step();
    EXPECT_EQ(top<TownScreen>(), &town);
    show_again();
    EXPECT_EQ(top<TownScreen>(), &town) << "no second message";

    tarvo::vexlo::quests::find_quest(town.town().quests(), "qa")->set_status(0);
    show_again();
    EXPECT_FALSE(game().has_mark("all_quests_done"));
    tarvo::vexlo::quests::find_quest(town.town().quests(), "qa")->set_status(1);
    show_again();
    EXPECT_NE(top<MessageScreen>(), nullptr) << "done again: the message comes again";
}

TEST_F(TownScreens, WithHintsOffOnlyTheFarmBalloonComesAfterTenQuietSeconds) {
    game().enable_farm("location_1");
    TownScreen& town = enter_town();
    talk_through_portrait(*this, town);
    // 10 quiet seconds, counted from the dialog's end: the step that showed
    // the town again was the first.
    steps(quiet_steps() - 2);
    EXPECT_EQ(town.talker_balloon(), nullptr);
    EXPECT_EQ(town.quest_balloon(), nullptr);
    EXPECT_EQ(town.farm_balloon(), nullptr);
    step();
    EXPECT_NE(town.farm_balloon(), nullptr);
    EXPECT_FALSE(session->user()->has_shown_hint("town_talker_large"));
}

TEST_F(TownScreens, WithHintsOnTheTalkerBalloonLeadsToTheQuestBalloon) {
    game().tutorials().set_enabled(true);
    session->user()->add_shown_hint("town_talker"); // the town page's queued hint
    TownScreen& town = enter_town();
    steps(35);
    ASSERT_NE(town.talker_balloon(), nullptr) << "the portrait is fully shown";
    EXPECT_EQ(town.quest_balloon(), nullptr);
    game().quest_journal().add_entry("location_1/qa", "anna", L"Apples", "qa", "location_1"); // the talk's quest
    talk_through_portrait(*this, town);
    EXPECT_EQ(town.talker_balloon(), nullptr);
    EXPECT_TRUE(session->user()->has_shown_hint("town_talker_large"));
    EXPECT_NE(town.quest_balloon(), nullptr);
    session->user()->add_shown_hint("quest_button_tt");
    step();
    EXPECT_EQ(town.quest_balloon(), nullptr);
    EXPECT_NE(town.farm_balloon(), nullptr) << "after the first talk, once the quest button was used";
}

// A talk that gave no quest leaves the journal empty: no tip points at it, and the farm's tip comes
// at once; a quest done and struck out of the journal takes its tip away.
TEST_F(TownScreens, TheQuestBalloonPointsAtAJournalWithQuestsOnly) {
    game().tutorials().set_enabled(true);
    session->user()->add_shown_hint("town_talker");
    TownScreen& town = enter_town();
    steps(35);
    talk_through_portrait(*this, town);
    EXPECT_EQ(town.quest_balloon(), nullptr);
    EXPECT_NE(town.farm_balloon(), nullptr);

    game().quest_journal().add_entry("location_1/qa", "anna", L"Apples", "qa", "location_1");
    step();
    EXPECT_NE(town.quest_balloon(), nullptr);
    game().quest_journal().remove_entry("location_1/qa");
    step();
    EXPECT_EQ(town.quest_balloon(), nullptr);
    EXPECT_FALSE(game().quest_journal().has_unread()) << "nothing to read in an empty journal";
}

} // namespace
