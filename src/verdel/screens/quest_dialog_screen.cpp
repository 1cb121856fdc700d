/*
 * Plays a sub-quest's dialog as a chain of pages, one for each level of nesting, and runs the
 * sub-quest's actions at the end. The screen owns the root page and hands it updates and drawing;
 * a page hands both on to the child that an answer opened. show_entry() has the dialog call back
 * on_phrase() or on_question(), which fill in the text, picture and buttons. While the screen is
 * shown and the old content is still visible, set_content() only stores the new one, and update()
 * puts it in place after the fade-out. A page ends by returning to its parent or by closing the
 * screen.
 */
#include "verdel/screens/quest_dialog_screen.h"

#include <algorithm>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "tarvo/logger.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/app.h"
#include "verdel/model/image_helpers.h"
#include "verdel/model/resource_manager.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string quest_dialog_screen_path = "root/quest_dialog";
const std::string answer_style = "root/button_styles/normal";
// Opacity per second of a cross-fade, each way.
constexpr float fade_speed = 4.0f;

// Null when there is no resource manager; picture_size() and draw() both accept a null picture.
Kavo::Image* talker_picture(const std::string& talker) {
    ResourceManager* images = ResourceManager::instance();
    return images ? images->image("quests", "data/game/towns/quests/talkers/" + talker) : nullptr;
}

math::Dimensions2<int> picture_size(Kavo::Image* picture) {
    return picture ? math::Dimensions2<int>(picture->GetWidth(), picture->GetHeight()) : math::Dimensions2<int>();
}

// An answer button takes its look from the button style's properties and
// follows every later change of them.
void bind_answer_style(vexlo::StringPushButton& button, vexlo::VexloPropertyHolder& style) {
    using properties::make_callback_updater;
    // Gives null for an empty id or without a skin. The updaters below hold their own copy of this
    // lambda, because they outlive the call.
    const auto font = [](const std::string& id) {
        vexlo::Skin* skin = vexlo::skin();
        return skin && !id.empty() ? skin->find_font(id) : nullptr;
    };
    // The same pattern serves each property here: the setter gets the present value, and the
    // updater passes on later ones. The updaters hold the button by reference, so the style holder
    // must be destroyed before the button.
    button.set_font(font(style.value("normal_font", "", make_callback_updater<const std::string&>(
                                                            [&button, font](const std::string& v) { button.set_font(font(v)); }))));
    button.set_active_font(font(style.value(
        "active_font", "",
        make_callback_updater<const std::string&>([&button, font](const std::string& v) { button.set_active_font(font(v)); }))));
    button.set_disabled_font(font(style.value(
        "disabled_font", "", make_callback_updater<const std::string&>(
                                 [&button, font](const std::string& v) { button.set_disabled_font(font(v)); }))));
    button.set_sound(style.value(
        "sound_path", "data/sounds/buttons/simple_button_%state%",
        make_callback_updater<const std::string&>([&button](const std::string& v) { button.set_sound(v); })));
    const Kavo::Color white(255, 255, 255);
    button.set_normal_color(style.color_value(
        "normal_color", white,
        make_callback_updater<const std::string&>([&button](const std::string& v) { button.set_normal_color(vexlo::read_color(v)); })));
    button.set_active_color(style.color_value(
        "active_color", white,
        make_callback_updater<const std::string&>([&button](const std::string& v) { button.set_active_color(vexlo::read_color(v)); })));
    button.set_disabled_color(style.color_value(
        "disabled_color", white, make_callback_updater<const std::string&>([&button](const std::string& v) {
            button.set_disabled_color(vexlo::read_color(v));
        })));
    button.set_select_scale(style.float_value(
        "on_select_scale", 0.95f, make_callback_updater<float>([&button](float v) { button.set_select_scale(v); })));
}

} // namespace

