// Bug entries taken apart, kinds cleaned, difficulty prefixes, direction codes.
#include <string>

#include <gtest/gtest.h>

#include "verdel/farm/aura.h"
#include "verdel/farm/bug_entry.h"
#include "verdel/farm/direction.h"

using namespace tarvo::verdel;

// parse cuts the modifiers out of the string it is given and tells whether an aura was found. In
// the first case "@2" gives the index, "*1.5" the life factor, "#2" the speed factor, "$3" the
// prizes and "+2" the attack factor, which leaves "krot". In the last case "$." is cut too, though
// it holds no digit, and counts as 0 prizes.
TEST(BugEntry, AuraModifiersAreTakenOutInOrder) {
    struct Case {
        std::string entry;
        bool has_aura;
        int index;
        float life_k, speed_k;
        int prizes;
        float attack_k;
        std::string rest;
    };
    const Case cases[] = {
        {"krot@2*1.5#2$3+2", true, 2, 1.5f, 2, 3, 2, "krot"},
        {"krot*1.5", false, 0, 1, 1, 0, 1, "krot*1.5"}, // no aura: the factors stay in the text
        {"krot@0#2", false, 0, 1, 1, 0, 1, "krot#2"},   // "@0" is taken, the rest stays
        {"beetle@3", true, 3, 1, 1, 0, 1, "beetle"},
        {"beetle@x*2", false, 0, 1, 1, 0, 1, "beetle@x*2"}, // a marker without digits is no modifier
        {"casual-beetle@1$.", true, 1, 1, 1, 0, 1, "casual-beetle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // parse edits its argument, so the const case hands over a copy.
        std::string text = c.entry;
        Aura aura;
        aura.offset = {4, 5};
        aura.life_k = 9; // reset by parsing
        EXPECT_EQ(aura.parse(text), c.has_aura);
        EXPECT_EQ(aura.index, c.index);
        EXPECT_FLOAT_EQ(aura.life_k, c.life_k);
        EXPECT_FLOAT_EQ(aura.speed_k, c.speed_k);
        EXPECT_EQ(aura.prize_count, c.prizes);
        EXPECT_FLOAT_EQ(aura.attack_k, c.attack_k);
        EXPECT_EQ(text, c.rest);
        EXPECT_EQ(aura.offset, tarvo::math::Vector2<int>(4, 5)); // never from the entry
    }
}

TEST(BugEntry, NumbersReadTheCWayWhateverTheLocale) {
    std::string text = "a*2.5.7#x";
    // From index 2 the run "2.5.7" covers 2 to 6, so its end is 7. From the "#" at 7 there is no
    // run, and the start itself comes back.
    EXPECT_EQ(number_end(text, 2), 7u);
    EXPECT_EQ(number_end(text, 7), 7u);
    EXPECT_FLOAT_EQ(parse_life_k(text), 2.5f); // "2.5.7" reads as 2.5
    // The whole run is cut, including the ".7" that did not count towards the value.
    EXPECT_EQ(text, "a#x");
    EXPECT_FLOAT_EQ(parse_speed_k(text), 1.0f);
}

// The cut takes everything from the "!" on, "@2" included, so a second call finds no flag and
// returns false.
TEST(BugEntry, KeepMovingFlagEndsTheEntry) {
    std::string entry = "beetle!@2";
    EXPECT_TRUE(take_keep_moving_flag(entry));
    EXPECT_EQ(entry, "beetle");
    EXPECT_FALSE(take_keep_moving_flag(entry));
}

// The "hardcore-" prefix keeps an entry out of the casual game; "casual-" restricts nothing.
TEST(BugEntry, DifficultyPrefixes) {
    const int casual = 0;
    const int hardcore = 1;
    EXPECT_FALSE(entry_allowed_for_difficulty("hardcore-krot", casual));
    EXPECT_TRUE(entry_allowed_for_difficulty("hardcore-krot", hardcore));
    EXPECT_TRUE(entry_allowed_for_difficulty("casual-krot", casual));
    EXPECT_TRUE(entry_allowed_for_difficulty("casual-krot", hardcore));
    EXPECT_TRUE(entry_allowed_for_difficulty("krot", casual));
    EXPECT_TRUE(entry_allowed_for_difficulty("krot", hardcore));
}

TEST(BugEntry, KindNames) {
    // With a "*" the part behind it is taken, without one the whole entry.
    EXPECT_EQ(entry_kind_part("krot*1.5"), "1.5");
    EXPECT_EQ(entry_kind_part("krot"), "krot");
    // The name ends at the first character that is not a letter, a digit or an underscore, so the
    // "." cuts "1.5" to "1".
    EXPECT_EQ(truncate_kind_name("1.5"), "1");
    EXPECT_EQ(truncate_kind_name("krot#2"), "krot");
    EXPECT_EQ(truncate_kind_name("big_Bug7+2"), "big_Bug7");
    EXPECT_EQ(drop_difficulty_prefix("casual-krot-2"), "krot-2");
    EXPECT_EQ(clean_bug_kind_name("casual-krot@1*2"), "krot");
    EXPECT_EQ(clean_bug_kind_name("krot+2"), "krot+2"); // "+" is not among the cut markers
    EXPECT_EQ(clean_bug_kind_name("hardcore-beetle!#2"), "beetle");
}

// The code depends on the signs of the two differences, not on their sizes: from (2, 2) to (5, 1)
// is 3 right and 1 up, which counts as a full diagonal, 5. y grows downwards, and the same cell
// gives 8, which has no name.
TEST(Direction, CodesAndNames) {
    struct Case {
        int x, y, code;
    };
    const Case cases[] = {{2, 2, 8}, {2, 5, 3}, {5, 1, 5}, {2, 0, 2}, {0, 2, 0},
                          {9, 2, 1}, {0, 0, 4}, {0, 9, 6}, {9, 9, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(direction_code({2, 2}, {c.x, c.y}), c.code) << c.x << ", " << c.y;
    EXPECT_EQ(direction_name(0), "left");
    EXPECT_EQ(direction_name(7), "right_down");
    EXPECT_EQ(direction_name(8), "");
    EXPECT_EQ(direction_name(-1), "");
}
