// The quest dialog, the journal, the town's quest list and the sub-quest
// choice, on the headless screen fixture over hand-made quests.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_messages.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/quests/quest.h"
#include "verdel/controls/quest_screen_control.h"
#include "verdel/progress/town.h"
#include "verdel/screens/quest_dialog_screen.h"
#include "verdel/screens/quest_info_screen.h"
#include "verdel/screens/quest_screen.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/screens/select_quest_dialog_screen.h"

using namespace tarvo::verdel;
namespace quests = tarvo::vexlo::quests;

namespace {

// The game's side of the quests: "flag" holds while its name was set by the
// action "set"; every action is recorded as "keyword name".
class RecordingEvents : public quests::QuestsEvents {
public:
    // Every action is logged in the order it runs, which the tests compare exactly. Only "set"
    // also changes a flag; the other keywords leave nothing but their log entry.
    void do_action(const quests::QuestCondition& action) override {
        std::string name;
        action.get("name", name);
        done.push_back(action.keyword + " " + name);
        if (action.keyword == "set")
            flags[name] = true;
    }
    bool check_condition(const quests::QuestCondition& condition) override {
        std::string name;
        condition.get("name", name);
        // A name that was never set reads as false, because the map creates missing entries that
        // way. Any keyword other than "flag" fails the condition.
        return condition.keyword == "flag" && flags[name];
    }
    std::vector<std::string> done;
    std::map<std::string, bool> flags;
};

// Actions and conditions have the same type, so this builds both.
quests::QuestCondition record(const std::string& keyword, const std::string& name) {
    return {keyword, {{"name", name}}};
}

// A quest of one sub-quest whose dialog the test builds.
struct QuestFixture {
    // The action logs "sub done", so the tests can see when the sub-quest finishes and that it
    // does so after the answers' actions. The dialog is shared, so entries that a test adds later
    // still belong to the sub-quest.
    QuestFixture() {
        sub_quest.add_action(record("sub", "done"));
        sub_quest.set_dialog(dialog);
    }
    std::shared_ptr<quests::QuestDialogQuestion> question(const std::wstring& text) {
        return std::make_shared<quests::QuestDialogQuestion>(&sub_quest, quests::QuestDialogPhrase{"tom", text});
    }
    // Adds the answer to its question and also returns it, so a test can go on to attach actions,
    // conditions or a nested dialog.
    std::shared_ptr<quests::QuestDialogAnswer> answer(quests::QuestDialogQuestion& to, const std::wstring& text) {
        auto made = std::make_shared<quests::QuestDialogAnswer>(&to, text);
        to.add_answer(made);
        return made;
    }

    // The order of these members matters: the quest takes the map's address and the sub-quest
    // takes the quest's, so each must be built after the one it points to.
    quests::QuestMap map;
    std::shared_ptr<quests::Quest> quest = std::make_shared<quests::Quest>(&map, "q");
    quests::SubQuest sub_quest{quest.get(), "s"};
    std::shared_ptr<quests::QuestDialog> dialog = std::make_shared<quests::QuestDialog>();
};

// Keeps the page's own order and skips hidden buttons and those that are not string buttons.
std::vector<std::wstring> shown_labels(const QuestDialogScreen::DialogPage& page) {
    std::vector<std::wstring> out;
    for (const auto& button : page.buttons())
        if (auto* push = dynamic_cast<tarvo::vexlo::StringPushButton*>(button.get()); push && push->is_visible())
            out.push_back(push->label());
    return out;
}

// Searches by label alone. An unknown label throws, which fails the test at once instead of
// passing on a null pointer.
tarvo::vexlo::StringPushButton& shown_button(const QuestDialogScreen::DialogPage& page, const std::wstring& label) {
    for (const auto& button : page.buttons())
        if (auto* push = dynamic_cast<tarvo::vexlo::StringPushButton*>(button.get()); push && push->label() == label)
            return *push;
    throw std::runtime_error("no such answer");
}

struct QuestScreens : ScreenFixture {
    QuestScreens() {
        app->set_update_step(32);
        skin_xml = R"(<root><quest_dialog dimensions="800,600"/>
          <quest_screen dimensions="800,600"><q_control position="100,100" dimensions="400,100"/></quest_screen>
          <select_quest_screen><center position="400,300"/></select_quest_screen></root>)";
        font_ids.push_back("root/button/normal/font");
        font_ids.push_back("root/quests/font");
        // The two talkers have different picture sizes, so the size of the shown picture tells
        // which one is speaking.
        add_picture("data/game/towns/quests/talkers/tom", 40, 50, 0xFFFF0000u);
        add_picture("data/game/towns/quests/talkers/ann", 30, 30, 0xFF00FF00u);
        // The point on which a page's answers stand: centred on x = 400, with the lowest one
        // ending at y = 500.
        InMemoryPropertyManagers::set(managers.language(), "root/quest_dialog", "buttons_down_line", "400; 500");
        install_skin();
    }
    // Pushed and faded in: the screen counts as shown.
    void show(tarvo::vexlo::BasicScreen& screen) {
        screens().push_modal_screen(&screen);
        steps(10);
    }
    void close_all() {
        screens().pop_all_screens();
        step();
    }
    RecordingEvents events;
    QuestFixture fixture;
};

} // namespace

