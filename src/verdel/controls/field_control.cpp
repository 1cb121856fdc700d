/*
 * Runs a farm's play field. Each step and each draw gathers the farm's objects afresh into one
 * shared list, which update() steps in collection order and on_draw sorts by priority and paints
 * between the ground and the debug overlays. Input goes the other way: process_event turns cursor,
 * press and key events into calls on the farm, or flips the flags that on_draw reads for its
 * overlays. The hint layer's listener must leave the game's dispatcher before the layer dies, so
 * the farm has to outlive this control.
 */
#include "verdel/controls/field_control.h"

#include <string>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/sys_font.h"
#include "vexlo/gui/events.h"
#include "verdel/controls/hint_layer.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/effects_object.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/helper_target.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/farm/visual_object.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/quest_item.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/user_options.h"

namespace tarvo::verdel {

namespace {

// Room for the objects of a busy field, so that the first steps do not grow the lists.
constexpr size_t expected_objects = 256;

const std::string farms_folder = "data/game/farms/";

// The cursor manager of the farm's game's application; none outside a running game.
CursorManager* cursor_manager_of(const Farm& farm) {
    // Each link of the chain may be null, so each is tested before the next is asked for.
    Game* game = farm.game();
    GameSession* session = game ? game->session() : nullptr;
    App* app = session ? session->app() : nullptr;
    return app ? &app->cursor_manager() : nullptr;
}

// Restores the context's colour when the drawing it guards ends.
class KeptColor {
public:
    // Holds a reference to the context, which must therefore outlive the guard.
    explicit KeptColor(Kavo::Graphics& g) : g_(g), color_(g.GetColor()) {}
    ~KeptColor() { g_.SetColor(color_); }
    // Not copyable: a copy would set the colour back a second time, at the end of its own scope.
    KeptColor(const KeptColor&) = delete;
    KeptColor& operator=(const KeptColor&) = delete;

private:
    Kavo::Graphics& g_;
    Kavo::Color color_;
};

} // namespace

FieldControl::FieldControl(vexlo::Control* parent, Farm* farm)
    : farm_(farm),
      background_(ResourceManager::instance()->image(farm->location(), farms_folder + farm->location())),
      weather_overlay_(weather_overlay(farm->location(), farm->weather_kind())) {
    objects_.reserve(expected_objects);
    sort_scratch_.reserve(2 * expected_objects);
    set_position({0, 0});
    if (parent) {
        set_dimensions(parent->dimensions());
        parent->add_child(*this);
    }
    // Made after the field has its size, because the layer copies its parent's dimensions in its
    // own constructor and adds itself as a child there.
    hint_layer_ = std::make_unique<HintLayer>(this, farm);
    if (Game* game = farm->game())
        game->events().add(&hint_layer_->listener());
}

FieldControl::~FieldControl() {
    // The listener is part of the hint layer, so it is taken off the dispatcher first; the other
    // order would leave the dispatcher with a dangling listener.
    if (Game* game = farm_->game())
        game->events().remove(&hint_layer_->listener());
    // Destroyed in the body, while the field is still a whole parent control.
    hint_layer_.reset();
}

Kavo::Image* FieldControl::weather_overlay(const std::string& location, int weather_kind) {
    // Kind 1 at location "x" gives "data/game/farms/x_sun", kind 2 gives "data/game/farms/x_rain".
    // The overlay is asked for under "common", the ground picture under the location's own name.
    const char* suffix = weather_kind == 1 ? "_sun" : weather_kind == 2 ? "_rain" : nullptr;
    return suffix ? ResourceManager::instance()->image("common", farms_folder + location + suffix) : nullptr;
}

void FieldControl::show_vegetation_hint(Vegetation* plant) { hint_layer_->show_vegetation_hint(plant); }

// --- The field's objects ---

void FieldControl::collect_visual_objects(std::vector<VisualObject*>& objects) {
    // Clearing keeps the capacity, so refilling a list that has grown enough allocates nothing.
    objects.clear();
    Farm& farm = *farm_;
    if (WellControl* well = farm.well())
        objects.push_back(well);
    for (const auto& obstacle : farm.obstacles())
        objects.push_back(obstacle.get());
    for (const auto& ridge : farm.ridges()) {
        // A ridge may have a picture, a plant, both or neither; the picture goes in ahead of the
        // plant.
        if (Obstacle* picture = ridge->obstacle())
            objects.push_back(picture);
        if (Vegetation* plant = ridge->vegetation())
            objects.push_back(plant);
    }
    for (const auto& product : farm.flying_products())
        objects.push_back(product.get());
    for (const auto& bug : farm.bugs())
        objects.push_back(bug.get());
    // Flagged items are left out of the sorted objects because on_draw paints them afterwards, on
    // top. Being outside this list, they are not stepped by update() either.
    for (const auto& [mark, item] : farm.dropped_items())
        if (!item->flag())
            objects.push_back(item.get());
    for (const auto& effect : farm.effects())
        objects.push_back(effect.get());
    // The helper belongs to the game, not the farm, so without a game there is none to collect.
    if (Helper* helper = farm.game() ? farm.game()->helper() : nullptr)
        objects.push_back(helper);
    // The casts give the braced list a single element type, which the loop needs to deduce it from
    // members of different classes.
    for (VisualObject* member : {static_cast<VisualObject*>(&farm.water_storage()),
                                 static_cast<VisualObject*>(&farm.product_storage()),
                                 static_cast<VisualObject*>(&farm.owl()), static_cast<VisualObject*>(&farm.altar()),
                                 static_cast<VisualObject*>(&farm.neptun()), static_cast<VisualObject*>(&farm.horn()),
                                 static_cast<VisualObject*>(&farm.clock()),
                                 static_cast<VisualObject*>(&farm.marks_obstacle())})
        objects.push_back(member);
}

void FieldControl::update(float dt) {
    // Collected again at each step, since the list holds plain pointers that own nothing and the
    // farm's objects come and go between calls.
    collect_visual_objects(objects_);
    for (VisualObject* object : objects_)
        object->update(dt);
}

// --- Input ---

vexlo::AcceptResult FieldControl::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::events::CursorEvent*>(&event) != nullptr ||
                               dynamic_cast<const vexlo::events::KeyboardEvent*>(&event) != nullptr);
}

