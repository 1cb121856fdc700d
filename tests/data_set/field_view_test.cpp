// The field view on the first farm of the data set: its cursor over each kind
// of target, clicks that reach the farm, every object drawn over the ground,
// and the hint layer's bars, points, bonus texts and warnings in the data's
// fonts and English texts, each clear of the others. The frame is written as
// field_view.png into the build's screenshot folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "data_set/campaign_fixture.h"
#include "data_set/screen_layout_check.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "platform/clock.h"
#include "vexlo/gui/events.h"
#include "vexlo/gui/input.h"
#include "vexlo/gui/string_spot.h"
#include "verdel/controls/field_control.h"
#include "verdel/controls/hint_layer.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/items/water.h"
#include "verdel/model/cursor_manager.h"
#include "verdel/model/game.h"

using namespace tarvo;
using math::Point2;

namespace {

// Pixels lie row by row, so in an 800-wide image the point (620, 420) is at 420 * 800 + 620 =
// 336620. The point must lie inside the image, as nothing here checks it.
uint32_t pixel(Kavo::MemoryImage& image, const Point2<int>& at) {
    return image.GetBits()[at.y() * image.GetWidth() + at.x()];
}

// The members are made in the order they are declared, before the constructor's body plants
// anything. The clock is therefore in force before the game is made, and the farm comes from a
// game that already exists.
class FieldView : public CampaignFixture {
protected:
    FieldView() {
        game.tutorials().set_enabled(false);
        for (int i = 0; i < 3; ++i)
            game.add_item(std::make_shared<verdel::Water>());
        // Failures here are reported with EXPECT, because gtest's ASSERT macros return from the
        // function and cannot be used in a constructor.
        for (const char* kind : {"bell_3", "rose_2"}) {
            auto plant = std::dynamic_pointer_cast<verdel::Vegetation>(game.item_creator().create_item(kind));
            EXPECT_NE(plant, nullptr) << kind;
            game.add_item(plant);
            EXPECT_TRUE(farm.plant_vegetation(plant)) << kind;
        }
        frame.Create(800, 600);
    }

    // Runs while the members are still being initialised, to bind `farm`, so it may touch only
    // `game` and what is declared above it.
    verdel::Farm& enter(const std::string& location) {
        game.set_location(location);
        return *game.current_farm();
    }
    // The cursor kind the field view shows at the point.
    int cursor_at(verdel::FieldControl& field, const Point2<int>& at) {
        // The position goes into the input first, because the event is built from that input.
        input.set_cursor_position(at);
        field.process_event(vexlo::PositionEvent(input, {1, 0}));
        return field.cursor_kind();
    }
    // Sends the press without a release, so whatever a test sees after it was caused by the press
    // alone.
    void click(verdel::FieldControl& field, const Point2<int>& at) {
        input.set_cursor_position(at);
        field.process_event(vexlo::SelectPressEvent(input));
    }
    // The hint layer is drawn second so that its texts and bars land over the field's objects. The
    // count of text pixels in the first test depends on this.
    void draw(verdel::FieldControl& field, Kavo::MemoryImage& target) {
        Kavo::Graphics g(&target);
        field.on_draw(g);
        field.hint_layer().on_draw(g);
    }