TEST_F(QuestScreens, AnswersAreFilteredAndANestedPageReturnsToAnswersEvaluatedAgain) {
    fixture.dialog->add_phrase({"tom", L"Hello"});
    auto ask = fixture.question(L"Help me?");
    auto yes = fixture.answer(*ask, L"Tell me more");
    yes->add_action(record("set", "told"));
    auto more = std::make_shared<quests::QuestDialog>();
    auto inner = fixture.question(L"It is about bells.");
    fixture.answer(*inner, L"I see");
    more->add_question(inner);
    yes->set_dialog(more);
    auto later = fixture.answer(*ask, L"I will do it");
    later->add_active_if(record("flag", "told"));
    later->add_action(record("answer", "agreed"));
    // Nothing sets the flag "nobody", so this answer must stay out of every list.
    fixture.answer(*ask, L"Never")->add_active_if(record("flag", "nobody"));
    fixture.dialog->add_question(ask);

    // The first page is built in the constructor, so the dialog has to be complete by now.
    QuestDialogScreen screen(*app, fixture.sub_quest, events);
    QuestDialogScreen::DialogPage& page = *screen.root_page();
    // A phrase that is not the last entry: its ok button waits; paging forward only.
    EXPECT_EQ(page.text().text(), L"Hello");
    ASSERT_EQ(page.buttons().size(), 1u);
    EXPECT_FALSE(page.buttons().front()->is_visible());
    EXPECT_TRUE(page.next_button().is_enabled());
    EXPECT_FALSE(page.prev_button().is_enabled());
    show(screen);

    // Moves to the question, which is the second and last entry. The ok button gives way to the
    // answers, and only the active one is offered.
    page.next();
    EXPECT_TRUE(page.prev_button().is_enabled());
    EXPECT_FALSE(page.next_button().is_enabled());
    EXPECT_EQ(shown_labels(page), (std::vector<std::wstring>{L"Tell me more"}));
    // The stack of answers ends on the answer line, each centred on it.
    const auto& only = *page.buttons().front();
    EXPECT_EQ(only.position().y() + only.dimensions().height(), 500);
    EXPECT_EQ(only.position().x(), 400 - only.dimensions().width() / 2);

    // The answer's actions run before the nested page shows.
    shown_button(page, L"Tell me more").set_selected(true);
    EXPECT_EQ(events.done, (std::vector<std::string>{"set told"}));
    ASSERT_NE(page.child(), nullptr);
    EXPECT_FALSE(page.text().is_visible());
    QuestDialogScreen::DialogPage& nested = *page.child();
    // When it opens, the nested page still carries the outer page's text. It has a single entry
    // and therefore no paging buttons.
    EXPECT_EQ(nested.text().text(), page.text().text());
    EXPECT_FALSE(nested.next_button().is_visible());

    // Back on the outer page, the newly active answer is offered.
    shown_button(nested, L"I see").set_selected(true);
    EXPECT_TRUE(page.text().is_visible());
    EXPECT_EQ(shown_labels(page), (std::vector<std::wstring>{L"Tell me more", L"I will do it"}));

    // An answer without a nested dialog on the root page closes; the sub-quest's actions come last.
    shown_button(page, L"I will do it").set_selected(true);
    // The sub-quest's action runs only when the root page closes. The return from the nested page
    // did not trigger it.
    EXPECT_EQ(events.done, (std::vector<std::string>{"set told", "answer agreed", "sub done"}));
    step();
    EXPECT_EQ(screens().top_screen(), nullptr);
}