QuestDialogScreen::QuestDialogScreen(App& app, vexlo::quests::SubQuest& sub_quest, vexlo::quests::QuestsEvents& events)
    : BasicScreen(app.farm_screen_system(), quest_dialog_screen_path),
      events_(events),
      sub_quest_(sub_quest),
      dialog_(sub_quest.dialog().get()),
      app_(app),
      step_(float(app.update_step()) / 1000.0f),
      title_(control(), quest_dialog_screen_path + "/title", "common"),
      effect_(*this, app, 0.25f) {
    // on_draw() centres the background within this size: a picture 600 wide starts at x = (800 -
    // 600) / 2 = 100.
    control().set_dimensions({800, 600});
    if (ResourceManager* images = ResourceManager::instance())
        background_ = images->image("common", "data/main_menu/dialog_roll");
    vexlo::TextSpot& title = title_.spot();
    title.set_text(sub_quest.header());
    title.set_horizontal_center(1);
    title.set_vertical_center(1);
    // Without entries root_page_ stays null, which on_show() takes as the sign to close. The
    // screen can't be popped here, as it is still being built.
    if (!dialog_ || dialog_->size() == 0) {
        default_error_channel.entry() << "The sub-quest \"" << sub_quest.name()
                                      << "\" has no dialog: its actions run at once" << std::endl;
        return;
    }
    // The page is filled while shown_ is still false, so set_content() puts the first text and
    // picture in place without a fade.
    root_page_ = std::make_shared<DialogPage>(*this, *dialog_, 0, nullptr);
    root_page_->show_entry();
}

QuestDialogScreen::~QuestDialogScreen() = default;

void QuestDialogScreen::close() {
    if (closed_)
        return;
    // Set before the actions run, so that a second call, even one made from within them, neither
    // repeats the actions nor pops another screen.
    closed_ = true;
    sub_quest_.run_actions(events_);
    screen_system().pop_screen();
}

void QuestDialogScreen::on_show() {
    BasicScreen::on_show();
    // From now on set_content() fades the old content out instead of replacing it at once.
    shown_ = true;
    // Nothing to show: the screen only had to be on the stack to leave it again.
    if (!root_page_)
        close();
}

void QuestDialogScreen::on_calculate() {
    BasicScreen::on_calculate();
    // Time advances by the fixed update step, not by a measured interval: a step of 10 gives 0.01
    // seconds.
    if (root_page_)
        root_page_->update(step_);
}

void QuestDialogScreen::on_draw(Kavo::Graphics& g) {
    if (background_) {
        const math::Dimensions2<int> size = dimensions();
        g.DrawImage(background_, (size.width() - background_->GetWidth()) / 2,
                    (size.height() - background_->GetHeight()) / 2);
    }
    title_.spot().draw(&g);
    if (root_page_)
        root_page_->draw(g);
}

QuestDialogScreen::DialogPage::DialogPage(QuestDialogScreen& screen, vexlo::quests::QuestDialog& dialog, int32_t index,
                                          DialogPage* parent)
    : parent_(parent),
      screen_(screen),
      dialog_(dialog),
      index_(index),
      talker_place_(talker_, screen.control(), quest_dialog_screen_path + "/talker", true, false),
      text_(screen.control(), quest_dialog_screen_path + "/text", "common"),
      next_button_(screen.control(), quest_dialog_screen_path + "/next"),
      prev_button_(screen.control(), quest_dialog_screen_path + "/prev"),
      next_place_(next_button_, quest_dialog_screen_path + "/next", false),
      prev_place_(prev_button_, quest_dialog_screen_path + "/prev", false),
      properties_(quest_dialog_screen_path, false) {
    text_.spot().set_horizontal_center(1);
    next_button_.set_on_click([this] { next(); });
    prev_button_.set_on_click([this] { prev(); });
    // The x is the centre of the answer buttons, the y their common lower edge and the limit below
    // which the talker is cut off. After a change the cut follows at the next draw, but the
    // buttons only when a question is shown again.
    answer_line_ = properties_.point_value(
        "buttons_down_line", {0, 0}, properties::make_callback_updater<const std::string&>([this](const std::string& v) {
            answer_line_ = vexlo::read_point(v, answer_line_);
        }));
}

