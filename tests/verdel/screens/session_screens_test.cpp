// The screens on the road into a game and out of it: new-or-continue,
// difficulty, load and save, on the headless screen fixture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "platform/window_messages.h"
#include "tarvo/io/ifstream.h"
#include "verdel/model/adventure_game_starter.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/saved_games.h"
#include "verdel/progress/tutorial_hint_manager.h"
#include "verdel/screens/comics_screen.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/game_screens.h"
#include "verdel/screens/load_game_screen.h"
#include "verdel/screens/main_menu_screen.h"
#include "verdel/screens/save_game_screen.h"
#include "verdel/screens/save_slot_text.h"
#include "verdel/screens/screen_fixture.h"

using namespace tarvo::verdel;

namespace {

// Saves shown in UTC, so that a file time reads the same everywhere.
struct UtcClock {
    // SessionScreens lists this base before ScreenFixture, so the zone changes before the fixture
    // is built and comes back only after it is torn down.
    UtcClock() {
        // The value is copied into `saved` before setenv, because the pointer getenv returns may
        // not outlive a change of the environment.
        const char* zone = std::getenv("TZ");
        if (zone)
            saved = zone;
        // Keeps an unset TZ apart from one set to an empty text; `saved` is empty in both cases.
        had_zone = zone != nullptr;
        setenv("TZ", "UTC", 1);
        // The C library keeps its own idea of the zone, and localtime_r need not reread TZ, so the
        // change is announced here and again after the restore.
        tzset();
    }
    ~UtcClock() {
        if (had_zone)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved;
    bool had_zone = false;
};

// The file time of a moment in UTC.
SavedSlot slot_saved_at(int32_t difficulty, int32_t day, int year, int month, int mday, int hour, int minute) {
    std::tm moment{};
    // std::tm counts years from 1900 and months from 0: July 2009 is stored as 109 and 6. The
    // seconds stay 0 from the initialiser.
    moment.tm_year = year - 1900;
    moment.tm_mon = month - 1;
    moment.tm_mday = mday;
    moment.tm_hour = hour;
    moment.tm_min = minute;
    // A file time counts 100 ns ticks from 1601, while timegm gives seconds from 1970, so the
    // seconds between the two are added before scaling. 1 January 1970 gives 116444736000000000. A
    // moment before 1970 is negative and wraps when made unsigned, but the addition wraps it back
    // to the right sum.
    const uint64_t ticks = (uint64_t(timegm(&moment)) + 11'644'473'600ull) * 10'000'000ull;
    // The record takes the low 32 bits first and the high 32 bits second. No fault is given, so
    // the slot reads as an ordinary save.
    return {difficulty, day, uint32_t(ticks), uint32_t(ticks >> 32)};
}

// Every dialog of these screens on a full-window root, its buttons apart.
const char* const dialogs_skin = R"(<root>
  <new_or_continue_game dimensions="800,600">
    <new_game position="10,10"/><continue_game position="10,60"/><load position="10,110"/><return position="10,160"/>
  </new_or_continue_game>
  <message_screen dimensions="800,600"><ok position="400,10"/><yes position="400,60"/><no position="400,110"/></message_screen>
  <screens>
    <select_difficult_screen dimensions="800,600"><casual position="10,10"/><hardcore position="10,60"/></select_difficult_screen>
    <load_game dimensions="800,600"><back position="10,500"/>
      <slots><slot_autosave position="10,10"/><slot_0 position="10,60"/><slot_1 position="10,110"/><slot_2 position="10,160"/>
        <slot_3 position="10,210"/><slot_4 position="10,260"/></slots></load_game>
    <save_game dimensions="800,600"><back position="10,500"/>
      <slots><slot_0 position="10,60"/><slot_1 position="10,110"/><slot_2 position="10,160"/><slot_3 position="10,210"/>
        <slot_4 position="10,260"/></slots></save_game>
  </screens>
  <game_menu><back position="10,10"/><options position="10,60"/><exit position="10,110"/><save position="10,160"/>
    <load position="10,210"/><quest position="10,260"/></game_menu>
</root>)";

// The tests compare against these texts word for word. The %name% parts are filled from the slot
// record: difficulty 0 on day 12 reads "Easy day 12", and its time comes out in two-digit fields
// such as 31.12.99 23:59. A changed text here needs the same change in the expectations below.
const char* const dialogs_strings = R"(<root>
  <button><yes label="Yes"/><no label="No"/><difficult casual="Easy" hardcore="Hard"/></button>
  <load_slot autosave="Autosave" no_slots="Nothing saved" confirm="Load?"/>
  <save_slot empty_text="Empty" confirm="Overwrite?" successfully_saved="Saved!" damaged_text="Damaged"
    unreadable_text="Unreadable"
    text="%difficult% day %game_day%" sb="%save_day%.%save_month%.%save_year% %save_hour%:%save_min%"/>
  <new_or_continue_game confirmation="Sure?"/>
</root>)";

// Everything is prepared in the constructor but the skin is not installed yet, so a test can still
// add pictures of its own. A test that builds a screen object before its first screens() call has
// to call install_skin() or prepare_new_game() first.
struct SessionScreens : UtcClock, ScreenFixture {
    SessionScreens() {
        managers.install();
        // step() moves the manual clock on by this many milliseconds, so the twelve steps of
        // settle() cover 12 * 32 = 384 ms of game time.
        app->set_update_step(32);
        // Both documents must be in place before the first install_skin(), which writes them to
        // files once and returns at once on later calls.
        skin_xml = dialogs_skin;
        strings_xml = dialogs_strings;
        // The difficulty screen's tutorial box.
        InMemoryPropertyManagers::set(managers.language(), "root/screens/select_difficult_screen",
                                      "enable_tutorial_pos", "300; 300");
        InMemoryPropertyManagers::set(managers.language(), "root/screens/select_difficult_screen",
                                      "enable_tutorial_dim", "32; 32");
        add_picture("data/game/game_menu", 800, 600, 0xFF806040u);
    }

