#pragma once
// The quest givers of a town: a small figure standing in the town picture
// per giver with sub-quests, placed and pictured by the common properties
// "root/locations/<location>/quest_holders/<giver>", and the large portrait
// of the giver in the spotlight, placed by the language properties
// "root/town_screen/large_quest_holder". Both fade in and out, take input
// only while fully shown and only over fully opaque pixels of their picture,
// show the talk cursor there and call the town back with the giver's name
// when clicked. A giver without a picture is neither drawn nor clickable.
#include <functional>
#include <memory>
#include <string>

#include "vexlo/gui/control.h"
#include "vexlo/gui/property_control_holder.h"
#include "verdel/screens/town_screen.h"

namespace Kavo {
class Image;
class MemoryImage;
} // namespace Kavo

namespace tarvo::verdel {

class TownScreen::QuestHolderControl : public vexlo::Control {
public:
    QuestHolderControl(TownScreen& screen, const std::string& location, const std::string& holder,
                       std::function<void(const std::string&)> on_talk);
    ~QuestHolderControl() override;

    const std::string& holder_name() const { return holder_; }
    // Moves alpha by the fade speed times dt seconds, within 0..1.
    void update_fade(float dt);
    // The tooltip comes back with the fade in and goes with the fade out.
    void fade_in();
    void fade_out();
    void hide_now() { alpha_ = 0.0f; }
    // The picture "data/game/towns/quests/" + name; the control takes its size.
    void set_image(const std::string& name);

    float alpha() const { return alpha_; }
    float fade_speed() const { return fade_speed_; }
    Kavo::Image* picture() const { return picture_; }

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

private:
    void set_name_tooltip();

    std::string holder_;
    std::function<void(const std::string&)> on_talk_;
    Kavo::Image* picture_ = nullptr;
    float fade_speed_ = 1.0f;
    float alpha_ = 1.0f;
    TownScreen& screen_;
    std::shared_ptr<Kavo::MemoryImage> hit_mask_;
    vexlo::PropertyControlHolder place_;
};

class TownScreen::LargeQuestHolderControl : public vexlo::Control {
public:
    // The picture "data/game/towns/quests/talkers/" + holder; the control takes its size.
    LargeQuestHolderControl(TownScreen& screen, const std::string& holder,
                            std::function<void(const std::string&)> on_talk);
    ~LargeQuestHolderControl() override;

    const std::string& holder_name() const { return holder_; }
    void update_fade(float dt);
    void set_alpha(float alpha);
    void fade_in();
    // Visible, with alpha exactly 1.
    bool fully_shown() const;

    float alpha() const { return alpha_; }
    Kavo::Image* picture() const { return picture_; }

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

private:
    std::function<void(const std::string&)> on_talk_;
    std::string holder_;
    Kavo::Image* picture_ = nullptr;
    float fade_speed_ = 1.0f;
    float alpha_ = 1.0f;
    TownScreen& screen_;
    std::shared_ptr<Kavo::MemoryImage> hit_mask_;
    vexlo::PropertyControlHolder place_;
};

// The tooltip of a giver: its name from the strings ("root/characters/@" + holder).
std::shared_ptr<vexlo::Control> giver_tooltip(const std::string& holder);

// Figures higher in the picture (smaller y) come first.
bool holder_paint_order(const std::shared_ptr<TownScreen::QuestHolderControl>& a,
                        const std::shared_ptr<TownScreen::QuestHolderControl>& b);

} // namespace tarvo::verdel
