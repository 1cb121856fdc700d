/*
 * Checks skill factors, their limits and the level choices offered for groups of skills. Skills
 * takes its tables from the document; raise() moves one factor, while build_choices() describes
 * the next level of each group and apply_choice() takes it. A choice describes the state at the
 * time it was built, so the tests build the choices again after applying one. Saving covers
 * factors, amounts and levels, and reading needs a Skills already made from the same document.
 */
#include "verdel/progress/skills.h"

#include "tarvo/stream_bytes.h"
#include "verdel/support/fixture_document.h"

#include <gtest/gtest.h>

using namespace tarvo::verdel;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

// The limits come about in different ways: sell_goods has levels summing to 0.3 but a listed 0.25,
// buy_goods a sum of 0.1 but a listed 0.15, and attack only its sum of 0.2. hungry has "k" 0 and
// no listed limit.
const char* const skills_xml = R"(<character>
  <skills>
    <trade>
      <level><sell_goods k="0.1"/><buy_goods k="0.1"/></level>
      <level><sell_goods k="0.1"/></level>
      <level><sell_goods k="0.1"/><no_amount/></level>
    </trade>
    <fight><level><attack k="0.2"/></level></fight>
    <nothing_measured><level><hungry k="0"/></level></nothing_measured>
  </skills>
  <skill_limits sell_goods="0.25" buy_goods="0.15" attack_specific="0.3"/>
</character>)";

Skills fixture_skills() { return Skills(fixture_document(skills_xml)); }

} // namespace

TEST(Skills, RaisesMoveFactorsUpOrDownAndStopAtTheLimit) {
    struct Case {
        const char* skill;
        float amount;
        std::vector<float> factors; // after each raise
    } cases[] = {
        {"sell_goods", 0.1f, {1.1f, 1.2f, 1.25f}},           // listed limit wins over the sum 0.3
        {"buy_goods", 0.1f, {0.9f, 0.85f}},                  // moves down
        {"attack_specific_ant", 0.2f, {1.2f, 1.3f}},         // family limit
        {"new_product_specific_carrot", 0.1f, {1.0f, 1.0f}}, // no limit: cannot move
        {"attack", 0.1f, {1.1f, 1.2f, 1.2f}},                // limit is the sum of "k"
    };
    for (const Case& c : cases) {
        Skills skills = fixture_skills();
        EXPECT_EQ(skills.factor(c.skill), 1.0f);
        // This holds even for the carrot skill, whose limit is 0: it counts as being at its limit
        // only after a raise has been tried.
        EXPECT_FALSE(skills.is_at_limit(c.skill)) << c.skill;
        for (float expected : c.factors) {
            skills.raise(c.skill, c.amount);
            EXPECT_FLOAT_EQ(skills.factor(c.skill), expected) << c.skill;
        }
        EXPECT_TRUE(skills.is_at_limit(c.skill)) << c.skill;
        // With a limit of 0 the progress is 0, not 1, although the skill is at its limit.
        EXPECT_FLOAT_EQ(skills.progress(c.skill), skills.limit(c.skill) == 0 ? 0.0f : 1.0f) << c.skill;
    }
    const Skills skills = fixture_skills();
    EXPECT_FLOAT_EQ(skills.limit("attack_specific_bee"), 0.3f);
    // 0.1 of the limit 0.25 is 0.4. Amounts beyond the limit give 1, and an unknown skill gives 0.
    EXPECT_FLOAT_EQ(skills.progress_of("sell_goods", 0.1f), 0.4f);
    EXPECT_FLOAT_EQ(skills.progress_of("sell_goods", 1.0f), 1.0f);
    EXPECT_EQ(skills.progress_of("unknown", 1.0f), 0.0f);
}

