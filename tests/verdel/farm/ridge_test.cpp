// Obstacles and ridges: priorities, equality, the live binding of a ridge's
// geometry to its properties (and so to the way map), holders, stream records.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tarvo/stream_bytes.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/ridge_rectangle_holder.h"
#include "verdel/farm/vegetation.h"
#include "verdel/farm/way_map.h"
#include "verdel/support/game_fixture.h"

using tarvo::math::Dimensions2;
using tarvo::math::Point2;
using tarvo::math::Vector2;
using tarvo::verdel::Obstacle;
using tarvo::verdel::Ridge;
using tarvo::verdel::WayMap;

namespace {

// Not one of the three ridges the farm of "location_1" makes itself.
const std::string ridge_key = "root/locations/location_1/farm/ridges/at_start/ridge_7";

// A ridge as the farm builds one: centre (0, 0), 50 x 50, a picture at -10000.
std::shared_ptr<Ridge> built_ridge(const std::string& key = ridge_key) {
    auto picture = std::make_shared<Obstacle>(Point2<int>(0, 0), Dimensions2<int>(50, 50), "", Vector2<int>(0, 0));
    picture->set_draw_priority_offset(-10000);
    return std::make_shared<Ridge>(Point2<int>(0, 0), Dimensions2<int>(50, 50), picture, key);
}

// Maps are compared through the bytes that write_way_map produces, so a difference in whatever the
// writer stores shows up as a mismatch between two strings.
std::string map_bytes(const WayMap& map) {
    tarvo::test::MemoryOut out;
    tarvo::verdel::write_way_map(out.stream, map);
    return out.bytes();
}

} // namespace

// The priority is worked out from y and the offset together: 300 + 0 at first, then 300 - 10000 =
// -9700. A large negative offset thus puts a picture behind things with ordinary y values while
// keeping its order among others with the same offset.
TEST(Obstacle, PriorityIsYPlusItsOffset) {
    Obstacle obstacle({40, 300}, {10, 10}, "", {0, 0});
    EXPECT_EQ(obstacle.draw_priority(), 300);
    obstacle.set_draw_priority_offset(-10000);
    EXPECT_EQ(obstacle.draw_priority(), -9700);
}

TEST(Obstacle, EqualByRectangleAndPriorityOffsetNotByPicture) {
    const Obstacle rock({10, 20}, {30, 40}, "rock", {1, 2});
    const Obstacle tree({10, 20}, {30, 40}, "tree", {5, 6});
    EXPECT_TRUE(rock == tree);
    // The two copies differ from tree in one respect each, x going from 10 to 11 and the offset
    // from 0 to 1, so each failed equality has a single cause.
    Obstacle moved = tree;
    moved.set_position({11, 20});
    EXPECT_FALSE(rock == moved);
    Obstacle raised = tree;
    raised.set_draw_priority_offset(1);
    EXPECT_FALSE(rock == raised);
    EXPECT_EQ(rock.image(), nullptr); // no skin holds "root/obstacles/rock"
}

TEST(Obstacle, GoldenBytesAndRoundTrip) {
    // The numbers differ from field to field, so two fields written in the wrong order would
    // change the bytes.
    Obstacle obstacle({10, 20}, {30, 40}, "rock", {-5, 6});
    obstacle.set_draw_priority_offset(7);
    tarvo::test::MemoryOut out;
    tarvo::verdel::write_obstacle(out.stream, obstacle);
    // After the leading 0 come the position, the size, the priority offset, the picture name and
    // the picture's offset. Changing this order breaks records that are already saved.
    const auto expected = tarvo::test::Bytes().i32(0).i32(10).i32(20).i32(30).i32(40).i32(7).str("rock").i32(-5).i32(6);
    EXPECT_EQ(out.bytes(), expected.data);

    tarvo::test::MemoryIn in(out.bytes());
    Obstacle read;
    tarvo::verdel::read_obstacle(in.stream, read);
    ASSERT_TRUE(in.stream.good());
    // Equality ignores the picture, so the name and the picture offset need checks of their own
    // below.
    EXPECT_TRUE(read == obstacle);
    EXPECT_EQ(read.image_name(), "rock");
    EXPECT_EQ(read.image_offset(), Vector2<int>(-5, 6));
}

// Holder settings are set through free functions and are not part of a holder, so a value left by
// one test would reach the next. The constructor puts them back to no location and no screen. The
// farm member is already built when this body runs, which lets the way map be set up here.
struct RidgeTest : GameFixture {
    RidgeTest() {
        farm.way_map().init(800, 600, 25, 15);
        tarvo::verdel::set_ridge_holders_location("");
        tarvo::verdel::set_ridge_holders_in_game(false);
        tarvo::verdel::set_ridge_holders_in_shop(false);
    }
    // Writes under ridge_key, the key that built_ridge uses by default, so an edit reaches a ridge
    // that is already attached as well as one attached later.
    void set(const std::string& name, const std::string& value) { managers.set_common(ridge_key, name, value); }

    tarvo::verdel::Farm farm{nullptr, "location_1"};
};

