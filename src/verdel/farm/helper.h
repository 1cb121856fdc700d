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
class HelperTarget;
class Helper;

// Chooses the helper's next piece of work.
class HelperTargetController {
public:
    explicit HelperTargetController(Helper* helper) : helper_(helper) {}

    void update(float dt);
    void restart();
    void whistle();
    void clear_target() { target_.reset(); }
    HelperTarget* target() const { return target_.get(); }
    int current_kind() const { return current_kind_; }

private:
    int32_t current_kind_ = 4;
    int32_t whistle_kind_ = 4;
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

    int draw_priority() const override { return static_cast<int>(position_.y()) + 10000; }
    void draw(Kavo::Graphics& g) override;

    void enter_farm(Farm* farm);
    void leave_farm();
    void set_farm(Farm* farm) { farm_ = farm; }
    void step(float dt);
    void clear_target() { target_controller_.clear_target(); }

    HelperTargetController& target_controller() { return target_controller_; }
    Farm* farm() const { return farm_; }
    const math::Vector2<float>& position() const { return position_; }
    int click_radius() const { return click_radius_; }
    float hunger_time() const { return hunger_time_; }
    float full_hunger_time() const { return full_hunger_time_; }
    bool hunger_warned() const { return hunger_warned_; }
    bool is_exhausted() const { return exhausted_; }
    bool is_at_home() const { return at_home_; }
    bool can_whistle() const;
    void whistle();
    bool can_hurry() const;
    void hurry();
    void feed();
    float attack() const;
    float attack_period() const { return attack_period_; }
    float attack_range() const { return attack_range_; }
    void restart_attack_cooldown() { attack_cooldown_ = attack_period_; }
    bool can_attack() const { return attack_cooldown_ <= 0; }
    int speed() const { return speed_; }
    int radius() const { return radius_; }
    float start_skill_prob() const { return start_skill_prob_; }
    float per_level_skill_prob() const { return per_level_skill_prob_; }

    friend void write_helper(io::OStream& out, const Helper& helper);
    friend void read_helper(io::IStream& in, Helper& helper);

private:
    Farm* farm_ = nullptr;
    HelperTargetController target_controller_{this};
    Stopwatch hurry_clock_;
    Stopwatch whistle_clock_;
    Stopwatch hurried_clock_;
    int32_t speed_ = 0;
    int32_t radius_ = 0;
    float attack_ = 0;
    float attack_period_ = 0;
    float attack_range_ = 0;
    float start_skill_prob_ = 0;
    float per_level_skill_prob_ = 0;
    float attack_cooldown_ = 0;
    math::Vector2<int> icon_offset_;
    math::Vector2<float> position_;
    int32_t direction_ = 1;
    int32_t mark_id_ = -1;
    int32_t hunger_min_ = 0;
    int32_t hunger_max_ = 0;
    float hunger_time_ = 0;
    float full_hunger_time_ = 0;
    bool hunger_warned_ = false;
    bool exhausted_ = false;
    bool at_home_ = false;
    AnimationSet move_animations_;
    AnimationSet stand_animations_;
    int32_t click_radius_ = 0;
    std::map<std::string, std::shared_ptr<BugAnimationSelecter>> animation_selecters_;
    std::shared_ptr<vexlo::VexloPropertyHolder> holder_;
};

void write_helper(io::OStream& out, const Helper& helper);
void read_helper(io::IStream& in, Helper& helper);

} // namespace tarvo::verdel