    // The items document a new game reads, and the profile.
    void prepare_new_game() {
        // Goes as far as start_game() of the fixture does before it creates a game, so that the
        // screens under test can start the game themselves.
        install_skin();
        std::filesystem::create_directories("xml/locations");
        write_raw("xml/locations/items.xml", test_items_document);
        // A profile that is already current is kept; log_in() would replace it with a new one.
        if (!session->has_user())
            log_in();
    }
    // Clicks the middle of a control.
    void click_on(tarvo::vexlo::Control& control) {
        // click() takes window coordinates, hence the absolute position. A 32 x 32 control at 300,
        // 300 is clicked at 316, 316.
        const auto at = control.absolute_position();
        const auto size = control.dimensions();
        click(at.x() + size.width() / 2, at.y() + size.height() / 2);
    }
    // Steps until the kind of screen is on top and its fade has run.
    template <class Screen>
    Screen* settle() {
        // All twelve steps run even when the wanted screen is on top early, since its fade must
        // end as well. The result is null when another kind of screen is on top, so callers assert
        // on it before use.
        for (int i = 0; i < 12; ++i)
            step();
        return top<Screen>();
    }
    // Clicks the button and settles the screen it opens.
    template <class Screen>
    Screen* open_with(tarvo::vexlo::Control& button) {
        // The button is not touched after the click, so it may belong to a screen that goes away
        // while the next one settles.
        click_on(button);
        return settle<Screen>();
    }
    // A saved game of the profile in slot index `slot`, its record as given.
    void use_slot(int slot, const SavedSlot& record) { session->saved_games()->slots()[size_t(slot)] = record; }
};

// Plain lists let one comparison check the number, the order and the wording of the rows together.
std::vector<std::wstring> labels(const std::vector<std::shared_ptr<tarvo::vexlo::StringButton>>& buttons) {
    std::vector<std::wstring> out;
    for (const auto& button : buttons)
        out.push_back(button->label());
    return out;
}

std::vector<std::wstring> texts(const std::vector<std::shared_ptr<TextSpotProp>>& spots) {
    std::vector<std::wstring> out;
    for (const auto& spot : spots)
        out.push_back(spot->spot().text());
    return out;
}

} // namespace

