/*
 * Shows an earned medal with a two-part animation and decides which queued medals get such a
 * screen. The constructor picks the picture and the side the title comes from, then each step
 * moves the picture until it rests, and after that the title. Positions are kept as fractions of
 * half the screen and turned into pixels at the end of each step. The screen only reads the medal;
 * its level is raised beforehand by the function that pushes the screen.
 */
#include "verdel/screens/gain_medal_screen.h"

#include <string>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "platform/crt_random.h"
#include "verdel/model/app.h"
#include "verdel/screens/skin_text.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/progress/medal.h"
#include "verdel/progress/user.h"

namespace tarvo::verdel {

namespace {

const std::string gain_medal_screen_path = "root/screens/gain_medal_screen";

} // namespace

GainMedalScreen::GainMedalScreen(GameSession& session, std::shared_ptr<Medal> medal)
    : BasicScreen(session.app()->farm_screen_system(), gain_medal_screen_path),
      back_button_({control(), gain_medal_screen_path + "/back", "root/button_styles/normal", nullptr}),
      step_seconds_(float(session.app()->update_step()) / 1000.0f),
      medal_text_(control(), gain_medal_screen_path + "/medal_text", "common"),
      header_text_(control(), gain_medal_screen_path + "/header_text", "common"),
      fader_(*this, *session.app(), 0.25f) {
    back_button_.set_label(skin_text("root/button/game_menu_back/@label"));
    back_button_.set_on_click([this] { close(); });

    ResourceManager* images = ResourceManager::instance();
    // The level is part of the file name, so it has to be raised before this runs: a medal "x" at
    // level 2 loads "x_2".
    Kavo::DDImage* picture =
        images ? images->image("common", "data/trophy_room/" + medal->name() + "_" + std::to_string(medal->level()))
               : nullptr;
    medal_picture_.set_image(picture);
    medal_picture_.set_dimensions(medal_picture_.image_dimensions());
    medal_text_.spot().set_text(medal->title());
    header_text_.spot().set_text(skin_text("root/medal_header_text/@text"));

    App& app = *session.app();
    control().set_dimensions({app.mWidth, app.mHeight});
    backdrop_.Create(app.mWidth, app.mHeight);
    std::fill_n(backdrop_.GetBits(), size_t(app.mWidth) * size_t(app.mHeight), 0x80000000u);
    backdrop_.BitsChanged();

    from_right_ = platform::crt_rand() % 2;
    // The title's centre starts at 1.25 screen widths, as far from the middle as the left start of
    // -0.5, which is a quarter width outside the left edge.
    if (from_right_ == 1)
        text_position_ = 2.5f;
    // The title must have its final size before it is placed, because centring uses its width.
    medal_text_.spot().fit_to_text();
    back_button_.hide();
    // With no speed and no time this moves nothing; it only sets the first positions, with the
    // picture just above the top edge.
    animate(0.0f);
}

GainMedalScreen::~GainMedalScreen() = default;

void GainMedalScreen::animate(float dt) {
    if (!text_phase_) {
        // Speed is added once a step, not scaled by dt; only the acceleration is. The landing
        // point 1.2 puts the picture's bottom edge at 60 percent of the height.
        drop_position_ += drop_speed_;
        if (drop_position_ >= 1.2f) {
            // Each bounce keeps 40 percent of the speed and turns it round: 0.01 becomes -0.004
            // and goes on, 0.004 becomes -0.0016 and ends the drop.
            drop_speed_ *= -0.4f;
            if (drop_speed_ >= -0.002f && drop_speed_ <= 0.002f) {
                drop_speed_ = 0.0f;
                text_phase_ = true;
            }
        } else {
            drop_speed_ += 0.098f * dt;
        }
    } else {
        bool bounce = false;
        if (from_right_ == 0) {
            text_position_ += text_speed_;
            bounce = text_position_ >= 1.0f;
        } else {
            text_position_ -= text_speed_;
            bounce = text_position_ <= 1.0f;
        }
        if (bounce) {
            // A hit at 0.028 becomes -0.0196 and rests. At rest the position is exactly 1.0 with
            // no speed, so later steps come here again and change nothing.
            text_speed_ *= -0.7f;
            if (text_speed_ >= -0.02f && text_speed_ <= 0.02f) {
                text_speed_ = 0.0f;
                text_position_ = 1.0f;
                back_button_.set_visible(true);
            }
        } else {
            text_speed_ += 0.048f * dt;
        }
    }

    const math::Dimensions2<int> size = control().dimensions();
    const int width = size.width();
    const int height = size.height();
    const math::Dimensions2<int> picture = medal_picture_.dimensions();
    medal_picture_.set_position(
        {width / 2 - picture.width() / 2, int(float(height / 2) * drop_position_ + 0.5f) - picture.height()});
    vexlo::TextSpot& text = medal_text_.spot();
    text.set_position({int(float(width / 2) * text_position_ + 0.5f) - text.dimensions().width() / 2,
                       height / 2 + int(0.2f * float(height) + 0.5f)});
}

void GainMedalScreen::close() { screen_system().pop_screen(); }

void GainMedalScreen::on_calculate() {
    BasicScreen::on_calculate();
    animate(step_seconds_);
}

void GainMedalScreen::on_draw(Kavo::Graphics& g) {
    g.DrawImage(&backdrop_, 0, 0);
    medal_picture_.draw(&g);
    medal_text_.spot().draw(&g);
    header_text_.spot().draw(&g);
}

bool show_gained_medal(GameSession& session, ScreenHolder<GainMedalScreen>& holder, const std::string& raised) {
    // The name leaves the queue before the checks, so one that fails them cannot hold up those
    // behind it.
    const std::string name = session.game().pop_gained_medal();
    const std::shared_ptr<User> user = session.user();
    if (name.empty() || !user)
        return false;
    const MedalPtr medal = find_medal(user->medals(), name);
    if (!medal)
        return false;
    if (name != raised) {
        // A medal at its last level must not rise past it (two grants in one dialog).
        if (!medal->can_gain())
            return false;
        medal->gain_level();
    }
    // The holder owns the screen and the screen system gets its address, so the holder must
    // outlive the time on the stack.
    GainMedalScreen& screen = holder.emplace<GainMedalScreen>(session, medal);
    session.app()->farm_screen_system().push_modal_screen(&screen);
    return true;
}

} // namespace tarvo::verdel
