/*
 * Tests the page on which the player looks at skills or spends a point on one, using a real game,
 * skills read from XML and an in-memory skin. The fixture builds the skin, the skills and two
 * skill points first, and each test then creates a page in level-up or browse mode. Moves and
 * presses go directly to a control, without a screen in between. Results are read from the
 * selection, the glasses, the texts and the recorded draw calls. After a change the page is drawn
 * before its texts are read.
 */
#include "verdel/controls/level_up_control.h"

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "platform/crt_random.h"
#include "vexlo/gui/input.h"
#include "verdel/controls/hud_environment.h"
#include "verdel/controls/recorded_calls.h"
#include "verdel/farm/helper.h"
#include "verdel/model/game.h"
#include "verdel/support/experience_steps.h"
#include "verdel/support/fixture_document.h"
#include "vexlo/support/drawn_pixels.h"

namespace tarvo::verdel {
namespace {

using Calls = std::vector<std::string>;

// "done" has taken its only level: raising it would change nothing.
const char* const skills_document = R"(<character>
  <skills>
    <done><level><hungry k="0.3"/></level></done>
    <fight><level><attack k="0.2"/></level><level><attack k="0.2"/></level></fight>
    <helper_speed><level><helper_speed k="0.5"/></level></helper_speed>
    <trade><level><sell_goods k="0.1"/></level><level><sell_goods k="0.3"/></level></trade>
  </skills>
</character>)";

// Descriptions are keyed by skill name. The last two entries, no_helper and full, are the reasons
// added after the description of a locked row.
const char* const strings = R"(<root>
  <level_desc done="Thirst less" fight="Hit harder" trade="Sell dearer" helper_speed="Quicker helper"
              no_helper="No helper yet." full="Learnt in full."/>
</root>)";

// Common ground for the tests: four skills of which "done" is already at its last level, two skill
// points and no helper. Tests that need a helper set one before they build the page, as locks and
// icons are settled then.
struct LevelUpControlTest : ::testing::Test {
    LevelUpControlTest() : hud("<root/>", strings) {
        hud.add_file("data/game/level_up/level_up_back", 400, 300, 0xFF101010u);
        // The picture sizes all differ, so a test can tell from a width or a recorded draw call
        // which picture was used. Skills other than helper_speed get no icon file.
        hud.add_file("data/game/level_up/helper_speed", 8, 8, 0xFF00FF00u);
        hud.add_file("data/game/level_up/helper_speed_disabled", 7, 7, 0xFF808080u);
        hud.add_file("data/girl", 10, 10, 0xFFFF0000u);
        hud.add_file("data/helper", 12, 12, 0xFF0000FFu);
        hud.add_file("data/game/level_up/girl_highlight", 11, 11, 0xFFFF8080u);
        hud.add_file("data/game/level_up/helper_highlight", 13, 13, 0xFF8080FFu);
        // Installing comes before the set_language() calls, which write to the language property
        // manager in force.
        hud.install();
        for (const char* picture : {"girl", "helper"}) {
            const std::string path = std::string("root/level_up/") + picture;
            HudEnvironment::set_language(path, "image", std::string("data/") + picture);
            HudEnvironment::set_language(path, "dimensions", "20; 20");
        }
        // The girl has no position and stays at 0,0, so the two figures can be told apart by place
        // as well as size.
        HudEnvironment::set_language("root/level_up/helper", "position", "200; 0");
        // The selecters side by side, 50 x 20 each, in name order.
        int x = 0;
        // Rows begin at x = 0, 60, 120 and 180, each 50 wide, and span y = 100 to 120. So x = 10
        // is over "done", 70 over "fight", 130 over "helper_speed" and 190 over "trade".
        for (const char* skill : {"done", "fight", "helper_speed", "trade"}) {
            const std::string path = std::string("root/level_up/progresses/") + skill;
            HudEnvironment::set_language(path, "position", std::to_string(x) + "; 100");
            HudEnvironment::set_language(path, "dimensions", "50; 20");
            x += 60;
        }

        game.skills() = Skills(fixture_document(skills_document));
        std::map<std::string, SkillChoice> choices;
        game.skills().build_choices(choices);
        // Taken directly on the skills, before any page exists, so that the row for "done" is
        // locked as fully learnt.
        game.skills().apply_choice(choices.at("done"));
        game.set_difficulty(0); // takes the experience steps
        // With a single step of 100, 200 experience comes to the two skill points the tests count
        // on.
        game.add_experience(200);
    }