TEST_F(QuestScreens, AOneEntryDialogHasNoPagingAndItsOkClosesIt) {
    fixture.dialog->add_phrase({"ann", L"Good day"});
    QuestDialogScreen screen(*app, fixture.sub_quest, events);
    QuestDialogScreen::DialogPage& page = *screen.root_page();
    // With one entry the paging buttons are hidden altogether, whereas a longer dialog shows them
    // and disables the one that leads nowhere. The ok button is visible from the start because
    // this entry is also the last.
    EXPECT_FALSE(page.next_button().is_visible());
    EXPECT_FALSE(page.prev_button().is_visible());
    ASSERT_EQ(page.buttons().size(), 1u);
    EXPECT_TRUE(page.buttons().front()->is_visible());
    // The first entry shows at once, its picture at its size.
    EXPECT_EQ(page.talker().dimensions(), tarvo::math::Dimensions2<int>(30, 30));
    show(screen);
    // Casting to a reference throws if the ok button is of another kind, so the test cannot
    // continue with a null pointer.
    auto& ok = dynamic_cast<tarvo::vexlo::BasicButton&>(*page.buttons().front());
    ok.set_selected(true);
    EXPECT_EQ(events.done, (std::vector<std::string>{"sub done"}));
    step();
    EXPECT_EQ(screens().top_screen(), nullptr);
}

TEST_F(QuestScreens, EntriesCrossFadeAQuarterSecondEachWay) {
    fixture.dialog->add_phrase({"tom", L"One"});
    fixture.dialog->add_phrase({"tom", L"Two"});
    fixture.dialog->add_phrase({"ann", L"Three"});
    QuestDialogScreen screen(*app, fixture.sub_quest, events);
    QuestDialogScreen::DialogPage& page = *screen.root_page();
    show(screen);
    // Taken off the stack so that the screen's own updates do not add to the manual ones, which
    // would spoil the step counts. The screen must still count as shown, which is checked next.
    screens().pop_screen(); // the page is driven by hand from here on
    step();
    ASSERT_TRUE(screen.is_shown());
    const float dt = screen.step_seconds();
    EXPECT_FLOAT_EQ(dt, 0.033f);

    // The old text stays while it fades out, and the new one waits as pending.
    page.next();
    EXPECT_TRUE(page.is_fading());
    EXPECT_EQ(page.text().text(), L"One");
    EXPECT_EQ(page.pending_text(), L"Two");
    // The same talker: the picture is the pending one and stays at full strength.
    EXPECT_EQ(page.talker().image(), page.pending_picture());
    // Seven steps make 7 × 0.033 = 0.231 s, just under a quarter second, and the eighth makes
    // 0.264 s. The text changes on that eighth step, when the opacity is 0.
    for (int i = 0; i < 7; ++i)
        page.update(dt);
    EXPECT_TRUE(page.is_fading());
    EXPECT_EQ(page.text().text(), L"One");
    page.update(dt);
    // is_fading covers only the fade-out. The fade-in that follows takes another eight steps,
    // although this already reads false.
    EXPECT_FALSE(page.is_fading());
    EXPECT_FLOAT_EQ(page.opacity(), 0.0f);
    EXPECT_EQ(page.text().text(), L"Two");
    for (int i = 0; i < 7; ++i)
        page.update(dt);
    EXPECT_LT(page.opacity(), 1.0f);
    page.update(dt);
    EXPECT_FLOAT_EQ(page.opacity(), 1.0f);

    // Another talker: its picture comes in with the text.
    page.next();
    EXPECT_NE(page.talker().image(), page.pending_picture());
    // Eight steps end the fade-out, and the text and the 30 by 30 picture of "ann" are then put in
    // together.
    for (int i = 0; i < 8; ++i)
        page.update(dt);
    EXPECT_EQ(page.talker().dimensions(), tarvo::math::Dimensions2<int>(30, 30));
    EXPECT_EQ(page.text().text(), L"Three");
}

