/*
 * Lets the player choose, create or delete a profile and leaves the chosen user in the session.
 * The selection screen fills its list from the user registry and opens the name entry or the
 * delete question as a modal child. The children don't call back into its login path: a new user
 * is simply put in the session, and the selection screen finds it there when it is next shown and
 * closes itself. After a delete question the list is kept as it stands instead of being filled
 * again.
 */
#include "verdel/screens/profile_screens.h"

#include <algorithm>
#include <utility>

#include "kavo/graphics/image_font.h"
#include "kavo/resources/resource_manager.h"
#include "tarvo/code_page.h"
#include "vexlo/app/app.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/app.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/progress/user.h"
#include "verdel/progress/user_registry.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/screen_layout.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string select_path = "root/select_user";
const std::string new_user_path = "root/new_user";
const std::string profile_button_style = "root/button_styles/normal";

vexlo::StringButton::Params dialog_button(vexlo::Control& parent, const std::string& path) {
    return {parent, path, profile_button_style, nullptr};
}

// Colours of a framework widget from properties, each defaulting to the widget's own.
void apply_colors(vexlo::VexloPropertyHolder& properties, Kavo::Widget& widget,
                  std::initializer_list<std::pair<int, const char*>> colors) {
    for (const auto& [index, name] : colors)
        widget.SetColor(index, properties.color_value(name, widget.GetColor(index)));
}

// The font of a resource id of the main skin; null when the skin has none.
Kavo::Font* profile_skin_font(const std::string& id) {
    vexlo::Skin* skin = vexlo::skin();
    return skin ? skin->find_font(id) : nullptr;
}

} // namespace

// Both the state of the OK button and the final check in NewUserScreen::accept come from here, so
// the two can't disagree. A name of three spaces is refused, while one with a space between
// letters passes if it isn't registered yet.
bool is_acceptable_user_name(const std::string& name, const GameSession& session) {
    if (name.empty() || std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; }))
        return false;
    return session.users().names().count(name) == 0;
}

SelectUserScreen::SelectUserScreen(GameSession& session, bool automatic_login)
    : BasicScreen(session.app()->farm_screen_system(), select_path),
      session_(session),
      ok_button_(dialog_button(control(), select_path + "/ok")),
      new_button_(dialog_button(control(), select_path + "/new")),
      delete_button_(dialog_button(control(), select_path + "/delete")),
      list_(*control().impl(), select_path + "/list_box"),
      title_(control(), select_path + "/title", "common"),
      automatic_login_(automatic_login),
      properties_(select_path, false),
      list_properties_(select_path + "/list_box", false) {
    ok_button_.set_label(skin_text("root/button/ok/@label"));
    new_button_.set_label(skin_text("root/button/new_user/@label"));
    delete_button_.set_label(skin_text("root/button/delete/@label"));
    ok_button_.set_on_click([this] { confirm(); });
    new_button_.set_on_click([this] { open_new_user(false); });
    delete_button_.set_on_click([this] { ask_delete(); });
    // The clicked line's number is ignored because confirm reads the list's selection itself.
    list_.set_on_double_click([this](int) { confirm(); });
    title_.spot().set_text(skin_text("root/headers/@select_user"));

    bind_screen_dimensions(*this, properties_);
    place_widget(list_properties_, list_, "list_box_x", "list_box_y", "list_box_width", "list_box_height");
    const std::string font_id = list_properties_.value("list_box_font", select_path + "/list_box/font");
    // The list keeps the font it already has when the skin is missing or has no font of this id.
    if (Kavo::Font* font = profile_skin_font(font_id))
        list_.mFont = font;
    apply_colors(list_properties_, list_,
                 {{Kavo::ListWidget::COLOR_BKG, "background_color"},
                  {Kavo::ListWidget::COLOR_OUTLINE, "border_color"},
                  {Kavo::ListWidget::COLOR_TEXT, "text_color"},
                  {Kavo::ListWidget::COLOR_HILITE, "highlight_color"},
                  {Kavo::ListWidget::COLOR_SELECT, "select_color"},
                  {Kavo::ListWidget::COLOR_SELECT_TEXT, "select_text_color"}});
}