    platform::ManualClock clock{1'000'000'000};
    platform::ScopedClock clock_in_force{clock};
    verdel::Game game{"adventure"};
    // A reference, not a farm of the fixture's own: it must be declared after `game`, which
    // `enter` uses.
    verdel::Farm& farm = enter("location_1");
    vexlo::Input input;
    Kavo::MemoryImage frame;
};

} // namespace

TEST_F(FieldView, TheFieldTakesClicksShowsACursorPerTargetAndHintsInTheDatasFonts) {
    verdel::FieldControl field(nullptr, &farm);
    ASSERT_NE(field.background(), nullptr);
    verdel::HintLayer::Impl& hints = field.hint_layer().listener();

    verdel::Vegetation& thirsty = *farm.ridges().front()->vegetation();
    // At most 400 steps of 0.25, or 100 units of growing time. The loop stops at the first thirsty
    // step, and the assertion after it catches a plant that never gets there.
    for (int i = 0; i < 400 && !thirsty.is_thirsty(); ++i)
        thirsty.step(0.25f);
    ASSERT_TRUE(thirsty.is_thirsty());
    ASSERT_EQ(hints.thirst_bars().size(), 1u) << "the hungry plant's bar";
    const auto bug = farm.add_bug("beetle", {620, 420});
    ASSERT_NE(bug, nullptr);
    // The farm is not updated after this, so one rounded point serves the cursor, the click and
    // the later pixel comparison.
    const Point2<int> pest = verdel::round_to_point(bug->position());

    EXPECT_EQ(cursor_at(field, {790, 10}), verdel::cursor_normal);
    // Has to come before the click that waters this plant, since the plant is no longer thirsty
    // afterwards.
    EXPECT_EQ(cursor_at(field, thirsty.ridge()->position()), verdel::cursor_pour);
    EXPECT_EQ(cursor_at(field, pest), verdel::cursor_attack);

    // Kept from before the click, as the check is that the hit lowers the life, not by how much.
    const float life = bug->life();
    click(field, pest);
    EXPECT_LT(bug->life(), life);
    EXPECT_EQ(hints.pest_bars().size(), 1u);
    click(field, thirsty.ridge()->position());
    EXPECT_FALSE(thirsty.is_thirsty()) << "watered";

    // Points, a bonus text and a warning, each in the data's fonts and texts.
    auto apple = std::make_shared<verdel::Product>();
    // The events below are given a raw pointer to this product; the shared pointer keeps it alive
    // to the end of the test.
    apple->set_name("p_rose_2");
    apple->set_position({400, 250});
    game.events().product_appeared(&thirsty, apple.get());
    game.events().product_gathered(&thirsty, apple.get());
    // Puts three seconds of test time between the harvest texts and the warning. The count of
    // three then shows that the earlier texts are still held, with the bonus text at the front and
    // the warning at the back.
    clock.advance_ms(3000);
    game.events().no_water(&thirsty);
    ASSERT_EQ(hints.floating_texts().size(), 3u);
    EXPECT_EQ(hints.floating_texts().front().spot->text(), L"Perfect harvest");
    EXPECT_EQ(hints.floating_texts().back().spot->text(), L"The barrels are empty!");
    // Each stands apart from the others: "Perfect harvest" and its points neither overlap nor touch.
    ScreenLayoutCheck notices("field notices");
    for (const auto& text : hints.floating_texts()) {
        EXPECT_NE(text.spot->font(), nullptr);
        // A width above 20 pixels rules out a text that was laid out empty.
        EXPECT_GT(text.spot->dimensions().width(), 20);
        // Narrowed character by character only to label a fault message, which works because the
        // expected texts are plain English letters.
        const std::wstring& words = text.spot->text();
        notices.add_loose_text("\"" + std::string(words.begin(), words.end()) + "\"", text.spot->position(),
                               text.spot->dimensions());
    }
    for (const std::string& fault : notices.faults())
        ADD_FAILURE() << fault;

    draw(field, frame);
    ASSERT_TRUE(write_screenshot(frame, "field_view.png"));
    // Two reference pictures to compare with the frame: `ground` has the background alone,
    // `objects` has the field without its hint layer. A pixel that differs from `ground` shows
    // something standing there, and one that differs from `objects` comes from the hints.
    Kavo::MemoryImage ground, objects;
    ground.Create(800, 600);
    objects.Create(800, 600);
    {
        Kavo::Graphics g(&ground);
        g.DrawImage(field.background(), 0, 0);
        Kavo::Graphics h(&objects);
        field.on_draw(h);
    }
    // The pest and the plants stand over the ground; the bonus text shows over the objects.
    EXPECT_NE(pixel(frame, pest), pixel(ground, pest));
    // Beds without a plant are passed over, as there is no plant to look for at their position.
    for (const auto& ridge : farm.ridges())
        if (ridge->vegetation())
            EXPECT_NE(pixel(frame, ridge->position()), pixel(ground, ridge->position()));
    const auto& bonus = *hints.floating_texts().front().spot;
    int text_pixels = 0;
    // Walks the text's whole box and adds 1 for each pixel that the hint layer changed. The box
    // must lie inside the 800 x 600 pictures.
    for (int x = bonus.position().x(); x < bonus.position().x() + bonus.dimensions().width(); ++x)
        for (int y = bonus.position().y(); y < bonus.position().y() + bonus.dimensions().height(); ++y)
            text_pixels += pixel(frame, {x, y}) != pixel(objects, {x, y});
    EXPECT_GT(text_pixels, 100);
}

TEST_F(FieldView, TheFarmMakesItsFieldViewWithTheGameScreenAndDestroysItWithIt) {
    verdel::Vegetation& thirsty = *farm.ridges().front()->vegetation();
    // The plant gets thirsty before any field view exists, so no hint layer is there to hear of
    // it. The bar expected below must come from the plant's state when the view is made.
    for (int i = 0; i < 400 && !thirsty.is_thirsty(); ++i)
        thirsty.step(0.25f);
    ASSERT_TRUE(thirsty.is_thirsty());
    vexlo::Control root;
    root.set_dimensions({800, 600});

    farm.create_screen_controls(&root);
    verdel::FieldControl* field = farm.field_control();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->parent(), &root);
    EXPECT_EQ(field->dimensions(), root.dimensions());
    // After the release this pointer is only compared as an address and must not be dereferenced.
    verdel::HintLayer::Impl* hints = &field->hint_layer().listener();
    EXPECT_EQ(hints->thirst_bars().size(), 1u) << "a plant thirsty before the screen shows its bar at once";
    // Bound by reference so that the last check reads the list as it is after the release; a copy
    // would still hold the hint layer.
    const auto& listeners = game.events().listeners();
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), hints), listeners.end());
    // One update with the view in place, so the farm has run with its controls before they are
    // released.
    farm.update(0.033f);

    farm.release_screen_controls();
    EXPECT_EQ(farm.field_control(), nullptr);
    EXPECT_EQ(std::find(listeners.begin(), listeners.end(), hints), listeners.end());
}
