/*
 * Runs one pest on the farm: its stats come from the properties of its kind, an aura scales them,
 * and its behaviour object moves it. Setting the kind resets the stats, so the aura has to be
 * applied afterwards and the animations loaded last. Each step advances the behaviour and then the
 * one animation that the current state selects, and the end of that animation drives the next
 * change: arrival over, gone, hit over or turned into another kind. Hits only lower the life and
 * raise flags, which the next step picks up.
 */
#include "verdel/farm/bug.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "platform/crt_random.h"
#include "tarvo/math/int32_arithmetic.h"
#include "tarvo/properties/property_text.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/resources/skin.h"
#include "vexlo/audio/sounds.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/bug_animation_selecter.h"
#include "verdel/farm/bug_entry.h"
#include "verdel/farm/direction.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/shadow.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

constexpr const char* mole_kind = "krot";
// Skin pictures: the mole's arrival, the click target of every pest.
constexpr const char* mole_arrive_image = "root/krot/arrive";
constexpr const char* target_image = "root/bug/target";
constexpr const char* changing_sound = "data/sounds/bug_changing";
// The click-target marker is a square of this side.
constexpr int target_marker_side = 25;

std::string kind_path(const std::string& kind) { return "root/bugs/" + kind; }

} // namespace

Bug::Bug(Farm* farm) : farm_(farm), behaviour_(this) {}

Bug::Bug(const std::string& kind, const math::Vector2<float>& position, Farm* farm)
    : farm_(farm), kind_(kind), behaviour_(this, position) {}

Bug::~Bug() = default;

// The kind goes first, because loading reads the shortened kind name and the next kind that
// set_kind has bound.
void Bug::init() {
    set_kind(kind_);
    load_animations();
}

// Everything that belonged to the former kind is cleared before the properties are bound, so a
// kind without items or a next kind does not inherit them. Life is filled last, once binding has
// set the maximum.
void Bug::set_kind(const std::string& name) {
    aura_ = Aura{};
    aura_animation_ = aura_.create_animation();
    items_.clear();
    prize_k_ = 1.0f;
    reincorn_.clear();
    stolen_product_.clear();
    kind_ = truncate_kind_name(drop_difficulty_prefix(name));
    bind_properties();
    life_ = max_life_;
}

// The updaters write straight into the members, and the holder is kept in a member along with
// them. Binding again replaces the holder.
void Bug::bind_properties() {
    properties_ = std::make_shared<vexlo::VexloPropertyHolder>(kind_path(kind_), true);
    vexlo::VexloPropertyHolder& p = *properties_;
    p.int_value("speed", 50, properties::make_int_callback_updater([this](int speed) {
                    speed_ = speed;
                    speed_copy_ = speed;
                }));
    p.int_value("attack", 1, properties::make_int_updater(attack_));
    p.int_value("life", 5, properties::make_int_callback_updater([this](int life) {
                    const DifficultyTable* table = difficulty_table();
                    // A life of 5 with a table factor of 1.5 gives 7.5. A result of 0 or less
                    // becomes 1, so that a new bug does not start out dead.
                    max_life_ = float(life) * (table ? table->bug_life_k() : 1.0f);
                    if (max_life_ <= 0)
                        max_life_ = 1;
                }));
    p.int_value("exp", 5, properties::make_int_updater(exp_));
    p.int_value("obst_radius", 25, properties::make_int_updater(obst_radius_));
    p.int_value("click_radius", 25, properties::make_int_updater(click_radius_));
    p.value("reincorn", "", properties::make_string_updater(reincorn_));
    p.value("items", "", properties::make_string_callback_updater([this](const std::string& items) {
                items_ = properties::split_semicolon_list(items);
            }));
    p.float_value("prize_k", prize_k_, properties::make_float_updater(prize_k_));
}

