/*
 * Shows short-lived hints over the field: heart bars for pests, plants and the helper, and texts
 * that rise and vanish. The control passes its calls to Impl, which holds the state: maps of bars
 * keyed by subject, a list of texts, streak windows and the water still owed. on_update ages all
 * of these and drops what has run out; draw paints what remains. Bars hold their subjects weakly,
 * so the bar of a destroyed subject goes at the next step. A new text is placed first, and older
 * ones are lifted out of its way before it joins the list.
 */
#include "verdel/controls/hint_layer.h"

#include <algorithm>
#include <iterator>

#include "kavo/graphics/color_updater.h"
#include "kavo/graphics/graphics.h"
#include "vexlo/gui/string_spot.h"
#include "verdel/controls/hint_layer_support.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/heart_progress.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/farm/visual_object.h"
#include "verdel/items/water.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

using namespace hint_support;

namespace {

// Holding, then fading out: true once the bar has faded away.
template <class Bar>
bool hold_then_fade(Bar& bar, float dt) {
    // The step that uses up the hold does not begin the fade; any time left over from it is
    // dropped.
    if (bar.hold_time > 0) {
        bar.hold_time -= dt;
        return false;
    }
    bar.fade -= 2 * dt;
    bar.hearts->set_alpha(bar.fade);
    return bar.fade <= 0;
}

// A done need bar fades out: true once it has.
template <class Bar>
bool fade_when_done(Bar& bar, float dt) {
    if (!bar.done)
        return false;
    // From a full fade of 1, losing 2 a second, the bar is gone after half a second.
    bar.fade -= 2 * dt;
    bar.hearts->set_alpha(bar.fade);
    return bar.fade <= 0;
}

// A need bar made or brought back with the subject's values.
template <class Subject>
void refresh_need_bar(std::map<Subject*, HintLayer::Impl::NeedBar<Subject>>& bars,
                      const std::shared_ptr<Subject>& subject, const char* path, const math::Point2<int>& position,
                      float value, float max) {
    // One bar per subject, keyed by its address. An entry already there is reused, so asking again
    // refreshes the bar instead of stacking a second one.
    auto [entry, made] = bars.try_emplace(subject.get());
    HintLayer::Impl::NeedBar<Subject>& bar = entry->second;
    // Set for a reused entry too: if a new object has taken a dead one's address, the bar now
    // follows the new one.
    bar.subject = subject;
    bar.position = position;
    bar.value = value;
    bar.max = max;
    // Full fade and a cleared done flag call off a fade-out that was under way.
    bar.fade = 1.0f;
    bar.done = false;
    // A fresh entry has no hearts yet, so they are built with the values in place; the setters
    // below are for hearts that exist.
    if (made) {
        bar.hearts = make_hearts(path, position, max, value);
        return;
    }
    bar.hearts->set_position(position);
    bar.hearts->set_max(max);
    bar.hearts->set_value(value);
    bar.hearts->set_alpha(1.0f);
}

// Erases every entry whose value the predicate (which may change it) answers true for.
template <class Map, class Predicate>
void erase_where(Map& map, Predicate&& predicate) {
    // Erasing invalidates the entry's iterator, so the loop goes on from the one that erase
    // returns.
    for (auto entry = map.begin(); entry != map.end();)
        entry = predicate(entry->second) ? map.erase(entry) : std::next(entry);
}

// Windows run out after their second; one that does ends its streak.
template <class Windows>
void count_down(Windows& windows, float dt, int32_t& streak) {
    // The value is taken by reference, so the time left is counted down inside the map itself.
    erase_where(windows, [dt, &streak](float& left) {
        left -= dt;
        if (left > 0)
            return false;
        // Back to 1, not 0, and as soon as any one window runs out, even if others are still open.
        streak = 1;
        return true;
    });
}

} // namespace

// --- The control ---

HintLayer::HintLayer(vexlo::Control* parent, Farm* farm) : impl_(std::make_unique<Impl>(farm)) {
    set_position({0, 0});
    if (parent) {
        set_dimensions(parent->dimensions());
        parent->add_child(*this);
    }
}

