// The field view: cursor kinds and clicks through the screen system's
// delivery, the debug keys behind the cheats switch, the hint layer's time on
// the dispatcher, and the drawing order of the field's objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kavo/support/recording_image.h"
#include "vexlo/config/config.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/field_control.h"
#include "verdel/controls/hint_layer.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/quest_item.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/support/farm_items_fixture.h"

using namespace tarvo::verdel;
using tarvo::math::Point2;

namespace {

// A control over the field that takes every left press inside it.
class PressTaker : public tarvo::vexlo::Control {
public:
    explicit PressTaker(tarvo::vexlo::Control& parent) : Control(parent, "") {}
    // Other events, such as cursor moves, are not accepted and can pass on to the controls below.
    tarvo::vexlo::AcceptResult accepts_event(const tarvo::vexlo::events::Event& event) override {
        return tarvo::vexlo::AcceptResult(dynamic_cast<const tarvo::vexlo::SelectPressEvent*>(&event) != nullptr);
    }
    tarvo::vexlo::ProcessResult process_event(const tarvo::vexlo::events::Event&) override {
        return tarvo::vexlo::ProcessResult(true);
    }
};

// The debug keys in a running game screen: a new game on the farm "glade"
// (an empty field of 25 x 15 pixel cells), its field view on a pushed screen.
struct FieldInput : ScreenFixture {
    // The order of these members matters: enter_glade() uses game, so game has to be bound before
    // farm, and the field built in the constructor body needs both farm and screen.
    Game& game = start_game();
    Farm& farm = enter_glade();
    tarvo::vexlo::BasicScreen screen{app->farm_screen_system(), ""};
    std::unique_ptr<FieldControl> field;

    FieldInput() {
        screens().push_screen(&screen);
        screens().update();
        field = std::make_unique<FieldControl>(&screen.control(), &farm);
    }
    // The cheats switch lives in the application-wide config and would outlast this fixture, so it
    // is turned off here to keep it from reaching later tests.
    ~FieldInput() override {
        field.reset();
        set_cheats(false);
    }

    Farm& enter_glade() {
        write_raw("xml/locations/glade.xml", "<farm/>");
        game.set_location("glade");
        Farm& glade = *game.current_farm();
        // The current farm exists only once the location is set, so the map is sized afterwards:
        // 800 / 25 by 600 / 15 makes 32 columns and 40 rows.
        glade.way_map().init(800, 600, 25, 15);
        return glade;
    }
    static void set_cheats(bool on) {
        auto& config = tarvo::vexlo::app_config();
        config.set("debug/@cheats_enabled", on);
        config.sync_values();
    }
    // A key the game still needs, landed near the point; its position.
    Point2<int> drop_key(const Point2<int>& near) {
        // The need is registered before the drop. The updates then advance the farm's controllers
        // by 200 x 0.033 = 6.6 seconds, giving the key time to come to rest. The caller gets the
        // real position because the key may land beside the requested point. The first entry of
        // the map is taken, so no other quest item may be lying on the farm.
        game.require_quest_item("key", 1);
        farm.drop_quest_items({"key"}, near);
        for (int i = 0; i < 200; ++i)
            farm.controllers().update(0.033f);
        return farm.dropped_quest_items().begin()->second->position();
    }
    bool debug_flags_off() const {
        return !field->show_obstacles() && !field->show_way_map() && !field->show_paths() &&
               !field->show_wave_info();
    }
};

} // namespace

TEST_F(FieldInput, TheCursorFollowsTheFarmsKindAndIsSentOnlyWhenItChanges) {
    CursorManager& cursors = app->cursor_manager();
    EXPECT_EQ(field->cursor_kind(), 0);
    move_mouse(100, 100); // nothing there: the normal cursor
    EXPECT_EQ(cursors.cursor_kind(), cursor_normal);
    // The second move again finds nothing under the cursor. If the field sent its kind on every
    // move, the manager would be set back to normal here and the next check would fail.
    cursors.set_cursor(cursor_buy); // changed behind the field's back
    move_mouse(120, 100);
    EXPECT_EQ(cursors.cursor_kind(), cursor_buy) << "an unchanged kind sends nothing";

    const Point2<int> key = drop_key({400, 300});
    move_mouse(key.x(), key.y());
    EXPECT_EQ(cursors.cursor_kind(), cursor_gather_product);
    EXPECT_EQ(field->cursor_kind(), cursor_gather_product);
}

