#pragma once
// The helper character: walks the field on its own, waters plants, gathers
// products and fights pests, gets hungry and is fed with water. The farm's
// step runs it (`step`); `update` is the field view's and does nothing.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/math/vector2.h"
#include "tarvo/stopwatch.h"
#include "verdel/farm/helper_target.h"
#include "verdel/farm/visual_object.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::vexlo {
class AnimationSpot;
class VexloPropertyHolder;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class BugAnimationSelecter;
class Farm;
class Helper;

// Chooses the helper's next piece of work by skill and chance, and runs it.
class HelperTargetController {
public:
    // Work kinds; `nothing` when the last choice took no candidate.
    static constexpr int products = 0;
    static constexpr int watering = 1;
    static constexpr int attack = 2;
    static constexpr int nothing = 4;

    explicit HelperTargetController(Helper* helper) : helper_(helper) {}

    void update(float dt);
    void choose_target();
    // The whistle: drops the work and, after a pause, chooses preferring another kind.
    void restart();
    void clear_target() { target_.reset(); }
    HelperTarget* target() const { return target_.get(); }
    const std::shared_ptr<HelperTarget>& target_of() const { return target_; }
    int current_kind() const { return current_kind_; }
    int whistle_kind() const { return whistle_kind_; }

private:
    int32_t current_kind_ = nothing;
    int32_t whistle_kind_ = nothing;
    Stopwatch whistle_clock_;
    bool first_choice_after_whistle_ = false;
    Helper* helper_;
    std::shared_ptr<HelperTarget> target_;
};

class Helper : public VisualObject {
public:
    using AnimationSet = std::vector<std::shared_ptr<vexlo::AnimationSpot>>; // 8, by direction code

    Helper();
    ~Helper() override;
    // The controller and the property updaters point at this helper.
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    int draw_priority() const override { return static_cast<int>(position_.y()) + 10000; }
    void draw(Kavo::Graphics& g) override;

    // Fed, active and placed on a free cell of the farm.
    void enter_farm(Farm* farm);
    void leave_farm();
    void set_farm(Farm* farm) { farm_ = farm; }
    // The farm's step of the helper; a helper without a farm stands still.
    void step(float dt);
    void clear_target() { target_controller_.clear_target(); }

    HelperTargetController& target_controller() { return target_controller_; }
    Farm* farm() const { return farm_; }
    const math::Vector2<float>& position() const { return position_; }
    void set_position(const math::Vector2<float>& position) { position_ = position; }
    int direction() const { return direction_; }
    int32_t mark_id() const { return mark_id_; }
    int click_radius() const { return click_radius_; }
    float hunger_time() const { return hunger_time_; }
    float full_hunger_time() const { return full_hunger_time_; }
    bool hunger_warned() const { return hunger_warned_; }
    bool is_exhausted() const { return exhausted_; }
    bool is_at_home() const { return at_home_; }
    void set_at_home(bool at_home) { at_home_ = at_home; }
    bool can_whistle() const;
    void whistle();
    bool can_hurry() const;
    void hurry();
    bool is_hurried() const;
    void feed();
    // One hit's damage, doubled while hurried.
    float attack() const;
    float attack_period() const { return attack_period_; }
    float attack_range() const { return attack_range_; }
    void restart_attack_cooldown() { attack_cooldown_ = attack_period_; }
    bool can_attack() const { return attack_cooldown_ <= 0; }
    // Code 8 (no move) keeps the facing.
    void set_direction(int code);
    int speed() const { return speed_; }
    int radius() const { return radius_; }
    float start_skill_prob() const { return start_skill_prob_; }
    float per_level_skill_prob() const { return per_level_skill_prob_; }
    const math::Vector2<int>& icon_offset() const { return icon_offset_; }
    // The helper's cell on the way map (its position rounded).
    WayMap::NodeIndex cell() const;
    void update_mark();
    void remove_mark();
    // Walks the current target's path.
    void move(float dt);
    void animate(float dt);
    void load_animations();
    const AnimationSet& current_animations() const;

    friend void write_helper(io::OStream& out, const Helper& helper);
    friend void read_helper(io::IStream& in, Helper& helper);

private:
    void refill_hunger();
    void place_on_farm();
    void load_animation_set(const std::string& name, AnimationSet& set);
    void bind_parameters();

    Farm* farm_ = nullptr;
    HelperTargetController target_controller_{this};
    Stopwatch hurry_clock_;
    Stopwatch whistle_clock_;
    Stopwatch hurried_clock_;
    int32_t speed_ = 100;
    int32_t radius_ = 25;
    float attack_ = 1.0f;
    float attack_period_ = 0.5f;
    float attack_range_ = 75.0f;
    float start_skill_prob_ = 0.1f;
    float per_level_skill_prob_ = 0.1f;
    float attack_cooldown_ = 0;
    math::Vector2<int> icon_offset_{3, -47};
    math::Vector2<float> position_;
    int32_t direction_ = 1;
    int32_t mark_id_ = -1;
    int32_t hunger_min_ = 25;
    int32_t hunger_max_ = 70;
    float hunger_time_ = 0;
    float full_hunger_time_ = 0;
    bool hunger_warned_ = false;
    bool exhausted_ = false;
    bool at_home_ = false;
    AnimationSet move_animations_;
    AnimationSet stand_animations_;
    int32_t click_radius_ = 25;
    std::map<std::string, std::shared_ptr<BugAnimationSelecter>> animation_selecters_;
    std::shared_ptr<vexlo::VexloPropertyHolder> holder_;
};

void write_helper(io::OStream& out, const Helper& helper);
void read_helper(io::IStream& in, Helper& helper);

} // namespace tarvo::verdel