QuestDialogScreen::DialogPage::~DialogPage() {
    // The child's controls go first; the updaters before what they touch.
    child_.reset();
    button_styles_.clear();
    buttons_.clear();
}

// index_ must be a valid entry. The constructor of the screen and on_answer() open a page only for
// a dialog that has entries, and the paging buttons keep to its range.
void QuestDialogScreen::DialogPage::show_entry() {
    dialog_.visit(*this, size_t(index_));
    update_paging();
}

void QuestDialogScreen::DialogPage::update_paging() {
    if (dialog_.size() == 1) {
        next_button_.hide();
        prev_button_.hide();
    }
    // With three entries, index 0 enables only "next", index 1 both and index 2 only "prev".
    // Adding 1 to the index avoids subtracting from an unsigned size.
    prev_button_.set_enabled(index_ > 0);
    next_button_.set_enabled(size_t(index_) + 1 < dialog_.size());
}

// Doesn't check the range itself: it relies on update_paging() having disabled the button at the
// last entry, as prev() does at the first.
void QuestDialogScreen::DialogPage::next() {
    ++index_;
    show_entry();
}

void QuestDialogScreen::DialogPage::prev() {
    --index_;
    show_entry();
}

void QuestDialogScreen::DialogPage::take_picture(Kavo::Image* picture) {
    talker_.set_image(picture);
    talker_.set_dimensions(picture_size(picture));
}

// Called again during a fade-out, it replaces the pending content and the fade goes on from the
// opacity reached. Called during a fade-in, it turns the fade round: from 0.4 the opacity falls to
// 0 before the new text appears.
void QuestDialogScreen::DialogPage::set_content(const std::wstring& text, Kavo::Image* picture) {
    fading_ = opacity_ > 0.0f && screen_.is_shown();
    if (fading_) {
        pending_text_ = text;
        pending_picture_ = picture;
        return;
    }
    text_.spot().set_text(text);
    take_picture(picture);
}

void QuestDialogScreen::DialogPage::remove_buttons() {
    // The styles go first, since their updaters refer to the buttons.
    button_styles_.clear();
    buttons_.clear();
}

void QuestDialogScreen::DialogPage::on_phrase(const vexlo::quests::QuestDialogPhrase& phrase) {
    set_content(phrase.text, talker_picture(phrase.talker));
    remove_buttons();
    auto ok = std::make_shared<vexlo::StringButton>(vexlo::StringButton::Params{
        screen_.control(), quest_dialog_screen_path + "/ok", "root/button_styles/normal", nullptr});
    ok->set_label(skin_text("root/button/ok/@label"));
    QuestDialogScreen* screen = &screen_;
    // Closes the whole screen even from a nested page, whereas an answer without a further dialog
    // leads back to the parent page.
    ok->set_on_click([screen] { screen->close(); });
    // The button is made for each phrase but seen only on the last entry: with three entries, at
    // index 2.
    ok->set_visible(size_t(index_) + 1 == dialog_.size());
    buttons_.push_back(std::move(ok));
}

void QuestDialogScreen::DialogPage::on_question(const vexlo::quests::QuestDialogQuestion& question) {
    Kavo::Image* picture = talker_picture(question.phrase().talker);
    // A question's picture changes at once and only its text waits for the fade. In a page just
    // opened by an answer, on_answer() puts the parent's picture back afterwards.
    take_picture(picture);
    set_content(question.phrase().text, picture);
    remove_buttons();
    int total_height = 0;
    for (size_t i = 0; i < question.answer_count(); ++i) {
        vexlo::quests::QuestDialogAnswer* answer = question.answer(i);
        // Answers are filtered each time the question is shown, so actions run in between can add
        // or remove choices.
        if (!answer || !answer->is_active(screen_.events()))
            continue;
        auto button = std::make_shared<vexlo::StringPushButton>(screen_.control());
        auto style = std::make_shared<vexlo::VexloPropertyHolder>(answer_style, false);
        bind_answer_style(*button, *style);
        button->set_label(answer->text());
        button->set_on_click([this, answer] { on_answer(*answer); });
        total_height += button->dimensions().height();
        buttons_.push_back(std::move(button));
        button_styles_.push_back(std::move(style));
    }
    // Stacks the buttons upwards from the answer line in the order of the answers. With the line
    // at y = 500 and three buttons 30 high, the total is 90 and they start at 410, 440 and 470,
    // the last ending at 500.
    int y = answer_line_.y() - total_height;
    for (const auto& button : buttons_) {
        button->set_position({answer_line_.x() - button->dimensions().width() / 2, y});
        y += button->dimensions().height();
    }
}