TEST_F(FieldInput, AClickAControlAboveTookNeverReachesTheFarm) {
    const Point2<int> key = drop_key({400, 300});
    PressTaker taker(screen.control());
    // Covers the whole field, so the click meets the taker wherever the key landed. The same click
    // after hide() shows that the point was a valid one all along.
    taker.set_dimensions({800, 600});
    click(key.x(), key.y());
    EXPECT_EQ(farm.dropped_quest_items().size(), 1u);

    taker.hide();
    click(key.x(), key.y());
    EXPECT_TRUE(farm.dropped_quest_items().empty()) << "the click reached the farm";
}

TEST_F(FieldInput, TheFieldCoversItsParentAndItsHintLayerListensWhileItLives) {
    EXPECT_EQ(field->dimensions(), screen.control().dimensions());
    EXPECT_EQ(field->hint_layer().dimensions(), field->dimensions());
    auto& listeners = game.events().listeners();
    // After the field is destroyed this pointer is only compared with the list's entries, never
    // followed. The list is held by reference, so both counts see its current content.
    HintLayer::Impl* hints = &field->hint_layer().listener();
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), hints), 1);
    field.reset();
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), hints), 0);
}

TEST_F(FieldInput, WithoutCheatsTheDebugKeysDoNothing) {
    // Taken before the keys are pressed, so each value can be compared with its state afterwards.
    const float time_left = farm.day_time_left();
    const int wave = farm.bug_arriver().next_wave_index();
    const std::set<std::string> marks = game.marks();
    // The loop variable hides the fixture's key() method, which is why the call needs this->.
    for (const int key : {'O', 'F', 'W', 'B', 'I', 'T', 'V', 'P'})
        this->key(key);
    EXPECT_TRUE(debug_flags_off());
    EXPECT_EQ(farm.day_time_left(), time_left);
    EXPECT_EQ(farm.bug_arriver().next_wave_index(), wave);
    EXPECT_EQ(game.marks(), marks);
}

TEST_F(FieldInput, WithCheatsTheDebugKeysToggleTheOverlaysAndStopTheDay) {
    set_cheats(true);
    for (const int key : {'O', 'W', 'B', 'I'})
        this->key(key);
    EXPECT_TRUE(field->show_obstacles() && field->show_way_map() && field->show_paths() && field->show_wave_info());
    // The second round must bring every overlay back to off, which shows that the keys toggle and
    // do not merely switch on.
    for (const int key : {'O', 'W', 'B', 'I'})
        this->key(key);
    EXPECT_TRUE(debug_flags_off());
    key('F');
    EXPECT_EQ(farm.day_time_left(), 0.0f);
}

TEST_F(FieldInput, EachTreeMarkKeyAddsTheNextMark) {
    set_cheats(true);
    struct Case {
        std::set<std::string> before;
        std::set<std::string> after;
    };
    // Each case is a single press of T. With three marks held the fourth is added, and with all
    // six nothing changes. When only the second is held, one press yields both the first and the
    // third, so a gap below the highest mark gets filled as well.
    const Case cases[] = {
        {{}, {"treemark_1"}},
        {{"treemark_1", "treemark_2", "treemark_3"}, {"treemark_1", "treemark_2", "treemark_3", "treemark_4"}},
        {{"treemark_1", "treemark_2", "treemark_3", "treemark_4", "treemark_5", "treemark_6"},
         {"treemark_1", "treemark_2", "treemark_3", "treemark_4", "treemark_5", "treemark_6"}},
        {{"treemark_2"}, {"treemark_1", "treemark_2", "treemark_3"}},
    };
    for (const Case& c : cases) {
        // The cases share one game, so the marks left by the previous case are cleared first.
        for (int n = 1; n <= 6; ++n)
            game.remove_mark("treemark_" + std::to_string(n));
        for (const std::string& mark : c.before)
            game.set_mark(mark);
        key('T');
        // The game may hold marks of other kinds, so only the tree marks are compared.
        std::set<std::string> marks;
        for (const std::string& mark : game.marks())
            if (mark.starts_with("treemark_"))
                marks.insert(mark);
        EXPECT_EQ(marks, c.after) << c.before.size();
    }
}

namespace {

// Pictures of distinct sizes, so that each draw call tells what it drew.
struct FieldDrawing : FarmItemsFixture {
    FieldDrawing()
        : FarmItemsFixture({{"root/obstacles/rock", {11, 11}}, {"root/obstacles/bed", {50, 30}}}), farm(enter()) {
        // Registered after enter() has run but before a test builds its FieldControl, which draws
        // this picture as the background.
        app.image_files["data/game/farms/glade"] = {800, 600};
        for (const auto& [name, size] : {std::pair{"prize", 6}, {"altar_prize", 7}}) {
            app.image_files[std::string("data/prize_items/") + name] = {size, size};
            managers.set_common(std::string("root/dropped_items/") + name, "image", name);
        }
    }

