#include "verdel/screens/level_up_screen.h"

#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/events.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/tutorial_hint_manager.h"
#include "verdel/progress/user.h"
#include "verdel/screens/place_balloon.h"
#include "verdel/screens/tutorial_balloon.h"

namespace tarvo::verdel {

namespace {

const std::string level_up_hint = "level_up_tt_showed";
constexpr int level_up_balloon_gap = 20;

} // namespace

LevelUpScreen::LevelUpScreen(GameSession& session, bool view_only)
    : BasicScreen(session.app()->farm_screen_system(), ""),
      session_(session),
      level_up_control_(session, view_only),
      fader_(*this, *session.app(), 0.25f),
      click_guard_left_(view_only ? 0.0f : click_guard_seconds) {
    control().add_child(level_up_control_);
    control().set_dimensions({800, 600});
    level_up_control_.center_on_parent();
    // The page the player opened himself needs no guard.
    click_guard_.set_position({0, 0});
    click_guard_.set_dimensions(control().dimensions());
    click_guard_.set_visible(!view_only);
    control().add_child(click_guard_);
}

LevelUpScreen::~LevelUpScreen() {
    // The updater goes before the balloon it moves.
    balloon_place_.reset();
    if (balloon_)
        balloon_->remove_from_parent();
}

void LevelUpScreen::place_tip(const math::Point2<int>& point) {
    if (balloon_)
        place_balloon(*balloon_, point.x(), point.y(), level_up_balloon_gap);
}

void LevelUpScreen::show_balloon_once() {
    const std::shared_ptr<User> user = session_.user();
    if (!user || user->has_shown_hint(level_up_hint))
        return;
    user->add_shown_hint(level_up_hint);
    if (!session_.game().tutorials().is_enabled())
        return;
    balloon_ = make_tutorial_balloon("level_up", true);
    balloon_place_ = std::make_unique<vexlo::VexloPropertyHolder>("root/tutorial/level_up", false);
    place_tip(balloon_place_->point_value(
        "level_up_tt_pos", {0, 0},
        properties::make_callback_updater<const std::string&>(
            [this](const std::string& value) { place_tip(vexlo::read_point(value)); })));
    control().add_child(*balloon_);
}

void LevelUpScreen::count_down_click_guard() {
    // The guard's time runs once the page is fully shown: while it fades in, the player cannot yet
    // see what a click would choose.
    if (!click_guard_.is_visible() || !control().is_visible())
        return;
    // Game steps, not the wall clock: a replayed demo meets the same guard.
    click_guard_left_ -= float(session_.app()->update_step()) / 1000.0f;
    if (click_guard_left_ <= 0.0f)
        click_guard_.set_visible(false);
}

void LevelUpScreen::on_calculate() {
    if (screen_system().top_screen() == this) {
        show_balloon_once();
        count_down_click_guard();
    }
    BasicScreen::on_calculate();
    if (level_up_control_.accept_pressed() || level_up_control_.cancel_pressed())
        screen_system().pop_screen();
}

void LevelUpScreen::on_cancel() {
    // Only the view-only page counts as finished: a point must be spent.
    if (level_up_control_.is_browse())
        screen_system().pop_screen();
}

void LevelUpScreen::on_accept() { on_cancel(); }

vexlo::AcceptResult LevelUpScreen::ClickGuard::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::CursorEvent*>(&event) != nullptr &&
                               dynamic_cast<const vexlo::PositionEvent*>(&event) == nullptr);
}

vexlo::ProcessResult LevelUpScreen::ClickGuard::process_event(const vexlo::events::Event& event) {
    return vexlo::ProcessResult(event.taker() == nullptr);
}

} // namespace tarvo::verdel