// Walks the whole round on one screen stack: main menu, difficulty, comics, map, game menu, save,
// message, then load through the main menu. Each part starts from the stack the part before it
// left, so the order of the blocks matters.
TEST_F(SessionScreens, ANewGameIsSavedIntoASlotAndLoadedBackThroughTheMainMenu) {
    // The skin has to exist before the menu object is built; screens() would install it only after
    // that constructor had run.
    prepare_new_game();
    MainMenuScreen menu(*session);
    screens().push_screen(&menu);
    steps(2);

    // No autosave yet: the difficulty comes up at once, its box checked for a mode new to the profile.
    menu.on_adventure();
    auto* difficulty = settle<SelectDifficultScreen>();
    ASSERT_NE(difficulty, nullptr);
    EXPECT_TRUE(difficulty->tutorial_box().is_checked());
    auto* comics = open_with<ComicsScreen>(difficulty->hardcore_button());
    ASSERT_NE(comics, nullptr) << "the map opens with the first comics";
    comics->close();
    auto* map = settle<GlobalMapScreen>();
    ASSERT_NE(map, nullptr);
    Game& game = session->game();
    // The hardcore button stands for difficulty 1 and the casual one for 0. The box was left
    // checked, so the tutorials are on.
    EXPECT_EQ(game.difficulty(), 1);
    EXPECT_TRUE(game.tutorials().is_enabled());

    // The game menu saves into the empty second slot without a question.
    GameMenuScreen game_menu(*session);
    screens().push_modal_screen(&game_menu);
    ASSERT_EQ(settle<GameMenuScreen>(), &game_menu);
    auto* save = open_with<SaveGameScreen>(game_menu.save_button());
    ASSERT_NE(save, nullptr);
    // Saving offers all five slots, used or not. Indexes run from 0 and labels from 1, so index 1
    // reads "2. Empty".
    ASSERT_EQ(save->slot_buttons().size(), 5u);
    EXPECT_EQ(save->slot_buttons()[1]->label(), L"2. Empty");
    click_on(*save->slot_buttons()[1]);
    steps(3);
    // Saved: the menu closed itself and the session's message is up.
    auto* message = top<MessageScreen>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), L"Saved!");
    // Being off the stack is also what allows the same menu object to be pushed again further
    // down.
    EXPECT_FALSE(screens().contains(&game_menu));
    // The menu has let go of its save screen, so `save` must not be used from here on.
    EXPECT_EQ(game_menu.save_screen(), nullptr);
    message->answer(MessageScreen::ok);
    step();

    // The list is read back from slots.dat rather than taken from the session, which shows that
    // the save reached the disk. The inner block closes the stream before the game uses the folder
    // again.
    SavedSlotList written;
    {
        tarvo::io::IFStream in((saved_games_dir(session->saved_games()->folder()) + "/adventure/slots.dat").c_str());
        read_saved_slot_list(in, written);
    }
    EXPECT_EQ(written[1].difficulty, 1);
    EXPECT_EQ(written[1].day, game.day() + 1) << "the day the player meets on loading it";
    EXPECT_FALSE(saved_slot_is_empty(written[1]));
    for (const int empty : {0, 2, 3, 4})
        EXPECT_TRUE(saved_slot_is_empty(written[size_t(empty)])) << empty;

    // Loading from the game menu asks first; the main menu then loads the slot at its next step.
    game.set_difficulty(0);
    screens().push_modal_screen(&game_menu);
    ASSERT_EQ(settle<GameMenuScreen>(), &game_menu);
    auto* load = open_with<LoadGameScreen>(game_menu.load_button());
    ASSERT_NE(load, nullptr);
    // One row for the autosave and one for the single used slot, so row 1 is the save made above.
    ASSERT_EQ(load->slot_buttons().size(), 2u);
    auto* question = open_with<MessageScreen>(*load->slot_buttons()[1]);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), L"Load?");
    click_on(question->yes_button());
    // The answer pops the question, the load screen asks for the main menu alone, and the menu loads.
    step();
    // -1 means that no load is waiting: the main menu has already taken it up within the step
    // above.
    EXPECT_EQ(session->pending_load(), -1);
    // The running game was set to difficulty 0 before loading, so a 1 can only come from the save.
    // The game is asked from the session again, which holds even if loading puts another object in
    // its place.
    EXPECT_EQ(session->game().difficulty(), 1);
    step();
    EXPECT_NE(top<GlobalMapScreen>(), nullptr);
    // The menus are locals of the test while the stack holds pointers to them. The pop is only
    // requested here, and the step after it carries it out before they are destroyed.
    screens().pop_all_screens();
    step();
}