    // A ridge whose picture and plant both stand at priority y.
    void add_ridge(const Point2<int>& centre) {
        // The picture and the ridge share the same centre and size. The plant and the ridge are
        // then linked in both directions: the plant gets a plain pointer, while the ridge is
        // handed the shared one.
        auto picture = std::make_shared<Obstacle>(centre, tarvo::math::Dimensions2<int>(50, 30), "bed",
                                                  tarvo::math::Vector2<int>(0, 0));
        auto ridge = std::make_shared<Ridge>(centre, tarvo::math::Dimensions2<int>(50, 30), picture, "root/test/ridge");
        auto plant = std::make_shared<Vegetation>();
        plant->set_kind("rose");
        plant->set_ridge(ridge.get());
        ridge->set_vegetation(plant);
        // The farm exposes its lists as const. The fixture writes to them directly, so the object
        // is placed exactly as given; add_rock, drop and lay_key do the same.
        const_cast<std::list<std::shared_ptr<Ridge>>&>(farm.ridges()).push_back(ridge);
    }
    void add_rock(const Point2<int>& at) {
        auto rock = std::make_shared<Obstacle>(at, tarvo::math::Dimensions2<int>(11, 11), "rock",
                                               tarvo::math::Vector2<int>(0, 0));
        const_cast<std::list<std::shared_ptr<Obstacle>>&>(farm.obstacles()).push_back(rock);
    }
    void drop(const std::string& name, const Point2<int>& at, bool on_top) {
        auto prize = std::make_shared<DroppedItem>();
        prize->load_config(name);
        // A single path point leaves the item standing at the given position, with no flight to
        // wait for.
        prize->add_path_point(at);
        prize->set_flag(on_top);
        auto& items = const_cast<std::map<int32_t, std::shared_ptr<DroppedItem>>&>(farm.dropped_items());
        // The map's size serves as the next key, so keys rise in the order of the calls and
        // begin() is the first item dropped. Later checks rely on that.
        items[int32_t(items.size())] = prize;
    }
    void lay_key(const Point2<int>& at) {
        auto key = std::make_shared<QuestItem>();
        key->set_name("key");
        // Placed directly, unlike drop_key(), so no controller updates are needed.
        key->set_position(at);
        auto& items = const_cast<std::map<int32_t, std::shared_ptr<QuestItem>>&>(farm.dropped_quest_items());
        items[int32_t(items.size())] = key;
    }

    // What each call drew, by the size of its source: background, key, rock, bed, plant, prize, altar prize.
    std::vector<std::string> drawn(FieldControl& field) {
        KavoTest::RecordingImage target(800, 600);
        Kavo::Graphics g(&target);
        field.on_draw(g);
        // A call is recognised by the source rectangle in its text, so two kinds of object must
        // never share a size. Calls with a rectangle not listed here are left out of the result,
        // which keeps the farm's other objects out of the expected order.
        const std::map<std::string, std::string> names = {
            {"(0,0,800,600)", "background"}, {"(0,0,41,30)", "key"},   {"(0,0,11,11)", "rock"},
            {"(0,0,50,30)", "bed"},          {"(0,0,20,16)", "plant"}, {"(0,0,6,6)", "prize"},
            {"(0,0,7,7)", "altar prize"}};
        std::vector<std::string> order;
        for (const std::string& call : target.mCalls)
            for (const auto& [source, name] : names)
                if (call.find(source) != std::string::npos)
                    order.push_back(name);
        return order;
    }

    Farm& farm;
};

} // namespace

TEST_F(FieldDrawing, ObjectsAreDrawnByPriorityWithQuestItemsUnderAndTheAltarPrizeAbove) {
    lay_key({400, 560});        // lowest on screen, still under everything
    add_rock({100, 300});       // priority 300, gathered before the ridge
    add_ridge({300, 300});      // picture and plant at 300: gathered in that order
    drop("prize", {500, 100}, false);
    drop("altar_prize", {500, 10}, true); // high on the field, drawn over all
    add_rock({600, 50});
    FieldControl field(nullptr, &farm);
    // The first rock is the one at y 50, although it was added last; the prize at 100 and the
    // group at 300 follow. By y alone the key at 560 would come last and the altar prize at 10
    // would come before the rocks, so their places show that both stand outside the sorting.
    EXPECT_EQ(drawn(field), (std::vector<std::string>{"background", "key", "rock", "prize", "rock", "bed", "plant",
                                                      "altar prize"}));
}

