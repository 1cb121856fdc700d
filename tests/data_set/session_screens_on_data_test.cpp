// The session screens on the built data set, as the running game shows
// them: each is pushed over a plain backdrop on the game's own screen
// system, faded in and drawn; every button and text must lie inside the
// window, carry a real text (not a missing key) and have a size, and the
// pictures are written into the build's "screenshots" folder (one PNG per
// screen) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data_set/game_screens_fixture.h"
#include "data_set/screen_layout_check.h"
#include "tarvo/code_page.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/quests/quest.h"
#include "vexlo/resources/skin.h"
#include "verdel/controls/level_up_control.h"
#include "verdel/controls/status_panel_area.h"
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

// The parts of a sentence that each say one thing: split at punctuation and at " and ".
std::vector<std::wstring> clauses(const std::wstring& text) {
    std::vector<std::wstring> parts;
    std::wstring part;
    // Ends the part being gathered: it is stored without its outer spaces and the buffer is
    // emptied. A part with nothing but spaces is dropped, so two marks in a row, as in "a., b",
    // give "a" and "b" with no empty clause between.
    auto flush = [&] {
        const size_t first = part.find_first_not_of(L' ');
        // Without this test a blank part would reach substr with npos as its start, which throws.
        if (first != std::wstring::npos)
            parts.push_back(part.substr(first, part.find_last_not_of(L' ') - first + 1));
        part.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::wstring_view(L";,.:").find(text[i]) != std::wstring_view::npos) {
            flush();
        } else if (text.compare(i, 5, L" and ") == 0) {
            // The words on both sides become clauses of their own; the spaces around "and" belong
            // to the match, so "sandy" is not cut.
            flush();
            // Four here and one from the loop's own step pass over the five matched characters: in
            // "a and b" the match is at 1, i becomes 5, and the next turn reads "b" at 6.
            i += 4;
        } else {
            part += text[i];
        }
    }
    // The last clause need not end in a mark, so what is still in the buffer is stored here.
    flush();
    return parts;
}

