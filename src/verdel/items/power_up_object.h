#pragma once
// The power-ups of a farm: bought level by level, standing at a fixed place
// of the field, resting in "stand" and lit up in "active" at random times; a
// click while lit runs the kind's action ("action"). The farm drives their
// state step (`update_state`); `update` is the field view's. Every level's
// data lies under "root/shop/<location>/<name>" of the common properties.
#include <memory>
#include <string>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "tarvo/stopwatch.h"
#include "verdel/farm/visual_object.h"

namespace Kavo {
class MemoryImage;
}

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::vexlo {
class AnimationSpot;
class VexloPropertyHolder;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class Farm;

class PowerUpObject : public VisualObject {
public:
    // Does not load: the farm loads every power-up once it is built.
    PowerUpObject(Farm* farm, std::string name);
    ~PowerUpObject() override;

    int draw_priority() const override { return position_.y(); }
    // Advances the animations and redraws the hit image from the current frame.
    void update(float dt) override;
    void draw(Kavo::Graphics& g) override;
    // Version 0: the level. Reading loads the level read.
    virtual void write(io::OStream& out) const;
    virtual void read(io::IStream& in);
    virtual void reset_action() {}
    virtual void update_action(float /*dt*/) {}
    virtual void load_action_config() {}
    virtual void perform_action(const math::Point2<int>& point) = 0;

    // Reads the level's data: times, next price, animation, field obstacle.
    void load_level();
    // One step of the state machine, then the kind's action step.
    void update_state(float dt);
    // The level loaded again, "stand", and the kind's reset.
    void on_day_end();
    int level() const { return level_; }
    // Does not load.
    void set_level(int level) { level_ = level; }
    void level_up();
    int price() const { return price_; }
    int level_count() const { return level_count_; }
    bool has_next_level() const { return level_ < level_count_; }
    Farm* farm() const { return farm_; }
    const std::string& name() const { return name_; }
    const std::string& state() const { return state_; }
    float timer() const { return timer_; }
    const math::Point2<int>& position() const { return position_; }
    // "root/shop/<location>/<name>".
    std::string data_path() const;
    // The holder of the last owned level loaded; none before the first.
    vexlo::VexloPropertyHolder* level_holder() const { return level_holder_.get(); }
    // New playing animations of the state at a level; empty when the level has none.
    std::shared_ptr<vexlo::AnimationSpot> stand_animation(int level) const;
    std::shared_ptr<vexlo::AnimationSpot> active_animation(int level) const;
    std::shared_ptr<vexlo::AnimationSpot> action_animation(int level) const;
    const std::shared_ptr<vexlo::AnimationSpot>& state_animation() const { return state_animation_; }
    const std::shared_ptr<vexlo::AnimationSpot>& glow_animation() const { return glow_animation_; }
    const std::shared_ptr<Kavo::MemoryImage>& hit_image() const { return hit_image_; }
    // Pixel-exact on the hit image of the last update; a point the image
    // does not cover (yet) misses.
    bool hit_test(const math::Point2<int>& point) const;
    int hover_cursor() const { return state_ == "active" ? 2 : 0; }
    // Only a lit power-up takes the click: it acts and answers true.
    bool click(const math::Point2<int>& point);

protected:
    // The owl lights up by changing its animation, not by a glow over it.
    virtual bool glows_when_active() const { return true; }
    // The action animation keeps its last frame after it ends.
    virtual bool keeps_action_frame() const { return true; }
    // Told each time the power-up lights up, with the lit time drawn.
    virtual void on_activated(float /*lit_time*/) {}

private:
    std::string level_path(int level) const;
    std::shared_ptr<vexlo::AnimationSpot> state_animation_at(int level, const std::string& state) const;
    math::Vector2<int> image_offset(int level, const std::string& state) const;
    float random_stand_time() const;
    float random_active_time() const;
    void enter_state(const char* state, float time);
    void apply_state_animation();
    void place_on_field();

    Farm* farm_;
    std::string name_;
    std::string state_ = "stand";
    int level_ = 0;
    int level_count_ = 0;
    int price_ = 0;
    float min_stand_time_ = 0;
    float max_stand_time_ = 0;
    float min_active_time_ = 0;
    float max_active_time_ = 0;
    float timer_ = 0;
    std::shared_ptr<vexlo::VexloPropertyHolder> next_level_holder_;
    std::shared_ptr<vexlo::VexloPropertyHolder> level_holder_;
    math::Point2<int> position_;
    std::shared_ptr<vexlo::AnimationSpot> state_animation_;
    std::shared_ptr<vexlo::AnimationSpot> glow_animation_;
    Stopwatch glow_clock_;
    std::shared_ptr<Kavo::MemoryImage> hit_image_;
};

void write_power_up_object(io::OStream& out, const PowerUpObject& power_up);
void read_power_up_object(io::IStream& in, PowerUpObject& power_up);

// Drops a prize from the level's item list at the level's drop point.
class Altar : public PowerUpObject {
public:
    explicit Altar(Farm* farm) : PowerUpObject(farm, "altar") {}
    void load_action_config() override;
    void perform_action(const math::Point2<int>& point) override;
    // A name of the level's item list, or empty.
    std::string random_drop_item() const;

private:
    math::Vector2<int> drop_offset_;
    std::string items_;
    math::Point2<int> drop_position_;
};

// Wounds every pest on the field without killing one, raising its prizes.
class Neptun : public PowerUpObject {
public:
    explicit Neptun(Farm* farm) : PowerUpObject(farm, "neptun") {}
    void load_action_config() override;
    void perform_action(const math::Point2<int>& point) override;

private:
    int min_damage_ = 0;
    int max_damage_ = 0;
    float prize_k_ = 1.0f;
};

// Calls extra pests worth more prizes, one a second.
class Horn : public PowerUpObject {
public:
    explicit Horn(Farm* farm) : PowerUpObject(farm, "horn") {}
    void reset_action() override;
    void update_action(float dt) override;
    void load_action_config() override;
    void perform_action(const math::Point2<int>& point) override;
    int calls_left() const { return calls_left_; }
    float call_timer() const { return call_timer_; }

private:
    std::string bugs_;
    int min_bugs_ = 0;
    int max_bugs_ = 0;
    float prize_k_ = 1.0f;
    int calls_left_ = 0;
    float call_timer_ = 1.0f;
};

// Slows the pests (walking and animations) for a while.
class Clock : public PowerUpObject {
public:
    explicit Clock(Farm* farm) : PowerUpObject(farm, "clock") {}
    void update_action(float dt) override;
    void load_action_config() override;
    void perform_action(const math::Point2<int>& point) override;
    float slow_timer() const { return slow_timer_; }

private:
    // Every pest of the farm reloads its animations at the farm's time factor.
    void reload_bug_animations() const;

    float slow_k_ = 1.0f;
    float slow_timer_ = 0;
    float max_activete_time_ = 1.0f;
};

// The owl: lit, it rewards a click with experience, the more the earlier in
// its lit time (the game's power-up event carries the click to the HUD).
// Its lit animation replaces the standing one, its action animation vanishes
// when it ends, and it has no day reset.
class Owl : public PowerUpObject {
public:
    explicit Owl(Farm* farm) : PowerUpObject(farm, "owl") {}
    // Version 1: the level and the full length of the last lit time.
    void write(io::OStream& out) const override;
    // Version 0 takes a lit time of 1.
    void read(io::IStream& in) override;
    // Binds the level's "exp".
    void load_action_config() override;
    void perform_action(const math::Point2<int>& point) override;

    int reward_value() const { return exp_; }
    float active_total() const { return active_total_; }
    // The part of the last lit time still left; 0 when that time was 0.
    float timer_fraction() const;
    // The experience a click earns now: the whole part of
    // timer_fraction x reward_value, plus 1.
    int reward() const;

protected:
    bool glows_when_active() const override { return false; }
    bool keeps_action_frame() const override { return false; }
    void on_activated(float lit_time) override { active_total_ = lit_time; }

private:
    int exp_ = 0;
    float active_total_ = 1.0f;
};

void write_owl(io::OStream& out, const Owl& owl);
void read_owl(io::IStream& in, Owl& owl);

} // namespace tarvo::verdel
