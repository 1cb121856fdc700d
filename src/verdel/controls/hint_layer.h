#pragma once
// The short-lived information over the farm field: life bars of pests just
// hit and of plants under attack, thirst bars of plants, the helper's hunger
// bar, and floating texts (points, bonus texts, warnings) that rise for a
// second. The control draws; its listener holds every bar and text and
// reacts to the game's events, also paying out the experience, money and
// water that harvesting, watering and picked-up prizes earn.
//
// Bars keep weak references to their pest, plant or helper: a subject that
// is destroyed, whatever took it off the field, loses its bar at the next
// step or draw without being read again.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/color.h"
#include "kavo/graphics/rect.h"
#include "tarvo/math/point2.h"
#include "tarvo/stopwatch.h"
#include "vexlo/gui/control.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/model/game_events.h"

namespace Kavo {
class Graphics;
}

namespace tarvo::vexlo {
class StringSpot;
}

namespace tarvo::verdel {

class Farm;
class Game;
class HeartProgress;

// The fixed colours of the hint texts.
namespace hint_colors {
inline const Kavo::Color best{232, 102, 102};
inline const Kavo::Color good{210, 165, 55};
inline const Kavo::Color plain{121, 215, 129};
inline const Kavo::Color no_room{255, 55, 59};
inline const Kavo::Color no_water{155, 55, 255};
inline const Kavo::Color quest_item_complete{55, 255, 59};
inline const Kavo::Color quest_item_incomplete{255, 55, 59};
inline const Kavo::Color white{255, 255, 255};
inline const Kavo::Color combo{232, 102, 102};
} // namespace hint_colors

class HintLayer : public vexlo::Control {
public:
    class Impl;

    // Added to `parent` (when given) at (0, 0) with the parent's size. `farm`
    // is the field's farm: its game pays out what an event's subject cannot
    // name a game for (a harvested product whose plant is off the field).
    HintLayer(vexlo::Control* parent, Farm* farm);
    ~HintLayer() override;

    // The listener the field view registers with the game's event dispatcher.
    // (Named apart from Control::impl, which is the control's widget.)
    Impl& listener() const { return *impl_; }
    // Shows the plant's thirst bar.
    void show_vegetation_hint(Vegetation* plant);

    // Bars, then the floating texts.
    void on_draw(Kavo::Graphics& g) override;

private:
    std::unique_ptr<Impl> impl_;
};

class HintLayer::Impl : public GameEventsListener {
public:
    // Texts rise this many pixels a second and live this long.
    static constexpr float rise_speed = 50.0f;
    static constexpr float text_life = 1.0f;
    // A fast reaction counts within this many seconds.
    static constexpr float reaction_window = 1.0f;
    // Floating texts are kept between these x positions.
    static constexpr int screen_left = 150;
    static constexpr int screen_right = 800;

    // The life of a pest just hit or of a plant under attack: held one second
    // after the last hit, then faded out in half a second.
    template <class Subject>
    struct LifeBar {
        std::weak_ptr<Subject> subject;
        math::Point2<int> position;
        float life = 0;
        float max_life = 0;
        // Pests only: the kill event marks the bar, the next draw drops it.
        bool killed = false;
        float hold_time = 1.0f;
        float fade = 1.0f;
        std::shared_ptr<HeartProgress> hearts;
    };
    using PestBar = LifeBar<Bug>;
    using AttackBar = LifeBar<Vegetation>;
    // A plant's thirst or the helper's hunger: seconds of water or food left.
    template <class Subject>
    struct NeedBar {
        std::weak_ptr<Subject> subject;
        math::Point2<int> position;
        float value = 0;
        float max = 0;
        float fade = 1.0f;
        bool done = false;
        std::shared_ptr<HeartProgress> hearts;
    };
    struct FloatingText {
        std::shared_ptr<vexlo::StringSpot> spot;
        float life = text_life;
        float rise = 0;
    };

    explicit Impl(Farm* farm);
    ~Impl() override;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Makes or refreshes a plant's thirst bar or the helper's hunger bar; a
    // fading bar comes back. Nothing for a subject that is not on the field.
    void show_thirst_bar(Vegetation* plant);
    void show_helper_bar(Helper* helper);

    // A one-second text of the main skin's font `font_key`, centred on the
    // point and kept between x = 150 and 800. A missing font is logged and
    // the text shows nothing.
    void add_floating_text(const std::string& font_key, const Kavo::Color& color, const std::wstring& text,
                           const math::Point2<int>& centre);
    // The bonus text one line above the plant's ridge centre, "+points" just
    // above it, and the points added to the game's experience.
    void show_bonus_with_exp(Vegetation* plant, const std::wstring& text, const Kavo::Color& color, int points);
    // A text reaching x = 800 is moved back to end there; one starting at or
    // left of 150 starts at 150.
    static void clamp_to_screen(vexlo::StringSpot& spot);
    // A block drawn over the field (the status panel, the clock): texts that
    // would rise behind it start beside it instead.
    void keep_clear_of(const Kavo::Rect& area) { kept_clear_.push_back(area); }

    void draw(Kavo::Graphics& g);

