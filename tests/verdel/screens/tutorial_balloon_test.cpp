#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/events.h"
#include "vexlo/gui/input.h"
#include "vexlo/gui/tooltip.h"
#include "verdel/farm/plant_fixture.h"
#include "verdel/items/product.h"
#include "verdel/screens/place_balloon.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/screens/text_with_button.h"
#include "verdel/screens/tutorial_screen.h"

using namespace tarvo::verdel;
using tarvo::math::Point2;

namespace {

struct Balloons : ScreenFixture {
    Balloons() {
        app->set_update_step(32);
        // Ten pixels a character, twenty a line.
        InMemoryPropertyManagers::set(managers.language(), "root/tutorial", "text_font", font_id);
        strings_xml = R"(<root><tutorial bug_1="Shoot it" flower="Pick it"/>
                         <button><tutorial_baloon_close label="OK"/></button></root>)";
        start_game();
    }
};

std::unique_ptr<Kavo::MemoryImage> picture(int width, int height, uint32_t pixel) {
    auto image = std::make_unique<Kavo::MemoryImage>();
    image->Create(width, height);
    std::fill_n(image->GetBits(), size_t(width) * size_t(height), pixel);
    image->BitsChanged();
    return image;
}

uint32_t alpha_at(Kavo::MemoryImage& image, int x, int y) {
    return image.GetBits()[size_t(y) * size_t(image.GetWidth()) + size_t(x)] >> 24;
}

} // namespace

TEST_F(Balloons, PlacingABalloonInsideTheWindow) {
    // A 100 x 50 balloon in the 800 x 600 window, gap 20.
    struct Case {
        const char* name;
        bool flipped_x, flipped_y; // before placing
        int x, y;
        Point2<int> at;
        bool flipped_x_after, flipped_y_after;
    };
    const Case cases[] = {
        {"above left, right edge by the gap", false, false, 300, 200, {220, 150}, false, false},
        {"clamped at the right", false, false, 790, 200, {700, 150}, false, false},
        {"clamped at the bottom", false, false, 300, 650, {220, 550}, false, false},
        {"a clamp stops before any flip", false, false, 50, 650, {-30, 550}, false, false},
        {"flipped at the left", false, false, 50, 200, {30, 150}, true, false},
        {"flipped at the top", false, false, 300, 20, {220, 20}, false, true},
        {"flipped both ways", false, false, 50, 20, {30, 20}, true, true},
        {"once flipped left, never checked", true, false, 790, 650, {770, 600}, true, false},
        {"once flipped up, never checked", false, true, 10, 590, {-70, 590}, false, true},
        {"once flipped both, never checked", true, true, 790, 590, {770, 590}, true, true},
    };
    // Without a frame it cannot flip: it stays where the unflipped rule put it.
    tarvo::vexlo::Tooltip frameless("");
    frameless.set_dimensions({100, 50});
    place_balloon(frameless, 50, 20, 20);
    EXPECT_EQ(frameless.position(), Point2<int>(-30, -30));
    const auto frame = picture(9, 9, 0xFFFFFFFFu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tarvo::vexlo::Tooltip balloon("");
        balloon.set_frame_image(frame.get()); // only a framed balloon can flip
        balloon.set_dimensions({100, 50});
        if (c.flipped_x)
            balloon.flip_horizontally();
        if (c.flipped_y)
            balloon.flip_vertically();
        place_balloon(balloon, c.x, c.y, 20);
        EXPECT_EQ(balloon.position(), c.at);
        EXPECT_EQ(balloon.is_flipped_horizontally(), c.flipped_x_after);
        EXPECT_EQ(balloon.is_flipped_vertically(), c.flipped_y_after);
    }
}

