/*
 * Hands plain rectangles to the farm_picture rules and counts the faults they add to a fresh
 * ScreenLayoutCheck, so no game data or drawn screen is involved. Each table row carries the
 * number of faults expected of it.
 */
#include "data_set/farm_picture_rules.h"

#include <gtest/gtest.h>

#include "data_set/screen_layout_check.h"

namespace {

using farm_picture::Area;

// Two beds side by side (110 px apart, as on the farms) and a row under them.
const Area bed_1{"bed 1", {200, 170, 90, 60}};
const Area bed_2{"bed 2", {310, 170, 90, 60}};
const Area bed_5{"bed 5", {200, 250, 90, 60}};

TEST(FarmPictureRules, ASignStandsByTheBedItServes) {
    struct Case {
        const char* what;
        // The passing sign spans x 193 to 297, centred on bed 1's middle at 245, and ends 4 px
        // above the bed. The sign between the beds is centred on 300, midway between 245 and 355.
        Kavo::Rect sign;
        size_t faults;
    } cases[] = {
        {"right over it", {193, 122, 104, 44}, 0},
        {"under the row below, where it reads as that row's", {193, 314, 104, 44}, 2},
        {"between two beds", {245, 122, 110, 44}, 1},
        {"far above it, nearer to nothing else", {193, 20, 104, 44}, 1},
    };
    for (const Case& c : cases) {
        ScreenLayoutCheck check("shop");
        farm_picture::sign_by_what_it_serves(check, {"bed 1's sign", c.sign}, bed_1, {bed_2, bed_5});
        EXPECT_EQ(check.faults().size(), c.faults) << c.what;
    }
}

TEST(FarmPictureRules, AFlowerKeepsOffTheObjectsUnderIt) {
    ScreenLayoutCheck check("day");
    // The first flower spans x 555 to 595 and overlaps the pail's 545 to 585; the second ends at
    // 485, 60 px short of it.
    const Area pail{"the well's pail", {545, 100, 40, 40}};
    farm_picture::flowers_clear_of(
        check, {{"a flower of bed 4", {555, 82, 40, 40}}, {"a flower of bed 3", {445, 82, 40, 40}}}, {pail});
    // Stops here on an empty list, which the next line would index.
    ASSERT_EQ(check.faults().size(), 1u);
    EXPECT_NE(check.faults()[0].find("a flower of bed 4"), std::string::npos) << check.faults()[0];
}

TEST(FarmPictureRules, ASignLooksDearOnlyWhenItsTradeCannotBePaid) {
    struct Case {
        bool dear;
        int price;
        int money;
        size_t faults;
    } cases[] = {{true, 4, 3, 0}, {true, 3, 3, 1}, {false, 3, 3, 0}, {false, 4, 3, 0}};
    // Money equal to the price counts as payable, so a dear look at 3 and 3 is a fault. A plain
    // look is accepted even at 4 and 3.
    for (const Case& c : cases) {
        ScreenLayoutCheck check("shop");
        farm_picture::dear_only_when_unpaid(check, "Buy water", c.dear, c.price, c.money);
        EXPECT_EQ(check.faults().size(), c.faults) << c.dear << " " << c.price << " " << c.money;
    }
}

} // namespace