class SessionScreensOnData : public GameScreensFixture {
protected:
    SessionScreensOnData() {
        // The tests below take the session, its user and its game as they stand after this call.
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
        // The question is fetched only after the screen system has had an update following the
        // request for a new game.
        screens().update();
        verdel::MessageScreen* question = screen.confirmation();
        ASSERT_NE(question, nullptr);
        show(*question, "new_game_question");
        expect_button(question->yes_button(), "yes");
        expect_button(question->no_button(), "no");
        // Two screens are open by now, the question over the one that asked it, so two calls are
        // needed before the block ends and its local screen is destroyed.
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
    // The save is made before the lists are built, and a failure ends the test here, since the
    // load list below is expected to have rows to show.
    ASSERT_TRUE(saves.save_slot(1));
    {
        verdel::GameMenuScreen menu(*session);
        show(menu, "game_menu");
        for (auto* button : {&menu.back_button(), &menu.options_button(), &menu.exit_button(), &menu.save_button(),
                             &menu.load_button(), &menu.quest_button()})
            expect_button(*button, "game menu");
        // The options the menu opens.
        menu.on_options();
        // An assertion, not an expectation: the lines after it dereference the pointer. The menu
        // opened this screen itself, so it is only pictured here, and both it and the menu are
        // closed at the end.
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
        // The count is asserted because the loop indexes both the buttons and the texts up to it;
        // a shorter list would be read past its end.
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
        // Two rows here against the five of the save list. A change to the saves a started game
        // holds, or to the one made above, has to be matched in this number and in the loop's
        // bound.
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
        // The hints are forgotten and the tutorials switched on before the screen is built,
        // because its balloon is demanded right after it is shown.
        session->user()->clear_shown_hints();
        session->game().tutorials().set_enabled(true);
        verdel::LevelUpScreen level_up(*session, false);
        show(level_up, "level_up");
        ASSERT_NE(level_up.balloon(), nullptr);
        expect_placed(*level_up.balloon(), "level-up balloon");
        {
            // The tip leaves the day clock and the status panel of the day under the page readable.
            ScreenLayoutCheck tip("level-up tip");
            // The order matters: add_keep_clear compares an area only with what was added before
            // it, so with the controls added last the two areas would pass unchecked.
            tip.add_controls(level_up.control());
            for (const Kavo::Rect& area : {verdel::status_panel_area(), verdel::day_clock_area()})
                tip.add_keep_clear("the status panel or the day clock", {area.mX, area.mY},
                                   {area.mWidth, area.mHeight});
            for (const std::string& fault : tip.faults())
                ADD_FAILURE() << fault;
        }
        // The page's picture draws its paper inside a wooden rim, from 4% to 95% of its width and from
        // 5% to 93% of its height: every button and text lies on the paper.
        verdel::LevelUpControl& page = level_up.level_up_control();
        const auto page_at = page.absolute_position();
        const auto page_size = page.dimensions();
        // Adding 99 before the division rounds the near edges up, while the far edges below round
        // down, so the measured paper never reaches into the rim. A page 510 wide at x 0 gives
        // 20.4, taken as 21, and 484.5, taken as 484.
        const tarvo::math::Point2<int> paper_at(page_at.x() + (page_size.width() * 4 + 99) / 100,
                                                page_at.y() + (page_size.height() * 5 + 99) / 100);
        // The far edge is found in window coordinates and the near edge taken from it; in the
        // example above the paper is 484 - 21 = 463 wide.
        const tarvo::math::Dimensions2<int> paper_size(page_at.x() + page_size.width() * 95 / 100 - paper_at.x(),
                                                       page_at.y() + page_size.height() * 93 / 100 - paper_at.y());
        {
            ScreenLayoutCheck paper("level-up page");
            paper.add_controls_inside(page, paper_at, paper_size);
            for (const std::string& fault : paper.faults())
                ADD_FAILURE() << fault;
        }
        // Each skill's description fits the paper, clear of the accept button beside it, also with
        // the words that say why its row is locked.
        std::vector<std::pair<std::string, const char*>> descriptions;
        // Each choice is measured twice, unlocked (null) and with the "full" lock; a name
        // containing "helper" also gets "no_helper".
        for (const auto& [name, choice] : page.choices()) {
            descriptions.emplace_back(name, nullptr);
            descriptions.emplace_back(name, "full");
            if (name.find("helper") != std::string::npos)
                descriptions.emplace_back(name, "no_helper");
        }
        for (const auto& [name, lock] : descriptions) {
            // The words are put straight into the page's own text, so its real font and box are
            // measured for each case without moving the pointer or drawing.
            page.description().set_text(verdel::LevelUpControl::description_of(name, lock));
            ScreenLayoutCheck check("level-up " + name + (lock ? std::string(", ") + lock : std::string()));
            // The frame is in window coordinates, while the description's place is relative to the
            // page; passing the page as owner brings the two together.
            check.add_text_inside(page.description(), page, "description", paper_at, paper_size);
            for (const std::string& fault : check.faults())
                ADD_FAILURE() << fault;
            // These places are relative to the page, like the buttons' below, so they are compared
            // without adding page_at. The size is that of the words, not of the box they are set
            // in.
            const auto text_at = page.description().position();
            const auto text_size = page.description().text_dimensions();
            for (tarvo::vexlo::StringButton* button : {&page.accept_button(), &page.ok_button()}) {
                // A hidden button covers nothing, so the description may run through its place.
                if (!button->is_visible())
                    continue;
                const auto at = button->position();
                const auto size = button->dimensions();
                // Two boxes meet only if they overlap both across and down. The comparisons are
                // strict, so a shared edge passes: words ending at x 300 may have a button
                // starting at 300, but not at 299 on the same rows.
                EXPECT_FALSE(text_at.x() < at.x() + size.width() && at.x() < text_at.x() + text_size.width() &&
                             text_at.y() < at.y() + size.height() && at.y() < text_at.y() + text_size.height())
                    << name << ": the description runs under a button";
            }
        }
        // Each skill's words tell it apart: no two descriptions make the same promise.
        std::map<std::wstring, std::string> promised_by;
        for (const auto& [name, choice] : page.choices())
            for (const std::wstring& clause : clauses(vexlo::skin()->text("root/level_desc/@" + name))) {
                // emplace keeps the first owner of a clause and reports whether it was new, so on
                // a repeat first->second names the skill that said it earlier. The match is exact,
                // letter case included, and a clause said twice by one skill fails too.
                const auto [first, fresh] = promised_by.emplace(clause, name);
                EXPECT_TRUE(fresh) << name << " and " << first->second << " both say \""
                                   << tarvo::to_narrow_string(clause) << "\"";
            }
        // The pointer on the gardener's bar, so that its description shows.
        move_mouse(page_at.x() + 400, page_at.y() + 116);
        steps(4);
        // The picture is written from the frame, which must be drawn again after the steps to show
        // the new description.
        draw();
        EXPECT_TRUE(write_screenshot(frame, "screen_level_up_description.png"));
        close();
    }
}

TEST_F(SessionScreensOnData, TheQuestScreens) {
    verdel::Game& game = session->game();
    verdel::Town& town = *game.town("location_1");
    verdel::QuestManager& quests = town.quest_manager();
    // The quests are brought up to date before the journal and the list are built and before the
    // offered sub-quests are read.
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
    // The next line dereferences the first entry, so an empty map has to end the test here.
    ASSERT_FALSE(quests.available_sub_quests().empty());
    // A reference, not a copy: both blocks below read this same set, so nothing between them
    // should change the quests on offer.
    const verdel::QuestManager::SubQuestSet& offered = quests.available_sub_quests().begin()->second;
    {
        verdel::SelectQuestDialogScreen choice(*app, offered);
        show(choice, "sub_quest_choice");
        for (const auto& button : choice.buttons()) {
            expect_placed(*button, "sub-quest choice");
            // A label that still holds "root/" is showing the key of a text that was not found.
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
        // Stops on the last entry: with three, the index goes 0, 1, 2, and 2 + 1 is no longer
        // below 3. An empty dialog skips the loop. It ends only because next() raises the index.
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

// The paper of the dialog's board, inside its frame.
const std::pair<tarvo::math::Point2<int>, tarvo::math::Dimensions2<int>> kDialogPaper{{170, 120}, {455, 360}};
// Between the board's two rules, and as wide as they run.
const std::pair<tarvo::math::Point2<int>, tarvo::math::Dimensions2<int>> kDialogRules{{190, 187}, {415, 226}};
// The first row below the box above: 187 + 226 = 413, so words that keep inside kDialogRules end
// at row 412 at the latest.
constexpr int kLowerRuleY = 413;

// Pixels of the lower rule's row that differ from the rule's own end: what was drawn across it.
int pixels_across_lower_rule(Kavo::MemoryImage& frame) {
    // Rows are taken to follow each other with no padding, one 32-bit value to a pixel.
    const uint32_t* row = frame.GetBits() + size_t(kLowerRuleY) * size_t(frame.GetWidth());
    // The last column of the rule, 190 + 415 - 1 = 604, serves as the sample of its colour.
    const int last = kDialogRules.first.x() + kDialogRules.second.width() - 1;
    // Columns 190 to 603 are compared with the sample in column 604. Zero is possible only while
    // the rule has one colour along its whole length; a board picture with a shaded rule would
    // need another test.
    return int(std::count_if(row + kDialogRules.first.x(), row + last, [&](uint32_t p) { return p != row[last]; }));
}

// Every talk of the campaign, at its last entry with the answers a new game offers, lays out
// inside the paper of its board: title, words and answers uncut, a gap apart and clear of the
// portrait. The talk with the widest answer is written as quest_answer_long.png.
TEST_F(SessionScreensOnData, EveryQuestDialogOfTheCampaignLaysOut) {
    verdel::Game& game = session->game();
    // Counted so that a campaign whose talks are all skipped cannot pass unnoticed; see the end of
    // the test.
    int talks = 0;
    int widest_answer = 0;
    for (int n = 1; n <= 5; ++n) {
        verdel::Town& town = *game.town("location_" + std::to_string(n));
        for (const auto& [quest_name, quest] : town.quests())
            for (const auto& [sub_name, sub] : quest->sub_quests()) {
                // A sub-quest without a dialog, or with an empty one, has no entry to lay out.
                if (!sub->dialog() || sub->dialog()->size() == 0)
                    continue;
                // One name for the trace, the layout check and the picture's file, so a fault can
                // be matched to its screenshot.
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
                // Buttons may use the whole paper, x 170 to 625 and y 120 to 480. The words are
                // held to the narrower box between the rules, and the title to the paper again,
                // since it may stand above the upper rule.
                check.add_controls_inside(dialog.control(), kDialogPaper.first, kDialogPaper.second);
                check.add_text_inside(page.text(), dialog.control(), "words", kDialogRules.first, kDialogRules.second);
                check.add_text_inside(dialog.title(), dialog.control(), "title", kDialogPaper.first,
                                      kDialogPaper.second);
                for (const std::string& fault : check.faults())
                    ADD_FAILURE() << fault;
                // The rule is checked on pixels, so the frame must first show the last entry with
                // its answers.
                draw();
                EXPECT_EQ(pixels_across_lower_rule(frame), 0) << "the portrait or an answer crosses the lower rule";
                // The answers stand apart from the talker's portrait, and a line apart from each other.
                const auto& talker = page.talker();
                // The visible answer met before this one. Only neighbours in the order of
                // buttons() are compared, so that order has to run from top to bottom.
                const tarvo::vexlo::Control* above = nullptr;
                int answers = 0;
                for (const auto& answer : page.buttons()) {
                    if (!answer->is_visible())
                        continue;
                    ++answers;
                    const auto at = answer->absolute_position();
                    // Clear of the portrait means wholly to its right or wholly below it; either
                    // is enough, and touching edges pass.
                    EXPECT_TRUE(at.x() >= talker.position().x() + talker.dimensions().width() ||
                                at.y() >= talker.position().y() + talker.dimensions().height())
                        << "answer " << answers << " over the portrait";
                    EXPECT_LE(at.x() + answer->dimensions().width(),
                              kDialogRules.first.x() + kDialogRules.second.width())
                        << "answer " << answers << " runs past the rules' end";
                    // Boxes may touch: an answer at y 300 and 20 high lets the next start at 320.
                    // The gap between the letters themselves is judged by the layout check above.
                    if (above)
                        EXPECT_GE(at.y(), above->absolute_position().y() + above->dimensions().height())
                            << "answer " << answers << " runs into the one above";
                    above = answer.get();
                    // Only answers of this button type compete for the widest; others are still
                    // checked for their place.
                    if (dynamic_cast<vexlo::StringPushButton*>(answer.get()) &&
                        answer->dimensions().width() > widest_answer) {
                        widest_answer = answer->dimensions().width();
                        draw();
                        // The file is written over each time a wider answer turns up, so the
                        // widest of the campaign is what remains; among equals the first is kept.
                        EXPECT_TRUE(write_screenshot(frame, "quest_answer_long.png"));
                    }
                }
                if (answers > 1) {
                    draw();
                    std::string name = "quest_answers_" + what + ".png";
                    // The name is built from the town, quest and sub-quest with spaces between
                    // them, which become underscores in the file name.
                    std::replace(name.begin(), name.end(), ' ', '_');
                    EXPECT_TRUE(write_screenshot(frame, name));
                }
                // The dialog is a local whose address was handed to the screen system, so it is
                // closed before this turn of the loop destroys it. A new early exit from the loop
                // body would have to close it too.
                close();
            }
    }
    // Without this lower bound the test would pass with nothing measured if the quests or their
    // dialogs failed to load.
    EXPECT_GT(talks, 10);
}

TEST_F(SessionScreensOnData, TheTraderTables) {
    // The list is filled before the shop is built from it; the goods mix flowers with a tool and
    // water, so that rows of different kinds are laid out.
    verdel::Trader trader;
    for (const char* name : {"romashka", "bell_1", "rose_1", "rake", "water"})
        trader.buy_list.insert({"any", name});
    {
        verdel::BuyShopScreen shop(*session, trader);
        show(shop, "buy");
        // With no rows the loop below would check nothing and still pass.
        EXPECT_FALSE(shop.shown_rows().empty());
        for (const auto& row : shop.shown_rows())
            expect_placed(*row, "buy row");
        close();
    }
}
