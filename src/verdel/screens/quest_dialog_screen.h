#pragma once
// The dialog of one sub-quest, page by page: phrases with the talker's
// picture, questions with a button per answer offered now, nested dialogs
// after an answer, and at the end the sub-quest's actions. Every change of
// what a page shows cross-fades (a quarter second out, a quarter in). A
// sub-quest without a dialog runs its actions and closes at once.
#include <list>
#include <memory>
#include <string>

#include "tarvo/math/point2.h"
#include "vexlo/gui/image_push_button.h"
#include "vexlo/gui/image_spot.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/property_spot_holder.h"
#include "vexlo/quests/quest.h"
#include "vexlo/quests/quest_dialog.h"
#include "vexlo/quests/quests_events.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace Kavo {
class Image;
}

namespace tarvo::verdel {

class App;

class QuestDialogScreen : public vexlo::BasicScreen {
public:
    class DialogPage;

    // Shows the first entry at once.
    QuestDialogScreen(App& app, vexlo::quests::SubQuest& sub_quest, vexlo::quests::QuestsEvents& events);
    ~QuestDialogScreen() override;

    // Runs the sub-quest's actions and pops the screen.
    void close();

    bool is_shown() const { return shown_; }
    float step_seconds() const { return step_; }
    App& app() const { return app_; }
    vexlo::quests::QuestsEvents& events() const { return events_; }
    // Null for a sub-quest without a dialog.
    DialogPage* root_page() const { return root_page_.get(); }
    vexlo::TextSpot& title() const { return title_.spot(); }

protected:
    void on_show() override;
    void on_calculate() override;
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &effect_; }

private:
    vexlo::quests::QuestsEvents& events_;
    vexlo::quests::SubQuest& sub_quest_;
    vexlo::quests::QuestDialog* dialog_;
    App& app_;
    float step_;
    bool shown_ = false;
    bool closed_ = false;
    std::shared_ptr<DialogPage> root_page_;
    Kavo::Image* background_ = nullptr;
    // The sub-quest's header, in the band at the top of the background.
    TextSpotProp title_;
    FaderPushScreenEffect effect_;
};

// One level of dialog: the entry shown, its talker picture and text, the
// "ok" button of a last phrase or the answer buttons of a question, paging
// buttons, and the page of the nested dialog an answer opened. Every
// control is a child of the screen's root control.
class QuestDialogScreen::DialogPage : public vexlo::quests::QuestDialogEvents {
public:
    // `parent`: the page whose answer opened this one, null for the root page.
    DialogPage(QuestDialogScreen& screen, vexlo::quests::QuestDialog& dialog, int32_t index, DialogPage* parent);
    ~DialogPage() override;

    void on_phrase(const vexlo::quests::QuestDialogPhrase& phrase) override;
    void on_question(const vexlo::quests::QuestDialogQuestion& question) override;

    void show_entry();
    void update_paging();
    void next();
    void prev();
    void on_answer(vexlo::quests::QuestDialogAnswer& answer);
    void hide_controls();
    void show_controls();
    // Advances the cross-fade of this page and its child by dt seconds.
    void update(float dt);
    void draw(Kavo::Graphics& g);

    int32_t index() const { return index_; }
    float opacity() const { return opacity_; }
    bool is_fading() const { return fading_; }
    DialogPage* child() const { return child_.get(); }
    DialogPage* parent() const { return parent_; }
    vexlo::quests::QuestDialog& dialog() const { return dialog_; }
    vexlo::TextSpot& text() const { return text_.spot(); }
    vexlo::ImageSpot& talker() { return talker_; }
    const std::wstring& pending_text() const { return pending_text_; }
    Kavo::Image* pending_picture() const { return pending_picture_; }
    // The "ok" button or the answer buttons of the entry shown.
    const std::list<std::shared_ptr<vexlo::Control>>& buttons() const { return buttons_; }
    vexlo::ImagePushButton& next_button() { return next_button_; }
    vexlo::ImagePushButton& prev_button() { return prev_button_; }
    const math::Point2<int>& answer_line() const { return answer_line_; }

private:
    // The text and picture now, or after the fade-out when the page is seen.
    void set_content(const std::wstring& text, Kavo::Image* picture);
    void take_picture(Kavo::Image* picture);
    void remove_buttons();

    std::shared_ptr<DialogPage> child_;
    DialogPage* parent_;
    QuestDialogScreen& screen_;
    vexlo::quests::QuestDialog& dialog_;
    int32_t index_;
    vexlo::ImageSpot talker_;
    vexlo::PropertySpotHolder talker_place_;
    TextSpotProp text_;
    float opacity_ = 1.0f;
    bool fading_ = false;
    std::wstring pending_text_;
    Kavo::Image* pending_picture_ = nullptr;
    std::list<std::shared_ptr<vexlo::Control>> buttons_;
    std::list<std::shared_ptr<vexlo::VexloPropertyHolder>> button_styles_;
    vexlo::ImagePushButton next_button_;
    vexlo::ImagePushButton prev_button_;
    vexlo::PropertyControlHolder next_place_;
    vexlo::PropertyControlHolder prev_place_;
    math::Point2<int> answer_line_;
    vexlo::VexloPropertyHolder properties_;
};

} // namespace tarvo::verdel
