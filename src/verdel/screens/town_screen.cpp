/*
 * Runs the town: quest givers, their dialogs, the farm shop and the hint balloons. Dialogs and the
 * shop leave flags or choices behind, and on_show() acts on them in a fixed order when the town
 * comes back. on_calculate() moves the fades and timers while the town is the top screen. The list
 * of small figures owns its controls, while the talked and spotlit figures are plain pointers into
 * it that must be cleared before a figure is erased.
 */
#include "verdel/screens/town_screen.h"

#include <set>

#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/quest_manager.h"
#include "verdel/progress/town.h"
#include "verdel/progress/user.h"
#include "verdel/screens/gain_medal_screen.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/place_balloon.h"
#include "verdel/screens/quest_dialog_screen.h"
#include "verdel/screens/quest_holder_control.h"
#include "verdel/screens/quest_info_screen.h"
#include "verdel/screens/select_quest_dialog_screen.h"
#include "verdel/screens/shop_screen_farm.h"
#include "verdel/screens/skin_text.h"
#include "verdel/screens/tip_balloon.h"
#include "verdel/screens/tutorial_balloon.h"

namespace tarvo::verdel {

namespace {

const std::string town_screen_path = "root/town_screen";
const std::string town_button_style = "root/button_styles/normal";
const std::string talker_hint = "town_talker_large";
const std::string quest_button_hint = "quest_button_tt";
constexpr int balloon_gap = 20;

} // namespace

TownScreen::TownScreen(GameSession& session, std::function<void()> go_to_farm, std::function<void()> after_day)
    : BasicScreen(session.app()->farm_screen_system(), town_screen_path),
      session_(session),
      game_(session.game()),
      town_(*session.game().current_town()),
      tutorial_page_("town_" + location_name(town_)),
      step_seconds_(float(session.app()->update_step()) / 1000.0f),
      go_to_farm_(std::move(go_to_farm)),
      after_day_(std::move(after_day)),
      to_map_button_({control(), town_screen_path + "/to_global_map", town_button_style, nullptr}),
      farm_shop_button_({control(), town_screen_path + "/shop_screen_farm", town_button_style, nullptr}),
      quest_info_button_(control(), town_screen_path + "/quest_info"),
      fader_(*this, *session.app(), 0.25f),
      input_handler_(std::make_shared<InputHandler>(*this)) {
    control().add_child(*input_handler_);
    control().set_dimensions({800, 600});
    // The town draws into this screen's control, so the view has to be detached before the control
    // goes; the destructor and to_global_map() both do it.
    town_.attach_view_forward(&control());
    for (vexlo::StringButton* button : {&to_map_button_, &farm_shop_button_}) {
        control().add_child(*button);
        button->use_hand_cursor();
    }
    to_map_button_.set_on_click([this] { to_global_map(); });
    farm_shop_button_.set_on_click([this] { on_farm_shop_click(); });
    to_map_button_.set_label(skin_text("root/button/town_to_global_map/@label"));
    farm_shop_button_.set_label(skin_text("root/button/shop_screen_farm/@label"));
    enable_farm_shop_button();
    // The quests are updated first, because the figures are made from the givers that have quests
    // now.
    town_.quest_manager().update_quests();
    sync_quest_holders();
    quest_info_button_.hide();
    quest_info_button_.set_on_click([this] {
        QuestInfoScreen& info = quest_info_screen_.emplace<QuestInfoScreen>(*session_.app(), town_.quest_manager());
        screen_system().push_modal_screen(&info);
    });
}

TownScreen::~TownScreen() { town_.detach_view_forward(); }

bool TownScreen::is_top() const { return screen_system().top_screen() == this; }

// Without a user no hint counts as shown. The quest balloon, which needs the talker hint to have
// been shown, then can't appear.
bool TownScreen::has_hint(const std::string& hint) const {
    const std::shared_ptr<User> user = session_.user();
    return user && user->has_shown_hint(hint);
}

bool TownScreen::hints_enabled() const { return game_.tutorials().is_enabled(); }

bool TownScreen::journal_empty() const { return game_.quest_journal().entries().empty(); }

void TownScreen::enable_farm_shop_button() {
    farm_shop_button_.set_enabled(game_.farm_enabled(game_.current_place().location));
}

// The steps are ordered by priority, and many end with a return that leaves the remaining flags
// for a later show. Moving a step changes which screen wins when several are due.
void TownScreen::on_show() {
    BasicScreen::on_show();
    if (session_.pending_load() != -1)
        return;
    if (skip_show_) {
        // Cleared as it is used, so one show is skipped and the next runs in full.
        skip_show_ = false;
        return;
    }
    if (game_.all_quests_done()) {
        if (!game_.has_mark("all_quests_done")) {
            MessageScreen& message = message_screen_.emplace<MessageScreen>(
                *session_.app(), 0, skin_text("root/tutorial/@game_quests_done"), nullptr);
            screen_system().push_modal_screen(&message);
            // The mark keeps the message from coming up at every show. It is removed below as soon
            // as there are quests to do, so finishing those brings the message again.
            game_.set_mark("all_quests_done");
            return;
        }
    } else {
        game_.remove_mark("all_quests_done");
    }
    // A won game that has not been marked "highscored" goes back to the map.
    if (is_top() && game_.has_mark("win") && !game_.has_mark("highscored")) {
        to_global_map();
        return;
    }
    // These dialogs have done their work by now. The selection list is kept a little longer,
    // because its choice is read below.
    dialog_screen_.reset();
    game_menu_.reset();
    medal_screen_.reset();
    enable_farm_shop_button();
    if (farm_shop_) {
        // The player came back to the town without starting a day, so the check meant for the end
        // of a day is dropped.
        if (farm_shop_->left_to_town())
            check_quests_after_day_ = false;
        farm_shop_.reset();
    }
    if (session_.leave_game_requested()) {
        screen_system().pop_screen();
        return;
    }
    if (select_dialog_screen_) {
        if (vexlo::quests::SubQuest* chosen = select_dialog_screen_->chosen()) {
            // The choice made in the list becomes a dialog here. The rest of the work waits for a
            // later show.
            QuestDialogScreen& dialog =
                dialog_screen_.emplace<QuestDialogScreen>(*session_.app(), *chosen, town_.quest_manager());
            screen_system().push_modal_screen(&dialog);
            select_dialog_screen_.reset();
            return;
        }
        select_dialog_screen_.reset();
    }
    // A giver whose quest opens by itself goes first; the move to the map is put off while there
    // is one.
    if (game_.new_town_enabled() && is_top() && !any_holder_auto_opens()) {
        to_global_map();
        return;
    }
    QuestManager& quests = town_.quest_manager();
    // A day spans two shows. The first finds the request, calls go_to_farm_ and sets both flags;
    // the second calls after_day_ and then checks the quests.
    if (back_from_farm_) {
        back_from_farm_ = false;
        if (after_day_)
            after_day_();
    } else if (game_.current_place().on_farm) {
        // The game's place is the farm although the town is being shown, so the next show counts
        // as the return from it.
        back_from_farm_ = true;
    }
    if (check_quests_after_day_) {
        check_quests_after_day_ = false;
        quests.update_quests();
        // If the day changed nothing in the quests, the shop opens again for another day;
        // otherwise the player stays in the town to see the givers.
        if (!quests.has_changed())
            open_farm_shop();
    } else if (start_day_requested_) {
        start_day_requested_ = false;
        if (go_to_farm_)
            go_to_farm_();
        back_from_farm_ = true;
        check_quests_after_day_ = true;
    }
    quests.update_quests();
    sync_quest_holders();
    choose_after_fade_ = false;
    // While the screen is still fading in, the choice is left to on_calculate(). Otherwise a new
    // large figure is chosen after a talk or when there is none; an untouched one stays.
    if (fader_.is_running())
        choose_after_fade_ = true;
    else if (talked_holder_ || !large_holder_)
        choose_large_holder();
    // talk_to() hid both figures while the dialog was open.
    if (talked_holder_)
        talked_holder_->set_visible(true);
    if (large_holder_)
        large_holder_->set_visible(true);
}

void TownScreen::on_calculate() {
    BasicScreen::on_calculate();
    // The medal screen stays in its holder until on_show() resets it, and the town stands still
    // until then.
    if (medal_screen_)
        return;
    if (game_.has_gained_medal() && is_top() && show_gained_medal(session_, medal_screen_))
        return;
    if (!is_top())
        return;
    if (town_.menu_requested()) {
        // The request is cleared before the menu opens, so that it opens once per request.
        town_.clear_menu_request();
        GameMenuScreen& menu = game_menu_.emplace<GameMenuScreen>(session_);
        screen_system().push_modal_screen(&menu);
        return;
    }
    if (!game_.tutorials().show_pending(session_, tutorial_page_)) {
        // After a talk the farm balloon waits for the quest button's hint to be done with, or for
        // an empty journal, so that the two don't compete.
        if (farm_balloon_pending_ && (has_hint(quest_button_hint) || journal_empty())) {
            farm_balloon_pending_ = false;
            show_farm_balloon();
        }
        // The countdown runs only while there is no farm or talker balloon and the button works.
        // With a step of 0.02 s, a period of 10 s takes about 500 steps.
        if (!farm_balloon_ && farm_shop_button_.is_enabled() && !talker_balloon_) {
            balloon_countdown_ -= step_seconds_;
            if (balloon_countdown_ <= 0.0f) {
                balloon_countdown_ = balloon_period_;
                show_farm_balloon();
            }
        }
    }
    town_.update_with_journal(step_seconds_);
    if (large_holder_) {
        large_holder_->update_fade(step_seconds_);
        if (large_holder_->fully_shown() && !talker_balloon_)
            show_talker_balloon();
    }
    // These conditions also make show_quest_balloon() return early, so a balloon dropped here is
    // not built again by the call that follows.
    if (has_hint(quest_button_hint) || journal_empty())
        quest_balloon_.reset();
    show_quest_balloon();
    for (const std::shared_ptr<QuestHolderControl>& holder : holders_)
        holder->update_fade(step_seconds_);
    // This is the choice that on_show() put off during the fade.
    if (choose_after_fade_ && !fader_.is_running()) {
        choose_after_fade_ = false;
        choose_large_holder();
    }
}

// The farm and talker balloons are rebuilt on demand after the next show, with a full countdown.
// The quest balloon is kept.
void TownScreen::on_hide() {
    BasicScreen::on_hide();
    farm_balloon_.reset();
    talker_balloon_.reset();
    balloon_countdown_ = balloon_period_;
}

void TownScreen::on_cancel() { town_.request_menu(); }

void TownScreen::to_global_map() {
    // Detached while the town is still the game's current one; leave_town() comes after.
    town_.detach_view_forward();
    game_.leave_town();
    screen_system().pop_screen();
    talked_holder_ = nullptr;
}

void TownScreen::on_farm_shop_click() {
    // Taken here and not in open_farm_shop(), so that reopening the shop from on_show() doesn't
    // start a new comparison.
    town_.quest_manager().snapshot();
    open_farm_shop();
}

void TownScreen::open_farm_shop() {
    ShopScreenFarm& shop = farm_shop_.emplace<ShopScreenFarm>(session_, [this] { on_start_day(); });
    screen_system().push_screen(&shop);
    talked_holder_ = nullptr;
}

void TownScreen::on_start_day() {
    // Just notes the wish: the shop is still open during this call, and on_show() starts the day
    // once the town is back.
    start_day_requested_ = true;
    talked_holder_ = nullptr;
}

TownScreen::QuestHolderControl* TownScreen::find_holder(const std::string& name) const {
    for (const std::shared_ptr<QuestHolderControl>& holder : holders_)
        if (holder->holder_name() == name)
            return holder.get();
    return nullptr;
}

// Must run before the control is erased from the list, while the pointer can still be compared.
// The large figure goes together with the small one it stands for.
void TownScreen::forget_holder(QuestHolderControl* holder) {
    if (holder == spotlit_holder_) {
        spotlit_holder_ = nullptr;
        large_holder_.reset();
    }
    if (holder == talked_holder_)
        talked_holder_ = nullptr;
}

void TownScreen::raise_status_panel() {
    // Called after figures have been added, so that the panel and then the quest balloon come last
    // among the children.
    town_.attach_status_panel_forward(&control());
    if (quest_balloon_ && !has_hint(quest_button_hint))
        control().add_child(*quest_balloon_);
}

void TownScreen::sync_quest_holders() {
    std::set<std::string> names = town_.quest_manager().holders_with_quests();
    holders_.sort(holder_paint_order);
    for (auto it = holders_.begin(); it != holders_.end();) {
        // Erasing a name tells whether the giver still has quests, and leaves in the set just the
        // givers without a figure. With figures A and B and the names B and C, A is removed, B is
        // kept and C is created below.
        if (names.erase((*it)->holder_name()) != 0) {
            ++it;
            continue;
        }
        forget_holder(it->get());
        it = holders_.erase(it);
    }
    for (const std::string& name : names)
        holders_.push_back(std::make_shared<QuestHolderControl>(*this, location_name(town_), name,
                                                                [this](const std::string& giver) { talk_to(giver); }));
    // New figures were appended and choose_large_holder() rotates the list, so it is sorted before
    // the children are added. The order is small figures, the large one, then the status panel.
    holders_.sort(holder_paint_order);
    for (const std::shared_ptr<QuestHolderControl>& holder : holders_)
        control().add_child(*holder);
    if (large_holder_)
        control().add_child(*large_holder_);
    raise_status_panel();
}

// Picks the next giver with a sub-quest as the large figure, passing over the one just talked to
// when there are others. Afterwards it opens the talk of the first giver that wants it by itself.
void TownScreen::choose_large_holder() {
    if (holders_.empty())
        return;
    QuestManager& quests = town_.quest_manager();
    QuestManager::SubQuestSet sub_quests;
    int with_sub_quests = 0;
    // Adds 1 for each giver that has at least one sub-quest. A count of exactly 1 lifts the rule
    // against choosing the same giver twice running.
    for (const std::shared_ptr<QuestHolderControl>& holder : holders_)
        with_sub_quests += quests.sub_quests_of(holder->holder_name(), sub_quests) && !sub_quests.empty();
    // Each pass moves the front figure to the back, so every giver is tried at most once. With A,
    // B and C all having sub-quests and A just talked to, A is passed over, B is chosen and the
    // list ends as C, A, B.
    for (size_t tries = holders_.size(); tries > 0; --tries) {
        const std::shared_ptr<QuestHolderControl> candidate = holders_.front();
        bool chosen = false;
        const bool passed_over = candidate.get() == talked_holder_ && with_sub_quests != 1;
        if (!passed_over && quests.sub_quests_of(candidate->holder_name(), sub_quests) && !sub_quests.empty()) {
            chosen = true;
            // The giver is already the large one, so the figure is reused without a new fade.
            if (with_sub_quests != 1 && large_holder_ && large_holder_->holder_name() == candidate->holder_name()) {
                large_holder_->set_visible(true);
            } else {
                const std::string& name = candidate->holder_name();
                large_holder_ = std::make_shared<LargeQuestHolderControl>(
                    *this, name, [this](const std::string& giver) { talk_to(giver); });
                large_holder_->set_tooltip(giver_tooltip(name));
                large_holder_->set_alpha(0.0f);
                large_holder_->fade_in();
                // The lone giver just talked to comes back at full strength at once, as the player
                // has seen it already.
                if (candidate.get() == talked_holder_)
                    large_holder_->set_alpha(1.0f);
                control().add_child(*large_holder_);
                candidate->fade_out();
                // The small figure of the previous large one returns as the new one's fades out,
                // so a giver isn't shown in both sizes for long.
                if (spotlit_holder_ && spotlit_holder_ != candidate.get())
                    spotlit_holder_->fade_in();
                spotlit_holder_ = candidate.get();
                large_holder_->set_visible(true);
            }
        }
        // Relinks the node within the list without copying it. It happens before the break, so the
        // chosen giver also goes to the back of the queue.
        holders_.splice(holders_.end(), holders_, holders_.begin());
        if (chosen)
            break;
    }
    for (const std::shared_ptr<QuestHolderControl>& holder : holders_) {
        if (!quests.holder_has_auto_open(holder->holder_name()))
            continue;
        const std::string name = holder->holder_name();
        talk_to(name);
        // One talk at a time: further givers of this kind wait for a later choice.
        break;
    }
    raise_status_panel();
}

bool TownScreen::any_holder_auto_opens() const {
    for (const std::shared_ptr<QuestHolderControl>& holder : holders_)
        if (town_.quest_manager().holder_has_auto_open(holder->holder_name()))
            return true;
    return false;
}

void TownScreen::talk_to(const std::string& holder) {
    // Talking is what the talker balloon asks for, so the hint is recorded and the farm balloon is
    // next in line. Without a user it is not recorded and the balloon may come again.
    if (talker_balloon_) {
        if (const std::shared_ptr<User> user = session_.user())
            user->add_shown_hint(talker_hint);
        farm_balloon_pending_ = true;
        talker_balloon_.reset();
    }
    QuestManager& quests = town_.quest_manager();
    QuestManager::SubQuestSet sub_quests;
    if (!quests.sub_quests_of(holder, sub_quests) || sub_quests.empty())
        return;
    // A single sub-quest opens its dialog directly. Several open a list first, whose choice
    // on_show() turns into a dialog.
    if (sub_quests.size() == 1) {
        vexlo::quests::SubQuest& sub_quest = **sub_quests.begin();
        QuestDialogScreen& dialog = dialog_screen_.emplace<QuestDialogScreen>(*session_.app(), sub_quest, quests);
        screen_system().push_modal_screen(&dialog);
        if (sub_quest.opens_at_once()) {
            // Opening by itself happens once; from then on the sub-quest waits for a click.
            sub_quest.set_opens_at_once(false);
            if (QuestHolderControl* figure = find_holder(holder)) {
                figure->hide();
                figure->hide_now();
            }
        }
    } else {
        SelectQuestDialogScreen& select =
            select_dialog_screen_.emplace<SelectQuestDialogScreen>(*session_.app(), sub_quests);
        screen_system().push_modal_screen(&select);
    }
    if (large_holder_)
        large_holder_->hide();
    // Remembered so that on_show() can bring the figure back and the next choice can pass it over.
    // It is null when the giver has no small figure.
    talked_holder_ = find_holder(holder);
    if (talked_holder_)
        talked_holder_->hide();
}

void TownScreen::show_talker_balloon() {
    if (!hints_enabled() || has_hint(talker_hint) || !large_holder_)
        return;
    talker_balloon_ = make_tutorial_balloon(talker_hint);
    const math::Point2<int> at = large_holder_->position();
    // The balloon points at the middle of the figure's top edge: a figure at x 300 that is 120
    // wide gives 360.
    place_balloon(*talker_balloon_, at.x() + large_holder_->dimensions().width() / 2, at.y(), balloon_gap);
    control().add_child(*talker_balloon_);
}

void TownScreen::show_farm_balloon() {
    auto balloon = std::make_unique<TipBalloon>("root/town_screen/show_farm_tt", "root/tutorial/@town_show_farm_baloon",
                                                math::Dimensions2<int>(800, 0));
    balloon->flip_vertically();
    balloon->take_text();
    control().add_child(*balloon);
    // Placed after the text has been taken and the balloon added, when its content is known.
    place_balloon_beside(*balloon, farm_shop_button_, balloon_gap, 0);
    farm_balloon_ = std::move(balloon);
}

void TownScreen::show_quest_balloon() {
    // The hints come in sequence: this one waits until the talker hint has been recorded and the
    // journal has an entry. The first test makes the call at every step cheap once the balloon
    // exists.
    if (quest_balloon_ || has_hint(quest_button_hint) || !has_hint(talker_hint) || !hints_enabled() ||
        journal_empty())
        return;
    auto balloon = std::make_unique<TipBalloon>("root/tutorial/quest_tooltip", "root/tutorial/@quest_tooltip",
                                                math::Dimensions2<int>(800, 800));
    // The place to point at comes from the balloon's own property set, not from the button's
    // control.
    const math::Point2<int> anchor = balloon->properties().point_value("position", {0, 0});
    balloon->flip_vertically();
    balloon->flip_horizontally();
    balloon->take_text();
    control().add_child(*balloon);
    place_balloon(*balloon, anchor.x(), anchor.y(), balloon_gap);
    quest_balloon_ = std::move(balloon);
}

vexlo::AcceptResult TownScreen::InputHandler::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::SelectPressEvent*>(&event) ||
                               dynamic_cast<const vexlo::PositionEvent*>(&event));
}

vexlo::ProcessResult TownScreen::InputHandler::process_event(const vexlo::events::Event& event) {
    // A move that another control has taken leaves the cursor alone, so the talk cursor stays
    // while the pointer is over a figure that took it. Presses are accepted but not handled here.
    if (event.taker() || !dynamic_cast<const vexlo::PositionEvent*>(&event))
        return vexlo::ProcessResult(false);
    CursorManager& cursors = screen_.session().app()->cursor_manager();
    // Only the talk cursor is put back to normal; other kinds are left as they are.
    if (cursors.cursor_kind() == cursor_talk)
        cursors.set_cursor(cursor_normal);
    return vexlo::ProcessResult(true);
}

} // namespace tarvo::verdel