SelectUserScreen::~SelectUserScreen() = default;

void SelectUserScreen::on_show() {
    list_.set_focus();
    BasicScreen::on_show();
    UserRegistry& users = session_.users();
    // A user is present here once the new user screen has created one. Its name is recorded as the
    // last user and this screen closes too, so the new user screen only has to pop itself.
    if (session_.has_user()) {
        users.set_last_user(session_.user()->name());
        screen_system().pop_screen();
        return;
    }
    if (!keep_list_) {
        // Emptied first, because this runs again on later shows and the names would otherwise be
        // listed twice.
        list_.clear();
        for (const std::string& name : users.names())
            list_.add_item(to_wide_string(name));
    }
    if (first_show_) {
        // Cleared before the new user screen opens, so cancelling that screen leads back to the
        // empty list and not straight into name entry again.
        first_show_ = false;
        if (list_.item_count() == 0) {
            open_new_user(true);
        } else if (automatic_login_) {
            // A single profile is taken even if it isn't recorded as the last user. With several,
            // the last user's line is selected; if no line ends up selected, confirm does nothing
            // and the player chooses by hand.
            if (list_.item_count() == 1)
                list_.set_selection_index(0);
            else
                select_last_user();
            confirm();
        } else {
            select_last_user();
        }
    } else {
        select_last_user();
    }
    keep_list_ = false;
}

// The list holds wide strings and the registry narrow ones, so each line is converted before
// comparing. If the last user isn't in the list, the selection is left alone.
void SelectUserScreen::select_last_user() {
    const std::string last = session_.users().last_user();
    for (int line = 0; line < list_.item_count(); ++line) {
        if (to_narrow_string(list_.item(line)) == last) {
            list_.set_selection_index(line);
            list_.scroll_to(line);
            return;
        }
    }
}

void SelectUserScreen::on_calculate() {
    BasicScreen::on_calculate();
    // A negative index means that no line is selected, and OK and Delete both need one.
    const bool selected = list_.selection_index() >= 0;
    ok_button_.set_enabled(selected);
    delete_button_.set_enabled(selected);
}

void SelectUserScreen::confirm() {
    const int line = list_.selection_index();
    // The OK button, a double click and the automatic login all end here. Without done_ a second
    // call would load the user again and pop one screen too many.
    if (done_ || line < 0)
        return;
    done_ = true;
    const std::string name = to_narrow_string(list_.item(line));
    UserRegistry& users = session_.users();
    users.set_last_user(name);
    std::shared_ptr<User> user = users.load_user(name);
    session_.set_user(std::move(user));
    screen_system().pop_screen();
}

void SelectUserScreen::open_new_user(bool first_profile) {
    // The screen system gets only a pointer, so child_ has to hold the new screen for as long as
    // it is shown.
    vexlo::BasicScreen& screen = child_.emplace<NewUserScreen>(session_, first_profile);
    screen_system().push_modal_screen(&screen);
}

void SelectUserScreen::ask_delete() {
    const int line = list_.selection_index();
    if (line < 0)
        return;
    // Copied now, because the answer comes later and removes the line before the registry is asked
    // to delete that name.
    const std::wstring name = list_.item(line);
    vexlo::TextParams params;
    params[L"%name%"] = name;
    const vexlo::Skin* skin = vexlo::skin();
    // Without a skin the text is shown with no name filled in.
    std::wstring text = skin ? skin->text_with("root/delete_confirmation/@text", params)
                             : skin_text("root/delete_confirmation/@text");
    auto on_answer = [this, line, name](int32_t answer) {
        if (answer == MessageScreen::yes) {
            list_.remove_item(line);
            session_.users().delete_user(to_narrow_string(name));
        }
        // Set for either answer: after a yes the line is already gone from the list, and after a
        // no nothing has changed. The next on_show clears it again.
        keep_list_ = true;
    };
    vexlo::BasicScreen& screen =
        child_.emplace<MessageScreen>(*session_.app(), 1, std::move(text), std::move(on_answer));
    screen_system().push_modal_screen(&screen);
}