TEST_F(SessionScreens, NewOrContinueReportsEachAnswerOnceAfterItsPopAndNoKeepsIt) {
    install_skin();
    log_in();
    enum class Act { new_yes, new_no, continue_game, back, esc };
    // `reported` lists the results the callback must receive, in order: 0 for a new game, 1 for
    // continuing, 2 for going back. `stays` tells whether the screen is still on the stack
    // afterwards.
    struct Case {
        Act act;
        std::vector<int32_t> reported;
        bool stays;
    };
    // Only a refused new game reports nothing and keeps the screen. The return button and Esc give
    // the same result, 2.
    for (const Case& c : {Case{Act::new_yes, {0}, false}, Case{Act::new_no, {}, true},
                          Case{Act::continue_game, {1}, false}, Case{Act::back, {2}, false},
                          Case{Act::esc, {2}, false}}) {
        SCOPED_TRACE(int(c.act));
        std::vector<int32_t> reported;
        // Cleared by a single report that comes while the screen system has no request waiting,
        // that is, before the screen has asked for its pop. It stays true when nothing is
        // reported, as in the refused case.
        bool popped_first = true;
        NewOrContinueGameScreen screen(*session, [&](NewOrContinueGameScreen::Result result) {
            reported.push_back(result);
            popped_first = popped_first && !screens().has_no_requests();
        });
        screens().push_modal_screen(&screen);
        ASSERT_EQ(settle<NewOrContinueGameScreen>(), &screen);
        switch (c.act) {
        case Act::new_yes:
        case Act::new_no: {
            auto* question = open_with<MessageScreen>(screen.new_game_button());
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->text(), L"Sure?");
            // Opening the question is not yet an answer; the report has to wait for yes.
            EXPECT_TRUE(reported.empty());
            click_on(c.act == Act::new_yes ? question->yes_button() : question->no_button());
            break;
        }
        case Act::continue_game: click_on(screen.continue_button()); break;
        case Act::back: click_on(screen.return_button()); break;
        case Act::esc: key(platform::VK_ESCAPE); break;
        }
        // Enough steps for a second report to show up as well: a doubled answer would give {0, 0}
        // and fail the comparison.
        steps(12);
        EXPECT_EQ(reported, c.reported);
        EXPECT_TRUE(popped_first);
        EXPECT_EQ(screens().contains(&screen), c.stays);
        EXPECT_EQ(screen.confirmation(), nullptr);
        // After a refusal the screen is still on the stack, and it is destroyed at the end of this
        // round, so it has to be removed first.
        screens().pop_all_screens();
        step();
    }
}

TEST_F(SessionScreens, NewOrContinueLoadsWithoutAQuestionAndBackingOutDestroysTheLoadScreen) {
    install_skin();
    log_in();
    // Without a used slot the load list would hold the autosave alone, and the row clicked below
    // would not exist.
    use_slot(2, slot_saved_at(0, 4, 2010, 1, 2, 3, 4));
    std::vector<int32_t> reported;
    NewOrContinueGameScreen screen(*session, [&](NewOrContinueGameScreen::Result r) { reported.push_back(r); });
    screens().push_modal_screen(&screen);
    ASSERT_EQ(settle<NewOrContinueGameScreen>(), &screen);
    auto* load = open_with<LoadGameScreen>(screen.load_button());
    ASSERT_NE(load, nullptr);
    // The screen on top is the one its opener holds; backing out clears that holder, and the next
    // click on the load button fills it again.
    EXPECT_EQ(load, screen.load_screen());
    click_on(load->back_button());
    EXPECT_EQ(settle<NewOrContinueGameScreen>(), &screen);
    EXPECT_EQ(screen.load_screen(), nullptr);

    // A row loads at once: no question, the save waits for the main menu.
    load = open_with<LoadGameScreen>(screen.load_button());
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->slot_buttons().size(), 2u);
    click_on(*load->slot_buttons()[1]);
    step();
    EXPECT_EQ(top<MessageScreen>(), nullptr);
    // This stack has no main menu to take up the load, so it stays pending. Slot index 2 is
    // counted as 3 here.
    EXPECT_EQ(session->pending_load(), 3);
    EXPECT_TRUE(reported.empty());
    screens().pop_all_screens();
    step();
}

