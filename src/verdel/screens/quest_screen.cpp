/*
 * Scrolls a journal panel inside a fixed frame by moving the panel's y between 0, its top, and
 * frame height minus panel height, which is negative for a panel taller than the frame. The scroll
 * methods clamp the new y and then let update_paging set both buttons from it. Closing frees the
 * panel before the frame it was built on and then pops the screen, which is why the scroll methods
 * test for a null panel.
 */
#include "verdel/screens/quest_screen.h"

#include "verdel/controls/quest_screen_control.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/progress/quest_journal.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string quest_screen_path = "root/quest_screen";
constexpr int scroll_step = 25;

} // namespace

// Members are built in the order the class declares them: each place holder needs its button and
// the panel needs *frame_, so those declarations must keep their order.
QuestScreen::QuestScreen(App& app, Game& game)
    : BasicScreen(app.farm_screen_system(), quest_screen_path),
      header_(control(), quest_screen_path + "/header_text", "common"),
      empty_line_(control(), quest_screen_path + "/empty_text", "common"),
      ok_button_({control(), quest_screen_path + "/ok", "root/button_styles/normal", nullptr}),
      game_(game),
      input_handler_(std::make_shared<InputHandler>(control())),
      next_button_(control(), quest_screen_path + "/next"),
      prev_button_(control(), quest_screen_path + "/prev"),
      next_place_(next_button_, quest_screen_path + "/next", false),
      prev_place_(prev_button_, quest_screen_path + "/prev", false),
      frame_(std::make_shared<vexlo::Control>(control(), quest_screen_path + "/q_control")),
      panel_(std::make_shared<QuestScreenControl>(*frame_, game)),
      fader_(*this, app, 0.25f) {
    ok_button_.set_label(skin_text("root/button/ok/@label"));
    ok_button_.set_on_click([this] { close(); });
    next_button_.set_on_click([this] { scroll_down(); });
    prev_button_.set_on_click([this] { scroll_up(); });
    game_.quest_journal().set_unread(false);
    header_.spot().set_text(skin_text("root/quest/header/@text"));
    // An empty journal in a won game has nothing more to come.
    empty_line_.spot().set_text(skin_text(game_.has_mark("win") ? "root/quest/won/@text" : "root/quest/empty/@text"));
    empty_line_.spot().set_visible(game_.quest_journal().entries().empty());
    prev_button_.disable();
    // A panel no taller than the frame leaves both buttons disabled from the start.
    next_button_.set_enabled(panel_->dimensions().height() > frame_->dimensions().height());
}

// After close() both pointers are already null and these resets do nothing.
QuestScreen::~QuestScreen() {
    panel_.reset();
    frame_.reset();
}

void QuestScreen::scroll_down() {
    if (!panel_)
        return;
    // A frame of 300 and a panel of 420 give -120: the fifth press would reach -125 and is held at
    // -120.
    const int bottom = frame_->dimensions().height() - panel_->dimensions().height();
    int y = panel_->position().y() - scroll_step;
    if (y <= bottom)
        y = bottom;
    panel_->set_position({panel_->position().x(), y});
    update_paging();
}

void QuestScreen::scroll_up() {
    if (!panel_)
        return;
    // Back from -120 the steps are -95, -70, -45 and -20; the next would be 5 and is held at 0.
    int y = panel_->position().y() + scroll_step;
    if (y >= 0)
        y = 0;
    panel_->set_position({panel_->position().x(), y});
    update_paging();
}

// Starts with both buttons enabled and takes away the ones at a limit, so a button disabled by an
// earlier step comes back once the panel leaves that end.
void QuestScreen::update_paging() {
    next_button_.set_enabled(true);
    prev_button_.set_enabled(true);
    if (!panel_)
        return;
    const int y = panel_->position().y();
    if (frame_->dimensions().height() - panel_->dimensions().height() >= y)
        next_button_.disable();
    if (y >= 0)
        prev_button_.disable();
}

void QuestScreen::close() {
    panel_.reset();
    frame_.reset();
    screen_system().pop_screen();
}

void QuestScreen::on_draw(Kavo::Graphics& g) {
    header_.spot().draw(&g);
    if (empty_line_.spot().is_visible())
        empty_line_.spot().draw(&g);
}

QuestScreen::InputHandler::InputHandler(vexlo::Control& parent) : Control(parent, "") {}

vexlo::AcceptResult QuestScreen::InputHandler::accepts_event(const vexlo::events::Event& event) {
    const bool wanted = dynamic_cast<const vexlo::KeyPressEvent*>(&event) != nullptr ||
                        dynamic_cast<const vexlo::SelectReleaseEvent*>(&event) != nullptr;
    return vexlo::AcceptResult(wanted);
}

} // namespace tarvo::verdel
