#pragma once
// Choosing who plays: the list of profiles with OK, New and Delete, and the
// name entry for a new profile. A chosen or created profile becomes the
// session's current one.
#include <memory>
#include <string>

#include "vexlo/gui/edit_box.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/list_box_control.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/screen_holder.h"

namespace tarvo::verdel {

class GameSession;

// The widest name, in pixels of the names' font, the new profile's box takes.
constexpr int longest_user_name_width = 180;

// Whether a new profile may take `name` (ANSI): not empty, not blanks only,
// not registered already (exact bytes; blanks around it count).
bool is_acceptable_user_name(const std::string& name, const GameSession& session);

class SelectUserScreen : public vexlo::BasicScreen {
public:
    // With automatic login the first showing logs in the only profile or the last user.
    SelectUserScreen(GameSession& session, bool automatic_login);
    ~SelectUserScreen() override;

    // The selected line becomes the current profile; once.
    void confirm();
    void open_new_user(bool first_profile);
    void ask_delete();

    ListBoxControl& list() { return list_; }
    vexlo::StringButton& ok_button() { return ok_button_; }
    vexlo::StringButton& new_button() { return new_button_; }
    vexlo::StringButton& delete_button() { return delete_button_; }
    vexlo::BasicScreen* child_screen() const { return child_.get(); }

protected:
    void on_show() override;
    void on_calculate() override;
    void on_draw(Kavo::Graphics& g) override;

private:
    void select_last_user();

    GameSession& session_;
    vexlo::StringButton ok_button_;
    vexlo::StringButton new_button_;
    vexlo::StringButton delete_button_;
    ListBoxControl list_;
    TextSpotProp title_;
    ScreenHolder<vexlo::BasicScreen> child_;
    bool first_show_ = true;
    bool done_ = false;
    bool automatic_login_;
    bool keep_list_ = false;
    // Last, so that their updaters go before what they touch.
    vexlo::VexloPropertyHolder properties_;
    vexlo::VexloPropertyHolder list_properties_;
};

class NewUserScreen : public vexlo::BasicScreen {
public:
    // `first_profile`: opened because no profile exists (then without a fade).
    NewUserScreen(GameSession& session, bool first_profile);
    ~NewUserScreen() override;

    void accept();
    void cancel();

    vexlo::EditBox& edit() { return edit_; }
    vexlo::StringButton& ok_button() { return ok_button_; }
    vexlo::StringButton& cancel_button() { return cancel_button_; }
    // Says that the name typed is taken; drawn only while it is.
    vexlo::TextSpot& name_taken() const { return name_taken_.spot(); }
    bool shows_name_taken() const { return name_taken_shown_; }

protected:
    void on_show() override;
    void on_calculate() override;
    void on_cancel() override { cancel(); }
    void on_accept() override { accept(); }
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override;

private:
    GameSession& session_;
    vexlo::EditBox edit_;
    vexlo::StringButton ok_button_;
    vexlo::StringButton cancel_button_;
    TextSpotProp title_;
    TextSpotProp name_taken_;
    bool name_taken_shown_ = false;
    bool first_profile_;
    FaderPushScreenEffect fader_;
    vexlo::VexloPropertyHolder properties_;
};

} // namespace tarvo::verdel