TEST_F(SessionScreens, TheDifficultySetsTheTutorialFlagAndForgetsSeenHintsOnlyWhenTheBoxIsChecked) {
    prepare_new_game();
    struct Case {
        bool played_before;  // the profile started the mode already
        bool click_box;      // the player toggles the box once
        int32_t difficulty;
        bool tutorials;
    };
    // The box starts checked only for a mode new to the profile, and one click flips it. Row one
    // leaves it checked, row two leaves it unchecked, and row three turns unchecked into checked.
    // `tutorials` is that final state, and the difficulty has no part in it.
    for (const Case& c : {Case{false, false, 0, true}, Case{true, false, 1, false}, Case{true, true, 1, true}}) {
        SCOPED_TRACE(c.played_before * 10 + c.click_box);
        // Each row gets its own profile, Player0, Player10 or Player11, so that hints and played
        // modes do not carry over.
        User& user = log_in("Player" + std::to_string(c.played_before * 10 + c.click_box));
        // Marked as seen beforehand, so that forgetting it can be told from never having had it.
        user.add_shown_hint("first_town");
        session->saved_games()->new_game("adventure");
        session->game().attach(session.get());
        // Must come before the screen is built, because the box already has its state when the
        // constructor returns.
        if (c.played_before)
            user.add_played_mode("adventure");

        bool selected = false;
        SelectDifficultScreen screen(*session);
        // Stays false both when the callback is not called and when it runs before the screen has
        // asked to be closed.
        screen.set_on_select([&] { selected = !screens().has_no_requests(); });
        EXPECT_EQ(screen.tutorial_box().is_checked(), !c.played_before);
        screens().push_modal_screen(&screen);
        ASSERT_EQ(settle<SelectDifficultScreen>(), &screen);
        // A difficulty must be chosen: Esc and Enter do nothing.
        key(platform::VK_ESCAPE);
        key(platform::VK_RETURN);
        step();
        ASSERT_EQ(top<SelectDifficultScreen>(), &screen);
        if (c.click_box) {
            click_on(screen.tutorial_box());
            step();
        }
        click_on(c.difficulty == 0 ? screen.casual_button() : screen.hardcore_button());
        step();
        EXPECT_TRUE(selected);
        EXPECT_EQ(session->game().difficulty(), c.difficulty);
        EXPECT_EQ(session->game().tutorials().is_enabled(), c.tutorials);
        EXPECT_EQ(user.has_shown_hint("first_town"), !c.tutorials);
        step();
        // The stack must be empty before the round ends, as `screen` is a local of it.
        EXPECT_EQ(screens().top_screen(), nullptr);
    }
}