// Scales the present values in place, so a second call without set_kind between them compounds the
// factors. Speed and attack are rounded, 50 at 1.25 giving 63, while experience is cut down to a
// whole number: 10 with life and speed factors of 1.5 becomes 10 * (1 + 0.5 + 0.5) = 20.
void Bug::set_aura(const Aura& aura) {
    aura_ = aura;
    life_ *= aura.life_k;
    max_life_ *= aura.life_k;
    exp_ = static_cast<int32_t>(float(exp_) * (1 + aura.life_k / 3 + aura.speed_k / 3));
    speed_ = static_cast<int32_t>(aura.speed_k * float(speed_) + 0.5f);
    speed_copy_ = speed_;
    attack_ = static_cast<int32_t>(aura.attack_k * float(attack_) + 0.5f);
    aura_animation_ = aura_.create_animation();
    animation_speed_k_ = aura.speed_k;
    // The new pace is built into the play times, so these sets are made again after
    // animation_speed_k_ changes.
    load_animation_set("move", move_);
    load_animation_set("eat", eat_);
}

void Bug::set_stolen_product(const std::string& product) {
    stolen_product_ = product;
    if (product.empty())
        stolen_.clear();
    else
        load_animation_set("stoled_" + product, stolen_);
}

void Bug::load_animations() {
    const std::string missing = load_animations_or_missing();
    if (!missing.empty())
        vexlo::skin()->image(missing); // throws the skin's own error for it
}

// Gives the id of the first picture that was not found, or an empty string when all is loaded. It
// stops there, so the sets made before that point are already replaced.
std::string Bug::load_animations_or_missing() {
    // The folder is looked up once for every set.
    const std::string folder = animation_folder();
    load_animation_set("move", folder, move_);
    load_animation_set("stand", folder, stand_);
    load_animation_set("eat", folder, eat_);
    load_animation_set("hit", folder, hit_);
    if (!stolen_product_.empty())
        load_animation_set("stoled_" + stolen_product_, folder, stolen_);
    if (reincorn_.empty())
        reincorn_set_.clear();
    else
        load_animation_set("reincorn", folder, reincorn_set_);
    if (kind_ == mole_kind) {
        Kavo::Image* arrive = vexlo::skin()->find_image(mole_arrive_image);
        if (!arrive)
            return mole_arrive_image;
        mole_arrive_ = make_mole_spot(arrive, false);
        // Every direction shares the same spot, so turning does not restart the arrival, and step
        // can watch mole_arrive_ alone.
        arrive_.assign(direction_count, mole_arrive_);
        mole_leave_ = make_mole_spot(arrive, true);
        leave_.assign(direction_count, mole_leave_);
    }
    auto shadow = std::make_shared<Shadow>(this);
    if (!shadow->image())
        return Shadow::image_id(kind_);
    // Stored only once its picture is known to exist; a failed load keeps the former shadow.
    shadow_ = std::move(shadow);
    Kavo::Image* target = vexlo::skin()->find_image(target_image);
    if (!target)
        return target_image;
    target_image_ = target;
    return {};
}

// Turns the bug's centre into the spot's upper left corner: x = 100 with a width of 41 gives 80.
// The saturating and wrapping arithmetic keeps extreme positions from overflowing an int.
void Bug::centre_spot(vexlo::AnimationSpot& spot) const {
    const math::Point2<int> size(spot.dimensions().width(), spot.dimensions().height());
    spot.set_position({math::wrapping_sub(math::saturated_int(position().x()), size.x() / 2),
                       math::wrapping_sub(math::saturated_int(position().y()), size.y() / 2)});
}

float Bug::paced_play_time(float play_time) const {
    const float pace = farm_->time_factor() * animation_speed_k_;
    // A pace of 0 (an aura "#0") would make the play time endless.
    return pace > 0 ? play_time / pace : play_time;
}

std::string Bug::animation_folder() const {
    return vexlo::VexloPropertyHolder(kind_path(kind_), true).value("folder", kind_);
}

void Bug::load_animation_set(const std::string& name, AnimationSet& set) {
    load_animation_set(name, animation_folder(), set);
}

void Bug::load_animation_set(const std::string& name, const std::string& folder, AnimationSet& set) {
    BugAnimationSelecter& selecter = farm_->game()->bug_animation_selecter(name);
    const std::vector<Kavo::Image*>& images = selecter.animations(kind_, folder);
    const AnimationSettings& settings = selecter.settings(kind_);
    make_direction_spots(images, settings, paced_play_time(settings.play_time), set);
    for (const auto& spot : set)
        centre_spot(*spot);
}