TEST_F(Balloons, ABalloonOverTheStatusPanelMovesBesideIt) {
    // A 100 x 50 balloon; the panel 200 x 158 in the top left corner.
    const Kavo::Rect panel(0, 0, 200, 158);
    struct Case {
        const char* name;
        int window_width;
        Point2<int> from, to;
    };
    const Case cases[] = {
        {"over it: right of it", 800, {150, 30}, {200, 30}},
        {"touching its right edge: stays", 800, {200, 30}, {200, 30}},
        {"touching its bottom edge: stays", 800, {20, 158}, {20, 158}},
        {"over it, no room right of it: below it", 250, {150, 30}, {150, 158}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->mWidth = c.window_width;
        tarvo::vexlo::Tooltip balloon("");
        balloon.set_dimensions({100, 50});
        balloon.set_position(c.from);
        move_balloon_clear_of(balloon, panel);
        EXPECT_EQ(balloon.position(), c.to);
    }
}

TEST_F(Balloons, ABalloonOverWhatItPointsAtOrThePanelMovesOffBoth) {
    // A 100 x 50 balloon in the 800 x 600 window; the panel 200 x 158 in the top left corner,
    // a pest's 64-pixel square about the point.
    const Kavo::Rect panel(0, 0, 200, 158);
    const auto pest = [](int x, int y) { return Kavo::Rect(x - 32, y - 32, 64, 64); };
    struct Case {
        const char* name;
        Kavo::Rect pointed;
        Point2<int> from, to;
    };
    const Case cases[] = {
        {"free of both: stays", pest(400, 300), {250, 200}, {250, 200}},
        {"above the pest, over it: above its picture", pest(400, 300), {320, 250}, {320, 218}},
        {"below the pest, over it: below its picture", pest(400, 24), {320, 24}, {320, 56}},
        {"above it no room: below its picture", pest(400, 40), {320, 0}, {320, 72}},
        {"over the pest and the panel, above it the panel: below the pest", pest(250, 200), {170, 150}, {170, 232}},
        {"slid into the window", pest(770, 300), {720, 250}, {700, 218}},
        {"over the panel only: off it above the pest", pest(400, 300), {150, 100}, {150, 218}},
        {"nowhere free: off the panel, nearest where it was", Kavo::Rect(0, 0, 800, 600), {10, 10}, {10, 158}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tarvo::vexlo::Tooltip balloon("");
        balloon.set_dimensions({100, 50});
        balloon.set_position(c.from);
        move_balloon_off(balloon, c.pointed, {panel});
        EXPECT_EQ(balloon.position(), c.to);
    }
}

TEST_F(Balloons, OnACrowdedFieldABalloonFindsTheFreePlaceOrCoversTheLeast) {
    // A 100 x 50 balloon over a pest's square at (368, 268), beds and plants all around it with
    // 10 clear pixels next to the pest; the panel in the top left corner.
    const Kavo::Rect panel(0, 0, 200, 158);
    const Kavo::Rect pest(368, 268, 64, 64);
    const std::vector<Kavo::Rect> around = {{0, 0, 800, 258}, {0, 258, 358, 84}, {442, 258, 358, 84},
                                            {0, 342, 600, 258}, {700, 342, 100, 258}};
    std::vector<Kavo::Rect> one_hole = around;
    one_hole.insert(one_hole.end(), {{600, 342, 100, 158}, {600, 550, 100, 50}});
    std::vector<Kavo::Rect> no_hole = around;
    no_hole.push_back({600, 342, 100, 258});
    // Two beds 30 rows apart, the point between them: every place covers 20 of the balloon's rows.
    const Kavo::Rect point(400, 315, 1, 1);
    const std::vector<Kavo::Rect> band = {{0, 0, 800, 300}, {0, 330, 800, 270}};
    struct Case {
        const char* name;
        Kavo::Rect pointed;
        const std::vector<Kavo::Rect>* in_sight;
        Point2<int> from, to;
    };
    const Case cases[] = {
        {"the one free place, far from the pest", pest, &one_hole, {320, 250}, {600, 500}},
        {"nowhere free: the pest and the panel free, the least of the beds covered", point, &band, {350, 290},
         {300, 290}},
        {"nowhere free around the pest: above it, 16 columns over the plants beside it", pest, &no_hole,
         {320, 250}, {342, 218}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tarvo::vexlo::Tooltip balloon("");
        balloon.set_dimensions({100, 50});
        balloon.set_position(c.from);
        move_balloon_off_keeping_in_sight(balloon, c.pointed, {panel}, *c.in_sight);
        EXPECT_EQ(balloon.position(), c.to);
    }
}

// A figure's price plate, its middle over the figure, reaches past the figure's sides: a balloon
// pointing at the figure leaves the whole plate in sight, not only the part over the figure.
TEST_F(Balloons, APlateWiderThanItsFigureStaysInSightWhole) {
    const Kavo::Rect panel(0, 0, 200, 158);
    const Kavo::Rect figure(405, 370, 80, 100);
    const Kavo::Rect plate(393, 368, 104, 44);
    tarvo::vexlo::Tooltip balloon("");
    balloon.set_dimensions({304, 96});
    balloon.set_position({101, 310});
    move_balloon_off_keeping_in_sight(balloon, figure, {panel}, {plate});
    const Kavo::Rect at(balloon.position().x(), balloon.position().y(), 304, 96);
    EXPECT_FALSE(at.Intersects(plate)) << "the balloon at (" << at.mX << ", " << at.mY << ") lies over the plate";
    EXPECT_FALSE(at.Intersects(figure));
}

TEST(TutorialShade, OpacityIsClampedAndTheHoleKeepsTheRestOfTheAlpha) {
    auto shade = picture(4, 4, 0);
    for (const auto& [opacity, alpha] : std::vector<std::pair<float, uint32_t>>{{1.5f, 255}, {-1.0f, 0}, {0.5f, 128}}) {
        fill_shade(*shade, opacity);
        EXPECT_EQ(alpha_at(*shade, 0, 0), alpha) << opacity;
        EXPECT_EQ(alpha_at(*shade, 3, 3), alpha) << opacity;
        EXPECT_EQ(shade->GetBits()[5] & 0xFFFFFFu, 0u);
    }

    // A 2 x 2 hole from (-1, -1): only its bottom-right pixel lies on the shade.
    fill_shade(*shade, 1.0f);
    auto opaque = picture(2, 2, 0xFFFFFFFFu);
    cut_unfade_hole(*shade, {-1, -1}, *opaque);
    EXPECT_EQ(alpha_at(*shade, 0, 0), 0u);
    EXPECT_EQ(alpha_at(*shade, 1, 0), 255u);
    EXPECT_EQ(alpha_at(*shade, 0, 1), 255u);
    // Half-transparent: about half of the shade's alpha stays; off the far edges nothing is touched.
    auto half = picture(2, 2, 0x80FFFFFFu);
    cut_unfade_hole(*shade, {3, 3}, *half);
    EXPECT_EQ(alpha_at(*shade, 3, 3), 127u); // 255 * 127 / 255
    EXPECT_EQ(alpha_at(*shade, 2, 3), 255u);
}

TEST_F(Balloons, TheHintsPropertiesBuildTheBalloonAndTheShadeAndFollowChanges) {
    add_picture("hole", 10, 10, 0xFFFFFFFFu);
    const std::string set = "root/tutorial/bug_1";
    InMemoryPropertyManagers::set(managers.language(), set, "unfade_img_path", "hole");
    InMemoryPropertyManagers::set(managers.language(), set, "unfade_img_pos", "5; 6");
    InMemoryPropertyManagers::set(managers.language(), set, "baloon_pos", "400; 300");
    {
        TutorialScreen screen(*session, "bug_1");
        // Every property the screen reads is there now, with its default.
        EXPECT_EQ(language_value(set, "fader_alpha"), "0.5");
        EXPECT_EQ(language_value(set, "baloon_base"), "root/tutorial/baloon");
        EXPECT_EQ(language_value("root/tutorial", "baloon_x_offset"), "20");

        TextWithButton& content = screen.balloon_content();
        EXPECT_EQ(content.text_spot().text(), L"Shoot it");
        ASSERT_NE(content.close_button(), nullptr);
        EXPECT_EQ(content.close_button()->label(), L"OK");
        // The button sits centred under the text.
        const auto text = content.text_spot().dimensions();
        const auto button = content.close_button()->dimensions();
        EXPECT_EQ(content.close_button()->position().y(), text.height());
        EXPECT_EQ(content.dimensions().height(), text.height() + button.height());
        EXPECT_FALSE(content.accepts_event(tarvo::vexlo::SelectPressEvent(tarvo::vexlo::Input())).value());

        const tarvo::vexlo::Tooltip& balloon = screen.balloon();
        EXPECT_EQ(balloon.position().x() + balloon.dimensions().width(), 420);
        EXPECT_EQ(balloon.position().y() + balloon.dimensions().height(), 300);
        EXPECT_EQ(screen.aim(), Kavo::Rect(400, 300, 1, 1)) << "the point of the data";
        // An area of the data around its point (the well and its sign): the balloon leaves it free.
        InMemoryPropertyManagers::set(managers.language(), set, "pointed_from", "380; 260");
        InMemoryPropertyManagers::set(managers.language(), set, "pointed_to", "440; 320");
        screen.keep_in_sight({{0, 500, 10, 10}});
        const Kavo::Rect area(380, 260, 60, 60);
        EXPECT_EQ(screen.aim(), area);
        const Kavo::Rect box(screen.balloon().position().x(), screen.balloon().position().y(),
                             screen.balloon().dimensions().width(), screen.balloon().dimensions().height());
        EXPECT_FALSE(box.Intersects(area));
        InMemoryPropertyManagers::set(managers.language(), set, "pointed_from", "0; 0");
        InMemoryPropertyManagers::set(managers.language(), set, "pointed_to", "0; 0");
        screen.keep_in_sight({});

        // The shade: half black, with the hole at the unfade position (no stored point).
        Kavo::MemoryImage& shade = const_cast<Kavo::MemoryImage&>(screen.shade());
        EXPECT_EQ(shade.GetWidth(), 800);
        EXPECT_EQ(alpha_at(shade, 0, 0), 128u);
        EXPECT_EQ(alpha_at(shade, 5, 6), 0u);
        EXPECT_EQ(alpha_at(shade, 14, 15), 0u);
        EXPECT_EQ(alpha_at(shade, 15, 16), 128u);

        // A stored point moves the balloon and the hole (by the point and the balloon position).
        screen.set_balloon_position({-300, -200});
        EXPECT_EQ(screen.balloon().position().x() + screen.balloon().dimensions().width(), 120);
        EXPECT_EQ(screen.aim(), Kavo::Rect(100, 100, 1, 1)) << "the stored point moved by the data's";
        Kavo::MemoryImage& moved = const_cast<Kavo::MemoryImage&>(screen.shade());
        EXPECT_EQ(alpha_at(moved, 5, 6), 128u);
        EXPECT_EQ(alpha_at(moved, 105, 106), 0u);

        // A change of a property applies at once.
        InMemoryPropertyManagers::set(managers.language(), set, "fader_alpha", "1.5");
        EXPECT_EQ(alpha_at(const_cast<Kavo::MemoryImage&>(screen.shade()), 0, 0), 255u);
    }
    // Gone with the screen: a later change reaches no updater of it.
    InMemoryPropertyManagers::set(managers.language(), set, "fader_alpha", "0.2");
    InMemoryPropertyManagers::set(managers.language(), "root/tutorial", "text_dim", "50; 50");
}

// A hint without a place of its own points at the window's corner; its balloon still stands
// inside the window, its text from the first letter on.
TEST_F(Balloons, ABalloonWithoutAPlaceStaysInsideTheWindow) {
    TutorialScreen screen(*session, "bug_1");
    EXPECT_EQ(screen.balloon().position(), Point2<int>(0, 0));
    EXPECT_EQ(screen.aim(), std::nullopt);
    const auto window = screen.control().dimensions();
    for (const Point2<int> point : {Point2<int>(-500, -500), Point2<int>(2000, 2000)}) {
        screen.set_balloon_position(point);
        const auto at = screen.balloon().position();
        const auto size = screen.balloon().dimensions();
        EXPECT_GE(at.x(), 0);
        EXPECT_GE(at.y(), 0);
        EXPECT_LE(at.x() + size.width(), window.width());
        EXPECT_LE(at.y() + size.height(), window.height());
    }
}

// A pest's tip aims at the pest's square about its stored place and leaves it in sight.
TEST_F(Balloons, ATipAtAPlaceOnTheFieldAimsAtTheAreaAboutIt) {
    const std::string set = "root/tutorial/bug_1";
    InMemoryPropertyManagers::set(managers.language(), set, "pointed_from", "-32; -32");
    InMemoryPropertyManagers::set(managers.language(), set, "pointed_to", "32; 32");
    TutorialScreen screen(*session, "bug_1");
    for (const Point2<int> pest : {Point2<int>(400, 300), Point2<int>(60, 590), Point2<int>(790, 10)}) {
        SCOPED_TRACE(std::to_string(pest.x()) + ", " + std::to_string(pest.y()));
        screen.set_balloon_position(pest);
        const Kavo::Rect square(pest.x() - 32, pest.y() - 32, 64, 64);
        EXPECT_EQ(screen.aim(), square);
        const auto at = screen.balloon().position();
        const auto size = screen.balloon().dimensions();
        EXPECT_FALSE(Kavo::Rect(at.x(), at.y(), size.width(), size.height()).Intersects(square));
    }
}

TEST_F(Balloons, TheCloseButtonPopsTheScreenAtItsNextStep) {
    TutorialScreen screen(*session, "bug_1");
    screens().push_modal_screen(&screen);
    steps(10);
    ASSERT_EQ(top<TutorialScreen>(), &screen);
    // The screen draws its own shade: the base's is off.
    EXPECT_FLOAT_EQ(screen.shade_alpha(), 0.0f);
    const auto at = screen.balloon_content().close_button()->absolute_position();
    click(at.x() + 2, at.y() + 2);
    EXPECT_EQ(top<TutorialScreen>(), &screen);
    step();
    step();
    EXPECT_EQ(screens().top_screen(), nullptr);
}

TEST_F(Balloons, FlowerAndWaterBalloonsHaveNoButtonAndTakeMouseEvents) {
    for (const char* hint : {"flower", "water"}) {
        TutorialScreen screen(*session, hint);
        TextWithButton& content = screen.balloon_content();
        EXPECT_EQ(content.close_button(), nullptr) << hint;
        tarvo::vexlo::Input input;
        EXPECT_TRUE(content.accepts_event(tarvo::vexlo::SelectPressEvent(input)).value()) << hint;
        EXPECT_TRUE(content.accepts_event(tarvo::vexlo::PositionEvent(input, {1, 0})).value()) << hint;
        // Without a tutorial plant nothing happens.
        EXPECT_FALSE(content.process_event(tarvo::vexlo::SelectPressEvent(input)).value());
    }
}

namespace {

struct FlowerBalloon : PlantFixture {
    FlowerBalloon() {
        managers.set_common("root/vegetations/rose/nodes", "nodes_count", "1");
        managers.set_common("root/products/apple/apple", "radius", "10");
        rose = &plant_kind();
        rose->products().grow("apple");
        game.set_tutorial_vegetation(rose);
    }
    std::unique_ptr<TextWithButton> balloon(const std::string& hint) {
        return std::make_unique<TextWithButton>(
            &game, hint, L"text", [this] { ++closes; }, false);
    }
    tarvo::vexlo::SelectPressEvent press_at(int x, int y) {
        input.set_cursor_position({x, y});
        return tarvo::vexlo::SelectPressEvent(input);
    }

    tarvo::verdel::Vegetation* rose = nullptr;
    tarvo::vexlo::Input input;
    int closes = 0;
};

} // namespace

TEST_F(FlowerBalloon, GatheringThePointedFlowerClosesTheBalloonAndClearsThePlant) {
    auto water = balloon("water");
    // Water needs the pour cursor first; the flower is not gathered by it.
    EXPECT_FALSE(water->process_event(press_at(centre_x, centre_y)).value());
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(rose->has_products());

    auto flower = balloon("flower");
    flower->process_event(press_at(centre_x + 10, centre_y)); // outside the radius
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(game.tutorial_vegetation(), rose);
    flower->process_event(tarvo::vexlo::PositionEvent(input, {1, 0}));
    EXPECT_EQ(flower->cursor_kind(), 1); // nothing under the cursor: the normal cursor
    EXPECT_FALSE(flower->process_event(press_at(centre_x, centre_y)).value());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(game.tutorial_vegetation(), nullptr);
    EXPECT_FALSE(rose->has_products());
}