TEST_F(SessionScreens, SlotTextsFillTheTimeOfTheSaveOrShowTheEmptyText) {
    install_skin();
    log_in();
    SavedGames* saves = session->saved_games();
    // A day of 0 is shown as day 1, while the days 12 and 2 of the other records appear as they
    // are.
    use_slot(0, slot_saved_at(1, 0, 2009, 7, 3, 9, 5));
    use_slot(1, slot_saved_at(0, 12, 1999, 12, 31, 23, 59));
    // A file time in 1601, before the clock of the system starts.
    use_slot(2, SavedSlot{0, 3, 1, 0, SlotFault::none});
    // Difficulty 7 has no name in the strings, so the label shows the property path with @unknown
    // in its place; the day and the time are still filled in.
    use_slot(3, slot_saved_at(7, 2, 2000, 1, 1, 0, 0));
    // Loads in this run found the game damaged (put aside, the slot freed) or could not read it.
    SavedSlot damaged;
    // The rest of the record stays at its defaults, so the label names the damage while the time
    // text is the empty one. The unreadable slot keeps its record and therefore still shows its
    // time.
    damaged.fault = SlotFault::damaged;
    SavedSlot unreadable = slot_saved_at(1, 4, 2009, 7, 3, 9, 5);
    unreadable.fault = SlotFault::unreadable;
    SavedGames faults(saves->folder());
    // A second object on the same folder, changed in memory only, so the slots of `saves` stay as
    // set above.
    faults.slots()[0] = damaged;
    faults.slots()[1] = unreadable;
    // A slot index shorter than the slots.
    SavedGames short_index(saves->folder());
    // Slot 3 is a valid slot number but lies past the end of this list, so it must read as empty
    // and not be looked up.
    short_index.slots().resize(2);
    struct Case {
        SavedGames* saves;
        int32_t slot;
        std::wstring label;
        std::wstring text;
    };
    // Slot 2 has a day and a difficulty, but its time is one tick after the start of 1601; that
    // alone makes it read as empty. Slot 4 was never filled, -1 and 5 are outside the five slots,
    // and a null list is allowed too.
    for (const Case& c : {Case{saves, 0, L"Hard day 1", L"03.07.09 09:05"},
                          Case{saves, 1, L"Easy day 12", L"31.12.99 23:59"},
                          Case{saves, 2, L"Empty", L"Empty"},
                          Case{saves, 3, L"root/button/difficult/@unknown day 2", L"01.01.00 00:00"},
                          Case{saves, 4, L"Empty", L"Empty"},
                          Case{saves, -1, L"Empty", L"Empty"},
                          Case{saves, 5, L"Empty", L"Empty"},
                          Case{nullptr, 0, L"Empty", L"Empty"},
                          Case{&faults, 0, L"Damaged", L"Empty"},
                          Case{&faults, 1, L"Unreadable", L"03.07.09 09:05"},
                          Case{&short_index, 3, L"Empty", L"Empty"}}) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(save_slot_text(c.saves, c.slot, SlotTextForm::label), c.label);
        EXPECT_EQ(save_slot_text(c.saves, c.slot, SlotTextForm::text), c.text);
    }
}

TEST_F(SessionScreens, TheLoadListShowsTheAutosaveAndTheUsedSlotsClosedUp) {
    install_skin();
    // No profile: neither rows nor the no-slots text.
    {
        // The rows are made in the constructor, so the screen can be examined without being
        // pushed. Each block destroys its screen before the profile or the slots change.
        LoadGameScreen load(*session);
        EXPECT_TRUE(load.slot_buttons().empty());
        EXPECT_FALSE(load.no_slots_text().is_visible());
    }
    log_in();
    {
        LoadGameScreen load(*session);
        // With nothing saved even the autosave row is left out.
        EXPECT_TRUE(load.slot_buttons().empty());
        EXPECT_TRUE(load.no_slots_text().is_visible());
        EXPECT_EQ(load.no_slots_text().text(), L"Nothing saved");
    }
    use_slot(1, slot_saved_at(0, 3, 2009, 7, 3, 9, 5));
    use_slot(3, slot_saved_at(1, 8, 2009, 7, 4, 10, 6));
    LoadGameScreen load(*session);
    EXPECT_FALSE(load.no_slots_text().is_visible());
    // The labels keep the slot's own number although the rows close up: slot index 3 is the third
    // row and still reads "4.".
    EXPECT_EQ(labels(load.slot_buttons()), (std::vector<std::wstring>{L"Autosave", L"2. Easy day 3", L"4. Hard day 8"}));
    // The autosave has no record: always the empty text, also without an autosave file.
    EXPECT_EQ(texts(load.slot_texts()), (std::vector<std::wstring>{L"Empty", L"03.07.09 09:05", L"04.07.09 10:06"}));
    // The used slots take the first layout places.
    EXPECT_EQ(load.slot_buttons()[1]->position(), tarvo::math::Point2<int>(10, 60));
    // This row belongs to slot index 3 but stands at the place of slot_1, 10, 110, and not at its
    // own, 10, 210.
    EXPECT_EQ(load.slot_buttons()[2]->position(), tarvo::math::Point2<int>(10, 110));
}

