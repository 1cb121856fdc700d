/*
 * Checks a prize lying on the field: its picture, hit area, value, saved form and clone.
 * load_config() ties the prize to a node of the common properties by name, and later edits there
 * show through without another load. The hit area follows the picture, which is centred on the
 * prize's position.
 */
#include "verdel/items/dropped_item.h"

#include <gtest/gtest.h>

#include "kavo/graphics/dd_image.h"
#include "platform/message_box.h"
#include "tarvo/stream_bytes.h"
#include "verdel/model/resource_manager.h"
#include "verdel/support/farm_items_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

const std::string gold_path = "root/dropped_items/gold_small";

struct Prizes : FarmItemsFixture {
    // The sizes differ so that a hit near the edge tells which of the two pictures is in use.
    Prizes() {
        app.image_files["data/prize_items/gold.png"] = {4, 4};
        app.image_files["data/prize_items/big_gold.png"] = {8, 6};
    }
    // The cached prize picture "gold.png" with one transparent pixel at (1, 1).
    void punch_gold() {
        // This is the cached picture that prizes also draw from, so the pixel is cleared before
        // the prize is loaded. Pixels lie row by row, so (1, 1) in a picture 4 wide is index 1 * 4
        // + 1 = 5, and BitsChanged() tells the image that its bits were edited.
        Kavo::DDImage* gold = ResourceManager::instance()->image("common", "data/prize_items/gold.png");
        gold->GetBits()[1 * 4 + 1] = 0;
        gold->BitsChanged();
    }
};

} // namespace

TEST_F(Prizes, AMissingPictureIsReportedOncePerLoadAndTheDefaultShown) {
    platform::MessageBoxRecorder boxes;
    DroppedItem prize;
    prize.load_config("gold_small");
    const auto records = boxes.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "gold_small");
    EXPECT_EQ(records[0].caption, "Error");
    // The default picture (6 x 4) around (0, 0): from (-3, -2) to (2, 1).
    EXPECT_TRUE(prize.hit_test({-3, -2}));
    EXPECT_TRUE(prize.hit_test({2, 1}));
    // The right edge is exclusive: 6 pixels starting at -3 end at 2.
    EXPECT_FALSE(prize.hit_test({3, 1}));
    // The folder and image properties now exist with their defaults.
    auto* folder = managers.common().find_properties("root/dropped_items/dropped_item_folder");
    ASSERT_NE(folder, nullptr);
    EXPECT_NE(folder->own_property("dropped_items_folder"), nullptr);
}

TEST_F(Prizes, HitsAreOnTheDrawnOpaquePixels) {
    managers.set_common(gold_path, "image", "gold.png");
    punch_gold();
    DroppedItem prize;
    prize.load_config("gold_small");
    // Places the prize. Half of the 4 x 4 picture is 2, so its top left corner is at 10 - 2 = 8,
    // and the field point (9, 9) falls on the cleared pixel (1, 1).
    prize.add_path_point({10, 10});
    // Drawn at (8, 8) to (11, 11).
    const struct {
        int x, y;
        bool hit;
    } cases[] = {{8, 8, true},   {11, 11, true}, {12, 10, false}, {10, 12, false},
                 {7, 10, false}, {9, 9, false} /* transparent */};
    for (const auto& c : cases)
        EXPECT_EQ(prize.hit_test({c.x, c.y}), c.hit) << c.x << ", " << c.y;
    EXPECT_EQ(prize.draw_priority(), 10);
    EXPECT_EQ(prize.image_name(), "gold.png");
}

TEST_F(Prizes, AChangedPictureBringsItsOwnHitMask) {
    managers.set_common(gold_path, "image", "gold.png");
    DroppedItem prize;
    prize.load_config("gold_small");
    // Changed after loading and without a second load_config(), so both the name and the mask have
    // to follow the property.
    managers.set_common(gold_path, "image", "big_gold.png");
    EXPECT_EQ(prize.image_name(), "big_gold.png");
    // 8 x 6 around (0, 0): (3, 2) lies on the new picture, outside the old one.
    EXPECT_TRUE(prize.hit_test({3, 2}));
    EXPECT_FALSE(prize.hit_test({4, 2}));
}

TEST_F(Prizes, TheConfiguredValueWinsOverTheSavedOne) {
    // After the name come the position (5, 6), the flag and the value 7. No value is configured at
    // first, so the saved 7 is used and writing gives back the same bytes.
    const std::string saved = Bytes().i32(0).i32(0).u8(0).str("gold_small").i32(5).i32(6).u8(1).i32(7).data;
    {
        MemoryIn in(saved);
        DroppedItem prize;
        prize.read(in.stream);
        EXPECT_EQ(prize.value(), 7);
        EXPECT_TRUE(prize.flag()); // an altar's prize stays apart
        EXPECT_EQ(prize.position(), (tarvo::math::Point2<int>{5, 6}));
        MemoryOut out;
        prize.write(out.stream);
        EXPECT_EQ(out.bytes(), saved);
    }
    managers.set_common(gold_path, "value", "3");
    MemoryIn in(saved);
    DroppedItem prize;
    prize.read(in.stream);
    // The record still says 3 words after the name that the value is 7, but a configured value
    // takes precedence, and the later edit to 12 is seen without reading again.
    EXPECT_EQ(prize.value(), 3);
    managers.set_common(gold_path, "value", "12");
    EXPECT_EQ(prize.value(), 12);
}

TEST_F(Prizes, LoadingClearsTheFlagAndAClonePlacesNothing) {
    managers.set_common(gold_path, "image", "gold.png");
    managers.set_common(gold_path, "value", "25");
    DroppedItem prize;
    prize.set_flag(true);
    prize.load_config("gold_small");
    EXPECT_FALSE(prize.flag());
    EXPECT_EQ(prize.value(), 25);
    // Position and flag are set after loading, so the clone has something to leave out: it keeps
    // the name and value but starts unplaced and unflagged.
    prize.add_path_point({40, 50});
    prize.set_flag(true);
    const auto clone = std::static_pointer_cast<DroppedItem>(prize.clone());
    EXPECT_EQ(clone->name(), "gold_small");
    EXPECT_EQ(clone->position(), (tarvo::math::Point2<int>{}));
    EXPECT_FALSE(clone->flag());
    EXPECT_EQ(clone->value(), 25);
    EXPECT_FALSE(prize.is_available(game));
    EXPECT_EQ(prize.type_key(), "dropped_item");
}
