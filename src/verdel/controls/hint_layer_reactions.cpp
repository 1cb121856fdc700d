// The hint layer's reactions to the game's events: bars, points, bonus
// texts and warnings over the field, and what the player earns by them.
#include <locale>
#include <sstream>

#include "vexlo/gui/string_spot.h"
#include "vexlo/resources/skin.h"
#include "verdel/controls/hint_layer.h"
#include "verdel/controls/hint_layer_support.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/heart_progress.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/product.h"
#include "verdel/items/quest_item.h"
#include "verdel/items/water.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/tutorial_hint_manager.h"
#include "verdel/progress/user.h"

namespace tarvo::verdel {

using namespace hint_support;

namespace {

constexpr const char* hint_trigger = "farm_location_1";
// Pests with at least this much life ("strong_heart" of "root/progresses") show the bigger row.
constexpr int default_strong_heart = 10;
// A watering with this many seconds of water or less left on the bar earns the economy bonus.
constexpr float economy_bar_value = 3.0f;
// Warnings of one kind come at most once in this many milliseconds.
constexpr uint64_t warning_interval_ms = 3000;

// The damage as a wide stream writes a float: six significant digits, no trailing zeros.
std::wstring damage_text(float damage) {
    std::wostringstream out;
    // The classic locale keeps the decimal mark a dot and adds no digit grouping, whatever the
    // global locale is: 1.5 is written "1.5" and 2.0 is written "2".
    out.imbue(std::locale::classic());
    out << damage;
    return out.str();
}

// The game a product's source pays into: its plant's or pest's farm's.
Game* game_of_source(VisualObject* source) {
    // A null source fails both casts and gives null, as does a source that is neither plant nor
    // pest; on_product_gathered then falls back to the field's game.
    if (auto* plant = dynamic_cast<Vegetation*>(source))
        return plant->game();
    if (auto* bug = dynamic_cast<Bug*>(source))
        return bug->farm() ? bug->farm()->game() : nullptr;
    return nullptr;
}

// Stops at the first ridge that holds a plant; a farm without ridges counts as having none.
bool any_plant(const Farm& farm) {
    for (const auto& ridge : farm.ridges())
        if (ridge->vegetation())
            return true;
    return false;
}

// A life bar made, or held and shown at full opacity again, with the subject's
// values; a new bar's hearts take the skin path that `path_of_new` answers.
template <class Subject, class Path>
void refresh_life_bar(std::map<Subject*, HintLayer::Impl::LifeBar<Subject>>& bars,
                      const std::shared_ptr<Subject>& subject, const math::Point2<int>& position, float life,
                      float max_life, Path&& path_of_new) {
    // try_emplace leaves an existing bar in place, and `made` tells the two cases apart. The key
    // is only an address, so the weak reference is set again on each call and follows the subject
    // that was passed now.
    auto [entry, made] = bars.try_emplace(subject.get());
    HintLayer::Impl::LifeBar<Subject>& bar = entry->second;
    bar.subject = subject;
    bar.position = position;
    bar.life = life;
    bar.max_life = max_life;
    bar.killed = false;
    bar.hold_time = 1.0f;
    bar.fade = 1.0f;
    if (made) {
        // The path is asked for only here, so the choice of row is made once per bar and not at
        // every hit.
        bar.hearts = make_hearts(path_of_new(), position, max_life, life);
        return;
    }
    bar.hearts->set_value(life);
    bar.hearts->set_alpha(1.0f);
}

} // namespace

HintLayer::Impl::Grade HintLayer::Impl::grade_of(float left) {
    // The comparisons are strict, so the limits fall to the lower grade. Of a one-second window, a
    // reaction after 0.4 s leaves 0.6 and earns four times the points, exactly 0.5 left earns
    // three times, and 0.25 or less earns double.
    if (left > 0.5f)
        return {"_best", 4, hint_colors::best};
    if (left > 0.25f)
        return {"_good", 3, hint_colors::good};
    return {"", 2, hint_colors::plain};
}

// With the key "fast_gather_best" and a streak of 3, the result is that skin text followed by "
// x3"; a streak of 1 gives the bare text.
std::wstring HintLayer::Impl::bonus_text(const std::string& key, int streak) {
    std::wstring text = skin_text("root/bonus_events/@" + key);
    if (streak > 1)
        text += L" x" + std::to_wstring(streak);
    return text;
}

void HintLayer::Impl::warn(Stopwatch& clock, const char* text_key, const Kavo::Color& color,
                           const math::Point2<int>& centre) {
    // A warning that comes too early is dropped, not kept for later. It also leaves the clock
    // running, so a stream of refused warnings cannot put off the next one that is shown.
    if (clock.time_ms() < warning_interval_ms)
        return;
    clock.restart();
    add_floating_text(bonus_font, color, skin_text(text_key), centre);
}

bool HintLayer::Impl::queue_first_time_hint(Game& game, const char* hint) {
    GameSession* session = game.session();
    const std::shared_ptr<User> player = session ? session->user() : nullptr;
    // Without a session or user, or once the user has seen the hint, the answer is false and the
    // callers go on to their warning text.
    if (!player || player->has_shown_hint(hint))
        return false;
    return game.tutorials().queue_hint(hint_trigger, hint);
}

// --- Pests ---

void HintLayer::Impl::on_bug_hit(Bug* bug, float /*damage*/) {
    // The bar needs the shared pointer that the farm holds, to make its weak reference from; a
    // pest missing from its farm's list gets no bar.
    const std::shared_ptr<Bug> subject = on_field(bug);
    if (!subject)
        return;
    refresh_life_bar(pest_bars_, subject, round_to_point(bug->position()), bug->life(), bug->max_life(), [&] {
        vexlo::VexloPropertyHolder progresses("root/progresses", false);
        // The limit itself counts as strong: with the default of 10, a pest of 10 life gets the
        // strong row and one of 9.5 the ordinary one.
        const bool strong = float(progresses.int_value("strong_heart", default_strong_heart)) <= bug->max_life();
        return strong ? "root/progresses/attack_bug_strong" : "root/progresses/attack_bug";
    });
}

void HintLayer::Impl::on_bug_killed(Bug* bug) {
    Farm* farm = bug->farm();
    // A kill on a farm with no plant on any ridge pays 1 money. A pest without a farm, or whose
    // farm has no game, pays none.
    if (farm && farm->game() && !any_plant(*farm))
        farm->game()->add_money(1);
    bug->stop_sounds();
    if (const auto found = pest_bars_.find(bug); found != pest_bars_.end())
        found->second.killed = true;
    add_floating_text(float_points_font, hint_colors::white, plus(bug->exp()), round_to_point(bug->position()));
}

void HintLayer::Impl::on_bug_combo(Bug* bug, int hits, float damage) {
    // Combos of one or two hits show nothing and leave the remembered damage as it was.
    if (hits < 3)
        return;
    std::wstring text = skin_text("root/bonus_events/@combo_hits") + std::to_wstring(hits);
    // The damage is written only when it differs from that of the last combo shown, and a change
    // back to 1 is remembered but not written. Starting from 1, combos with 1.5, 1.5, 1 and 1.5
    // write the damage at the first and the last.
    if (damage != last_combo_damage_) {
        last_combo_damage_ = damage;
        if (damage != 1.0f)
            text += L" " + skin_text("root/bonus_events/@damages") + damage_text(damage);
    }
    add_floating_text(bonus_font, hint_colors::combo, text, round_to_point(bug->position()));
}

// --- Products and prizes ---

void HintLayer::Impl::on_product_appeared(Vegetation* /*plant*/, Product* product) {
    // Opens the window that on_product_gathered looks for; an entry already there for the same
    // product starts again at the full second.
    gather_windows_[product] = reaction_window;
}

// Takes one of two paths: a product without an open window earns its plain experience, and one
// gathered within its window earns a graded bonus and lengthens the streak. Either way the
// experience is added once and the product flies off once.
void HintLayer::Impl::on_product_gathered(VisualObject* source, Product* product) {
    Game* game = game_of_source(source);
    if (!game)
        game = field_game();
    // A source that is not a plant casts to null here, so its effect is flown by the field's farm.
    Farm* farm = farm_of(dynamic_cast<Vegetation*>(source), field_farm_);
    const math::Point2<int>& at = product->position();
    const auto window = gather_windows_.find(product);
    if (window == gather_windows_.end()) {
        Kavo::Font* font = skin_font(float_points_font);
        const std::wstring text = plus(product->experience());
        auto spot = make_spot(font, hint_colors::white, text);
        // Half the text's width and height are taken off to centre it: a text 40 wide at x = 300
        // starts at 280. A missing font measures 0, which leaves the point itself.
        spot->set_position({at.x() - string_width(font, text) / 2, at.y() - font_height(font) / 2});
        append_text(std::move(spot), true);
        if (game)
            game->add_experience(product->experience());
        if (farm)
            farm->fly_product_effect(as_float_point(at), product->name());
        return;
    }
    // The time left is copied first because erasing the entry invalidates the iterator. With the
    // entry gone, the same product cannot earn the bonus twice.
    const float left = window->second;
    gather_windows_.erase(window);
    if (game)
        game->events().fast_gather();
    const Grade grade = grade_of(left);
    // For example, 5 experience with 0.6 s left has the multiplier 4 and gives 20 points.
    const int points = product->experience() * grade.multiplier;
    show_bonus_pair(at, bonus_text(std::string("fast_gather") + grade.key_suffix, gather_streak_), grade.color,
                    points);
    // Raised after the text is built, so the text carries the streak as it stood before this one.
    ++gather_streak_;
    if (farm)
        farm->fly_product_effect(as_float_point(at), product->name());
    if (game)
        game->add_experience(points);
}

void HintLayer::Impl::on_quest_item_gathered(QuestItem* item, Game* game) {
    const std::string name = item->name();
    if (!game || !game->needs_quest_item(name))
        return;
    const int total = game->quest_item_total(name);
    // The item just gathered is taken off here, as the remaining count is read as not yet
    // including it. With a total of 5 and 3 remaining, left is 2 and current is 3; the text turns
    // to the complete colour when left reaches 0.
    const int left = game->quest_item_remaining(name) - 1;
    const int current = total - left;
    const vexlo::TextParams params{{L"%total%", std::to_wstring(total)},
                                   {L"%left%", std::to_wstring(left)},
                                   {L"%current%", std::to_wstring(current)}};
    const vexlo::Skin* skin = vexlo::skin();
    const std::wstring text =
        skin ? skin->text_with("root/events/@gather_quest_item", params) : std::wstring(L"gather_quest_item");
    add_floating_text(bonus_font,
                      current == total ? hint_colors::quest_item_complete : hint_colors::quest_item_incomplete, text,
                      item->position());
}

void HintLayer::Impl::on_dropped_item_picked(DroppedItem* item, Game* game) {
    if (!game)
        return;
    const std::string name = item->name();
    const std::shared_ptr<Farm> farm = game->current_farm();
    const math::Vector2<float> from = as_float_point(item->position());
    std::wstring text;
    Kavo::Color color;
    // The kind is found by a part of the name, tested in this order, so a name holding several of
    // the words takes the first. A name with none of them leaves the text empty and earns nothing.
    if (name.find("exp") != std::string::npos) {
        color = experience_color_;
        text = skin_text_with_value("root/events/@dropped_item_exp", item->value());
        if (farm)
            farm->fly_prize_effect_to_item(from, item->image_name());
        game->add_experience(item->value());
    } else if (name.find("gold") != std::string::npos) {
        color = gold_color_;
        // The place changes only the wording; both texts go with the same add_money.
        const bool crystals = game->current_place().location == "location_5";
        text = skin_text_with_value(crystals ? "root/events/@dropped_item_crystal" : "root/events/@dropped_item_gold",
                                    item->value());
        if (farm)
            farm->fly_prize_effect_to_counter(from, item->image_name());
        game->add_money(item->value());
    } else if (name.find("water") != std::string::npos) {
        color = water_color_;
        int added = 0;
        // Each unit is a new Water checked against the limit before it is added: a prize of 5 with
        // room for 3 adds 3. When not even one fits, the text stays empty and no water flies.
        for (; added < item->value(); ++added) {
            auto water = std::make_shared<Water>();
            if (water->is_at_limit(*game))
                break;
            game->add_item(water);
        }
        if (added > 0) {
            text = skin_text_with_value("root/events/@dropped_item_water", item->value());
            if (farm)
                farm->fly_water_effect(from);
        }
        if (farm)
            farm->water_storage().update_fill();
    }
    if (!text.empty())
        add_floating_text(bonus_font, color, text, item->position());
}

void HintLayer::Impl::on_power_up_activated(Farm* farm, const math::Point2<int>& point) {
    Game* game = farm ? farm->game() : nullptr;
    if (!game)
        return;
    // A reward of zero or less gives neither points nor text. A positive one is paid before the
    // text is looked up, so an empty skin text does not cost the player the points.
    const int points = farm->owl().reward();
    if (points <= 0)
        return;
    game->add_experience(points);
    const std::wstring text = skin_text_with_value("root/events/@dropped_item_exp", points);
    if (!text.empty())
        add_floating_text(bonus_font, experience_color_, text, point);
}

// Only shows the amount; no water is added here.
void HintLayer::Impl::on_water_drawn(int amount, const math::Point2<int>& point) {
    const std::wstring text = skin_text_with_value("root/events/@dropped_item_water", amount);
    if (!text.empty())
        add_floating_text(bonus_font, water_color_, text, point);
}

// --- Plants and the helper ---

void HintLayer::Impl::on_vegetation_attacked(Vegetation* plant, float /*amount*/) {
    const std::shared_ptr<Vegetation> subject = on_field(plant);
    if (!subject)
        return;
    // Follows the same rules as a pest's bar, but stands at the ridge centre and has one row for
    // all plants.
    refresh_life_bar(attack_bars_, subject, ridge_centre(*plant), plant->life(), plant->max_life(),
                     [] { return "root/progresses/attack_vegetation"; });
}

void HintLayer::Impl::on_vegetation_hungry(Vegetation* plant) {
    show_thirst_bar(plant);
    // A plant that turns thirsty again gets the full second again.
    pour_windows_[plant] = reaction_window;
}

void HintLayer::Impl::on_helper_hungry(Helper* helper) { show_helper_bar(helper); }

void HintLayer::Impl::on_helper_fed(Helper* helper) {
    if (const auto found = hunger_bars_.find(helper); found != hunger_bars_.end())
        found->second.done = true;
}

// Settles the thirst bar first and then the reward, of which there is one at most: the economy
// bonus, the fast bonus or the plain points. A dried-out plant only has its bar marked done and
// earns nothing.
void HintLayer::Impl::on_vegetation_poured(Vegetation* plant, bool by_player) {
    const auto bar = thirst_bars_.find(plant);
    if (plant->dried_out()) {
        if (bar != thirst_bars_.end())
            bar->second.done = true;
        return;
    }
    Farm* farm = farm_of(plant, field_farm_);
    const math::Point2<int> centre = ridge_centre(*plant);
    bool economy = false;
    if (bar != thirst_bars_.end()) {
        NeedBar<Vegetation>& need = bar->second;
        // Must be tested before the bar takes the plant's new water time below, since it judges
        // how little was left before the watering. With 2.5 s left and 4 points for a watering,
        // the bonus is 8.
        if (need.value <= economy_bar_value) {
            economy = true;
            show_bonus_with_exp(plant, skin_text("root/bonus_events/@econom_pour"), hint_colors::plain,
                                2 * plant->exp_for_pour());
            if (farm)
                farm->fly_water_effect_from_storage(as_float_point(centre));
        }
        need.value = plant->water_time();
        need.max = plant->full_water_time();
        need.hearts->set_max(need.max);
        need.hearts->set_value(need.value);
        // A plant that is still thirsty after this watering keeps its bar, now with the new
        // values.
        if (!plant->is_thirsty())
            need.done = true;
    }
    // Within the first second of the day a watering earns nothing more.
    if (economy || !farm || farm->day_time_left() >= farm->day_length() - 1.0f)
        return;
    Game* game = game_of(plant);
    const auto window = pour_windows_.find(plant);
    if (window == pour_windows_.end()) {
        add_floating_text(float_points_font, hint_colors::white, plus(plant->exp_for_pour()), centre);
        if (game)
            game->add_experience(plant->exp_for_pour());
    } else {
        const float left = window->second;
        // Taken out so that one spell of thirst gives one fast bonus.
        pour_windows_.erase(window);
        if (game)
            game->events().fast_pour();
        const Grade grade = grade_of(left);
        const std::wstring text = bonus_text(std::string("fast_pour") + grade.key_suffix, pour_streak_);
        const int points = plant->exp_for_pour() * grade.multiplier;
        ++pour_streak_;
        // This call also adds the points to the experience, so nothing is added here;
        // show_bonus_pair, used for gathering, leaves that to its caller.
        show_bonus_with_exp(plant, text, grade.color, points);
    }
    // The farm is known to be non-null here because of the early return above.
    if (by_player)
        farm->fly_water_effect_from_storage(as_float_point(centre));
}

// The hunger bars and the open reaction windows are not touched.
void HintLayer::Impl::on_day_time_over() {
    pest_bars_.clear();
    attack_bars_.clear();
    thirst_bars_.clear();
    floating_texts_.clear();
    gather_streak_ = 2;
    pour_streak_ = 2;
}

// --- Warnings ---

void HintLayer::Impl::on_no_room(Vegetation* plant, Product* /*product*/) {
    Game* game = game_of(plant);
    // The order matters: the hint is queued first, and only a queued hint with tutorials enabled
    // replaces the warning. In the other cases the player gets the floating text.
    if (game && queue_first_time_hint(*game, "first_no_room") && game->tutorials().is_enabled())
        return;
    const math::Point2<int> centre = ridge_centre(*plant);
    // Placed 80 pixels above the ridge centre, so y = 300 becomes 220. It has a clock of its own
    // and is not held back by a recent water warning.
    warn(room_warning_clock_, "root/events/@no_room", hint_colors::no_room, {centre.x(), centre.y() - 80});
}

void HintLayer::Impl::on_no_water(Vegetation* plant) {
    Game* game = game_of(plant);
    if (game && queue_first_time_hint(*game, "first_no_water") && game->tutorials().is_enabled()) {
        water_farm_ = farm_of(plant, field_farm_);
        // The amount is the storage's capacity at level 0, or nothing without a farm. The rate is
        // twice the amount, so 10 units give a rate of 20, and the accumulator is cleared so that
        // no remainder of an earlier grant carries over.
        pending_water_ = water_farm_ ? water_farm_->water_storage().level_capacity_checked(0) : 0;
        water_accumulator_ = 0;
        water_rate_ = 2.0f * float(pending_water_);
        return;
    }
    warn(water_warning_clock_, "root/events/@no_water", hint_colors::no_water, ridge_centre(*plant));
}

void HintLayer::Impl::on_helper_no_water(Helper* helper) {
    // Shares its clock with on_no_water, so the plant's and the helper's complaints together show
    // one text in three seconds.
    warn(water_warning_clock_, "root/events/@no_water", hint_colors::no_water, round_to_point(helper->position()));
}

} // namespace tarvo::verdel