TEST_F(SessionScreens, SavingAsksOnlyOverAUsedSlotAndAFailedSaveClosesWithoutMessage) {
    prepare_new_game();
    SavedGames& saves = *session->saved_games();
    saves.new_game("adventure");
    session->game().attach(session.get());
    // Fills slot index 0, so that the first row has something to overwrite.
    ASSERT_TRUE(saves.save_slot(0));

    GameMenuScreen game_menu(*session);
    screens().push_modal_screen(&game_menu);
    ASSERT_EQ(settle<GameMenuScreen>(), &game_menu);

    // A used slot: the question first; no keeps the list.
    auto* save = open_with<SaveGameScreen>(game_menu.save_button());
    ASSERT_NE(save, nullptr);
    // The full label depends on the day of the new game, so only its not being the empty one is
    // checked.
    EXPECT_NE(save->slot_buttons()[0]->label(), L"1. Empty");
    auto* question = open_with<MessageScreen>(*save->slot_buttons()[0]);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), L"Overwrite?");
    click_on(question->no_button());
    // Refusing leads back to the very same list object, which is why `save` can be used again
    // below.
    EXPECT_EQ(settle<SaveGameScreen>(), save);
    EXPECT_EQ(save->confirmation(), nullptr);
    EXPECT_FALSE(save->was_saved());

    // Yes saves over it and closes the list and the menu.
    session->game().set_difficulty(1);
    question = open_with<MessageScreen>(*save->slot_buttons()[0]);
    ASSERT_NE(question, nullptr);
    auto* message = open_with<MessageScreen>(question->yes_button());
    ASSERT_NE(message, nullptr);
    // The question is a MessageScreen too, so the type alone would not show that it has given way;
    // the text does.
    EXPECT_EQ(message->text(), L"Saved!");
    // The difficulty was changed to 1 after the first save, and the slot record carries it once
    // the overwriting has gone through.
    EXPECT_EQ(saves.slots()[0].difficulty, 1);
    message->answer(MessageScreen::ok);
    steps(2);

    // A slot file that cannot be written: the list closes, the menu stays and shows nothing.
    std::filesystem::create_directories(platform::host_path(saves.save_file("adventure", 3)) + ".tmp");
    screens().push_modal_screen(&game_menu);
    ASSERT_EQ(settle<GameMenuScreen>(), &game_menu);
    save = open_with<SaveGameScreen>(game_menu.save_button());
    ASSERT_NE(save, nullptr);
    // Slot index 2 goes to save file 3. A folder already has that file's .tmp name, so opening it
    // for writing fails.
    click_on(*save->slot_buttons()[2]);
    EXPECT_EQ(settle<GameMenuScreen>(), &game_menu);
    EXPECT_EQ(game_menu.save_screen(), nullptr);
    // A failed save must not leave a record behind, or the load list would offer a game that has
    // no file.
    EXPECT_TRUE(saved_slot_is_empty(saves.slots()[2]));
    screens().pop_all_screens();
    step();
}

TEST_F(SessionScreens, TheBackgroundPropertyFollowsItsValueWhileTheScreenLives) {
    add_picture("paper", 500, 400, 0xFFFFFFFFu);
    log_in();
    install_skin();
    const std::string path = "root/screens/save_game";
    {
        // The screen is never pushed: it follows the property from its construction on, and each
        // change takes effect within the set call, without a step. The block ends its life before
        // the last change, which would otherwise call into a destroyed screen.
        SaveGameScreen save(*session);
        // With no background set, the size comes from the skin's dimensions; a picture then
        // replaces it with its own.
        EXPECT_EQ(save.control().dimensions(), tarvo::math::Dimensions2<int>(800, 600));
        InMemoryPropertyManagers::set(managers.language(), path, "background", "paper");
        EXPECT_EQ(save.control().dimensions(), tarvo::math::Dimensions2<int>(500, 400));
        // A name the cache lacks drops the picture and keeps the size.
        InMemoryPropertyManagers::set(managers.language(), path, "background", "nothing");
        EXPECT_EQ(save.control().dimensions(), tarvo::math::Dimensions2<int>(500, 400));
    }
    // The screen is gone: a change reaches nothing.
    InMemoryPropertyManagers::set(managers.language(), path, "background", "paper");
}