TEST(Skills, ChoicesWalkAGroupsLevelsUntilNoneIsLeft) {
    Skills skills = fixture_skills();
    std::map<std::string, SkillChoice> choices;
    skills.build_choices(choices);
    ASSERT_EQ(choices.size(), 3u);
    // A copy, because build_choices() refills the same map below.
    const SkillChoice first = choices["trade"];
    EXPECT_EQ(first.level, 0);
    EXPECT_EQ(first.amounts, (std::map<std::string, float>{{"buy_goods", 0.1f}, {"sell_goods", 0.1f}}));
    EXPECT_FLOAT_EQ(first.progress_before, 0.0f);
    // The group's whole is the sum of its skills' limits, 0.25 + 0.15 = 0.4; the first level
    // brings 0.1 to each of the two skills.
    EXPECT_FLOAT_EQ(first.progress_after, 0.2f / 0.4f);

    skills.apply_choice(first);
    EXPECT_FLOAT_EQ(skills.factor("buy_goods"), 0.9f);
    skills.build_choices(choices);
    skills.apply_choice(choices["trade"]);
    skills.build_choices(choices);
    const SkillChoice third = choices["trade"];
    EXPECT_EQ(third.level, 2);
    EXPECT_EQ(third.amounts, (std::map<std::string, float>{{"sell_goods", 0.1f}}));
    EXPECT_FLOAT_EQ(third.progress_before, 0.3f / 0.4f);
    // Full progress is expected although sell_goods stops at 0.25: the stopped amounts would give
    // only 0.25 + 0.1 = 0.35 of 0.4.
    EXPECT_FLOAT_EQ(third.progress_after, 0.4f / 0.4f);

    skills.apply_choice(third);
    skills.apply_choice(choices["fight"]);
    EXPECT_TRUE(skills.can_raise_any()); // "nothing_measured" is left
    skills.build_choices(choices);
    EXPECT_TRUE(choices["trade"].amounts.empty());
    EXPECT_EQ(choices["trade"].progress_before, choices["trade"].progress_after);
    // The entry is the number of levels taken, which is also the index of the next one; 3 is past
    // the last level of "trade".
    EXPECT_EQ(skills.level_entry("trade"), 3);
    EXPECT_EQ(skills.level_entry("no_group"), 0);

    // A group without any limit measures nothing: 0, or 1 once complete.
    EXPECT_EQ(choices["nothing_measured"].progress_before, 0.0f);
    EXPECT_EQ(choices["nothing_measured"].progress_after, 1.0f);
    skills.apply_choice(choices["nothing_measured"]);
    EXPECT_FALSE(skills.can_raise_any());
    skills.build_choices(choices);
    EXPECT_EQ(choices["nothing_measured"].progress_before, 1.0f);
    EXPECT_EQ(choices["nothing_measured"].progress_after, 1.0f);
}

TEST(Skills, FactorsAmountsAndLevelsRoundTripTablesComeFromTheDocument) {
    Skills skills = fixture_skills();
    std::map<std::string, SkillChoice> choices;
    skills.build_choices(choices);
    skills.apply_choice(choices["trade"]);
    skills.raise("attack_specific_ant", 0.05f);

    MemoryOut out;
    write_skills(out.stream, skills);
    MemoryIn in(out.bytes());
    // Limits and levels are not in the stream, so the object read into is first made from the
    // document.
    Skills read = fixture_skills();
    read_skills(in.stream, read);
    EXPECT_TRUE(in.stream.good());
    for (const char* skill : {"sell_goods", "buy_goods", "attack_specific_ant", "attack"}) {
        EXPECT_EQ(read.factor(skill), skills.factor(skill)) << skill;
        EXPECT_EQ(read.progress(skill), skills.progress(skill)) << skill;
    }
    EXPECT_EQ(read.level_entry("trade"), 1);
    read.build_choices(choices);
    EXPECT_EQ(choices["trade"].level, 1);
    // Floats travel as their 4 bytes: version; factors and amounts of "sell_goods", "buy_goods" and
    // "attack_specific_ant" (count, then key and float each); levels of "trade", "fight", "nothing_measured".
    const size_t float_map = 4 + (4 + 10 + 4) + (4 + 9 + 4) + (4 + 19 + 4);
    // Each float map takes 4 + 18 + 17 + 27 = 66 bytes, and the whole 190. "attack" was never
    // raised and has no entry, while groups still at level 0 are written.
    EXPECT_EQ(out.bytes().size(), 4 + 2 * float_map + 4 + (4 + 5 + 4) + (4 + 5 + 4) + (4 + 16 + 4));
}