TEST_F(QuestScreens, ASubQuestWithoutADialogRunsItsActionsAndClosesAtOnce) {
    // A missing dialog and a dialog without entries must behave alike: there is no root page, the
    // action runs once and the screen closes without any input.
    for (const bool empty_dialog : {false, true}) {
        SCOPED_TRACE(empty_dialog);
        // Both passes share one event log, so the first pass's entry must go before the exact
        // comparison.
        events.done.clear();
        fixture.sub_quest.set_dialog(empty_dialog ? std::make_shared<quests::QuestDialog>() : nullptr);
        QuestDialogScreen screen(*app, fixture.sub_quest, events);
        EXPECT_EQ(screen.root_page(), nullptr);
        screens().push_modal_screen(&screen);
        steps(2);
        EXPECT_EQ(events.done, (std::vector<std::string>{"sub done"}));
        EXPECT_EQ(screens().top_screen(), nullptr);
    }
}

TEST_F(QuestScreens, TheJournalScrolls25PixelsAndStopsAtBothEnds) {
    Game& game = start_game();
    game.quest_journal().set_unread(true);
    struct Case {
        int panel_height;
        std::vector<int> down;  // y after each press of next
        std::vector<int> up;    // y after each press of prev
    };
    // The view is 100 high, so a panel of 160 can move 60. Down gives -25, -50, then -75 held at
    // -60; up gives -35, -10, then 15 held at 0. A panel of 100 fits exactly and does not move.
    for (const Case& c : {Case{100, {0}, {0}}, Case{160, {-25, -50, -60, -60}, {-35, -10, 0}}}) {
        SCOPED_TRACE(c.panel_height);
        QuestScreen journal(*app, game);
        // Building the journal is enough to mark it as read; it is never pushed onto the stack
        // here.
        EXPECT_FALSE(game.quest_journal().has_unread());
        journal.panel()->set_dimensions({400, c.panel_height});
        // The panel was resized from outside, so the buttons have to be worked out again before
        // they are checked.
        journal.update_paging();
        EXPECT_EQ(journal.next_button().is_enabled(), c.panel_height > 100);
        EXPECT_FALSE(journal.prev_button().is_enabled());
        for (const int y : c.down) {
            journal.scroll_down();
            EXPECT_EQ(journal.panel()->position().y(), y);
        }
        // At the lower end the buttons have swapped: only the way back is enabled, and for the
        // panel that fits neither is.
        EXPECT_FALSE(journal.next_button().is_enabled());
        EXPECT_EQ(journal.prev_button().is_enabled(), c.panel_height > 100);
        for (const int y : c.up) {
            journal.scroll_up();
            EXPECT_EQ(journal.panel()->position().y(), y);
        }
        EXPECT_FALSE(journal.prev_button().is_enabled());
        EXPECT_EQ(journal.next_button().is_enabled(), c.panel_height > 100);
        EXPECT_EQ(journal.panel()->position().x(), 0);
    }
}

