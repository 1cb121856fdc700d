/*
 * Measures where tooltips, a pest's tip and pests' hearts stand against what they belong to, and
 * turns each misplacement into a line of text. The layout watch calls the one public function for
 * a screen state that has held still, and it runs three independent checks that append to one
 * shared list. The tooltip check walks the widget tree from the top and tries pointer positions by
 * calculation, without moving a real pointer. The other two read the farm's day screen and add
 * nothing when another screen, or none, is handed in. Nothing is kept between calls.
 */
#include "e2e/near_and_clear_rules.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <typeinfo>

#include "kavo/graphics/rect.h"
#include "kavo/widgets/widget_manager.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/gui/text_tooltip.h"
#include "vexlo/gui/tooltip_place.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/screens/screen_control.h"
#include "vexlo/gui/animation_spot.h"
#include "verdel/controls/field_control.h"
#include "verdel/controls/status_panel_area.h"
#include "verdel/controls/storage_full_sign_control.h"
#include "verdel/controls/hint_layer.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/field_areas.h"
#include "verdel/farm/heart_progress.h"
#include "verdel/farm/ridge.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/tutorial_screen.h"
#include "support/screen_boxes.h"
#include "support/type_name.h"

namespace e2e {

namespace {

namespace vexlo = tarvo::vexlo;
namespace verdel = tarvo::verdel;
using screen_boxes::box_of;
using screen_boxes::gap_between;
using screen_boxes::place;

// Bounds for both tooltips and the search for a balloon's room; the watch's frame pictures have
// the same 800 by 600 size.
constexpr int window_width = 800;
constexpr int window_height = 600;
// The pointer rests on a control's points this far apart; a tip's places are tried as far apart.
constexpr int pointer_step = 8;
// A bed takes clicks within 15 px of its middle.
constexpr int bed_radius = 14;

// Names a tooltip in a fault line: a text tooltip by its quoted words, another kind by its type,
// since it has no such text to read.
std::string words_of(const vexlo::Control& tooltip) {
    if (const auto* text = dynamic_cast<const vexlo::TextTooltip*>(&tooltip))
        return "\"" + std::string(text->text().begin(), text->text().end()) + "\"";
    return type_name(&tooltip, typeid(tooltip));
}

// The controls that show a tooltip under a resting pointer: shown and enabled, as every control
// above them, on the top screen or over it. A button's own tooltip counts, which it hands out only
// while the pointer is on it.
void tooltip_owners(vexlo::Control& control, std::vector<vexlo::Control*>& owners) {
    // Returning here drops the whole subtree, so an enabled child of a hidden or disabled parent
    // is not collected.
    if (!control.is_visible() || !control.is_enabled())
        return;
    // The qualified call runs the base class's version even where a derived class overrides it; a
    // button's override would give nothing here, as no pointer rests on it.
    if (control.vexlo::Control::tooltip())
        owners.push_back(&control);
    for (Kavo::Widget* widget : control.impl()->mWidgets)
        if (vexlo::Control* child = vexlo::Control::owner_of(widget))
            tooltip_owners(*child, owners);
}

// Tries each owner's tooltip at a grid of pointer positions and wants it wholly inside the window
// and off its owner. Without a widget manager there is nothing to walk and no fault is added.
void tooltips_clear(vexlo::ScreenSystem& screens, const std::string& screen, std::vector<std::string>& faults) {
    Kavo::WidgetManager* widgets = screens.widget_manager();
    if (widgets == nullptr)
        return;
    std::vector<vexlo::Control*> owners;
    // The list is in drawing order, so walking it backwards meets the top-most root first. Roots
    // above the top screen are collected too.
    for (auto it = widgets->mWidgets.rbegin(); it != widgets->mWidgets.rend(); ++it) {
        vexlo::Control* root = vexlo::Control::owner_of(*it);
        if (root == nullptr)
            continue;
        // Collecting comes before the test for a screen, so the top screen's own controls are
        // included before the loop stops.
        tooltip_owners(*root, owners);
        // Screens under the top-most one show no tooltips.
        if (dynamic_cast<vexlo::ScreenControl*>(root) != nullptr)
            break;
    }
    const Kavo::Rect window(0, 0, window_width, window_height);
    for (vexlo::Control* owner : owners) {
        const std::shared_ptr<vexlo::Control> tooltip = owner->vexlo::Control::tooltip();
        const Kavo::Rect named = box_of(*owner);
        // Only the part of the control inside the window can hold the pointer; the tip is still
        // held clear of the whole control.
        const Kavo::Rect seen = named.Intersection(window);
        // One fault a control: the first point that shows it wrong.
        bool met = false;
        // A control 20 px wide at x = 100 is tried at x = 100, 108 and 116. Both loops test met,
        // so the first fault ends them.
        for (int y = seen.mY; y < seen.mY + seen.mHeight && !met; y += pointer_step)
            for (int x = seen.mX; x < seen.mX + seen.mWidth && !met; x += pointer_step) {
                // The control's box can hold points the control itself does not count as its own;
                // no pointer there would bring up its tooltip.
                if (!owner->contains_point({x, y}))
                    continue;
                const auto at = vexlo::tooltip_place_clear_of(*tooltip, {x, y}, named);
                const Kavo::Rect tip(at.x(), at.y(), tooltip->dimensions().width(), tooltip->dimensions().height());
                const bool over = tip.Intersects(named);
                // A tip cut by the window's edge loses size in the intersection: 120 px wide at x
                // = 700, it keeps only 100, and the sizes differ.
                const Kavo::Rect inside = tip.Intersection(window);
                if (!over && inside.mWidth == tip.mWidth && inside.mHeight == tip.mHeight)
                    continue;
                // Rows of the known faults' table match pieces of this text, so rewording it can
                // turn a known fault into a failing one.
                faults.push_back(screen + ": the tooltip " + words_of(*tooltip) + " at " + place(tip) +
                                 ", the pointer resting at (" + std::to_string(x) + ", " + std::to_string(y) + "), " +
                                 (over ? "lies over what it names at " + place(named) : "reaches outside the window"));
                met = true;
            }
    }
}

// What a pest's tip leaves in sight however near its pest it must stand: the status panel, the day
// clock, the plants with their flowers, what the player clicks on the field (power-ups, the well with
// its pail, barrels, crates), the beds' middles, the warning signs and the skill notice.
std::vector<Kavo::Rect> kept_from_pest_tips(verdel::GameScreen& day) {
    std::vector<Kavo::Rect> kept = verdel::plant_areas(day.farm());
    const std::vector<Kavo::Rect> clicked = verdel::clickable_object_areas(day.farm());
    kept.insert(kept.end(), clicked.begin(), clicked.end());
    kept.push_back(verdel::status_panel_area());
    kept.push_back(verdel::day_clock_area());
    // The square is 29 px wide: a bed at x = 100 keeps 86 to 114 free. Beds not installed keep
    // nothing.
    for (const auto& bed : day.farm().ridges())
        if (bed->is_installed())
            kept.emplace_back(bed->position().x() - bed_radius, bed->position().y() - bed_radius, 2 * bed_radius + 1,
                              2 * bed_radius + 1);
    // The casts give both signs one pointer type, which the braced list needs; either may be null.
    for (const vexlo::Control* sign : {static_cast<const vexlo::Control*>(day.no_water_sign()),
                                       static_cast<const vexlo::Control*>(day.storage_full_sign())})
        if (sign != nullptr && sign->is_visible())
            kept.push_back(box_of(*sign));
    if (!day.skill_up_queue().empty())
        kept.push_back(box_of(*day.skill_up_queue().front().control));
    return kept;
}

// Whether a balloon of the size has a place in the window within pest_tip_gap of the pest, off it
// and off what it leaves in sight.
bool room_by(const Kavo::Rect& pest, const Kavo::Rect& balloon, const std::vector<Kavo::Rect>& kept) {
    const int w = balloon.mWidth, h = balloon.mHeight;
    // The search starts where the balloon's lower edge is pest_tip_gap above the pest, or at the
    // window's top, and ends where its upper edge is that far below. False means no place on the 8
    // px grid was free.
    for (int y = std::max(0, pest.mY - pest_tip_gap - h); y <= pest.mY + pest.mHeight + pest_tip_gap; y += pointer_step)
        for (int x = std::max(0, pest.mX - pest_tip_gap - w); x <= pest.mX + pest.mWidth + pest_tip_gap;
             x += pointer_step) {
            const Kavo::Rect box(x, y, w, h);
            // The loops bound only a rectangle of corners, so the window, the overlap and the true
            // gap are tested for each place.
            if (x + w > window_width || y + h > window_height || box.Intersects(pest) ||
                gap_between(box, pest) > pest_tip_gap)
                continue;
            if (std::none_of(kept.begin(), kept.end(), [&](const Kavo::Rect& area) { return box.Intersects(area); }))
                return true;
        }
    return false;
}

// Applies only to a visible balloon whose hint starts with "bug_" and which has an aim, over the
// day screen. A distant balloon is a fault only if a nearer free place exists.
void pest_tip_near(vexlo::BasicScreen& top, vexlo::BasicScreen* farm_screen, const std::string& screen,
                   std::vector<std::string>& faults) {
    const auto* tip = dynamic_cast<const verdel::TutorialScreen*>(&top);
    auto* day = dynamic_cast<verdel::GameScreen*>(farm_screen);
    if (tip == nullptr || day == nullptr || !tip->hint().starts_with("bug_") || !tip->aim() ||
        !tip->balloon().is_visible())
        return;
    const Kavo::Rect balloon = box_of(tip->balloon());
    const Kavo::Rect& pest = *tip->aim();
    // The room search runs only once the gap is too large, as the second condition is skipped
    // otherwise.
    if (const int gap = gap_between(balloon, pest);
        gap > pest_tip_gap && room_by(pest, balloon, kept_from_pest_tips(*day)))
        faults.push_back(screen + ": the pest's tip \"" + tip->hint() + "\" at " + place(balloon) + " stands " +
                         std::to_string(gap) + " px from its pest at " + place(pest) + ", where it has room within " +
                         std::to_string(pest_tip_gap));
}

// Compares the lower edge of each living pest's row of hearts with the pest's current picture.
void hearts_rise_from_pests(vexlo::BasicScreen* farm_screen, const std::string& screen,
                            std::vector<std::string>& faults) {
    auto* day = dynamic_cast<verdel::GameScreen*>(farm_screen);
    verdel::FieldControl* field = day != nullptr ? day->farm().field_control() : nullptr;
    if (field == nullptr)
        return;
    for (const auto& [key, bar] : field->hint_layer().listener().pest_bars()) {
        // Locking the weak reference keeps the pest alive while its picture is read; a pest
        // already gone gives null and is skipped.
        const std::shared_ptr<verdel::Bug> pest = bar.subject.lock();
        const vexlo::AnimationSpot* picture = pest ? pest->current_spot() : nullptr;
        if (bar.killed || picture == nullptr || bar.hearts == nullptr)
            continue;
        const Kavo::Rect row = bar.hearts->area();
        // A row without size has no place to judge.
        if (row.mWidth <= 0 || row.mHeight <= 0)
            continue;
        const auto at = picture->position();
        const auto size = picture->dimensions();
        const Kavo::Rect drawn(at.x(), at.y(), size.width(), size.height());
        const int row_bottom = row.mY + row.mHeight;
        const int middle = drawn.mY + drawn.mHeight / 2;
        // With a picture from y = 200 to 240, the row may end anywhere from hearts_rise above 200
        // down to 220, both ends allowed.
        if (row_bottom < drawn.mY - hearts_rise || row_bottom > middle)
            faults.push_back(screen + ": the hearts of the pest at " + place(drawn) + " at " + place(row) +
                             " should end between " + std::to_string(hearts_rise) +
                             " px above its picture and its middle");
    }
}

} // namespace

// The farm screen may be null, the top one may not. An empty result means that no rule was broken.
std::vector<std::string> near_and_clear_faults(vexlo::ScreenSystem& screens, vexlo::BasicScreen& top,
                                               vexlo::BasicScreen* farm_screen, const std::string& screen) {
    std::vector<std::string> faults;
    tooltips_clear(screens, screen, faults);
    pest_tip_near(top, farm_screen, screen, faults);
    hearts_rise_from_pests(farm_screen, screen, faults);
    return faults;
}

} // namespace e2e
