// The session screens on the built data set, as the running game shows
// them: each is pushed over a plain backdrop on the game's own screen
// system, faded in and drawn; every button and text must lie inside the
// window, carry a real text (not a missing key) and have a size, and the
// pictures are written into the build's "screenshots" folder (one PNG per
// screen) for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data_set/game_screens_fixture.h"
#include "data_set/screen_layout_check.h"
#include "vexlo/quests/quest.h"
#include "verdel/progress/town.h"
#include "verdel/progress/trader.h"
#include "verdel/screens/buy_shop_screen.h"
#include "verdel/screens/continue_day_screen.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/level_up_screen.h"
#include "verdel/screens/load_game_screen.h"
#include "verdel/screens/new_or_continue_game_screen.h"
#include "verdel/screens/options_screen.h"
#include "verdel/screens/pause_screen.h"
#include "verdel/screens/quest_dialog_screen.h"
#include "verdel/screens/quest_info_screen.h"
#include "verdel/screens/quest_screen.h"
#include "verdel/screens/save_game_screen.h"
#include "verdel/screens/select_difficult_screen.h"
#include "verdel/screens/select_quest_dialog_screen.h"
#include "verdel/screens/sell_shop_screen.h"

namespace verdel = tarvo::verdel;
namespace vexlo = tarvo::vexlo;

namespace {

class SessionScreensOnData : public GameScreensFixture {
protected:
    SessionScreensOnData() {
        start_game();
        push_backdrop();
    }
};

} // namespace

TEST_F(SessionScreensOnData, TheRoadIntoAGame) {
    {
        verdel::NewOrContinueGameScreen screen(*session, nullptr);
        show(screen, "new_or_continue");
        for (auto* button : {&screen.new_game_button(), &screen.continue_button(), &screen.load_button(),
                             &screen.return_button()})
            expect_button(*button, "new or continue");
        expect_text(screen.text(), "new or continue text");
        screen.on_new_game();
        screens().update();
        verdel::MessageScreen* question = screen.confirmation();
        ASSERT_NE(question, nullptr);
        show(*question, "new_game_question");
        expect_button(question->yes_button(), "yes");
        expect_button(question->no_button(), "no");
        close();
        close();
    }
    {
        verdel::SelectDifficultScreen screen(*session);
        show(screen, "difficulty");
        expect_button(screen.casual_button(), "casual");
        expect_button(screen.hardcore_button(), "hardcore");
        expect_placed(screen.tutorial_box(), "tutorial box");
        expect_text(screen.header(), "difficulty header");
        close();
    }
}

TEST_F(SessionScreensOnData, TheGameMenuAndItsSaveAndLoadLists) {
    verdel::SavedGames& saves = *session->saved_games();
    ASSERT_TRUE(saves.save_slot(1));
    {
        verdel::GameMenuScreen menu(*session);
        show(menu, "game_menu");
        for (auto* button : {&menu.back_button(), &menu.options_button(), &menu.exit_button(), &menu.save_button(),
                             &menu.load_button(), &menu.quest_button()})
            expect_button(*button, "game menu");
        // The options the menu opens.
        menu.on_options();
        ASSERT_NE(menu.options_screen(), nullptr);
        shoot(*menu.options_screen(), "options");
        expect_button(menu.options_screen()->credits_button(), "options credits");
        expect_placed(menu.options_screen()->full_screen_box(), "options box");
        close();
        close();
    }
    {
        verdel::SaveGameScreen save(*session);
        show(save, "save");
        ASSERT_EQ(save.slot_buttons().size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            expect_button(*save.slot_buttons()[i], "save slot " + std::to_string(i));
            expect_text(save.slot_texts()[i]->spot(), "save slot text " + std::to_string(i));
        }
        expect_button(save.back_button(), "save back");
        close();
    }
    {
        verdel::LoadGameScreen load(*session);
        show(load, "load");
        ASSERT_EQ(load.slot_buttons().size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            expect_button(*load.slot_buttons()[i], "load slot " + std::to_string(i));
            expect_text(load.slot_texts()[i]->spot(), "load slot text " + std::to_string(i));
        }
        expect_button(load.back_button(), "load back");
        close();
    }
}

TEST_F(SessionScreensOnData, TheScreensOverADay) {
    {
        verdel::PauseScreen pause(*app);
        show(pause, "pause");
        expect_text(pause.pause_text(), "pause");
        close();
    }
    {
        verdel::ContinueDayScreen day_end(*session);
        show(day_end, "day_end");
        expect_button(day_end.leave_button(), "day end");
        close();
    }
    {
        session->user()->clear_shown_hints();
        session->game().tutorials().set_enabled(true);
        verdel::LevelUpScreen level_up(*session, false);
        show(level_up, "level_up");
        ASSERT_NE(level_up.balloon(), nullptr);
        expect_placed(*level_up.balloon(), "level-up balloon");
        close();
    }
}