std::shared_ptr<vexlo::AnimationSpot> Bug::make_mole_spot(Kavo::Image* image, bool leaving) {
    auto spot = std::make_shared<vexlo::AnimationSpot>();
    spot->set_image(image);
    centre_spot(*spot);
    const AnimationSettings& settings = farm_->game()->bug_animation_selecter("arrive").settings(mole_kind);
    spot->set_play_time(paced_play_time(settings.play_time));
    if (settings.additive)
        spot->set_additive();
    spot->set_hide_when_finished(false);
    if (leaving) {
        // Played backward from its last frame.
        spot->set_loop(false);
        spot->set_direction(1);
        spot->play();
        spot->set_time(spot->play_time());
    } else {
        spot->set_loop(settings.loop);
        spot->play();
    }
    return spot;
}

// The first match wins, so the order is the priority: arriving and leaving hide everything else, a
// hit shows over walking unless the bug keeps moving, and changing kind comes before carrying,
// walking and eating.
const Bug::AnimationSet& Bug::current_animations() const {
    if (behaviour_.is_holding())
        return arrive_;
    if (behaviour_.is_leaving())
        return leave_;
    if (hit_playing_ && !keep_moving_)
        return hit_;
    if (life_ <= 0 && !reincorn_set_.empty())
        return reincorn_set_;
    if (behaviour_.carries_product())
        return stolen_;
    if (!behaviour_.path_empty())
        return move_;
    if (behaviour_.is_attacking())
        return eat_;
    return stand_;
}

vexlo::AnimationSpot* Bug::current_spot() const {
    const AnimationSet& set = current_animations();
    const auto code = size_t(behaviour_.direction());
    // An empty set, or a direction beyond it, gives null, and callers must then do without a spot.
    return code < set.size() ? set[code].get() : nullptr;
}

void Bug::step(float dt) {
    // A bug without an arrival spot stops holding on its first step. A mole gets a fresh spot
    // here, as the finished one would end its next arrival at once.
    if (behaviour_.is_holding() && (!mole_arrive_ || !mole_arrive_->is_playing())) {
        behaviour_.set_holding(false);
        if (kind_ == mole_kind) {
            mole_arrive_ = make_mole_spot(vexlo::skin()->image(mole_arrive_image), false);
            arrive_.assign(direction_count, mole_arrive_);
        }
    }
    if (behaviour_.is_leaving() && (!mole_leave_ || !mole_leave_->is_playing())) {
        if (kind_ == mole_kind) {
            mole_leave_ = make_mole_spot(vexlo::skin()->image(mole_arrive_image), true);
            leave_.assign(direction_count, mole_leave_);
        }
        // Nothing else is updated once the bug is gone.
        gone_ = true;
        return;
    }
    // A hit takes effect here rather than in hit(), so the shown set changes at a fixed point of
    // the step.
    if (hit_pending_) {
        hit_playing_ = true;
        hit_pending_ = false;
    }
    // The bug stands still while its hit plays, unless it keeps moving, and for good once its life
    // is used up.
    if ((!hit_playing_ || keep_moving_) && life_ > 0)
        behaviour_.update(dt);
    if (aura_animation_) {
        aura_animation_->set_position({static_cast<int>(position().x() + float(aura_.offset.x())),
                                       static_cast<int>(position().y() + float(aura_.offset.y()))});
        aura_animation_->update(dt);
    }
    vexlo::AnimationSpot* spot = current_spot();
    if (spot) {
        spot->update(dt);
        centre_spot(*spot);
    }
    // Checked after the update, so a hit animation that ends in this step frees the bug for the
    // next one. Without a spot the flag is dropped too, or the bug would stay frozen.
    if (hit_playing_ && (!spot || !spot->is_playing()))
        hit_playing_ = false;
    if (life_ <= 0 && !reincorn_set_.empty() && !reincorn_set_[size_t(behaviour_.direction())]->is_playing())
        turn_into_reincorn_kind();
    if (tutorial_delay_ > 0) {
        // The delay ends at 0 or below, which the outer test rejects, so the hint is queued once
        // per delay.
        tutorial_delay_ -= dt;
        if (tutorial_delay_ <= 0)
            show_tutorial();
    }
}

