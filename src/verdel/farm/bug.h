#pragma once
// A pest on the field: its kind's parameters from "root/bugs/<kind>", an
// optional aura, eight-direction animation sets, a click-target marker and
// its behaviour. The farm's step runs it (`step`); `update` is the field
// view's and does nothing.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "verdel/farm/aura.h"
#include "verdel/farm/bug_behaviour.h"
#include "verdel/farm/visual_object.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {
class AnimationSpot;
class VexloPropertyHolder;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class Farm;
class Shadow;

class Bug : public VisualObject {
public:
    using AnimationSet = std::vector<std::shared_ptr<vexlo::AnimationSpot>>; // 8, by direction code

    // An empty pest to be read from a stream.
    explicit Bug(Farm* farm);
    Bug(const std::string& kind, const math::Vector2<float>& position, Farm* farm);
    ~Bug() override;

    int draw_priority() const override;
    void draw(Kavo::Graphics& g) override;

    // Binds the kind and loads the animations; may throw.
    void init();
    void set_kind(const std::string& kind);
    void bind_properties();
    void set_aura(const Aura& aura);
    // Throws, as the skin does, when one of the skin's pictures is missing.
    void load_animations();
    // The same without the throw: the load ends at the first skin picture
    // missing and gives its id; empty when all were there.
    std::string load_animations_or_missing();
    void load_animation_set(const std::string& name, AnimationSet& set);
    void set_keep_moving(bool keep_moving) { keep_moving_ = keep_moving; }
    bool keeps_moving() const { return keep_moving_; }
    void set_stolen_product(const std::string& product);
    void set_prize_k(float factor) { prize_k_ = factor; }
    float prize_k() const { return prize_k_; }

    void step(float dt);
    const AnimationSet& current_animations() const;
    // The spot of the current set for the facing; null when the set is empty.
    vexlo::AnimationSpot* current_spot() const;
    bool is_hit_playing() const { return hit_playing_; }
    float animation_speed_k() const { return animation_speed_k_; }
    const std::string& reincorn() const { return reincorn_; }
    void show_tutorial();
    void stop_sounds();

    // Damage times the factor; on death the farm's drops follow.
    void hit(float damage, float factor);
    bool is_dead() const;
    bool is_gone() const { return gone_; }
    bool is_leaving() const { return behaviour_.is_leaving(); }
    // Shows the marker at a new random offset within the clickable square.
    void place_target();
    void choose_target_offset();
    bool has_target() const { return target_shown_; }
    void hide_target() { target_shown_ = false; }
    const math::Point2<int>& target_offset() const { return target_offset_; }

    const std::string& kind() const { return kind_; }
    Farm* farm() const { return farm_; }
    const math::Vector2<float>& position() const { return behaviour_.position(); }
    const std::list<WayMap::NodeIndex>& path() const { return behaviour_.path(); }
    int speed() const { return speed_; }
    int attack() const { return attack_; }
    float life() const { return life_; }
    float max_life() const { return max_life_; }
    int exp() const { return exp_; }
    int obst_radius() const { return obst_radius_; }
    int click_radius() const { return click_radius_; }
    const std::string& stolen_product() const { return stolen_product_; }
    const std::vector<std::string>& items() const { return items_; }
    const Aura& aura() const { return aura_; }
    // The aura's ring, drawn from its corner; empty without an aura.
    const std::shared_ptr<vexlo::AnimationSpot>& aura_animation() const { return aura_animation_; }
    BugBehaviour& behaviour() { return behaviour_; }
    const BugBehaviour& behaviour() const { return behaviour_; }
    void mark() { behaviour_.mark(); }
    void remove_mark() { behaviour_.remove_mark(); }

    friend void write_bug(io::OStream& out, const Bug& bug);
    friend void read_bug(io::IStream& in, Bug& bug);

private:
    // The picture folder of the kind ("folder" of its settings, else the kind).
    std::string animation_folder() const;
    void load_animation_set(const std::string& name, const std::string& folder, AnimationSet& set);

    std::shared_ptr<vexlo::AnimationSpot> make_mole_spot(Kavo::Image* image, bool leaving);
    // A configured play time at the farm's clock and the aura's pace.
    float paced_play_time(float play_time) const;
    // Places the spot so that its frame is centred on the pest.
    void centre_spot(vexlo::AnimationSpot& spot) const;
    void turn_into_reincorn_kind();

    Farm* farm_;
    std::string kind_;
    int32_t speed_ = 0;
    int32_t speed_copy_ = 0;
    int32_t attack_ = 0;
    float life_ = 0;
    float max_life_ = 0;
    int32_t exp_ = 10;
    int32_t obst_radius_ = 1;
    int32_t click_radius_ = 1;
    std::string reincorn_;
    float tutorial_delay_ = 3.0f;
    math::Point2<int> target_offset_;
    Aura aura_;
    bool hit_playing_ = false;
    bool hit_pending_ = false;
    bool target_shown_ = false;
    bool keep_moving_ = false;
    float animation_speed_k_ = 1.0f;
    bool gone_ = false;
    BugBehaviour behaviour_;
    std::vector<std::string> items_;
    float prize_k_ = 1.0f;
    Kavo::Image* target_image_ = nullptr;
    std::string stolen_product_;
    std::shared_ptr<Shadow> shadow_;
    AnimationSet move_, stand_, eat_, hit_, reincorn_set_, arrive_, leave_, stolen_;
    std::shared_ptr<vexlo::AnimationSpot> mole_arrive_;
    std::shared_ptr<vexlo::AnimationSpot> mole_leave_;
    std::shared_ptr<vexlo::AnimationSpot> aura_animation_;
    std::shared_ptr<vexlo::VexloPropertyHolder> properties_;
};

// Version 9. Reading makes the aura animation again and loads the
// animations; an older record binds the kind's parameters first.
void write_bug(io::OStream& out, const Bug& bug);
void read_bug(io::IStream& in, Bug& bug);

// Whether the game's "stand" animations already hold the kind (pre-loading asks).
bool is_bug_kind_loaded(Farm& farm, const std::string& kind);

} // namespace tarvo::verdel