    // A page whose random preselection takes candidate `pick`.
    std::unique_ptr<LevelUpControl> page(bool browse, int pick = 0) {
        // The forced value lasts just until this function returns, which is enough because the
        // preselection is drawn in the page's constructor.
        platform::ForcedCrtRand forced({pick});
        return std::make_unique<LevelUpControl>(game, browse);
    }

    // Sends the move to one control alone. A row keeps its own hover state, so a test has to send
    // the move to every row that should notice the pointer arriving or leaving.
    void move(vexlo::Control& control, int x, int y) {
        input.set_cursor_position({x, y});
        vexlo::PositionEvent event(input, {0, 0});
        EXPECT_FALSE(control.process_event(event).value()) << "a move is never taken";
    }
    bool press(vexlo::Control& control, int x, int y) {
        input.set_cursor_position({x, y});
        vexlo::SelectPressEvent event(input);
        return control.process_event(event).value();
    }

    static std::wstring level_shown(const LevelUpControl& page, const std::string& skill) {
        return page.level_text(skill)->text();
    }

    // The order matters: members are destroyed from the last to the first, so the game goes while
    // the steps and the skin environment still exist.
    HudEnvironment hud;
    ExperienceSteps steps{{100}};
    Game game;
    vexlo::Input input;
};

// Browsing leaves the helper's row selectable without a helper, yet the icon is still the disabled
// one: the lock depends on mode and helper, the icon on the helper alone.
TEST_F(LevelUpControlTest, HelperSkillsAreLockedOnlyWhileLevellingUpWithoutAHelper) {
    const struct {
        bool browse, helper;
        bool helper_selectable;
        int helper_icon_width; // 7: the "_disabled" icon
    } cases[] = {
        {false, false, false, 7},
        {false, true, true, 8},
        {true, false, true, 7},
        {true, true, true, 8},
    };
    for (const auto& c : cases) {
        game.set_helper(c.helper ? std::make_shared<Helper>() : nullptr);
        const auto control = page(c.browse);
        const std::string label = std::string(c.browse ? "browse" : "level-up") + (c.helper ? " with" : " without");
        EXPECT_EQ(control->selecter("helper_speed")->is_enabled(), c.helper_selectable) << label;
        EXPECT_TRUE(control->selecter("fight")->is_enabled()) << label;
        EXPECT_TRUE(control->selecter("trade")->is_enabled()) << label;
        EXPECT_FALSE(control->selecter("done")->is_enabled()) << label << ": raising it adds nothing";
        // One icon for each skill in name order, which makes index 2 helper_speed.
        ASSERT_EQ(control->icons().size(), 4u);
        const Kavo::Image* icon = control->icons()[2]->icon.image();
        ASSERT_NE(icon, nullptr) << label;
        EXPECT_EQ(icon->GetWidth(), c.helper_icon_width) << label;
        EXPECT_EQ(control->icons()[2]->icon.dimensions(), math::Dimensions2<int>(c.helper_icon_width, c.helper_icon_width));
        // Icons without pictures draw nothing.
        EXPECT_EQ(control->icons()[0]->icon.image(), nullptr);
    }
}

TEST_F(LevelUpControlTest, ThePreselectionComesFromTheSeededGeneratorAmongTheSelectableSkills) {
    // Without a helper the candidates are fight and trade.
    const struct {
        bool helper;
        int pick;
        const char* selected;
    } cases[] = {
        {false, 0, "fight"}, {false, 1, "trade"}, {false, 3, "trade"}, {true, 1, "helper_speed"}, {true, 5, "trade"},
    };
    // The pick is reduced modulo the number of candidates. Without a helper, 3 % 2 = 1 is trade;
    // with one the list is fight, helper_speed, trade, so 1 is helper_speed and 5 % 3 = 2 is
    // trade.
    for (const auto& c : cases) {
        game.set_helper(c.helper ? std::make_shared<Helper>() : nullptr);
        const auto control = page(false, c.pick);
        ASSERT_NE(control->selection(), nullptr);
        EXPECT_EQ(control->selection()->name(), c.selected) << c.pick;
        EXPECT_TRUE(control->selection()->is_selected());
    }

    // Here no value is forced, so the page draws from the seeded generator itself. The test
    // compares the two runs and does not say which skill must come out.
    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        platform::crt_srand(12345);
        LevelUpControl control(game, false);
        runs.push_back(control.selection()->name());
    }
    EXPECT_EQ(runs[0], runs[1]) << "the same seed preselects the same skill";
}