// Experience and aura are saved first because set_kind resets both. The earned experience is added
// before the aura is applied, so it is scaled with the new kind's own: 5 plus 20 with a factor of
// 2 gives 50. The animations come last, to be built at the aura's pace.
void Bug::turn_into_reincorn_kind() {
    vexlo::play_sound(changing_sound);
    const int32_t earned = exp_;
    const Aura aura = aura_;
    // A copy: setting the kind clears the name it would read.
    const std::string next_kind = reincorn_;
    set_kind(next_kind);
    exp_ += earned;
    set_aura(aura);
    load_animations();
}

void Bug::show_tutorial() {
    TutorialHintManager& hints = farm_->game()->tutorials();
    const std::string trigger = "farm_" + farm_->location();
    const std::string hint = "bug_" + std::to_string(aura_.index);
    hints.queue_hint(trigger, hint);
    hints.set_position(trigger, hint, round_to_point(position()));
}

void Bug::stop_sounds() { behaviour_.stop_attack_sound(); }

int Bug::draw_priority() const {
    const vexlo::AnimationSpot* spot = current_spot();
    // At y = 200 a spot 60 wide gives 200 + 30 - 15 = 215.
    return static_cast<int>(position().y()) + (spot ? spot->dimensions().width() / 2 : 0) - 15;
}

// Painted from the bottom up: shadow, aura, bug, then the click target. The spot is centred again
// in case the bug has moved since its last step.
void Bug::draw(Kavo::Graphics& g) {
    if (shadow_)
        shadow_->draw(g);
    if (aura_animation_)
        aura_animation_->draw(&g);
    if (vexlo::AnimationSpot* spot = current_spot()) {
        centre_spot(*spot);
        spot->draw(&g);
    }
    if (target_shown_ && target_image_)
        g.DrawImage(target_image_, static_cast<int>(position().x() - float(click_radius_) + float(target_offset_.x())),
                    static_cast<int>(position().y() - float(click_radius_) + float(target_offset_.y())));
}

// A bug without life is not dead while its change into another kind is still playing.
bool Bug::is_dead() const {
    if (life_ > 0)
        return false;
    const auto code = size_t(behaviour_.direction());
    return reincorn_set_.empty() || code >= reincorn_set_.size() || !reincorn_set_[code]->is_playing();
}

void Bug::hit(float damage, float factor) {
    // Further hits on a bug without life are ignored, so its prizes cannot drop twice.
    if (life_ <= 0)
        return;
    hit_pending_ = true;
    for (const auto& spot : hit_) {
        spot->stop();
        spot->play();
    }
    life_ -= damage * factor;
    if (life_ <= 0) {
        hit_playing_ = false;
        life_ = 0;
        // A bug that is about to change kind is not dead yet and drops nothing here.
        if (is_dead()) {
            const math::Point2<int> at = round_to_point(position());
            farm_->drop_quest_items(items_, at);
            // A prize count of 3 makes three drops with the flag set; a count of 0 makes a single
            // drop without it.
            if (aura_.prize_count > 0)
                for (int i = 0; i < aura_.prize_count; ++i)
                    farm_->drop_bug_prizes(prize_k_, at, true);
            else
                farm_->drop_bug_prizes(prize_k_, at, false);
        }
    }
    // Listeners get the damage before the factor is applied, and also hear of the killing hit.
    farm_->game()->events().bug_hit(this, damage);
}

void Bug::choose_target_offset() {
    // A radius of 25 gives a range of 25 and offsets from 0 to 24. As draw starts at the centre
    // minus the radius, the marker then stays within 25 of the centre on both axes.
    const int range = 2 * click_radius_ - target_marker_side;
    // A radius of 12 or less leaves no room for the marker to move.
    const int y = range > 0 ? platform::crt_rand() % range : 0;
    const int x = range > 0 ? platform::crt_rand() % range : 0;
    target_offset_ = {x, y};
    target_shown_ = true;
}

void Bug::place_target() { choose_target_offset(); }

bool is_bug_kind_loaded(Farm& farm, const std::string& kind) {
    // The standing set alone is asked, and stands for the whole kind.
    return farm.game()->bug_animation_selecter("stand").has_kind(kind);
}

} // namespace tarvo::verdel