// Defaulted here, where Impl is a complete type, because unique_ptr needs that to delete it.
HintLayer::~HintLayer() = default;

void HintLayer::show_vegetation_hint(Vegetation* plant) { impl_->show_thirst_bar(plant); }

void HintLayer::on_draw(Kavo::Graphics& g) { impl_->draw(g); }

// --- The listener ---

HintLayer::Impl::Impl(Farm* farm)
    : field_farm_(farm),
      experience_holder_("root/dropped_items/exp", true),
      gold_holder_("root/dropped_items/gold", true),
      water_holder_("root/dropped_items/water", true) {
    experience_holder_.color_value("float_string_color", experience_color_,
                                   properties::make_color_updater(experience_color_));
    gold_holder_.color_value("float_string_color", gold_color_, properties::make_color_updater(gold_color_));
    water_holder_.color_value("float_string_color", water_color_, properties::make_color_updater(water_color_));
}

HintLayer::Impl::~Impl() = default;

Game* HintLayer::Impl::field_game() const { return field_farm_ ? field_farm_->game() : nullptr; }

Game* HintLayer::Impl::game_of(const Vegetation* plant) const {
    // The plant's own game comes first; a null plant or one without a game falls back to the
    // field's, which may be null as well.
    if (Game* game = plant ? plant->game() : nullptr)
        return game;
    return field_game();
}

// --- Bars ---

void HintLayer::Impl::show_thirst_bar(Vegetation* plant) {
    // The bar needs a shared pointer to make its weak reference from. An empty one ends the call
    // before the plant is dereferenced.
    const std::shared_ptr<Vegetation> subject = on_field(plant);
    if (!subject)
        return;
    refresh_need_bar(thirst_bars_, subject, "root/progresses/vegetation_hunger", ridge_centre(*plant),
                     plant->water_time(), plant->full_water_time());
}

void HintLayer::Impl::show_helper_bar(Helper* helper) {
    const std::shared_ptr<Helper> subject = on_field(helper, field_game());
    if (!subject)
        return;
    // The position is just a starting point: on_update moves this bar along with the helper, while
    // a thirst bar stays at its ridge.
    refresh_need_bar(hunger_bars_, subject, "root/progresses/helper_hunger", round_to_point(helper->position()),
                     helper->hunger_time(), helper->full_hunger_time());
}

// --- Floating texts ---

void HintLayer::Impl::append_text(std::shared_ptr<vexlo::StringSpot> spot, bool clamp) {
    if (clamp)
        clamp_to_screen(*spot);
    keep_clear(*spot);
    // Done while the new text is still outside the list; were it already in, it would be lifted
    // off its own area.
    make_room(area_of(*spot));
    floating_texts_.push_back({std::move(spot), text_life, 0.0f});
}

void HintLayer::Impl::keep_clear(vexlo::StringSpot& spot) const {
    const math::Dimensions2<int> size = spot.dimensions();
    const int rise = int(rise_speed * text_life);
    for (const Kavo::Rect& block : kept_clear_) {
        const math::Point2<int> at = spot.position();
        // The whole way the text rises over its life.
        if (!block.Intersects(Kavo::Rect(at.x(), at.y() - rise, size.width(), size.height() + rise)))
            continue;
        // A block at x 300, 100 wide, and a text 60 wide give 240 on the left and 400 on the
        // right. A text at x 310 has its centre at 340, short of the block's 350, and goes left.
        const int left_x = block.mX - size.width();
        const int right_x = block.mX + block.mWidth;
        const bool left_nearer = at.x() + size.width() / 2 < block.mX + block.mWidth / 2;
        // Left is taken when it fits and is either nearer or the one side with room; in all other
        // cases the text goes right.
        const bool go_left = left_x >= 0 && (left_nearer || right_x + size.width() > screen_right);
        spot.set_position({go_left ? left_x : right_x, at.y()});
    }
}

