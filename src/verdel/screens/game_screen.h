#pragma once
// The screen on which a farm day is played, with the types nested in it:
// the special-skill notice it queues while counted game events raise
// skills, the entry that times a queued notice, its Space-key handler and
// the listeners that make its warning signs blink.
#include <memory>
#include <string>

#include "kavo/graphics/color.h"
#include "tarvo/math/point2.h"
#include "tarvo/vexlo/gui/basic_spot.h"
#include "tarvo/vexlo/gui/control.h"
#include "tarvo/vexlo/gui/property_control_holder.h"
#include "tarvo/vexlo/gui/property_spot_holder.h"
#include "tarvo/vexlo/gui/text_spot.h"
#include "tarvo/vexlo/screens/basic_screen.h"
#include "tarvo/vexlo/vexlo_property_holder.h"

namespace Kavo {
class Image;
class MemoryImage;
} // namespace Kavo

namespace tarvo::verdel {

class Skills;

class GameScreen : public vexlo::BasicScreen {
public:
    class SkillUpControl;
    struct SkillUpEntry;
    class InputHandler;
    class NoWaterListener;
    class NoRoomListener;
};

// The notice of a skill raised by counted game events: a paper sheet with a
// sentence naming the skill and a bar of the skill's progress before the
// raise and the part the raise added. Building it applies the raise. It is
// composed once into a picture at its first draw and fades in over one
// second of updates. Layout from the language properties of
// "root/game_screen/special_skill_up" ("position", "dimensions") and its
// "text" and "progress" nodes.
class GameScreen::SkillUpControl : public vexlo::Control {
public:
    class ProgressAnimSpot;

    // Raises `skill` of `skills` by `amount`. Needs the main skin's font
    // "root/font/default" (the skin's error when it has none).
    SkillUpControl(Skills& skills, const std::string& skill, float amount);
    ~SkillUpControl() override;

    // Advances the fade-in by dt seconds, up to 1.
    void update(float dt);
    float fade() const { return fade_; }

    float progress_before() const { return progress_before_; }
    float progress_after() const { return progress_after_; }
    vexlo::TextSpot& text() { return text_; }
    ProgressAnimSpot& bar() const { return *bar_; }
    // The composed notice; null before the first draw.
    Kavo::MemoryImage* picture() const { return picture_.get(); }

    void on_draw(Kavo::Graphics& g) override;

private:
    void render();

    float progress_before_ = 0;
    float progress_after_ = 0;
    vexlo::TextSpot text_;
    Kavo::Image* paper_sheet_ = nullptr;
    std::shared_ptr<ProgressAnimSpot> bar_;
    std::shared_ptr<Kavo::MemoryImage> picture_;
    float fade_ = 0;
    vexlo::PropertyControlHolder holder_;
    vexlo::PropertySpotHolder text_holder_;
};

// The notice's bar: a back picture, the progress part of the bar picture in
// the skill family's colour, the gain part in the next colour, and the glass.
// Placed by "root/game_screen/special_skill_up/progress" ("position",
// "dimensions", "next_progress_color", "progress_pos"); the family's own
// "progress_color" lives under that path followed by "/" and the family name.
class GameScreen::SkillUpControl::ProgressAnimSpot : public vexlo::BasicSpot {
public:
    // `family`: the skill's base name ("new_product_specific" for every
    // "new_product_specific_" skill, likewise "attack_specific").
    ProgressAnimSpot(vexlo::Control& parent, const std::string& family);
    ~ProgressAnimSpot() override;

    void set_progress(float progress) { progress_ = progress; }
    float progress() const { return progress_; }
    void set_next_progress(float next_progress) { next_progress_ = next_progress; }
    float next_progress() const { return next_progress_; }
    const Kavo::Color& progress_color() const { return progress_color_; }
    const Kavo::Color& next_color() const { return next_color_; }

protected:
    void on_draw(Kavo::Graphics* g) override;

private:
    float progress_ = 0;
    float next_progress_ = 0;
    Kavo::Image* back_ = nullptr;
    Kavo::Image* glass_ = nullptr;
    Kavo::Image* bar_ = nullptr;
    Kavo::Color progress_color_{255, 255, 255};
    Kavo::Color next_color_{255, 0, 0};
    math::Point2<int> bar_offset_;
    vexlo::PropertySpotHolder holder_;
    vexlo::VexloPropertyHolder family_holder_;
};

} // namespace tarvo::verdel