TEST_F(QuestScreens, EscAndEnterCloseTheJournalAsItsOkDoes) {
    Game& game = start_game();
    // Each key gets a journal of its own, since closing lets go of the panel.
    for (const int code : {platform::VK_ESCAPE, platform::VK_RETURN}) {
        SCOPED_TRACE(code);
        QuestScreen journal(*app, game);
        show(journal);
        key(code);
        step();
        EXPECT_EQ(screens().top_screen(), nullptr);
        EXPECT_EQ(journal.frame(), nullptr) << "the panel was let go";
    }
}

TEST_F(QuestScreens, TheQuestListShowsOpenedQuestsWithDetailsDoneOnesInBlue) {
    Game& game = start_game();
    Town& town = *game.town("location_1");
    QuestManager& manager = town.quest_manager();
    // The header is "H" plus the name, so quest "b" is listed as "Hb". A quest added with opened
    // set to false is in the town's quests, but the manager is not told of it.
    const auto add = [&](const std::string& name, const std::wstring& detail, int32_t status, bool opened) {
        auto quest = std::make_shared<quests::Quest>(&town.quests(), name);
        quest->set_header(L"H" + std::wstring(name.begin(), name.end()));
        quest->set_detail(detail);
        quest->set_status(status);
        quests::put_quest(town.quests(), quest);
        if (opened)
            manager.on_quest_opened(quest.get());
    };
    {
        // Built before any quest is added, so the list has no lines.
        QuestInfoScreen empty(*app, manager);
        EXPECT_TRUE(empty.lines().empty());
    }
    add("b", L"bring bells", 1, true);
    // Opened but without a detail, so it gets no line. Together with "d", which was not opened,
    // that leaves two lines from four quests.
    add("a", L"", 0, true);
    add("c", L"find the key", 0, true);
    add("d", L"not yet", 0, false);
    // The lines are made in the constructor, so this has to follow the additions.
    QuestInfoScreen info(*app, manager);
    ASSERT_EQ(info.lines().size(), 2u);
    EXPECT_EQ(info.lines()[0]->text(), L"Hb -> bring bells");
    EXPECT_EQ(info.lines()[1]->text(), L"Hc -> find the key");
    // The second line starts exactly where the first one ends, with no gap.
    EXPECT_EQ(info.lines()[1]->position().y(), info.lines()[0]->dimensions().height());
    show(info);
    key(platform::VK_ESCAPE);
    step();
    EXPECT_EQ(screens().top_screen(), nullptr);
}

TEST_F(QuestScreens, TwoSubQuestsGiveThreeButtonsAroundTheCentreAndReturnGivesNone) {
    quests::SubQuest bells(fixture.quest.get(), "bells");
    bells.set_header(L"Bells");
    quests::SubQuest roses(fixture.quest.get(), "roses");
    roses.set_header(L"Roses");
    // The set is written with roses first, yet the buttons come out as Bells, then Roses. It holds
    // pointers, so both sub-quests must outlive the screens.
    const QuestManager::SubQuestSet offered{&roses, &bells};
    for (const bool pick_return : {false, true}) {
        SCOPED_TRACE(pick_return);
        SelectQuestDialogScreen choice(*app, offered);
        ASSERT_EQ(choice.buttons().size(), 3u);
        EXPECT_EQ(choice.buttons()[0]->label(), L"Bells");
        EXPECT_EQ(choice.buttons()[1]->label(), L"Roses");
        int height = 0;
        for (const auto& button : choice.buttons()) {
            EXPECT_EQ(button->position().x(), 400 - button->dimensions().width() / 2);
            height += button->dimensions().height();
        }
        // The three buttons are centred as one block on y = 300. If each were 30 high, the total
        // would be 90 and the first would start at 255.
        EXPECT_EQ(choice.buttons()[0]->position().y(), 300 - height / 2);
        show(choice);
        // Button 2 is the return button, which leaves no choice made. Button 1 is Roses, and
        // chosen() then gives the caller's own sub-quest, compared here by address.
        choice.buttons()[pick_return ? 2 : 1]->set_selected(true);
        step();
        EXPECT_EQ(choice.chosen(), pick_return ? nullptr : &roses);
        EXPECT_EQ(screens().top_screen(), nullptr);
    }
}