vexlo::ProcessResult FieldControl::process_event(const vexlo::events::Event& event) {
    // A control over the field took it.
    if (event.taker())
        return vexlo::ProcessResult(false);
    if (const auto* move = dynamic_cast<const vexlo::PositionEvent*>(&event)) {
        on_cursor_moved(move->position());
    } else if (const auto* press = dynamic_cast<const vexlo::SelectPressEvent*>(&event)) {
        farm_->click(press->position());
    } else if (dynamic_cast<const vexlo::ContextPressEvent*>(&event)) {
        farm_->call_helper();
    } else if (const auto* key = dynamic_cast<const vexlo::KeyPressEvent*>(&event)) {
        // The cheats test comes first, so with cheats off a key reaches no debug action. A redraw
        // is asked for when the key was a debug key.
        if (cheats_enabled() && on_debug_key(key->key()))
            mark_dirty();
    }
    return vexlo::ProcessResult(false);
}

void FieldControl::on_cursor_moved(const math::Point2<int>& position) {
    int kind = farm_->cursor_kind_at(position);
    // Mapped before the comparison, so that moving between a spot with no cursor of its own and
    // one with the normal cursor counts as no change.
    if (kind == cursor_none)
        kind = cursor_normal;
    // Cursor moves come in great numbers; the manager is called just when the kind differs from
    // the remembered one.
    if (kind == cursor_kind_)
        return;
    cursor_kind_ = kind;
    if (CursorManager* cursors = cursor_manager_of(*farm_))
        cursors->set_cursor(kind);
}

// The show flags are flipped here and read by on_draw; the other keys act on the farm or its game
// at once. True makes process_event ask for a redraw.
bool FieldControl::on_debug_key(int key) {
    switch (key) {
    case key_obstacles:
        show_obstacles_ = !show_obstacles_;
        return true;
    case key_stop_day:
        farm_->stop_day_time();
        return true;
    case key_way_map:
        show_way_map_ = !show_way_map_;
        return true;
    case key_paths:
        show_paths_ = !show_paths_;
        return true;
    case key_wave_info:
        show_wave_info_ = !show_wave_info_;
        return true;
    case key_tree_marks:
        advance_tree_marks();
        return true;
    case key_next_wave:
        farm_->bug_arriver().next_wave();
        return true;
    case key_previous_wave:
        farm_->bug_arriver().previous_wave();
        return true;
    default:
        return false;
    }
}

// Each press adds the mark after the highest one set, from "treemark_1" to "treemark_6".
void FieldControl::advance_tree_marks() {
    Game* game = farm_->game();
    if (!game)
        return;
    // Counts down so that one press moves on by one mark. With marks 1 to 3 set, mark 3 sets 4,
    // then 2 and 1 set 3 and 2 again. Counting up would find each mark just set and run through to
    // 6 in a single press.
    for (int mark = 5; mark >= 1; --mark)
        if (game->has_mark("treemark_" + std::to_string(mark)))
            game->set_mark("treemark_" + std::to_string(mark + 1));
    // With no mark set the loop does nothing, and this starts the series.
    game->set_mark("treemark_1");
}

// --- Drawing ---

