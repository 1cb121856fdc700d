/*
 * Checks how load_anim_image() turns a property set into an animation spot. The tests register a
 * picture's size and set properties under one key, then load from that key; absent or unusable
 * values fall back to defaults, while a picture that is absent or cannot be loaded gives null.
 */
#include "verdel/model/anim_image.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/animation_spot.h"
#include "verdel/support/game_fixture.h"

#include <gtest/gtest.h>

using namespace tarvo::verdel;

namespace {

// Animation spots take their frame layout from the main skin.
struct AnimImage : GameFixture {
    AnimImage() { tarvo::vexlo::create_skin(); }
    ~AnimImage() override { tarvo::vexlo::destroy_skin(); }
};

const std::string key = "root/shop/meadow/owl/levels/level_1/animations/stand";

} // namespace

TEST_F(AnimImage, ASpotFromTheDescriptionWithDefaultsCreated) {
    app.image_files["data/owl.png"] = {40, 30};
    managers.set_common(key, "anim_image", "data/owl.png");
    managers.set_common(key, "cols", "4");
    auto spot = load_anim_image(key, true, "common");
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->frame_count(), 4);
    EXPECT_EQ(spot->dimensions(), (tarvo::math::Dimensions2<int>{10, 30}));
    EXPECT_FLOAT_EQ(spot->play_time(), 1.0f);
    EXPECT_TRUE(spot->is_loop());
    // The missing keys were created with their defaults.
    auto* set = managers.common().find_properties(key);
    for (const char* name : {"rows", "play_time", "loop"})
        EXPECT_NE(set->own_property(name), nullptr) << name;

    // The spot plays its frames column by column.
    spot->play();
    // One pass over the 4 frames takes the play time of 1 s, so a frame lasts 0.25 s and 0.3 s
    // falls in frame 1. That frame's source starts one cell width, 40 / 4 = 10, to the right.
    spot->update(0.3f);
    EXPECT_EQ(spot->current_frame(), 1);
    EXPECT_EQ(spot->source_rect().mX, 10);
}

TEST_F(AnimImage, NoImageGivesNoSpot) {
    EXPECT_EQ(load_anim_image(key, true, "common"), nullptr); // "anim_image" missing
    managers.set_common(key, "anim_image", "data/none.png");
    EXPECT_EQ(load_anim_image(key, true, "common"), nullptr); // cannot be loaded
}

TEST_F(AnimImage, AGridWithoutCellsCountsAsOneCell) {
    app.image_files["data/owl.png"] = {40, 30};
    managers.set_common(key, "anim_image", "data/owl.png");
    // Zero and negative counts are both raised to 1, so the single frame is the whole 40 x 30
    // picture and the cell size has no division by zero.
    managers.set_common(key, "rows", "0");
    managers.set_common(key, "cols", "-2");
    auto spot = load_anim_image(key, true, "common");
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->frame_count(), 1);
    EXPECT_EQ(spot->dimensions(), (tarvo::math::Dimensions2<int>{40, 30}));
}