void SelectUserScreen::on_draw(Kavo::Graphics& g) { title_.spot().draw(&g); }

NewUserScreen::NewUserScreen(GameSession& session, bool first_profile)
    : BasicScreen(session.app()->farm_screen_system(), new_user_path),
      session_(session),
      edit_(*control().impl(), new_user_path + "/edit"),
      ok_button_(dialog_button(control(), new_user_path + "/ok")),
      cancel_button_(dialog_button(control(), new_user_path + "/cancel")),
      title_(control(), new_user_path + "/title", "common"),
      name_taken_(control(), new_user_path + "/name_taken", "common"),
      first_profile_(first_profile),
      fader_(*this, *session.app(), 0.25f),
      properties_(new_user_path, false) {
    edit_.set_max_text_width(longest_user_name_width);
    ok_button_.set_label(skin_text("root/button/ok/@label"));
    cancel_button_.set_label(skin_text("root/button/cancel/@label"));
    ok_button_.set_on_click([this] { accept(); });
    cancel_button_.set_on_click([this] { cancel(); });
    title_.spot().set_text(skin_text("root/headers/@enter_new_user_name"));
    name_taken_.spot().set_text(skin_text("root/headers/@user_name_taken"));

    bind_screen_dimensions(*this, properties_);
    place_widget(properties_, edit_, "edit_x", "edit_y", "width", "height");
    const std::string font_file = properties_.value("font", "data/fonts/stat_control_fonts_1.txt");
    // Without a resource manager or the font, the edit field keeps its own font.
    if (ResourceManager* cache = ResourceManager::instance())
        if (Kavo::Font* font = cache->font("common", font_file))
            edit_.set_font(font);
    edit_.SetColor(Kavo::EditWidget::COLOR_TEXT, properties_.color_value("text_color", Kavo::Color(255, 255, 255)));
    edit_.SetColor(Kavo::EditWidget::COLOR_HILITE, properties_.color_value("highlight_color", Kavo::Color(0, 0, 0)));
    edit_.SetColor(Kavo::EditWidget::COLOR_HILITE_TEXT,
                   properties_.color_value("highlight_text_color", Kavo::Color(255, 255, 255)));
}

NewUserScreen::~NewUserScreen() = default;

void NewUserScreen::on_show() {
    BasicScreen::on_show();
    edit_.set_focus();
}

void NewUserScreen::on_calculate() {
    BasicScreen::on_calculate();
    // The button and the notice are worked out anew from the current text at each calculation. An
    // empty name only disables OK, while a registered one also brings up the notice.
    const std::string name = to_narrow_string(edit_.text());
    ok_button_.set_enabled(is_acceptable_user_name(name, session_));
    // The OK button alone would not say why a registered name is refused.
    name_taken_shown_ = session_.users().names().count(name) != 0;
}

void NewUserScreen::accept() {
    // Checked again because the button's state dates from the last calculation and the text may
    // have changed since.
    if (!is_acceptable_user_name(to_narrow_string(edit_.text()), session_))
        return;
    // Setting the session's user before the pop is what tells the selection screen, once shown
    // again, to close as well.
    session_.set_user(session_.users().create_user(to_narrow_string(edit_.text())));
    screen_system().pop_screen();
}

// No user is set, so the selection screen stays open and fills its list again.
void NewUserScreen::cancel() { screen_system().pop_screen(); }

// The first profile's screen opens without the fade; when opened from the New button it uses the
// fader.
vexlo::PushScreenEffect* NewUserScreen::create_effect() { return first_profile_ ? nullptr : &fader_; }

void NewUserScreen::on_draw(Kavo::Graphics& g) {
    title_.spot().draw(&g);
    if (name_taken_shown_)
        name_taken_.spot().draw(&g);
}

} // namespace tarvo::verdel
