#pragma once
// The content of a tutorial balloon: the hint's text with a close button
// centred under it, or, for the hints "flower" and "water", the text alone:
// the player closes those by gathering the pointed flower or watering the
// pointed plant through the balloon itself.
#include <functional>
#include <memory>
#include <string>

#include "vexlo/gui/control.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::verdel {

class Game;

class TextWithButton : public vexlo::Control {
public:
    TextWithButton(Game* game, std::string hint, std::wstring text, std::function<void()> on_close,
                   bool with_close_button);
    ~TextWithButton() override;

    // Only a balloon without a button takes mouse events.
    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    // Works on the game's tutorial plant; never reports the event as taken.
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

    // The width the text wraps at: the tutorial's common one until a balloon asks for a narrower one.
    int text_width() const { return text_dimensions_.width(); }
    void wrap_text_at(int width);

    vexlo::StringButton* close_button() const { return close_button_.get(); }
    vexlo::TextSpot& text_spot() { return text_spot_; }
    int cursor_kind() const { return cursor_kind_; }

private:
    void layout();

    Game* game_;
    std::function<void()> on_close_;
    std::string hint_;
    vexlo::TextSpot text_spot_;
    int cursor_kind_ = 0;
    std::unique_ptr<vexlo::StringButton> close_button_;
    math::Dimensions2<int> text_dimensions_;
    // Last, so that its updaters go before what they touch.
    vexlo::VexloPropertyHolder properties_;
};

} // namespace tarvo::verdel
