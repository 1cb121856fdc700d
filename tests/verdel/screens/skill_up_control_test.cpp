/*
 * Checks the notice that appears in the game when a skill goes up: its sentence, its progress bar
 * and its fade-in. Constructing a SkillUpControl both applies the raise to the shared Skills
 * object and records the progress before and after it, so the order of raises and constructions
 * matters in these tests. Drawing is checked in two ways: through the list of blits recorded on a
 * target image, and through the pixels of the picture that the notice composes of itself at its
 * first draw.
 */
#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/support/recording_image.h"
#include "verdel/controls/hud_environment.h"
#include "verdel/progress/skills.h"
#include "verdel/screens/game_screen.h"
#include "verdel/support/fixture_document.h"
#include "vexlo/support/drawn_pixels.h"

namespace tarvo::verdel {
namespace {

using Calls = std::vector<std::string>;
using SkillUpControl = GameScreen::SkillUpControl;

const char* const strings = R"(<root>
  <skill_up text="Better %skill_characteristic_name%" new_product_specific_text="Faster %vegetation_name%"
            attack_specific_text="Stronger against %bug%"/>
  <skill_characteristic_names sell_goods="selling"/>
  <item_names carrot="carrots"/>
  <bug_names ant="ants"/>
</root>)";

// Progress is the raise collected so far divided by the limit. The limits belong to a family, so
// new_product_specific_carrot is measured against new_product_specific: 0.1 of 0.5 is 0.2.
const char* const skills_document = R"(<character>
  <skills/>
  <skill_limits sell_goods="0.4" new_product_specific="0.5" attack_specific="0.4"/>
</character>)";

const std::string notice_path = "root/game_screen/special_skill_up";
const std::string bar_path = notice_path + "/progress";

struct SkillUpControlTest : ::testing::Test {
    SkillUpControlTest() : hud("<root/>", strings) {
        hud.skin.add_font("root/font/default");
        // The pictures have different sizes so that a recorded blit shows which one it came from:
        // 60 x 10 is the back, 50 x 8 the glass, and a height of 6 the progress picture.
        hud.add_file("data/game/level_up/special_skills/paper_sheet", 100, 60, 0xFFF0E0C0u);
        hud.add_file("data/game/level_up/special_skills/progress_back", 60, 10, 0xFF000000u);
        hud.add_file("data/game/level_up/glass", 50, 8, 0x40FFFFFFu);
        hud.add_file("data/game/level_up/progress", 40, 6, 0xFFFFFFFFu);
        hud.install();
        HudEnvironment::set_language(notice_path, "position", "30; 40");
        HudEnvironment::set_language(notice_path + "/text", "dimensions", "100; 40");
        HudEnvironment::set_language(bar_path, "position", "10; 20");
        HudEnvironment::set_language(bar_path, "progress_pos", "5; 2");
        // One family gets its own colour; the others have none set and are expected to fall back
        // to white.
        HudEnvironment::set_language(bar_path + "/new_product_specific", "progress_color", "1; 2; 3");
    }

    // Draws the bar alone, without the notice's paper, text or fade. The target is new at each
    // call, so the returned list holds the blits of this one draw.
    static Calls drawn_bar(SkillUpControl& notice, int translate_x = 0, int translate_y = 0) {
        KavoTest::RecordingImage target(800, 600);
        Kavo::Graphics g(&target);
        g.Translate(translate_x, translate_y);
        notice.bar().draw(&g);
        return target.mCalls;
    }
    // Goes through on_draw, which also composes the notice's picture if there is none yet.
    static Calls drawn_notice(SkillUpControl& notice) {
        KavoTest::RecordingImage target(800, 600);
        Kavo::Graphics g(&target);
        notice.on_draw(g);
        return target.mCalls;
    }

    HudEnvironment hud;
    Skills skills{fixture_document(skills_document)};
};

TEST_F(SkillUpControlTest, NamesTheSkillAppliesTheRaiseAndTakesItsFamilysColour) {
    const struct {
        const char* skill;
        const wchar_t* sentence;
        Kavo::Color colour;
        float before, after;
    } cases[] = {
        {"sell_goods", L"Better selling", {255, 255, 255}, 0.25f, 0.5f},
        {"new_product_specific_carrot", L"Faster carrots", {1, 2, 3}, 0.2f, 0.4f},
        {"attack_specific_ant", L"Stronger against ants", {255, 255, 255}, 0.25f, 0.5f},
    };
    for (const auto& c : cases) {
        // This first raise gives the notice a progress above zero to start from. For sell_goods
        // with its limit of 0.4, 0.1 makes 0.25 before, and the constructor's own 0.1 makes 0.5
        // after.
        skills.raise(c.skill, 0.1f);
        SkillUpControl notice(skills, c.skill, 0.1f);
        EXPECT_EQ(notice.text().text(), c.sentence) << c.skill;
        EXPECT_FLOAT_EQ(notice.progress_before(), c.before) << c.skill;
        EXPECT_FLOAT_EQ(notice.progress_after(), c.after) << c.skill;
        EXPECT_FLOAT_EQ(skills.progress(c.skill), c.after) << c.skill << ": the raise is applied";
        EXPECT_EQ(notice.bar().progress_color(), c.colour) << c.skill;
        EXPECT_EQ(notice.bar().next_color(), Kavo::Color(255, 0, 0)) << c.skill;
        EXPECT_FLOAT_EQ(notice.bar().progress(), c.before);
        EXPECT_FLOAT_EQ(notice.bar().next_progress(), c.after);
    }
    // The paper sheet sizes the notice and the back picture the bar, through their properties.
    SkillUpControl notice(skills, "sell_goods", 0);
    EXPECT_EQ(notice.dimensions(), math::Dimensions2<int>(100, 60));
    EXPECT_EQ(HudEnvironment::language_value(notice_path, "dimensions"), "100; 60");
    EXPECT_EQ(notice.bar().dimensions(), math::Dimensions2<int>(60, 10));
    EXPECT_EQ(notice.text().color(), Kavo::Color(60, 60, 60));
}