TEST_F(FieldDrawing, TheWeatherOverlayIsChosenByTheDaysKind) {
    app.image_files["data/game/farms/glade_sun"] = {800, 600};
    app.image_files["data/game/farms/glade_rain"] = {800, 600};
    EXPECT_EQ(FieldControl::weather_overlay("glade", 0), nullptr);
    EXPECT_NE(FieldControl::weather_overlay("glade", 1), nullptr);
    EXPECT_NE(FieldControl::weather_overlay("glade", 2), nullptr);
    EXPECT_NE(FieldControl::weather_overlay("glade", 1), FieldControl::weather_overlay("glade", 2));
    // A kind without an overlay gives null, just as kind 0 does.
    EXPECT_EQ(FieldControl::weather_overlay("glade", 3), nullptr);
    FieldControl field(nullptr, &farm); // the first days are never sunny or rainy
    EXPECT_EQ(field.weather_overlay_image(), nullptr);
    // An overlay has the background's size, so one drawn whole would show up as a second
    // "background" entry.
    EXPECT_EQ(drawn(field), std::vector<std::string>{"background"});
}

TEST_F(FieldDrawing, APathIsDrawnAsFiveLinesPerStep) {
    // The cell size decides where path nodes fall on screen: node 2, 1 lies at 2 x 25 = 50 and 1 x
    // 15 = 15.
    farm.way_map().init(800, 600, 25, 15);
    FieldControl field(nullptr, &farm);
    struct Case {
        std::list<WayMap::NodeIndex> path;
        size_t lines;
    };
    // A path of n nodes has n - 1 steps. Three nodes make 2 x 5 = 10 lines, while an empty path
    // and a single node make none.
    const Case cases[] = {{{}, 0}, {{{1, 1}}, 0}, {{{1, 1}, {2, 1}}, 5}, {{{1, 1}, {2, 1}, {2, 2}}, 10}};
    for (const Case& c : cases) {
        KavoTest::RecordingImage target(800, 600);
        Kavo::Graphics g(&target);
        field.draw_path(g, c.path);
        EXPECT_EQ(target.mCalls.size(), c.lines);
    }
    KavoTest::RecordingImage target(800, 600);
    Kavo::Graphics g(&target);
    field.draw_path(g, {{1, 1}, {2, 1}});
    EXPECT_EQ(target.mCalls[0], "DrawLine 25,15,50,15");
    // The same step shifted one pixel to the left; the repeated lines thicken the path.
    EXPECT_EQ(target.mCalls[1], "DrawLine 24,15,49,15");
}

TEST_F(FieldDrawing, TheFieldsObjectsAreGatheredInTheOrderThatBreaksTies) {
    FieldControl field(nullptr, &farm);
    std::vector<VisualObject*> objects;
    field.collect_visual_objects(objects);
    // The farm's fixed objects, such as the water storage, are gathered even when nothing has been
    // placed.
    const size_t bare = objects.size();
    add_rock({100, 300});
    add_ridge({300, 300});
    drop("prize", {500, 100}, false);
    drop("altar_prize", {500, 10}, true);
    // The same vector is passed again. The expected size is the bare count plus rock, bed, plant
    // and prize, so the call has to replace the old content; appending would count the fixed
    // objects twice.
    field.collect_visual_objects(objects);
    ASSERT_EQ(objects.size(), bare + 4) << "the prize on top is drawn apart";
    // An object that was not gathered gets the vector's size as its index, past every real
    // position.
    const auto index = [&](const VisualObject* object) {
        return std::find(objects.begin(), objects.end(), object) - objects.begin();
    };
    const auto prize = index(farm.dropped_items().begin()->second.get());
    // The gathering order decides between objects of equal priority: obstacles, then each ridge's
    // picture directly followed by its plant, then dropped items, the water storage and finally
    // the marks obstacle. Changing it would change which of two objects at the same height covers
    // the other.
    EXPECT_LT(index(farm.obstacles().back().get()), index(farm.ridges().back()->obstacle()));
    EXPECT_EQ(index(farm.ridges().back()->obstacle()) + 1, index(farm.ridges().back()->vegetation()));
    EXPECT_LT(index(farm.ridges().back()->vegetation()), prize);
    EXPECT_EQ(index(&farm.water_storage()), prize + 1);
    EXPECT_EQ(objects.back(), &farm.marks_obstacle());
}