void HintLayer::Impl::make_room(const Kavo::Rect& area) {
    // Starts with the new text's area and gains each lifted text, so that older texts also keep
    // off the places just filled.
    taken_.assign(1, area);
    // From the newest text to the oldest, so the recent ones settle nearest to the new text.
    for (auto text = floating_texts_.rbegin(); text != floating_texts_.rend(); ++text) {
        Kavo::Rect moved = area_of(*text->spot);
        bool lifted = false;
        // Each lift takes the text a pixel above a taken area, so that the two do not touch, higher
        // every time, so the loop ends.
        for (bool again = true; again;) {
            again = false;
            for (const Kavo::Rect& taken : taken_)
                if (taken.Intersects({moved.mX - 1, moved.mY - 1, moved.mWidth + 2, moved.mHeight + 2})) {
                    // With a taken area at y 100, a text 20 high goes to 79 and ends just short of
                    // 99, leaving one clear row of pixels.
                    moved.mY = taken.mY - moved.mHeight - 1;
                    lifted = again = true;
                }
        }
        if (!lifted)
            continue;
        text->spot->set_position({moved.mX, moved.mY});
        taken_.push_back(moved);
    }
}

void HintLayer::Impl::add_floating_text(const std::string& font_key, const Kavo::Color& color,
                                        const std::wstring& text, const math::Point2<int>& centre) {
    auto spot = make_spot(skin_font(font_key), color, text);
    const math::Dimensions2<int> size = spot->dimensions();
    // Half the size is taken off so that the given point is the middle: an 80 x 20 text for (400,
    // 300) starts at (360, 290).
    spot->set_position({centre.x() - size.width() / 2, centre.y() - size.height() / 2});
    append_text(std::move(spot), true);
}

void HintLayer::Impl::clamp_to_screen(vexlo::StringSpot& spot) {
    const int x = spot.position().x();
    const int width = spot.dimensions().width();
    // Corrects x alone; the height is left as it was.
    if (x + width >= screen_right)
        spot.set_position({screen_right - width, spot.position().y()});
    else if (x <= screen_left)
        spot.set_position({screen_left, spot.position().y()});
}

void HintLayer::Impl::show_bonus_pair(const math::Point2<int>& at, const std::wstring& text,
                                      const Kavo::Color& color, int points) {
    Kavo::Font* font = skin_font(bonus_font);
    auto bonus = make_spot(font, color, text);
    bonus->set_position({at.x() - string_width(font, text) / 2, at.y() - font_height(font)});
    clamp_to_screen(*bonus);
    // Shifts sideways only, so the height read from the bonus line below still holds.
    keep_clear(*bonus);
    const std::wstring gained_text = plus(points);
    auto gained = make_spot(font, color, gained_text);
    // The points stand 10 pixels above the point, under the bonus line: lower where the bonus
    // font's line reaches past them, so that the two texts neither overlap nor touch.
    const int under_bonus = bonus->position().y() + bonus->dimensions().height() + 1;
    gained->set_position({at.x() - string_width(font, gained_text) / 2, std::max(at.y() - 10, under_bonus)});
    keep_clear(*gained);
    // The pair keeps its own layout; older texts make room for both.
    make_room(area_of(*bonus).Union(area_of(*gained)));
    // Both start with the same life and rise, so the pair climbs in step and vanishes together.
    floating_texts_.push_back({std::move(bonus), text_life, 0.0f});
    floating_texts_.push_back({std::move(gained), text_life, 0.0f});
}

void HintLayer::Impl::show_bonus_with_exp(Vegetation* plant, const std::wstring& text, const Kavo::Color& color,
                                          int points) {
    show_bonus_pair(ridge_centre(*plant), text, color, points);
    // The points are shown even when there is no game to add them to.
    if (Game* game = game_of(plant))
        game->add_experience(points);
}

// --- Step and drawing ---

