#pragma once
// The quest journal: a header, the journal panel scrolling in a frame with
// next and previous buttons (25 pixels a press, stopping at both ends) and
// an OK button that closes it, as Esc and Enter do. Opening it marks the
// journal as read; an empty journal says so in a line of its own.
#include <memory>

#include "vexlo/gui/control.h"
#include "vexlo/gui/image_push_button.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace tarvo::verdel {

class App;
class Game;
class QuestScreenControl;

class QuestScreen : public vexlo::BasicScreen {
public:
    class InputHandler;

    QuestScreen(App& app, Game& game);
    ~QuestScreen() override;

    // The panel 25 pixels up, its bottom not above the frame's bottom.
    void scroll_down();
    // The panel 25 pixels down, its top not below the frame's top.
    void scroll_up();
    // Next is disabled at the bottom, prev at the top.
    void update_paging();
    // Lets the panel go and pops the screen.
    void close();

    vexlo::StringButton& ok_button() { return ok_button_; }
    vexlo::ImagePushButton& next_button() { return next_button_; }
    vexlo::ImagePushButton& prev_button() { return prev_button_; }
    vexlo::TextSpot& header() const { return header_.spot(); }
    // Drawn only while the journal holds no quest.
    vexlo::TextSpot& empty_line() const { return empty_line_.spot(); }
    // Null once the screen closed.
    vexlo::Control* frame() const { return frame_.get(); }
    QuestScreenControl* panel() const { return panel_.get(); }

protected:
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }
    // Like the game menu that opens it, the journal goes with Esc; Enter answers its only button.
    void on_cancel() override { close(); }
    void on_accept() override { close(); }

private:
    TextSpotProp header_;
    TextSpotProp empty_line_;
    vexlo::StringButton ok_button_;
    Game& game_;
    std::shared_ptr<InputHandler> input_handler_;
    vexlo::ImagePushButton next_button_;
    vexlo::ImagePushButton prev_button_;
    vexlo::PropertyControlHolder next_place_;
    vexlo::PropertyControlHolder prev_place_;
    std::shared_ptr<vexlo::Control> frame_;
    std::shared_ptr<QuestScreenControl> panel_;
    FaderPushScreenEffect fader_;
};

// Wants key presses and left releases and takes none, so that Esc and
// Enter reach the screen.
class QuestScreen::InputHandler : public vexlo::Control {
public:
    explicit InputHandler(vexlo::Control& parent);

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
};

} // namespace tarvo::verdel