TEST_F(LevelUpControlTest, AcceptSpendsExactlyOnePointAndTakesTheSelectedLevel) {
    ASSERT_EQ(game.skill_points(), 2);
    const auto control = page(false, 0);
    ASSERT_EQ(control->selection()->name(), "fight");
    const ProgressAnimSpot& glass = control->selecter("fight")->glass();
    EXPECT_FLOAT_EQ(glass.progress(), 0);
    // Progress is the share of the skill's total gain: the first level of fight brings 0.2 of 0.2
    // + 0.2, which is half.
    EXPECT_FLOAT_EQ(glass.next_progress(), 0.5f) << "the gain of the level to be taken";
    EXPECT_EQ(level_shown(*control, "fight"), L"1") << "the level about to be taken";
    EXPECT_EQ(level_shown(*control, "trade"), L"0");
    EXPECT_EQ(level_shown(*control, "done"), L"1");
    EXPECT_TRUE(control->accept_button().is_visible());
    EXPECT_FALSE(control->ok_button().is_visible());
    // The level-up sound is loaded when the page is made in this mode; browse mode loads none.
    EXPECT_EQ(hud.skin.app.sounds->loaded, std::vector<std::string>{"data\\sounds\\level_up"});

    // Selecting the button acts as the click, and the two direct calls below repeat the
    // acceptance. Three attempts must still cost one point and raise one level.
    control->accept_button().set_selected(true); // a click
    control->on_accept();
    control->on_accept();
    EXPECT_TRUE(control->accept_pressed());
    EXPECT_FALSE(control->cancel_pressed());
    EXPECT_EQ(game.skill_points(), 1);
    EXPECT_EQ(game.skills().level_entry("fight"), 1);
    // The factor starts at 1 and the level adds its 0.2.
    EXPECT_FLOAT_EQ(game.skills().factor("attack"), 1.2f);
    EXPECT_EQ(control->choices().at("fight").level, 1);
    Kavo::MemoryImage target;
    Kavo::Graphics g(&target);
    control->on_draw(g);
    // Before accepting, the text showed the level to come; now it must show the level held, and
    // not count one further to 2.
    EXPECT_EQ(level_shown(*control, "fight"), L"1") << "the level taken";
}

