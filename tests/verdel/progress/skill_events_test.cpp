/*
 * Checks how counted game events turn into skill grants. An event names a key, under which the
 * grant arrives, and a template, whose steps say how many events each grant takes; SkillEvents
 * keeps the running steps per key and collects grants until take_raised_skills() hands them over.
 * Skills is asked only whether the key has reached its limit. Most tests call count_event()
 * directly, while the last one goes through a game's event list.
 */
#include "verdel/progress/skill_events.h"
#include "verdel/progress/skills.h"

#include "tarvo/stream_bytes.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/model/game.h"
#include "verdel/support/fixture_document.h"
#include "verdel/support/game_fixture.h"

#include <gtest/gtest.h>

using namespace tarvo::verdel;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

// The limit 0.02 is for the family attack_specific, so it holds for the ant and the bee alike. A
// key may also have steps of its own in the events section, as attack_specific_mole has here.
const char* const events_xml = R"(<character>
  <skill_limits attack_specific="0.02"/>
  <events>
    <kill_bugs_specific>
      <step value="3"><attack_specific k="0.01"/></step>
      <step value="5"><attack_specific k="0.01"/></step>
    </kill_bugs_specific>
    <gather_product><step value="2"><first k="0.02"/><second k="0.03"/><skipped/></step></gather_product>
    <attack_specific_mole><step/><step value="0"><any k="0.5"/></step></attack_specific_mole>
  </events>
</character>)";

// Members are built in the order declared: document has to come before skills, which is
// constructed from it.
struct Counting {
    tarvo::vexlo::xml::XmlNodeReader document = fixture_document(events_xml);
    Skills skills{document};
    SkillEvents events;
    Counting() { events.load_config(document); }

    // The event numbers (from 1) at which a grant arrived, and the grants.
    std::vector<int> grants_over(int count, const std::string& key, const std::string& template_key,
                                 std::vector<float>* amounts = nullptr) {
        std::vector<int> at;
        for (int n = 1; n <= count; ++n) {
            events.count_event(key, template_key, skills);
            std::map<std::string, float> raised;
            // Grants are taken after each event, so a number in the result is exactly the event
            // that finished a step. They are not passed on to skills, which therefore stays below
            // its limit unless a test raises it.
            if (events.take_raised_skills(raised)) {
                at.push_back(n);
                if (amounts)
                    amounts->push_back(raised.at(key));
            }
        }
        return at;
    }
};

} // namespace

TEST(SkillEvents, ATemplateRunsAgainAndAgainUntilTheSkillIsAtItsLimit) {
    Counting counting;
    std::vector<float> amounts;
    // The steps take 3 and 5 events, giving grants at 3 and 8; then a new copy of the template
    // starts and its first step ends at 11. Three grants of 0.01 exceed the limit of 0.02, but the
    // skill itself was never raised.
    EXPECT_EQ(counting.grants_over(11, "attack_specific_ant", "kill_bugs_specific", &amounts),
              (std::vector<int>{3, 8, 11}));
    EXPECT_EQ(amounts, (std::vector<float>{0.01f, 0.01f, 0.01f}));

    // At the limit no new copy starts, but the one running finishes.
    counting.events.count_event("attack_specific_bee", "kill_bugs_specific", counting.skills);
    counting.skills.raise("attack_specific_bee", 0.02f);
    ASSERT_TRUE(counting.skills.is_at_limit("attack_specific_bee"));
    // One event was counted before the raise, so the step of 3 ends at the second event here and
    // the step of 5 at the seventh. The other 13 events find no rule and start none.
    EXPECT_EQ(counting.grants_over(20, "attack_specific_bee", "kill_bugs_specific"), (std::vector<int>{2, 7}));
    EXPECT_EQ(counting.events.rules().count("attack_specific_bee"), 0u);
}

TEST(SkillEvents, AStepGrantsTheSumOfItsAmountsAndGrantsAddUpUntilTaken) {
    Counting counting;
    for (int n = 0; n < 4; ++n)
        counting.events.count_event("new_product_specific_carrot", "gather_product", counting.skills);
    std::map<std::string, float> raised;
    ASSERT_TRUE(counting.events.take_raised_skills(raised));
    EXPECT_EQ(raised.size(), 1u);
    // Four events finish the two-event step twice, each time for 0.02 + 0.03 = 0.05. The child
    // without "k" adds nothing, and the children's names play no part: all goes to the event's
    // key.
    EXPECT_FLOAT_EQ(raised["new_product_specific_carrot"], 0.1f);
    EXPECT_FALSE(counting.events.take_raised_skills(raised));
}

TEST(SkillEvents, StepsWithoutValueGrantAtTheFirstEventAndOwnStepsComeFirst) {
    Counting counting;
    std::vector<float> amounts;
    // The mole's own steps: one granting nothing, one of value 0; then the template.
    EXPECT_EQ(counting.grants_over(5, "attack_specific_mole", "kill_bugs_specific", &amounts),
              (std::vector<int>{2, 5}));
    EXPECT_EQ(amounts, (std::vector<float>{0.5f, 0.01f}));
    // No template: nothing is counted.
    EXPECT_TRUE(counting.grants_over(3, "attack_specific_ant", "no_template").empty());
}

TEST(SkillEvents, RulesAndGrantsRoundTrip) {
    Counting counting;
    // Leaves a half-counted rule: three events end the first step and the fourth counts towards
    // the second. The two pea events below leave a grant that is not taken, so both maps have
    // something to write.
    counting.grants_over(4, "attack_specific_ant", "kill_bugs_specific");
    counting.events.count_event("new_product_specific_pea", "gather_product", counting.skills);
    counting.events.count_event("new_product_specific_pea", "gather_product", counting.skills);

    MemoryOut out;
    write_skill_events(out.stream, counting.events);
    MemoryIn in(out.bytes());
    SkillEvents read;
    read_skill_events(in.stream, read);
    EXPECT_TRUE(in.stream.good());
    EXPECT_EQ(read.raised(), counting.events.raised());
    ASSERT_EQ(read.rules().size(), counting.events.rules().size());
    for (const auto& [key, steps] : counting.events.rules()) {
        const auto& read_steps = read.rules().at(key);
        ASSERT_EQ(read_steps.size(), steps.size()) << key;
        auto read_step = read_steps.begin();
        for (const SkillEventRule& step : steps) {
            EXPECT_EQ(read_step->value, step.value) << key;
            EXPECT_EQ(read_step->amounts, step.amounts) << key;
            ++read_step;
        }
    }
}

struct SkillEventsInAGame : GameFixture {};

TEST_F(SkillEventsInAGame, KilledPestsCountUnderTheirKindAndUnplantedPlantsNothing) {
    Game game;
    Farm farm(&game, "location_1");
    SkillEvents events;
    events.load_config(fixture_document(events_xml));
    game.events().add(&events);
    Bug ant("ant", {0, 0}, &farm);
    for (int n = 0; n < 3; ++n)
        game.events().bug_killed(&ant);
    // This plant stands on no ridge. Two gatherings would be enough for the gather_product step,
    // so a counted one would show up as a second entry in raised.
    Vegetation loose;
    loose.set_kind("carrot");
    Product product;
    for (int n = 0; n < 2; ++n)
        game.events().product_gathered(&loose, &product);
    // The game was given a plain pointer, and events, declared later, is destroyed before the
    // game; it has to be removed first.
    game.events().remove(&events);

    std::map<std::string, float> raised;
    ASSERT_TRUE(events.take_raised_skills(raised));
    EXPECT_EQ(raised, (std::map<std::string, float>{{"attack_specific_ant", 0.01f}}));
}