void HintLayer::Impl::on_update(float dt) {
    erase_where(pest_bars_, [dt](PestBar& bar) {
        const std::shared_ptr<Bug> bug = bar.subject.lock();
        if (!bug)
            return true;
        // A killed pest's bar stops following it and stays where it was.
        if (!bar.killed) {
            bar.position = round_to_point(bug->position());
            bar.hearts->set_position(bar.position);
        }
        return hold_then_fade(bar, dt);
    });

    erase_where(attack_bars_, [dt](AttackBar& bar) {
        const std::shared_ptr<Vegetation> plant = bar.subject.lock();
        // The order matters: the null test guards is_dead, and a dead plant's bar goes at once
        // without fading.
        return !plant || plant->is_dead() || hold_then_fade(bar, dt);
    });

    erase_where(thirst_bars_, [dt](NeedBar<Vegetation>& bar) {
        const std::shared_ptr<Vegetation> plant = bar.subject.lock();
        if (!plant || plant->is_dead())
            return true;
        // Once done, the value is frozen, so the bar fades out showing what it last held.
        if (!bar.done) {
            bar.value = plant->water_time();
            bar.hearts->set_value(bar.value);
        }
        return fade_when_done(bar, dt);
    });

    erase_where(hunger_bars_, [dt](NeedBar<Helper>& bar) {
        const std::shared_ptr<Helper> helper = bar.subject.lock();
        if (!helper)
            return true;
        if (!bar.done) {
            bar.value = helper->hunger_time();
            bar.position = round_to_point(helper->position());
            bar.hearts->set_value(bar.value);
            bar.hearts->set_position(bar.position);
        }
        return fade_when_done(bar, dt);
    });

    std::erase_if(floating_texts_, [dt](FloatingText& text) {
        text.rise += dt * rise_speed;
        // Texts move by whole pixels and carry the rest over: a rise of 2.5 moves the text up 2
        // and leaves 0.5 for the next step.
        while (text.rise > 1) {
            const math::Point2<int> at = text.spot->position();
            text.spot->set_position({at.x(), at.y() - 1});
            text.rise -= 1;
        }
        text.life -= dt;
        return text.life <= 0;
    });

    count_down(gather_windows_, dt, gather_streak_);
    count_down(pour_windows_, dt, pour_streak_);

    deliver_free_water(dt);
}

void HintLayer::Impl::deliver_free_water(float dt) {
    if (pending_water_ <= 0)
        return;
    // The rate is in units per second and fractions are kept: 3 a second over half a second adds
    // 1.5, giving one unit now and leaving 0.5.
    water_accumulator_ += dt * water_rate_;
    while (water_accumulator_ >= 1) {
        water_accumulator_ -= 1;
        --pending_water_;
        if (water_farm_) {
            Game* game = water_farm_->game();
            auto water = std::make_shared<Water>();
            // A unit that meets the limit is dropped, not put off: it has already been taken from
            // the amount owed.
            if (game && !water->is_at_limit(*game)) {
                game->add_item(water);
                water_farm_->water_storage().update_fill();
            }
        }
        // With the farm cleared, further turns of this loop after a long step add no water beyond
        // what was owed.
        if (pending_water_ <= 0)
            water_farm_ = nullptr;
    }
}

void HintLayer::Impl::draw(Kavo::Graphics& g) {
    const Kavo::Color color = g.GetColor();
    // Drops a killed pest's bar before painting, without waiting for its hold and fade to finish.
    erase_where(pest_bars_, [](const PestBar& bar) { return bar.killed; });
    for (auto& [bug, bar] : pest_bars_)
        bar.hearts->draw(g);
    for (auto& [plant, bar] : attack_bars_)
        bar.hearts->draw(g);
    for (auto& [plant, bar] : thirst_bars_)
        bar.hearts->draw(g);
    // The hunger bars, and later the texts, start from the caller's colour whatever the bars
    // before them have set.
    g.SetColor(color);
    for (auto& [helper, bar] : hunger_bars_)
        bar.hearts->draw(g);
    g.SetColor(color);
    for (FloatingText& text : floating_texts_)
        text.spot->draw(&g);
}

} // namespace tarvo::verdel