TEST_F(RidgeTest, GeometryComesFromTheProperties) {
    struct Case {
        const char* dimensions;
        Point2<int> centre;
        Dimensions2<int> size;
    };
    // The odd size shows that halves are cut to whole numbers: 61 / 2 = 30 and 41 / 2 = 20, which
    // gives the same centre (130, 220) as 60 x 40.
    const Case cases[] = {{"60; 40", {130, 220}, {60, 40}}, {"61; 41", {130, 220}, {61, 41}}};
    for (const Case& c : cases) {
        set("position", "100; 200");
        set("dimensions", c.dimensions);
        set("image", "bed");
        set("image_offset", "-3; 4");
        set("veg_name", "tomato");
        // The ridge is built at (0, 0) with 50 x 50 and takes over the properties when it is
        // attached, so the values set above replace the constructor's.
        auto ridge = built_ridge();
        ridge->attach(&farm);
        EXPECT_EQ(ridge->position(), c.centre) << c.dimensions;
        EXPECT_EQ(ridge->size(), c.size);
        // The obstacle keeps the top-left corner from the property while the ridge itself reports
        // the centre; code that mixes the two is off by half the size.
        EXPECT_EQ(ridge->obstacle()->position(), Point2<int>(100, 200));
        EXPECT_EQ(ridge->obstacle()->size(), c.size);
        EXPECT_EQ(ridge->obstacle()->draw_priority(), 200 - 10000);
        EXPECT_EQ(ridge->obstacle()->image_name(), "bed");
        EXPECT_EQ(ridge->obstacle()->image_offset(), Vector2<int>(-3, 4));
        EXPECT_EQ(ridge->veg_name(), "tomato");
        EXPECT_EQ(ridge->farm(), &farm);
    }
}

TEST_F(RidgeTest, APositionAtTheEdgeOfTheNumbersWraps) {
    set("position", "2147483600; -2147483600");
    set("dimensions", "200; 200");
    auto ridge = built_ridge();
    ridge->attach(&farm);
    // x is 2147483600 + 100 = 2147483700, which is beyond the largest int and wraps by 2^32 to
    // -2147483596. y is -2147483600 + 100 = -2147483500 and stays in range.
    EXPECT_EQ(ridge->position(), Point2<int>(-2147483596, -2147483500));
}

TEST_F(RidgeTest, MissingPropertiesAreCreatedFromTheDefaults) {
    auto ridge = built_ridge();
    ridge->attach(&farm);
    const auto* set = managers.common().find_properties(ridge_key);
    ASSERT_NE(set, nullptr);
    // An absent property gives a marker text, because an empty string is a valid expected value
    // for image and veg_name and could not be told apart from a missing one.
    const auto text = [&](const char* name) {
        const auto* property = set->find_property(name);
        return property ? property->value() : std::string("<missing>");
    };
    EXPECT_EQ(text("position"), "0; 0");
    EXPECT_EQ(text("dimensions"), "50; 50");
    EXPECT_EQ(text("image"), "");
    EXPECT_EQ(text("image_offset"), "0; 0");
    EXPECT_EQ(text("veg_name"), "");
    // The position property names the top-left corner: the centre moves by half the size.
    EXPECT_EQ(ridge->position(), Point2<int>(25, 25));
    EXPECT_EQ(ridge->obstacle()->position(), Point2<int>(0, 0));
}

TEST_F(RidgeTest, EditingAnInstalledRidgeMovesOnlyItsRectangleInTheWayMap) {
    struct Case {
        bool installed;
        const char* name;
        const char* value;
        Point2<int> top_left;
        Dimensions2<int> size;
    };
    // An installed ridge must take its old rectangle out of the map and put the new one in; one
    // that is not installed changes its own geometry but must leave the map as it was.
    const Case cases[] = {
        {true, "dimensions", "80; 30", {100, 200}, {80, 30}},
        {true, "position", "300; 400", {300, 400}, {60, 40}},
        {false, "dimensions", "80; 30", {100, 200}, {80, 30}},
        {false, "position", "300; 400", {300, 400}, {60, 40}},
    };
    // This rectangle covers x 90 to 140 and y 190 to 240, the ridge x 100 to 160 and y 200 to 240.
    // If moving the ridge simply emptied its old area, the shared part would be lost for the other
    // rectangle too.
    const Point2<int> other_position{90, 190};
    const Dimensions2<int> other_size{50, 50};
    for (const Case& c : cases) {
        set("position", "100; 200");
        set("dimensions", "60; 40");
        // The farm outlives the cases, so its map has to start afresh; rectangles from the
        // previous case would otherwise spoil the comparison.
        farm.way_map().init(800, 600, 25, 15);
        farm.way_map().add_rect(other_position, other_size); // overlaps the ridge
        auto ridge = built_ridge();
        ridge->attach(&farm);
        if (c.installed) {
            // Placing the rectangle and setting the flag are two separate steps. The flag tells
            // the ridge that its rectangle is in the map, so both must agree before a property is
            // edited.
            farm.way_map().add_rect(ridge->obstacle()->position(), ridge->obstacle()->size());
            ridge->set_installed(true);
        }
        const std::string before = map_bytes(farm.way_map());
        set(c.name, c.value);
        EXPECT_EQ(ridge->obstacle()->position(), c.top_left) << c.name;
        EXPECT_EQ(ridge->obstacle()->size(), c.size) << c.name;
        // For 80 x 30 at (100, 200) the centre is (100 + 40, 200 + 15) = (140, 215).
        EXPECT_EQ(ridge->position(),
                  Point2<int>(c.top_left.x() + c.size.width() / 2, c.top_left.y() + c.size.height() / 2));
        // The expected map is built from nothing with the same init numbers as the farm's map.
        // Equal bytes therefore mean that no trace of the old rectangle is left.
        WayMap expected;
        expected.init(800, 600, 25, 15);
        expected.add_rect(other_position, other_size);
        if (c.installed)
            expected.add_rect(c.top_left, c.size);
        EXPECT_EQ(map_bytes(farm.way_map()), c.installed ? map_bytes(expected) : before) << c.name;
    }
}