void FieldControl::on_draw(Kavo::Graphics& g) {
    if (background_)
        g.DrawImage(background_, 0, 0);
    if (weather_overlay_)
        g.DrawImage(weather_overlay_, 0, 0);
    // Quest items are painted before the sorted objects, so they lie beneath them whatever the
    // priorities.
    for (const auto& [mark, item] : farm_->dropped_quest_items())
        item->draw(g);
    // Gathered anew rather than taken over from update(), because objects may have been added or
    // removed since, and the previous draw left the list sorted instead of in the collection order
    // that settles ties.
    collect_visual_objects(objects_);
    sort_by_draw_priority(objects_, sort_scratch_);
    for (VisualObject* object : objects_)
        object->draw(g);
    // The flagged items that collect_visual_objects passed over, now above the sorted objects.
    for (const auto& [mark, item] : farm_->dropped_items())
        if (item->flag())
            item->draw(g);
    // The debug overlays come last, so that no field object hides them.
    if (show_obstacles_)
        draw_obstacles(g);
    if (show_way_map_)
        draw_way_map(g);
    if (show_paths_)
        draw_paths(g);
    if (show_wave_info_)
        draw_wave_info(g);
}

void FieldControl::draw_obstacles(Kavo::Graphics& g) {
    KeptColor kept(g);
    g.SetColor(Kavo::Color(0, 0, 0));
    for (const auto& obstacle : farm_->obstacles())
        g.DrawRect(obstacle->position().x(), obstacle->position().y(), obstacle->size().width(),
                   obstacle->size().height());
}

void FieldControl::draw_way_map(Kavo::Graphics& g) {
    KeptColor kept(g);
    g.SetColor(Kavo::Color(125, 0, 0));
    const WayMap& map = farm_->way_map();
    // Left, lower left, below and upper left: every link of the grid once.
    constexpr int neighbours[][2] = {{-1, 0}, {-1, 1}, {0, 1}, {-1, -1}};
    for (int row = 0; row < map.rows(); ++row)
        for (int column = 0; column < map.columns(); ++column) {
            // A link is drawn when both of its cells are free, so a blocked cell has no lines at
            // all.
            if (!map.is_free(column, row))
                continue;
            const math::Point2<int> from = map.cell_position(column, row);
            // The edge cells ask about cells outside the grid, such as column -1 from column 0 or
            // row rows() from the last row. is_free must answer false for those, as nothing here
            // checks the range.
            for (const auto& [dc, dr] : neighbours)
                if (map.is_free(column + dc, row + dr)) {
                    const math::Point2<int> to = map.cell_position(column + dc, row + dr);
                    g.DrawLine(from.x(), from.y(), to.x(), to.y());
                }
        }
}

void FieldControl::draw_paths(Kavo::Graphics& g) {
    // One guard covers both colours set below, the pests' and the helper target's.
    KeptColor kept(g);
    g.SetColor(Kavo::Color(0, 255, 0));
    for (const auto& bug : farm_->bugs())
        draw_path(g, bug->path());
    Helper* helper = farm_->game() ? farm_->game()->helper() : nullptr;
    if (const HelperTarget* target = helper ? helper->target_controller().target_of().get() : nullptr) {
        g.SetColor(Kavo::Color(0, 0, 255));
        draw_path(g, target->path());
    }
}

void FieldControl::draw_path(Kavo::Graphics& g, const std::list<WayMap::NodeIndex>& path) {
    const WayMap& map = farm_->way_map();
    // Each step is drawn once in place and once a pixel off to the left, right, top and bottom,
    // which thickens the line whatever its direction.
    constexpr int shifts[][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (auto a = path.begin(), b = std::next(a); a != path.end() && b != path.end(); ++a, ++b) {
        const math::Point2<int> p = map.cell_position(a->column, a->row);
        const math::Point2<int> q = map.cell_position(b->column, b->row);
        for (const auto& [dx, dy] : shifts)
            g.DrawLine(p.x() + dx, p.y() + dy, q.x() + dx, q.y() + dy);
    }
}

void FieldControl::draw_wave_info(Kavo::Graphics& g) {
    Kavo::SysFont font("Times New Roman", 14);
    const BugArriver& arriver = farm_->bug_arriver();
    const std::string lines[] = {
        "Current Wave: " + std::to_string(arriver.current_wave_index()),
        "Current Group: " + std::to_string(arriver.arrived_groups()),
        "Wait : " + std::to_string(arriver.time_to_next_group()),
        "Next wave: " + std::to_string(arriver.next_wave_index()),
    };
    const Kavo::Rect clip(0, 0, 800, 600);
    // Text is placed by its baseline, so the first line starts one ascent down to stay on the
    // screen. With an ascent of 12 and a height of 16 the four baselines are 12, 28, 44 and 60.
    int baseline = font.GetAscent();
    for (const std::string& line : lines) {
        font.DrawString(&g, 400 - font.StringWidth(line) / 2, baseline, line, Kavo::Color(255, 255, 255), clip);
        baseline += font.GetHeight();
    }
}

} // namespace tarvo::verdel