TEST_F(SkillUpControlTest, TheBarShowsTheProgressAndTheGainInTheirColours) {
    // A recorded blit reads as target position, source rectangle and colour. The bar stands at
    // 10,20 and progress_pos adds 5,2, hence 15,22 for the glass and the coloured parts.
    const std::string back = "Blt 10,20 (0,0,60,10) #ffffffff";
    const std::string glass = "Blt 15,22 (0,0,50,8) #ffffffff";
    SkillUpControl notice(skills, "new_product_specific_carrot", 0.2f); // 0 to 0.4
    // The progress picture is 40 wide and is cut in proportion: 0.25 takes 10 pixels, and the gain
    // up to 0.5 takes the next 10, starting at source x 10 and target x 25. A part of zero width
    // is not drawn, and the glass comes last, over the colours.
    const struct {
        float progress, next;
        Calls calls;
    } cases[] = {
        {0, 0.4f, {back, "Blt 15,22 (0,0,16,6) #ffff0000", glass}},
        {0.25f, 0.5f, {back, "Blt 15,22 (0,0,10,6) #ff010203", "Blt 25,22 (10,0,10,6) #ffff0000", glass}},
        {1, 1, {back, "Blt 15,22 (0,0,40,6) #ff010203", glass}},
        {0, 0, {back, glass}},
    };
    for (const auto& c : cases) {
        notice.bar().set_progress(c.progress);
        notice.bar().set_next_progress(c.next);
        EXPECT_EQ(drawn_bar(notice), c.calls) << c.progress << " " << c.next;
    }
    // The bar's blits go straight to the target: the translation is added and rounded.
    notice.bar().set_progress(0.25f);
    // Equal values leave no gain, so three blits remain; the back moves from 10,20 to 110,70.
    notice.bar().set_next_progress(0.25f);
    EXPECT_EQ(drawn_bar(notice, 100, 50),
              (Calls{"Blt 110,70 (0,0,60,10) #ffffffff", "Blt 115,72 (0,0,10,6) #ff010203",
                     "Blt 115,72 (0,0,50,8) #ffffffff"}));
}

TEST_F(SkillUpControlTest, ARaiseThatChangesNothingShowsNoGain) {
    const std::string back = "Blt 10,20 (0,0,60,10) #ffffffff";
    const std::string glass = "Blt 15,22 (0,0,50,8) #ffffffff";
    // Fills the skill to its limit of 0.4, so the notice's extra 0.1 cannot move it: before and
    // after are both 1 and the bar is one full 40-pixel part.
    skills.raise("sell_goods", 0.4f);
    SkillUpControl at_limit(skills, "sell_goods", 0.1f);
    EXPECT_EQ(drawn_bar(at_limit), (Calls{back, "Blt 15,22 (0,0,40,6) #ffffffff", glass}));
    // A skill without a limit stays at progress 0: no bar at all.
    SkillUpControl unmeasured(skills, "hungry", 0.1f);
    EXPECT_EQ(drawn_bar(unmeasured), (Calls{back, glass}));
}

TEST_F(SkillUpControlTest, FadesInOverItsFirstSecondAndIsComposedOnce) {
    SkillUpControl notice(skills, "sell_goods", 0.1f);
    EXPECT_EQ(notice.picture(), nullptr);
    // A draw at fade 0 puts nothing on the target but still composes the picture, which the next
    // lines read.
    EXPECT_EQ(drawn_notice(notice), Calls{}) << "not faded in yet";
    Kavo::MemoryImage* picture = notice.picture();
    ASSERT_NE(picture, nullptr) << "composed at the first draw";
    EXPECT_EQ(picture->GetWidth(), 100);
    EXPECT_EQ(picture->GetHeight(), 60);
    const uint32_t* bits = picture->GetBits();
    // A copy of the pixels, because the pointer leads into the picture itself and could not reveal
    // a later change to it.
    const std::vector<uint32_t> composed(bits, bits + 100 * 60);
    EXPECT_TRUE(same_colour(composed[0], 0xFFF0E0C0u)) << "the paper sheet";
    EXPECT_GT(count_colour(composed, 0xFF3C3C3Cu), 0) << "the sentence";
    // From 0 to 0.25: the gain part alone, red under the quarter-white glass.
    EXPECT_TRUE(same_colour(composed[size_t(22 * 100 + 20)], 0xFFFF4040u)) << std::hex << composed[22 * 100 + 20];

    notice.update(0.25f);
    notice.update(0.25f);
    // Two quarter-second updates give a fade of 0.5, which is alpha 0x80.
    EXPECT_EQ(drawn_notice(notice), (Calls{"Blt 30,40 (0,0,100,60) #80ffffff"}));
    notice.update(0.75f);
    // The updates add up to 1.25 seconds, but the fade stops at 1.
    EXPECT_EQ(notice.fade(), 1.0f);
    EXPECT_EQ(drawn_notice(notice), (Calls{"Blt 0,0 (0,0,100,60) #ffffffff"}));

    // Later changes do not compose it again.
    notice.text().set_text(L"changed");
    notice.bar().set_progress(0);
    drawn_notice(notice);
    EXPECT_EQ(notice.picture(), picture);
    const uint32_t* after = picture->GetBits();
    // The text and the bar have both changed by now, so equal pixels prove that the second draw
    // reused the old picture.
    EXPECT_EQ(std::vector<uint32_t>(after, after + 100 * 60), composed);
}

} // namespace
} // namespace tarvo::verdel
