/*
 * Lays out a tutorial text with an optional button under it and, when there is no button, lets the
 * player do the hinted action through the balloon. The constructor reads size, font and colour
 * from the property set, and later changes to size or font run the layout again. Mouse moves
 * choose the cursor kind, which the next press relies on when the hint is about water.
 */
#include "verdel/screens/text_with_button.h"

#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/events.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/farm/visual_object.h"
#include "verdel/model/app.h"
#include "verdel/screens/skin_text.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

const char* const flower_hint = "flower";
const char* const water_hint = "water";
// The pour cursor: the plant under it takes water.
constexpr int pour_cursor = 5;

} // namespace

TextWithButton::TextWithButton(Game* game, std::string hint, std::wstring text, std::function<void()> on_close,
                               bool with_close_button)
    : game_(game), on_close_(std::move(on_close)), hint_(std::move(hint)), properties_("root/tutorial", false) {
    // The button must exist before layout() runs, because its presence decides the shape of the
    // balloon.
    if (with_close_button) {
        close_button_ = std::make_unique<vexlo::StringButton>(
            vexlo::StringButton::Params{*this, "root/tutorial/close_button", "root/button_styles/normal_small", {}});
        close_button_->set_on_click([this] {
            if (on_close_)
                on_close_();
        });
        close_button_->set_label(skin_text("root/button/tutorial_baloon_close/@label"));
        close_button_->relayout();
    }
    text_spot_.set_text(text);
    text_spot_.set_position({0, 0});
    using properties::make_callback_updater;
    // The result is the starting value, and the updater handles later changes. A changed value is
    // read with the current dimensions as its fallback.
    text_dimensions_ = properties_.dimensions_value(
        "text_dim", {300, 200}, make_callback_updater<const std::string&>([this](const std::string& value) {
            text_dimensions_ = vexlo::read_dimensions(value, text_dimensions_);
            layout();
        }));
    // Without a skin the font is null. The updater below keeps its own copy of this lambda, since
    // the local one ends with the constructor.
    const auto apply_font = [this](const std::string& id) {
        vexlo::Skin* skin = vexlo::skin();
        text_spot_.set_font(skin ? skin->find_font(id) : nullptr);
    };
    apply_font(properties_.value(
        "text_font", "", make_callback_updater<const std::string&>([this, apply_font](const std::string& value) {
            apply_font(value);
            layout();
        })));
    text_spot_.set_color(
        properties_.color_value("text_color", Kavo::Color(255, 255, 255),
                                make_callback_updater<const std::string&>([this](const std::string& value) {
                                    text_spot_.set_color(vexlo::read_color(value));
                                })));
    layout();
}

TextWithButton::~TextWithButton() = default;

// Starts again from the wrapping box on every call, because fit_to_text() changes the spot's own
// size. A text of 300x80 over a button of 100x30 puts the button at (100, 80) and makes the
// control 300x110. A button wider than the text sets the width instead.
void TextWithButton::layout() {
    text_spot_.set_dimensions(text_dimensions_);
    text_spot_.fit_to_text();
    const math::Dimensions2<int> text = text_spot_.dimensions();
    if (!close_button_) {
        set_dimensions(text);
        return;
    }
    const math::Dimensions2<int> button = close_button_->dimensions();
    const int width = std::max(button.width(), text.width());
    close_button_->set_position({(width - button.width()) / 2, text.height()});
    set_dimensions({width, text.height() + button.height()});
}

// Changes the wrapping width and keeps the height of the box; a later change of "text_dim"
// replaces both.
void TextWithButton::wrap_text_at(int width) {
    text_dimensions_ = {width, text_dimensions_.height()};
    layout();
}

vexlo::AcceptResult TextWithButton::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(!close_button_ && dynamic_cast<const vexlo::events::CursorEvent*>(&event) != nullptr);
}

vexlo::ProcessResult TextWithButton::process_event(const vexlo::events::Event& event) {
    // The plant is asked for at each event, as the game may have none or another one by then.
    Vegetation* plant = game_ ? game_->tutorial_vegetation() : nullptr;
    if (!plant)
        return vexlo::ProcessResult(false);
    const bool flower = hint_ == flower_hint;
    const bool water = hint_ == water_hint;
    Ridge* ridge = plant->ridge();
    if (const auto* moved = dynamic_cast<const vexlo::PositionEvent*>(&event)) {
        if ((flower || water) && ridge) {
            // The kind is stored as well as shown, so that a press can tell whether the plant was
            // ready for water at the last move. Kind 0 is replaced by 1 before the cursor is set.
            cursor_kind_ = plant->cursor_at(moved->position(), *ridge, game_->inventory_for(*plant));
            if (cursor_kind_ == 0)
                cursor_kind_ = 1;
            if (auto* app = dynamic_cast<App*>(Kavo::gKavoApp))
                app->cursor_manager().set_cursor(cursor_kind_);
        }
        return vexlo::ProcessResult(false);
    }
    const auto* press = dynamic_cast<const vexlo::SelectPressEvent*>(&event);
    if (!press || !ridge || !on_close_)
        return vexlo::ProcessResult(false);
    bool done = false;
    // The products are drawn relative to the ridge, so the press is compared with the ridge's
    // position shifted by the plant's image offset.
    if (flower)
        done = plant->products().gather_at(press->position(), shifted(ridge->position(), plant->image_offset()));
    else if (water && cursor_kind_ == pour_cursor)
        done = plant->click(press->position(), *ridge, *game_);
    if (done) {
        on_close_();
        game_->set_tutorial_vegetation(nullptr);
    }
    return vexlo::ProcessResult(false);
}

void TextWithButton::on_draw(Kavo::Graphics& g) { text_spot_.draw(&g); }

} // namespace tarvo::verdel
