#include "verdel/screens/message_screen.h"

#include <utility>

#include "kavo/graphics/dd_image.h"
#include "platform/code_page.h"
#include "platform/headless.h"
#include "platform/message_box.h"
#include "tarvo/exception.h"
#include "vexlo/screens/screen_control.h"
#include "verdel/model/app.h"
#include "verdel/screens/skin_text.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {

const std::string message_screen_path = "root/message_screen";
const std::string message_button_style = "root/button_styles/normal";

// The callers pass only 0 and 1; anything else is a programming error.
[[noreturn]] void throw_unknown_button_set() { throw_exception("unknown button set type"); }

// The answer a key gives for a button set: Esc (cancel) or Enter.
int32_t key_answer(int32_t button_set, bool cancel) {
    if (button_set == 0)
        return MessageScreen::ok;
    if (button_set == 1)
        return cancel ? MessageScreen::no : MessageScreen::yes;
    throw_unknown_button_set();
}

} // namespace

MessageScreen::MessageScreen(App& app, int32_t button_set, std::wstring text, std::function<void(int32_t)> on_answer)
    : BasicScreen(app.farm_screen_system(), message_screen_path),
      on_answer_(std::move(on_answer)),
      button_set_(button_set),
      message_text_(control(), message_screen_path + "/text", "common"),
      ok_button_({control(), message_screen_path + "/ok", message_button_style, nullptr}),
      yes_button_({control(), message_screen_path + "/yes", message_button_style, nullptr}),
      no_button_({control(), message_screen_path + "/no", message_button_style, nullptr}),
      fader_(*this, app, 0.25f) {
    ok_button_.hide();
    yes_button_.hide();
    no_button_.hide();
    ok_button_.set_on_click([this] { answer(ok); });
    yes_button_.set_on_click([this] { answer(yes); });
    no_button_.set_on_click([this] { answer(no); });
    ok_button_.set_label(skin_text("root/button/ok/@label"));
    yes_button_.set_label(skin_text("root/button/yes/@label"));
    no_button_.set_label(skin_text("root/button/no/@label"));

    vexlo::TextSpot& spot = message_text_.spot();
    spot.set_text(text);
    spot.set_horizontal_center(1);
    spot.set_vertical_center(1);

    if (button_set_ == 0) {
        ok_button_.set_visible(true);
    } else if (button_set_ == 1) {
        yes_button_.set_visible(true);
        no_button_.set_visible(true);
    } else {
        throw_unknown_button_set();
    }

    Kavo::DDImage* background = nullptr;
    if (ResourceManager* images = ResourceManager::instance())
        background = images->image("common", "data/main_menu/dialog_roll");
    if (auto* root = dynamic_cast<vexlo::ScreenControl*>(&control()); root && background) {
        root->set_background(background);
        root->set_dimensions({background->GetWidth(), background->GetHeight()});
    }
}

MessageScreen::~MessageScreen() = default;

void MessageScreen::answer(int32_t value) {
    note_seen();
    answered_ = true;
    answer_value_ = value;
    if (on_answer_)
        on_answer_(value);
    screen_system().pop_screen();
}

bool MessageScreen::get_answer(int32_t& value) const {
    if (!answered_)
        return false;
    value = answer_value_;
    return true;
}

const std::wstring& MessageScreen::text() const { return message_text_.spot().text(); }

void MessageScreen::note_seen() {
    if (std::exchange(seen_, true))
        return;
    // Headless, the text goes where a message box's goes: a run without a window still tells it.
    if (platform::is_headless())
        platform::print_headless_message("screen", platform::cp1251::wide_to_utf8(text()));
    if (on_seen_)
        on_seen_();
}

void MessageScreen::on_cancel() { answer(key_answer(button_set_, true)); }

void MessageScreen::on_accept() { answer(key_answer(button_set_, false)); }

void MessageScreen::on_draw(Kavo::Graphics& g) { message_text_.spot().draw(&g); }

// The fade-in steps with the frames shown: at its end the message has stood on screen. (A draw is
// no such sign: the fade's own picture of the screen is drawn before anything shows.)
void MessageScreen::on_effect_finished() { note_seen(); }

} // namespace tarvo::verdel