void QuestDialogScreen::DialogPage::on_answer(vexlo::quests::QuestDialogAnswer& answer) {
    // The actions come first, so that a parent page shown again below already filters its answers
    // by their results.
    answer.run_actions(screen_.events());
    const std::shared_ptr<vexlo::quests::QuestDialog>& nested = answer.dialog();
    if (nested && nested->size() > 0) {
        // All pages put their controls under the same root control, so this page has to hide its
        // own or they would mix with the child's.
        hide_controls();
        child_ = std::make_shared<DialogPage>(screen_, *nested, 0, this);
        child_->show_entry();
        // It starts looking like this page and cross-fades to its own first entry.
        child_->text().set_text(text_.spot().text());
        child_->take_picture(talker_.image());
        return;
    }
    if (parent_) {
        // The parent keeps this page in child_ until another answer replaces it, so the page
        // outlives the click being handled. Showing the parent's entry again rebuilds its answers.
        hide_controls();
        parent_->show_controls();
        parent_->show_entry();
        return;
    }
    screen_.close();
}

void QuestDialogScreen::DialogPage::hide_controls() {
    next_button_.hide();
    prev_button_.hide();
    text_.spot().hide();
    talker_.hide();
    for (const auto& button : buttons_)
        button->hide();
}

void QuestDialogScreen::DialogPage::show_controls() {
    next_button_.set_visible(true);
    prev_button_.set_visible(true);
    text_.spot().set_visible(true);
    talker_.set_visible(true);
    for (const auto& button : buttons_)
        button->set_visible(true);
    // Needed after making both paging buttons visible: it hides them again for a dialog of one
    // entry.
    update_paging();
}

void QuestDialogScreen::DialogPage::update(float dt) {
    if (fading_) {
        // With dt = 0.125 the opacity moves by 0.5 per update: 1, 0.5, 0, where the content is
        // swapped, then 0.5 and 1. The swap happens at zero, so it is never seen.
        opacity_ -= fade_speed * dt;
        if (opacity_ <= 0.0f) {
            fading_ = false;
            opacity_ = 0.0f;
            text_.spot().set_text(pending_text_);
            take_picture(pending_picture_);
        }
    } else if (opacity_ < 1.0f) {
        opacity_ = std::min(1.0f, opacity_ + fade_speed * dt);
    }
    if (child_)
        child_->update(dt);
}

void QuestDialogScreen::DialogPage::draw(Kavo::Graphics& g) {
    vexlo::TextSpot& text = text_.spot();
    Kavo::Color colour = text.color();
    colour.mAlpha = int(opacity_ * 255.0f);
    text.set_color(colour);
    if (Kavo::Image* picture = talker_.image(); picture && talker_.is_visible()) {
        // A picture that is also the pending one is drawn in full, so a talker who stays does not
        // blink while the text fades.
        const float alpha = picture == pending_picture_ ? 1.0f : opacity_;
        // The talker stands on the answers' line: below it lies the board's rule.
        Kavo::Graphics above_line(g);
        above_line.ClipRect(0, 0, screen_.app().mWidth, answer_line_.y());
        // The lower limit is in pixels of the target, so the vertical translation is added: a line
        // at 400 drawn with a shift of 50 gives 450.
        draw_image_alpha(above_line, picture, talker_.position().x(), talker_.position().y(), alpha,
                         screen_.app().mWidth, answer_line_.y() + int(g.mTransY));
    }
    text.set_vertical_center(1);
    text.draw(&g);
    if (child_)
        child_->draw(g);
}

} // namespace tarvo::verdel
