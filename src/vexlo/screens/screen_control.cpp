/*
 * Acts as the root widget of one screen, which it refers to for its whole life. Construction looks
 * up a background in the skin and may take the control's size from it; drawing paints that
 * background and then calls the screen's own drawing. Events are accepted without exception, and
 * process_event decides from the screen's place in the stack whether a hook answers.
 */
#include "vexlo/screens/screen_control.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/widgets/widget_manager.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

// Virtual keys the screen hooks answer.
constexpr int key_enter = 13;
constexpr int key_escape = 27;

Kavo::Image* skin_background(const std::string& skin_path) {
    Skin* main = skin();
    if (skin_path.empty() || !main)
        return nullptr;
    // For the skin path "menu" this asks for "menu/background-image/@path" first and falls back to
    // the image "menu/background".
    const std::string image_path = skin_path + "/background-image";
    // The skin's image cache keeps the image for as long as the skin lives.
    if (main->value_exist(image_path + "/@path"))
        return main->image_by_path(image_path).get();
    return main->find_image(skin_path + "/background");
}

} // namespace

ScreenControl::ScreenControl(const std::string& skin_path, BasicScreen& screen)
    : Control(skin_path), skin_path_(skin_path), screen_(screen), background_(skin_background(skin_path)) {
    // A size the base constructor has already set stands; only 0 x 0 is replaced by the image's.
    if (background_ && dimensions() == math::Dimensions2<int>(0, 0))
        set_dimensions({background_->GetWidth(), background_->GetHeight()});
}

ScreenControl::~ScreenControl() {
    // Reaches the manager through the screen, which must therefore still exist when its root is
    // destroyed.
    if (Kavo::WidgetManager* manager = screen_.screen_system().widget_manager())
        manager->RemoveWidget(impl());
}

void ScreenControl::set_background(Kavo::Image* background) {
    background_ = background;
    mark_dirty();
}

void ScreenControl::set_centered(bool centered) {
    centered_ = centered;
    if (!centered)
        return;
    const math::Dimensions2<int>& layout = screen_dimensions();
    const math::Dimensions2<int> own = dimensions();
    // A control larger than the layout gets a negative position: 1000 wide on 800 starts at -100.
    set_position({layout.width() / 2 - own.width() / 2, layout.height() / 2 - own.height() / 2});
}

AcceptResult ScreenControl::accepts_event(const events::Event&) { return AcceptResult(true); }

ProcessResult ScreenControl::process_event(const events::Event& event) {
    ProcessResult result;
    // A modal screen's root takes what reaches it before any control of the screens below.
    if (screen_.is_modal())
        result.set(true);
    // Below the top no hook runs, and the result depends on modality alone.
    if (screen_.screen_system().top_screen() != &screen_)
        return result;
    result.set(true);
    // The top screen's result is true even for an event that a control has already taken; only the
    // hooks are left out then.
    if (event.taker())
        return result;
    if (dynamic_cast<const SelectPressEvent*>(&event)) {
        screen_.on_select();
    } else if (const auto* key = dynamic_cast<const KeyPressEvent*>(&event)) {
        if (key->key() == key_enter)
            screen_.on_accept();
        else if (key->key() == key_escape)
            screen_.on_cancel();
    }
    return result;
}

void ScreenControl::on_draw(Kavo::Graphics& g) {
    if (background_) {
        const math::Dimensions2<int> own = dimensions();
        if (own == math::Dimensions2<int>(background_->GetWidth(), background_->GetHeight()))
            g.DrawImage(background_, 0, 0);
        else
            g.DrawImageStretched(background_, 0, 0, own.width(), own.height());
    }
    screen_.on_draw(g);
}

void ScreenControl::on_cursor_move(int x, int y) { screen_.on_cursor_move(x, y); }

screens::Screen* ScreenControl::root_of_screen() const { return &screen_; }

} // namespace tarvo::vexlo