TEST_F(RidgeTest, HolderIsShownOnlyForTheCurrentLocationOnItsScreens) {
    auto ridge = built_ridge();
    ridge->attach(&farm);
    // One holder serves all the cases: is_shown() must follow the settings as they stand at the
    // time of the call, not those from its construction.
    tarvo::verdel::RidgeRectangleHolder holder(ridge_key, {0, 0}, {50, 50}, "location_1");
    struct Case {
        const char* current;
        bool in_game, in_shop, shown;
    };
    // Shown means that the location matches and at least one of the two screens is on. An empty
    // current location does not match location_1.
    const Case cases[] = {
        {"location_1", false, false, false}, {"location_1", true, false, true}, {"location_1", false, true, true},
        {"location_1", true, true, true},    {"location_2", true, true, false}, {"", true, false, false},
    };
    for (const Case& c : cases) {
        tarvo::verdel::set_ridge_holders_location(c.current);
        tarvo::verdel::set_ridge_holders_in_game(c.in_game);
        tarvo::verdel::set_ridge_holders_in_shop(c.in_shop);
        EXPECT_EQ(holder.is_shown(), c.shown) << c.current << " " << c.in_game << c.in_shop;
    }
}

TEST_F(RidgeTest, RemovingThePlantMarksItSpent) {
    auto ridge = built_ridge();
    // The test keeps its own reference to the plant, so it can still be asked whether it is spent
    // after the ridge has let go of it.
    auto plant = std::make_shared<tarvo::verdel::Vegetation>();
    ridge->set_vegetation(plant);
    EXPECT_EQ(ridge->vegetation(), plant.get());
    ridge->remove_vegetation();
    EXPECT_EQ(ridge->vegetation(), nullptr);
    EXPECT_TRUE(plant->is_spent());
    ridge->remove_vegetation(); // nothing planted
}

TEST_F(RidgeTest, EmptyRidgeGoldenBytesAndReattachKeepsTheLoadedWayMap) {
    set("position", "100; 200");
    set("dimensions", "60; 40");
    set("veg_name", "rose");
    auto ridge = built_ridge();
    ridge->attach(&farm);
    farm.way_map().add_rect(ridge->obstacle()->position(), ridge->obstacle()->size());
    ridge->set_installed(true);

    tarvo::test::MemoryOut out;
    tarvo::verdel::write_ridge(out.stream, *ridge);
    ASSERT_TRUE(out.stream.good());
    // The ridge's centre is written as stored, 100 + 60 / 2 = 130 and 200 + 40 / 2 = 220. The
    // numbers after the plant's name are the picture's own record, laid out as in the obstacle's
    // golden bytes, with the top-left corner (100, 200).
    const auto expected = tarvo::test::Bytes()
                              .i32(0) // version
                              .i32(130)
                              .i32(220) // centre
                              .i32(60)
                              .i32(40) // size
                              .u8(1)   // installed
                              .str(ridge_key)
                              .i32(0)
                              .i32(0) // no plant: a null reference and a null counter block
                              .str("rose")
                              .i32(0)
                              .i32(100)
                              .i32(200)
                              .i32(60)
                              .i32(40)
                              .i32(-10000)
                              .str("")
                              .i32(0)
                              .i32(0);
    EXPECT_EQ(out.bytes(), expected.data);

    const std::string saved_map = map_bytes(farm.way_map());
    tarvo::test::MemoryIn in(out.bytes());
    Ridge read;
    tarvo::verdel::read_ridge(in.stream, read);
    ASSERT_TRUE(in.stream.good());
    // The map already holds the rectangle of this installed ridge, as a loaded map would.
    // Attaching must not add it a second time, or the map would differ from saved_map.
    read.attach(&farm);
    EXPECT_EQ(map_bytes(farm.way_map()), saved_map);
    EXPECT_TRUE(read.is_installed());
    EXPECT_EQ(read.vegetation(), nullptr);
    EXPECT_EQ(read.position(), Point2<int>(130, 220));
    EXPECT_EQ(read.veg_name(), "rose");
    EXPECT_EQ(read.key_path(), ridge_key);
    EXPECT_TRUE(*read.obstacle() == *ridge->obstacle());
}
