/*
 * Exercises the geometry, visibility and update rules of BasicSpot, a number padding function, and
 * the updaters that turn text such as "10; 20" into points, sizes, colours and fonts. A recording
 * subclass logs the hooks, so the spot tests compare whole call sequences and not only end states.
 * The updater tests bind a local variable or a callback, feed text through update() and check both
 * the value and how often the notification ran. The font test replaces the global skin and
 * destroys it again at its end.
 */
#include "vexlo/gui/basic_spot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavo/graphics/color_updater.h"
#include "kavo/graphics/rect.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/font_updater.h"
#include "vexlo/resources/skin.h"

using namespace tarvo::vexlo;
using tarvo::math::Dimensions2;
using tarvo::math::Point2;
using tarvo::math::Vector2;
namespace props = tarvo::properties;

namespace {

// Records the hooks in the order they are called.
class RecordingSpot : public BasicSpot {
public:
    std::vector<std::string> calls;
    // Returned by on_update(), so a test can choose what update() reports.
    bool look_changed = true;

protected:
    void on_draw(Kavo::Graphics*) override { calls.push_back("draw"); }
    bool on_update(float) override {
        calls.push_back("update");
        return look_changed;
    }
    void on_moved() override { calls.push_back("moved"); }
    void on_resized() override { calls.push_back("resized"); }
};

using Calls = std::vector<std::string>;

TEST(BasicSpotTest, StartsAtZeroAndVisible) {
    RecordingSpot spot;
    EXPECT_EQ(spot.position(), Point2<int>(0, 0));
    EXPECT_EQ(spot.dimensions(), Dimensions2<int>(0, 0));
    EXPECT_TRUE(spot.is_visible());
}

// set_position() notifies even when nothing changes: going from (0, 0) to (0, 0) still logs
// "moved". Of the three set_dimensions() calls only the one from 0 x 0 to 5 x 6 logs "resized".
TEST(BasicSpotTest, SamePositionStillCallsOnMovedButSameSizeCallsNothing) {
    RecordingSpot spot;
    spot.set_position({0, 0});
    spot.set_position({3, 4});
    spot.set_dimensions({0, 0});
    spot.set_dimensions({5, 6});
    spot.set_dimensions({5, 6});
    EXPECT_EQ(spot.calls, (Calls{"moved", "moved", "resized"}));
    EXPECT_EQ(spot.position(), Point2<int>(3, 4));
    EXPECT_EQ(spot.dimensions(), Dimensions2<int>(5, 6));
}

// Unlike set_position(), set_rect() stays silent about a position that is the same, and it treats
// position and size separately.
TEST(BasicSpotTest, SetRectCallsOnlyWhatChangedMovedFirst) {
    RecordingSpot spot;
    spot.set_rect(Kavo::Rect(1, 2, 3, 4));
    EXPECT_EQ(spot.calls, (Calls{"moved", "resized"}));
    spot.calls.clear();
    spot.set_rect(Kavo::Rect(1, 2, 7, 8));
    EXPECT_EQ(spot.calls, (Calls{"resized"}));
    spot.calls.clear();
    // Only x changes, from 1 to 9, which is enough for a move.
    spot.set_rect(Kavo::Rect(9, 2, 7, 8));
    EXPECT_EQ(spot.calls, (Calls{"moved"}));
    spot.calls.clear();
    spot.set_rect(Kavo::Rect(9, 2, 7, 8));
    EXPECT_TRUE(spot.calls.empty());
    EXPECT_EQ(spot.position(), Point2<int>(9, 2));
    EXPECT_EQ(spot.dimensions(), Dimensions2<int>(7, 8));
}

TEST(BasicSpotTest, HiddenSpotIsNotDrawnButStillUpdates) {
    RecordingSpot spot;
    spot.hide();
    EXPECT_FALSE(spot.is_visible());
    // A null graphics pointer will do because the recording hook ignores it; while the spot is
    // hidden the hook is not even reached.
    spot.draw(nullptr);
    EXPECT_TRUE(spot.update(0.01f));
    spot.look_changed = false;
    EXPECT_FALSE(spot.update(0.01f));
    EXPECT_EQ(spot.calls, (Calls{"update", "update"}));
    spot.set_visible(true);
    spot.draw(nullptr);
    EXPECT_EQ(spot.calls.back(), "draw");
}

TEST(BasicSpotTest, PaddedString) {
    EXPECT_EQ(to_padded_string(42), "00042");
    EXPECT_EQ(to_padded_string(123456), "123456");
    EXPECT_EQ(to_padded_string(1), "00001");
    // The sign counts towards the five characters and the zeros go in front of it: "-42" has
    // three, so two zeros are added. Longer numbers, like 123456 above, are not cut.
    EXPECT_EQ(to_padded_string(-42), "00-42");
}

TEST(SpotValueUpdaterTest, PairsTakeExactlyTwoNumbers) {
    Point2<int> point(1, 1);
    int notified = 0;
    auto updater = props::make_point_updater(point, [&] { ++notified; });
    updater->update("10; 20");
    EXPECT_EQ(point, Point2<int>(10, 20));
    EXPECT_EQ(notified, 1);
    // Too few numbers, too many or none leave both the point and the notification count as they
    // were.
    for (const char* bad : {"10", "1; 2; 3", ""}) {
        updater->update(bad);
        EXPECT_EQ(point, Point2<int>(10, 20)) << bad;
    }
    EXPECT_EQ(notified, 1);

    Vector2<int> vector;
    props::make_vector2_updater(vector)->update("-3; 4");
    EXPECT_EQ(vector, Vector2<int>(-3, 4));
    Dimensions2<int> size;
    props::make_dimensions_updater(size)->update("30; 40");
    EXPECT_EQ(size, Dimensions2<int>(30, 40));

    std::vector<Point2<int>> received;
    auto callback = props::make_point_callback_updater([&](const Point2<int>& p) { received.push_back(p); });
    // The callback is not run for rejected text, so only the pair 5; 6 arrives below.
    callback->update("1; 2; 3");
    callback->update("5; 6");
    EXPECT_EQ(received, (std::vector<Point2<int>>{{5, 6}}));
}

TEST(SpotValueUpdaterTest, ColourUpdatersDifferOnExtraNumbers) {
    Kavo::Color color(1, 2, 3, 4);
    int notified = 0;
    auto plain = props::make_color_updater(color, [&] { ++notified; });
    std::vector<Kavo::Color> received;
    auto callback = props::make_color_callback_updater([&](const Kavo::Color& c) { received.push_back(c); });

    // Three numbers are enough for a colour; the missing alpha becomes 255.
    plain->update("255; 0; 0");
    callback->update("255; 0; 0");
    EXPECT_EQ(color, Kavo::Color(255, 0, 0, 255));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], Kavo::Color(255, 0, 0, 255));

    // With five numbers the two differ: the plain updater rejects the text and does not notify,
    // while the callback updater takes the first four and ignores the 7.
    plain->update("255; 0; 0; 128; 7");
    callback->update("255; 0; 0; 128; 7");
    EXPECT_EQ(color, Kavo::Color(255, 0, 0, 255));
    EXPECT_EQ(notified, 1);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], Kavo::Color(255, 0, 0, 128));
}

TEST(SpotValueUpdaterTest, UnknownFontGivesNull) {
    destroy_skin();
    // The variable's own address serves as a non-null start value that is never dereferenced, so a
    // null afterwards proves that the updater wrote it.
    Kavo::Font* font = reinterpret_cast<Kavo::Font*>(&font);
    int notified = 0;
    props::make_font_updater(font, [&] { ++notified; })->update("NO_SUCH_FONT");
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(notified, 1);

    // The same unknown name is now looked up with a skin installed; the callback must still run
    // once, with null.
    Skin& main_skin = create_skin();
    ASSERT_EQ(skin(), &main_skin);
    int calls = 0;
    Kavo::Font* passed = reinterpret_cast<Kavo::Font*>(&passed);
    props::make_font_callback_updater([&](Kavo::Font* f) {
        passed = f;
        ++calls;
    })->update("NO_SUCH_FONT");
    EXPECT_EQ(passed, nullptr);
    EXPECT_EQ(calls, 1);
    destroy_skin();
}

} // namespace