// The one skill left belongs to the helper and there is none, so the row is locked and the
// selection is null. Accepting must cope with that and still close the page at the price of a
// point.
TEST_F(LevelUpControlTest, WithNothingSelectableAcceptSpendsOnePointAndRaisesNothing) {
    game.skills() = Skills(fixture_document(R"(<character><skills>
        <helper_speed><level><helper_speed k="0.5"/></level></helper_speed>
    </skills></character>)"));
    const auto control = page(false);
    EXPECT_EQ(control->selection(), nullptr);
    control->on_accept();
    control->on_accept();
    EXPECT_TRUE(control->accept_pressed());
    EXPECT_EQ(game.skill_points(), 1) << "one point, however often pressed";
    EXPECT_EQ(game.skills().level_entry("helper_speed"), 0);
    EXPECT_EQ(game.skills().factor("helper_speed"), 1.0f);
}

// Browsing shares the selection logic but must leave skills and points alone. OK takes the place
// of the accept button and is reported as a cancel.
TEST_F(LevelUpControlTest, BrowseModeChangesNothing) {
    const auto control = page(true, 0);
    EXPECT_EQ(control->selection()->name(), "fight");
    EXPECT_EQ(control->selecter("fight")->glass().next_progress(), 0) << "no gain";
    EXPECT_EQ(hud.skin.app.sounds->loaded, std::vector<std::string>{});
    EXPECT_FALSE(control->accept_button().is_visible());
    EXPECT_TRUE(control->ok_button().is_visible());
    // The helper skill is selectable and shows no gain either.
    EXPECT_TRUE(press(*control->selecter("helper_speed"), 125, 110));
    EXPECT_EQ(control->selection()->name(), "helper_speed");
    const ProgressAnimSpot& glass = control->selecter("helper_speed")->glass();
    // Equal values mean that the glass shows no gain to come, even though the row is selected.
    EXPECT_EQ(glass.next_progress(), glass.progress());
    Kavo::MemoryImage target;
    Kavo::Graphics g(&target);
    control->on_draw(g);
    EXPECT_EQ(level_shown(*control, "helper_speed"), L"0");
    EXPECT_EQ(control->description().text(), L"Quicker helper");

    control->ok_button().set_selected(true);
    EXPECT_TRUE(control->cancel_pressed());
    EXPECT_FALSE(control->accept_pressed());
    EXPECT_TRUE(control->is_browse());
    EXPECT_EQ(game.skill_points(), 2);
    EXPECT_EQ(game.skills().level_entry("helper_speed"), 0);
}

TEST_F(LevelUpControlTest, APressSelectsOneSkillAndMovesTheGainToIt) {
    const auto control = page(false, 0);
    LevelUpControl::SkillSelecter& fight = *control->selecter("fight");
    LevelUpControl::SkillSelecter& trade = *control->selecter("trade");
    // The row is asked directly, so it has to check the cursor against its own area; x = 10 lies
    // over "done".
    EXPECT_FALSE(press(trade, 10, 110)) << "outside the selecter";
    EXPECT_TRUE(fight.is_selected());

    EXPECT_TRUE(press(trade, 190, 110));
    EXPECT_EQ(control->selection(), &trade);
    EXPECT_FALSE(fight.is_selected());
    EXPECT_EQ(fight.glass().next_progress(), fight.glass().progress()) << "the gain left with the selection";
    // Trade's levels bring 0.1 and 0.3, so the first is 0.1 / 0.4 = 0.25 of the whole. Counting
    // levels would give 0.5 instead.
    EXPECT_FLOAT_EQ(trade.glass().next_progress(), 0.25f);
    Kavo::MemoryImage target;
    Kavo::Graphics g(&target);
    control->on_draw(g);
    EXPECT_EQ(level_shown(*control, "fight"), L"0");
    EXPECT_EQ(level_shown(*control, "trade"), L"1");

    // A press another control took does nothing.
    input.set_cursor_position({70, 110});
    vexlo::SelectPressEvent taken(input);
    taken.set_taker(control.get());
    // The cursor is inside the fight row, so the taker is the sole reason for the refusal.
    EXPECT_FALSE(fight.process_event(taken).value());
    EXPECT_EQ(control->selection(), &trade);
    // Every cursor event is wanted, keys are not.
    EXPECT_TRUE(fight.accepts_event(taken).value());
    EXPECT_FALSE(fight.accepts_event(vexlo::KeyPressEvent(input, 13, false)).value());
}

// The focus is the hovered row if there is one, otherwise the selected row. It decides the
// description and which figure is highlighted: the helper for helper_speed, the girl for the other
// skills.
TEST_F(LevelUpControlTest, TheFocusShowsItsDescriptionAndPictures) {
    game.set_helper(std::make_shared<Helper>());
    const auto control = page(false, 0); // fight selected
    const std::string back = "Blt 0,0 (0,0,400,300)";
    const std::string icon = "Blt 0,0 (0,0,8,8)";
    const std::string girl = "Blt 0,0 (0,0,10,10)";
    const std::string girl_highlight = "Blt 0,0 (0,0,11,11)";
    const std::string helper = "Blt 200,0 (0,0,12,12)";
    const std::string helper_highlight = "Blt 200,0 (0,0,13,13)";
    // Each call draws onto a fresh recording image, so the list holds the calls of one draw, in
    // order from back to front.
    auto drawn = [&] {
        KavoTest::RecordingImage target(800, 600);
        Kavo::Graphics g(&target);
        control->on_draw(g);
        return call_summaries(target);
    };
    EXPECT_EQ(drawn(), (Calls{back, icon, girl_highlight, helper}));
    EXPECT_EQ(control->description().text(), L"Hit harder");

    // Hovering another skill focuses it; the selection keeps its gain.
    for (const auto& selecter : {"done", "fight", "helper_speed", "trade"})
        move(*control->selecter(selecter), 130, 105);
    EXPECT_EQ(drawn(), (Calls{back, icon, girl, helper_highlight}));
    EXPECT_EQ(control->description().text(), L"Quicker helper");
    EXPECT_FLOAT_EQ(control->selecter("fight")->glass().next_progress(), 0.5f);

    // Without a focus, and without a helper in level-up mode, only the girl's highlight.
    for (const auto& selecter : {"done", "fight", "helper_speed", "trade"})
        move(*control->selecter(selecter), 500, 500);
    // Nothing is hovered or selected now, and the helper's picture is left out although the game
    // still has a helper.
    control->selecter("fight")->deselect();
    EXPECT_EQ(drawn(), (Calls{back, icon, girl_highlight}));
    // The helper is taken away while the page is open, and the next draw follows that. The 8 by 8
    // icon remains, since it was chosen when the page was built.
    game.set_helper(nullptr);
    control->selecter("trade")->select();
    EXPECT_EQ(drawn(), (Calls{back, icon, girl_highlight}));
}

// A locked row takes no moves, as disabled controls take no events: the page follows the pointer
// and, over such a row, describes its skill and says why the row is locked.
TEST_F(LevelUpControlTest, ALockedRowUnderThePointerSaysWhyItIsLocked) {
    const auto control = page(false, 0); // fight selected; no helper
    const struct {
        int x;
        std::wstring text;
    } cases[] = {
        {130, L"Quicker helper No helper yet."},
        {10, L"Thirst less Learnt in full."},
        {500, L"Hit harder"}, // off every row: the selection's
    };
    // The moves go to the page itself, not to a row. Over a locked row the text is the
    // description, a space and the reason; the last case shows that it gives way once the pointer
    // leaves.
    for (const auto& c : cases) {
        move(*control, c.x, 105);
        KavoTest::RecordingImage target(800, 600);
        Kavo::Graphics g(&target);
        control->on_draw(g);
        EXPECT_EQ(control->description().text(), c.text) << c.x;
    }
}

// The two colours of a picture reveal its direction. The girl's skills show it mirrored and the
// helper's as loaded, so each marker faces its own side.
TEST_F(LevelUpControlTest, SelectersFaceTheirSideWhenSelectedOrHovered) {
    // Two-pixel pictures, red then blue when not mirrored.
    hud.add_file("data/game/level_up/selected", 2, 1, std::vector<uint32_t>{0xFFFF0000u, 0xFF0000FFu});
    hud.add_file("data/game/level_up/overed", 2, 1, std::vector<uint32_t>{0xFF00FF00u, 0xFFFFFFFFu});
    // The offset of one pixel leaves column 0 empty and puts the picture in columns 1 and 2, which
    // is how shows() reads the drawn pixels.
    for (const char* skill : {"fight", "helper_speed"})
        HudEnvironment::set_language(std::string("root/level_up/progresses/") + skill, "selected_pos", "1; 0");
    game.set_helper(std::make_shared<Helper>());
    const auto control = page(true, 0);
    // Drawing onto transparent black may round a channel down by one.
    auto shows = [](LevelUpControl::SkillSelecter& selecter, uint32_t left, uint32_t right) {
        const std::vector<uint32_t> drawn = drawn_pixels(selecter, 3, 1);
        return drawn[0] == 0 && same_colour(drawn[1], left) && same_colour(drawn[2], right);
    };
    LevelUpControl::SkillSelecter& fight = *control->selecter("fight");
    LevelUpControl::SkillSelecter& helper = *control->selecter("helper_speed");
    ASSERT_TRUE(fight.is_selected());
    EXPECT_TRUE(shows(fight, 0xFF0000FFu, 0xFFFF0000u)) << "mirrored";
    EXPECT_TRUE(shows(helper, 0, 0)) << "neither selected nor hovered";
    move(helper, 125, 110);
    EXPECT_TRUE(shows(helper, 0xFF00FF00u, 0xFFFFFFFFu)) << "hovered, as loaded";
    // The pointer is still over this row, so the result also shows that the selected picture wins
    // over the hovered one.
    helper.select();
    EXPECT_TRUE(shows(helper, 0xFFFF0000u, 0xFF0000FFu));
    EXPECT_TRUE(shows(fight, 0, 0));
}

TEST_F(LevelUpControlTest, ThePageTakesTheSizeOfItsBackPicture) {
    EXPECT_EQ(page(false)->dimensions(), math::Dimensions2<int>(400, 300));
}

// Runs without the fixture, so there are no pictures, texts or learnt skills. The page gets size 0
// by 0, and accepting and drawing must still work with nothing to show.
TEST(LevelUpControlWithoutBackPicture, IsEmptyButWorks) {
    HudEnvironment hud;
    hud.install();
    Game game;
    LevelUpControl control(game, false);
    EXPECT_EQ(control.dimensions(), math::Dimensions2<int>(0, 0));
    control.on_accept();
    EXPECT_TRUE(control.accept_pressed());
    Kavo::MemoryImage target;
    Kavo::Graphics g(&target);
    control.on_draw(g);
}

} // namespace
} // namespace tarvo::verdel
