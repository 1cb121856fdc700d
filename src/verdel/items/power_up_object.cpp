/*
 * Runs a farm power-up from its level data: it loads a level, steps the stand/active/action cycle,
 * and keeps a picture and a matching hit image. load_level() comes first, since it supplies the
 * times, the animation and the place on the field that the rest reads. After that update_state()
 * changes the state and swaps animations, while update() advances them and redraws the hit image
 * that hit_test() samples. click() breaks into the cycle from the active state, and update_state()
 * returns to stand once the action animation has stopped playing.
 */
#include "verdel/items/power_up_object.h"

#include <cmath>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/properties/property_text.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/model/anim_image.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t power_up_version = 0;
constexpr const char* stand = "stand";
constexpr const char* active = "active";
constexpr const char* action = "action";

// Draws the spot's current frame into the image's top-left corner.
void draw_frame_at_origin(vexlo::AnimationSpot& spot, Kavo::MemoryImage& image) {
    // Shifting by the negative position cancels the spot's own place: a spot at (120, 80) draws
    // its corner at (0, 0), so image pixels can be addressed in frame coordinates.
    Kavo::Graphics g(&image);
    g.Translate(-spot.position().x(), -spot.position().y());
    spot.draw(&g);
}

} // namespace

PowerUpObject::PowerUpObject(Farm* farm, std::string name) : farm_(farm), name_(std::move(name)) {}

PowerUpObject::~PowerUpObject() = default;

// Built anew on each call from the farm's location, so farm_ must not be null by the time data is
// loaded.
std::string PowerUpObject::data_path() const { return "root/shop/" + farm_->location() + "/" + name_; }

// Level numbers in the data start at 1; level 0 means not bought yet and has no animation or times
// loaded for it.
std::string PowerUpObject::level_path(int level) const {
    return data_path() + "/levels/level_" + std::to_string(level);
}

// The one place where state animations are made. The result may be null when the data has no such
// animation, and callers test for that.
std::shared_ptr<vexlo::AnimationSpot> PowerUpObject::state_animation_at(int level, const std::string& state) const {
    auto spot = load_anim_image(level_path(level) + "/animations/" + state, true, "common");
    if (!spot)
        return nullptr;
    // The setting concerns the action alone: its last frame stays visible until update_state()
    // notices the end and puts the stand animation back.
    if (state == action && keeps_action_frame())
        spot->set_hide_when_finished(false);
    spot->play();
    return spot;
}

std::shared_ptr<vexlo::AnimationSpot> PowerUpObject::stand_animation(int level) const {
    return state_animation_at(level, stand);
}

std::shared_ptr<vexlo::AnimationSpot> PowerUpObject::active_animation(int level) const {
    return state_animation_at(level, active);
}

std::shared_ptr<vexlo::AnimationSpot> PowerUpObject::action_animation(int level) const {
    return state_animation_at(level, action);
}

// Offsets belong to a level and a state, so the position has to be computed again whenever either
// changes; a missing entry counts as (0, 0).
math::Vector2<int> PowerUpObject::image_offset(int level, const std::string& state) const {
    vexlo::VexloPropertyHolder holder(level_path(level) + "/animations/" + state, true);
    return holder.offset_value("image_offset", {0, 0});
}

// Linear between the limits: with 4 and 10 seconds and a fraction of 0.25 the result is 4 + 0.25 *
// 6 = 5.5. Equal limits give a fixed time.
float PowerUpObject::random_stand_time() const {
    return min_stand_time_ + properties::random_fraction() * (max_stand_time_ - min_stand_time_);
}

float PowerUpObject::random_active_time() const {
    return min_active_time_ + properties::random_fraction() * (max_active_time_ - min_active_time_);
}

// The two ranges overlap on purpose. With a count of 3, level 0 loads just the price of level 1,
// level 2 loads its own data and the price of level 3, and level 3 loads its own data and leaves
// price_ as it was.
void PowerUpObject::load_level() {
    state_animation_.reset();
    level_count_ = vexlo::VexloPropertyHolder(data_path() + "/levels", true).int_value("count", 0);
    if (level_ >= 0 && level_ <= level_count_ - 1) {
        next_level_holder_ = std::make_shared<vexlo::VexloPropertyHolder>(level_path(level_ + 1), true);
        price_ = next_level_holder_->int_value("price", 0, properties::make_int_updater(price_));
    }
    if (level_ >= 1 && level_ <= level_count_) {
        level_holder_ = std::make_shared<vexlo::VexloPropertyHolder>(level_path(level_), true);
        vexlo::VexloPropertyHolder& holder = *level_holder_;
        holder.float_value("min_stand_time", 0, properties::make_float_updater(min_stand_time_));
        holder.float_value("max_stand_time", 0, properties::make_float_updater(max_stand_time_));
        holder.float_value("min_active_time", 0, properties::make_float_updater(min_active_time_));
        holder.float_value("max_active_time", 0, properties::make_float_updater(max_active_time_));
        // The limits must be read before this draw, which uses them.
        timer_ = random_stand_time();
        state_animation_ = stand_animation(level_);
        if (state_animation_)
            place_on_field();
    }
    // Runs for level 0 too, when a new object's level_holder() is still null, so an override has
    // to allow for that.
    load_action_config();
}

