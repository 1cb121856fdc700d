#pragma once
// The power-ups of a farm: bought level by level, standing at a fixed place
// of the field, resting in "stand" and lit up in "active" at random times; a
// click while lit runs the kind's action ("action"). The farm drives their
// state step (`update_state`); `update` is the field view's.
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
    PowerUpObject(Farm* farm, std::string name);
    ~PowerUpObject() override;

    int draw_priority() const override { return position_.y(); }
    void update(float dt) override;
    void draw(Kavo::Graphics& g) override;
    virtual void write(io::OStream& out) const;
    virtual void read(io::IStream& in);
    virtual void reset_action() {}
    virtual void update_action(float /*dt*/) {}
    virtual void load_action_config() {}
    virtual void perform_action(const math::Point2<int>& point) = 0;

    void load_level();
    void update_state(float dt);
    void on_day_end();
    int level() const { return level_; }
    void set_level(int level) { level_ = level; }
    void level_up();
    int price() const { return price_; }
    bool has_next_level() const { return level_ < level_count_; }
    Farm* farm() const { return farm_; }
    const std::string& name() const { return name_; }
    const std::string& state() const { return state_; }
    const math::Point2<int>& position() const { return position_; }
    vexlo::VexloPropertyHolder* level_holder() const { return level_holder_.get(); }
    std::shared_ptr<vexlo::AnimationSpot> stand_animation(int level) const;
    std::shared_ptr<vexlo::AnimationSpot> active_animation(int level) const;
    std::shared_ptr<vexlo::AnimationSpot> action_animation(int level) const;
    bool hit_test(const math::Point2<int>& point) const;
    int hover_cursor() const { return state_ == "active" ? 2 : 0; }
    bool click(const math::Point2<int>& point);

protected:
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

class Neptun : public PowerUpObject {
public:
    explicit Neptun(Farm* farm) : PowerUpObject(farm, "neptun") {}
    void reset_action() override;
    void update_action(float dt) override;
    void load_action_config() override;
    void perform_action(const math::Point2<int>& point) override;
};

class Horn : public PowerUpObject {
public:
    explicit Horn(Farm* farm) : PowerUpObject(farm, "horn") {}
    void reset_action() override;
    void update_action(float dt) override;
    void load_action_config() override;
    void perform_action(const math::Point2<int>& point) override;
};

class Clock : public PowerUpObject {
public:
    explicit Clock(Farm* farm) : PowerUpObject(farm, "clock") {}
    void reset_action() override;
    void update_action(float dt) override;
    void load_action_config() override;
    void perform_action(const math::Point2<int>& point) override;
};

// The owl: the same states as a power-up, on its own, rewarding experience.
class Owl : public VisualObject {
public:
    explicit Owl(Farm* farm) : farm_(farm) {}
    ~Owl() override;

    int draw_priority() const override { return position_.y(); }
    void update(float dt) override;
    void draw(Kavo::Graphics& g) override;

    void load_level();
    void update_state(float dt);
    int level() const { return level_; }
    void set_level(int level) { level_ = level; }
    void level_up();
    int price() const { return price_; }
    bool has_next_level() const { return level_ < level_count_; }
    int reward_value() const { return exp_; }
    float timer_fraction() const { return timer_ / active_total_; }
    std::shared_ptr<vexlo::AnimationSpot> stand_animation(int level) const;
    std::shared_ptr<vexlo::AnimationSpot> active_animation(int level) const;
    std::shared_ptr<vexlo::AnimationSpot> action_animation(int level) const;
    bool hit_test(const math::Point2<int>& point) const;
    int hover_cursor() const { return state_ == "active" ? 2 : 0; }
    bool click(const math::Point2<int>& point);
    Farm* farm() const { return farm_; }
    const math::Point2<int>& position() const { return position_; }

    friend void write_owl(io::OStream& out, const Owl& owl);
    friend void read_owl(io::IStream& in, Owl& owl);

private:
    Farm* farm_;
    std::string state_ = "stand";
    int level_ = 0;
    int level_count_ = 0;
    int price_ = 0;
    int exp_ = 0;
    float min_stand_time_ = 0;
    float max_stand_time_ = 0;
    float min_active_time_ = 0;
    float max_active_time_ = 0;
    float timer_ = 0;
    float active_total_ = 1;
    std::shared_ptr<vexlo::VexloPropertyHolder> next_level_holder_;
    std::shared_ptr<vexlo::VexloPropertyHolder> level_holder_;
    math::Point2<int> position_;
    std::shared_ptr<vexlo::AnimationSpot> animation_;
};

void write_owl(io::OStream& out, const Owl& owl);
void read_owl(io::IStream& in, Owl& owl);

} // namespace tarvo::verdel
