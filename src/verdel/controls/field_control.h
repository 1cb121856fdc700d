#pragma once
// The farm's play field on the game screen: it covers its parent, draws the
// farm's ground, its weather and every object on the field in draw-priority
// order, turns cursor moves and clicks into farm actions, and carries the
// hint layer as its child. The farm makes it with the game screen and
// destroys it with the screen. It acts on events but never takes one, so the
// controls under it see them too; an event a control above took is ignored.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "vexlo/gui/control.h"
#include "verdel/farm/visual_object.h"
#include "verdel/farm/way_map.h"

namespace Kavo {
class Graphics;
class Image;
} // namespace Kavo

namespace tarvo::verdel {

class Farm;
class HintLayer;
class Vegetation;

class FieldControl : public vexlo::Control {
public:
    // Debug keys, read while "debug/@cheats_enabled" is on.
    enum DebugKey : int {
        key_obstacles = 'O',
        key_stop_day = 'F',
        key_way_map = 'W',
        key_paths = 'B',
        key_wave_info = 'I',
        key_tree_marks = 'T',
        key_next_wave = 'V',
        key_previous_wave = 'P',
    };

    // Added to `parent` (when given) at (0, 0) with the parent's size. The
    // hint layer's listener is on the farm's game's event dispatcher until
    // the field view is destroyed.
    FieldControl(vexlo::Control* parent, Farm* farm);
    ~FieldControl() override;

    // Updates every field object by dt seconds, in collection order.
    void update(float dt);
    // Shows the plant's thirst bar.
    void show_vegetation_hint(Vegetation* plant);

    // Every cursor and keyboard event.
    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    // Moves set the cursor, a left press clicks the farm, a right press calls
    // the helper, debug keys act; always answers no.
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

    // The field's drawable objects into `objects` (emptied first), in the
    // order that breaks ties of the draw sort: the well, obstacles, each
    // ridge's picture and plant, flying products, pests, dropped prizes not
    // drawn on top, effects, the helper, then the farm's storages,
    // power-ups and marks.
    void collect_visual_objects(std::vector<VisualObject*>& objects);
    // The sunny (1) or rainy (2) overlay of the location; none for other kinds.
    static Kavo::Image* weather_overlay(const std::string& location, int weather_kind);
    // Each step of the path as a line five pixels thick in the current colour.
    void draw_path(Kavo::Graphics& g, const std::list<WayMap::NodeIndex>& path);

    Farm* farm() const { return farm_; }
    HintLayer& hint_layer() const { return *hint_layer_; }
    // The cursor kind last sent to the cursor manager; 0 before the first move.
    int cursor_kind() const { return cursor_kind_; }
    Kavo::Image* background() const { return background_; }
    Kavo::Image* weather_overlay_image() const { return weather_overlay_; }
    bool show_obstacles() const { return show_obstacles_; }
    bool show_way_map() const { return show_way_map_; }
    bool show_paths() const { return show_paths_; }
    bool show_wave_info() const { return show_wave_info_; }

private:
    void on_cursor_moved(const math::Point2<int>& position);
    // False for a key that is not a debug key.
    bool on_debug_key(int key);
    void advance_tree_marks();
    void draw_obstacles(Kavo::Graphics& g);
    void draw_way_map(Kavo::Graphics& g);
    void draw_paths(Kavo::Graphics& g);
    void draw_wave_info(Kavo::Graphics& g);

    Farm* farm_;
    Kavo::Image* background_ = nullptr;
    Kavo::Image* weather_overlay_ = nullptr;
    int cursor_kind_ = 0;
    std::unique_ptr<HintLayer> hint_layer_;
    bool show_obstacles_ = false;
    bool show_way_map_ = false;
    bool show_paths_ = false;
    bool show_wave_info_ = false;
    // Reused by every update and draw, so that a step allocates nothing once grown.
    std::vector<VisualObject*> objects_;
    std::vector<DrawOrderKey> sort_scratch_;
};

} // namespace tarvo::verdel