    void on_update(float dt) override;
    void on_bug_hit(Bug* bug, float damage) override;
    void on_bug_killed(Bug* bug) override;
    void on_product_appeared(Vegetation* plant, Product* product) override;
    void on_product_gathered(VisualObject* source, Product* product) override;
    void on_quest_item_gathered(QuestItem* item, Game* game) override;
    void on_dropped_item_picked(DroppedItem* item, Game* game) override;
    void on_vegetation_attacked(Vegetation* plant, float amount) override;
    void on_vegetation_hungry(Vegetation* plant) override;
    void on_helper_hungry(Helper* helper) override;
    // `by_player`: the player's water was used (a click or a pour-all), not the helper's.
    void on_vegetation_poured(Vegetation* plant, bool by_player) override;
    void on_helper_fed(Helper* helper) override;
    void on_day_time_over() override;
    void on_bug_combo(Bug* bug, int hits, float damage) override;
    void on_no_room(Vegetation* plant, Product* product) override;
    void on_no_water(Vegetation* plant) override;
    void on_helper_no_water(Helper* helper) override;
    void on_power_up_activated(Farm* farm, const math::Point2<int>& point) override;
    void on_water_drawn(int amount, const math::Point2<int>& point) override;

    const std::map<Bug*, PestBar>& pest_bars() const { return pest_bars_; }
    const std::map<Vegetation*, AttackBar>& attack_bars() const { return attack_bars_; }
    const std::map<Vegetation*, NeedBar<Vegetation>>& thirst_bars() const { return thirst_bars_; }
    const std::map<Helper*, NeedBar<Helper>>& hunger_bars() const { return hunger_bars_; }
    const std::list<FloatingText>& floating_texts() const { return floating_texts_; }
    const std::map<Product*, float>& gather_windows() const { return gather_windows_; }
    const std::map<Vegetation*, float>& pour_windows() const { return pour_windows_; }
    int gather_streak() const { return gather_streak_; }
    int pour_streak() const { return pour_streak_; }
    int pending_water() const { return pending_water_; }
    float water_rate() const { return water_rate_; }
    Farm* water_farm() const { return water_farm_; }
    float last_combo_damage() const { return last_combo_damage_; }
    const Kavo::Color& experience_color() const { return experience_color_; }
    const Kavo::Color& gold_color() const { return gold_color_; }
    const Kavo::Color& water_color() const { return water_color_; }

private:
    // The game a plant's events pay into: its farm's, else the field's.
    Game* game_of(const Vegetation* plant) const;
    Game* field_game() const;
    // Whether the player sees the first-time hint now (queued while tutorials are on).
    bool queue_first_time_hint(Game& game, const char* hint);
    // A warning under its clock: shown when 3 s have passed since the last one.
    void warn(Stopwatch& clock, const char* text_key, const Kavo::Color& color, const math::Point2<int>& centre);
    // The grade of a fast reaction with `left` seconds of its window to go.
    struct Grade {
        const char* key_suffix;
        int multiplier;
        Kavo::Color color;
    };
    static Grade grade_of(float left);
    // The skin text of "root/bonus_events/@" + key, with " x" and the streak from the second on.
    static std::wstring bonus_text(const std::string& key, int streak);
    // Appends a text of one second, clamped first when asked, placed beside
    // the blocks kept clear, with room made for it.
    void append_text(std::shared_ptr<vexlo::StringSpot> spot, bool clamp);
    // Moves a new text that would rise behind a block kept clear beside it.
    void keep_clear(vexlo::StringSpot& spot) const;
    // Lifts the rising texts that the new area would cover or touch above it,
    // so that the texts of a few moments stack, newest lowest, instead of
    // piling up.
    void make_room(const Kavo::Rect& area);
    // The bonus text one line above the point (clamped) and "+points" ten
    // pixels above it, or just under the bonus where its line reaches lower.
    void show_bonus_pair(const math::Point2<int>& at, const std::wstring& text, const Kavo::Color& color, int points);
    void deliver_free_water(float dt);

    Farm* field_farm_;
    std::vector<Kavo::Rect> kept_clear_;
    // make_room's scratch: the areas taken so far.
    std::vector<Kavo::Rect> taken_;
    std::map<Bug*, PestBar> pest_bars_;
    std::map<Vegetation*, AttackBar> attack_bars_;
    std::map<Vegetation*, NeedBar<Vegetation>> thirst_bars_;
    std::map<Helper*, NeedBar<Helper>> hunger_bars_;
    std::list<FloatingText> floating_texts_;
    std::map<Product*, float> gather_windows_;
    std::map<Vegetation*, float> pour_windows_;
    Stopwatch water_warning_clock_;
    Stopwatch room_warning_clock_;
    int32_t gather_streak_ = 1;
    int32_t pour_streak_ = 1;
    int32_t pending_water_ = 0;
    float water_accumulator_ = 0;
    float water_rate_ = 1.0f;
    Farm* water_farm_ = nullptr;
    float last_combo_damage_ = 1.0f;
    Kavo::Color experience_color_{190, 190, 190};
    Kavo::Color gold_color_{200, 200, 0};
    Kavo::Color water_color_{100, 100, 255};
    vexlo::VexloPropertyHolder experience_holder_;
    vexlo::VexloPropertyHolder gold_holder_;
    vexlo::VexloPropertyHolder water_holder_;
};

} // namespace tarvo::verdel