// Needs a non-null state_animation_, which load_level() checks before the call. The obstacle takes
// its size from the field data and not from the picture, so the blocked ground does not depend on
// the animation frame.
void PowerUpObject::place_on_field() {
    vexlo::VexloPropertyHolder holder(data_path(), true);
    position_ = holder.point_value("position", {0, 0});
    const math::Dimensions2<int> size = holder.dimensions_value("dimensions", {0, 0});
    // Starts at the field size; update() brings it to the frame size before drawing into it.
    hit_image_ = std::make_shared<Kavo::MemoryImage>();
    hit_image_->Create(size.width(), size.height());
    farm_->set_dynamic_obstacle(name_, std::make_shared<Obstacle>(position_, size, "", math::Vector2<int>(0, 0)));
    farm_->place_dynamic_obstacle(name_);
    const math::Vector2<int> offset = image_offset(level_, state_);
    state_animation_->set_position({position_.x() + offset.x(), position_.y() + offset.y()});
}

void PowerUpObject::level_up() {
    ++level_;
    load_level();
}

// The state is stored first because apply_state_animation() picks the animation and the offset
// from state_.
void PowerUpObject::enter_state(const char* state, float time) {
    state_ = state;
    timer_ = time;
    apply_state_animation();
}

// The else-if chain allows one change of state per call, however large dt is; time overshot is
// dropped, since the new state starts with a full timer.
void PowerUpObject::update_state(float dt) {
    timer_ -= dt;
    if (state_ == stand && timer_ <= 0) {
        enter_state(active, random_active_time());
        // timer_ was set by enter_state() just above, so the kind receives the whole lit time
        // before any of it has run.
        on_activated(timer_);
    } else if (state_ == active && timer_ <= 0) {
        enter_state(stand, random_stand_time());
    } else if (state_ == action && !(state_animation_ && state_animation_->is_playing())) {
        enter_state(stand, random_stand_time());
    }
    update_action(dt);
}

void PowerUpObject::apply_state_animation() {
    if (level_ == 0)
        return;
    std::shared_ptr<vexlo::AnimationSpot> made;
    // A glow is laid over the stand animation, which goes on playing beneath it. Otherwise the new
    // animation replaces the old one, and if it is missing the power-up has no picture.
    if (state_ == active && glows_when_active()) {
        glow_animation_ = active_animation(level_);
        made = glow_animation_;
    } else {
        state_animation_ = state_animation_at(level_, state_);
        made = state_animation_;
    }
    if (!made)
        return;
    const math::Vector2<int> offset = image_offset(level_, state_);
    made->set_position({position_.x() + offset.x(), position_.y() + offset.y()});
    // The old picture's pixels must not take hits for the new one; the next update() fills the
    // image again.
    if (hit_image_)
        hit_image_->Clear();
}

void PowerUpObject::on_day_end() {
    load_level();
    state_ = stand;
    reset_action();
}

void PowerUpObject::update(float dt) {
    if (state_animation_)
        state_animation_->update(dt);
    if (glow_animation_)
        glow_animation_->update(dt);
    // Hits follow the state animation alone, so the glow does not widen the clickable shape.
    if (!hit_image_ || !state_animation_)
        return;
    const math::Dimensions2<int> frame = state_animation_->dimensions();
    // Resized only when the frame size changes: the pixels stay in one buffer.
    if (hit_image_->GetWidth() != frame.width() || hit_image_->GetHeight() != frame.height())
        hit_image_->Create(frame.width(), frame.height());
    hit_image_->Clear();
    draw_frame_at_origin(*state_animation_, *hit_image_);
}

void PowerUpObject::draw(Kavo::Graphics& g) {
    if (state_animation_)
        state_animation_->draw(&g);
    // The glow object outlives the active state; this test is what hides it afterwards.
    if (!glow_animation_ || state_ != active)
        return;
    // The remainder keeps the number small enough for a float to hold whole milliseconds. The
    // alpha then swings between 0.4 and 1.0, one swing taking about 2 * pi * 250, or 1571 ms.
    const float t = float(glow_clock_.elapsed_ms() % 100000);
    glow_animation_->set_alpha(0.7f + 0.3f * std::sin(t / 250.0f));
    glow_animation_->draw(&g);
}

bool PowerUpObject::hit_test(const math::Point2<int>& point) const {
    if (!state_animation_)
        return false;
    const math::Point2<int>& corner = state_animation_->position();
    const math::Dimensions2<int>& frame = state_animation_->dimensions();
    const int x = point.x() - corner.x();
    const int y = point.y() - corner.y();
    if (x < 0 || y < 0 || x >= frame.width() || y >= frame.height())
        return false;
    if (!hit_image_)
        return true;
    // The image lags the frame's size until the next update: what it does not cover misses.
    if (x >= hit_image_->GetWidth() || y >= hit_image_->GetHeight())
        return false;
    // Rows lie one after another: in an image 40 wide, the frame point (3, 2) is pixel 2 * 40 + 3
    // = 83. The top byte is alpha, so a pixel that is even faintly visible counts as a hit.
    const uint32_t pixel = hit_image_->GetBits()[size_t(y) * size_t(hit_image_->GetWidth()) + size_t(x)];
    return (pixel >> 24) != 0;
}

// The point is not tested here, just passed on; hit_test() is a separate call.
bool PowerUpObject::click(const math::Point2<int>& point) {
    if (state_ != active)
        return false;
    // Set directly and not through enter_state(), so timer_ still holds the lit time left when
    // perform_action() runs, and a reward can depend on it.
    state_ = action;
    apply_state_animation();
    perform_action(point);
    return true;
}

void PowerUpObject::write(io::OStream& out) const {
    out.write_int32(power_up_version);
    out.write_int32(level_);
}

// The fields must be read in the order write() put them. State and timer are not in the record;
// load_level() draws a new stand time for an owned level.
void PowerUpObject::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_int32(level_);
    load_level();
}

void write_power_up_object(io::OStream& out, const PowerUpObject& power_up) { power_up.write(out); }

void read_power_up_object(io::IStream& in, PowerUpObject& power_up) { power_up.read(in); }

} // namespace tarvo::verdel