TEST_F(SessionScreensOnData, TheQuestScreens) {
    verdel::Game& game = session->game();
    verdel::Town& town = *game.town("location_1");
    verdel::QuestManager& quests = town.quest_manager();
    quests.update_quests();
    {
        verdel::QuestScreen journal(*app, game);
        show(journal, "journal");
        expect_button(journal.ok_button(), "journal ok");
        expect_placed(journal.next_button(), "journal next");
        expect_placed(journal.prev_button(), "journal prev");
        expect_text(journal.header(), "journal header");
        close();
    }
    {
        verdel::QuestInfoScreen info(*app, quests);
        show(info, "quest_list");
        close();
    }
    ASSERT_FALSE(quests.available_sub_quests().empty());
    const verdel::QuestManager::SubQuestSet& offered = quests.available_sub_quests().begin()->second;
    {
        verdel::SelectQuestDialogScreen choice(*app, offered);
        show(choice, "sub_quest_choice");
        for (const auto& button : choice.buttons()) {
            expect_placed(*button, "sub-quest choice");
            EXPECT_EQ(button->label().find(L"root/"), std::wstring::npos);
        }
        close();
    }
    {
        verdel::QuestDialogScreen dialog(*app, **offered.begin(), quests);
        show(dialog, "quest_dialog");
        ASSERT_NE(dialog.root_page(), nullptr);
        expect_text(dialog.root_page()->text(), "quest dialog text");
        // The band at the top names the talk.
        expect_text(dialog.title(), "quest dialog title");
        EXPECT_EQ(dialog.title().text(), (*offered.begin())->header());
        EXPECT_NE(dialog.root_page()->talker().image(), nullptr);
        for (const auto& button : dialog.root_page()->buttons())
            expect_placed(*button, "quest dialog button");
        // Its last entry, with the player's answers or OK, stands clear of the paging arrows.
        verdel::QuestDialogScreen::DialogPage& page = *dialog.root_page();
        while (size_t(page.index()) + 1 < page.dialog().size())
            page.next();
        steps(40);
        shoot(dialog, "quest_dialog_answers");
        ScreenLayoutCheck check("quest dialog text");
        check.add_text(page.text(), dialog.control(), "quest dialog text");
        check.add_text(dialog.title(), dialog.control(), "quest dialog title");
        for (const std::string& fault : check.faults())
            ADD_FAILURE() << fault;
        close();
    }
}

// Every talk of the campaign, at its last entry with the answers a new game offers, lays out
// inside its board: title, words and answers uncut and apart.
TEST_F(SessionScreensOnData, EveryQuestDialogOfTheCampaignLaysOut) {
    verdel::Game& game = session->game();
    int talks = 0;
    for (int n = 1; n <= 5; ++n) {
        verdel::Town& town = *game.town("location_" + std::to_string(n));
        for (const auto& [quest_name, quest] : town.quests())
            for (const auto& [sub_name, sub] : quest->sub_quests()) {
                if (!sub->dialog() || sub->dialog()->size() == 0)
                    continue;
                const std::string what = verdel::location_name(town) + " " + quest_name + " " + sub_name;
                SCOPED_TRACE(what);
                ++talks;
                verdel::QuestDialogScreen dialog(*app, *sub, town.quest_manager());
                screens().push_modal_screen(&dialog);
                steps(12);
                verdel::QuestDialogScreen::DialogPage& page = *dialog.root_page();
                while (size_t(page.index()) + 1 < page.dialog().size())
                    page.next();
                steps(40);
                expect_text(dialog.title(), "title");
                ScreenLayoutCheck check(what);
                check.add_controls(dialog.control());
                check.add_text(page.text(), dialog.control(), "words");
                check.add_text(dialog.title(), dialog.control(), "title");
                for (const std::string& fault : check.faults())
                    ADD_FAILURE() << fault;
                close();
            }
    }
    EXPECT_GT(talks, 10);
}

TEST_F(SessionScreensOnData, TheTraderTables) {
    verdel::Trader trader;
    for (const char* name : {"romashka", "bell_1", "rose_1", "rake", "water"})
        trader.buy_list.insert({"any", name});
    {
        verdel::BuyShopScreen shop(*session, trader);
        show(shop, "buy");
        EXPECT_FALSE(shop.shown_rows().empty());
        for (const auto& row : shop.shown_rows())
            expect_placed(*row, "buy row");
        close();
    }
}
