/*
 * Runs the map of towns and farms: it builds a button per place and opens the town, farm, comics,
 * score, medal and menu screens that it owns. A click on a town opens the town screen, whose
 * callbacks lead back here to start a farm day or drop the farm's screen. Being shown again is the
 * hub of the flow: finished screens are released there, the place recorded in the game is reopened
 * and the buttons are refreshed. The per-step update shows medals, tutorials, balloons and ending
 * comics. Marks set on the game keep the one-time screens from repeating.
 */
#include "verdel/screens/global_map_screen.h"

#include "kavo/graphics/dd_image.h"
#include "tarvo/code_page.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/image_push_button.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/text_tooltip.h"
#include "vexlo/screens/screen_control.h"
#include "verdel/farm/farm.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/high_score_table.h"
#include "verdel/model/resource_manager.h"
#include "verdel/progress/medal.h"
#include "verdel/progress/town.h"
#include "verdel/progress/user.h"
#include "verdel/screens/comics_screen.h"
#include "verdel/screens/gain_medal_screen.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/high_scores_screen.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/place_balloon.h"
#include "verdel/screens/skin_text.h"
#include "verdel/screens/tip_balloon.h"
#include "verdel/screens/town_screen.h"
#include "verdel/screens/tutorial_balloon.h"

namespace tarvo::verdel {

namespace {

const std::string picture_group = "global_map";
const std::string pictures_folder = "data/game/global_map/";
const std::string first_town_hint = "first_town";
const std::string game_complete = "game_complete";
const std::string game_win = "game_win";
const std::string win_mark = "win";
// A comics name doubles as the mark that it was shown, so each ending's comics play once per set
// of marks.
const std::string map_page = "global_map";
// The endings the quests may choose, each with its comics (named like its mark).
struct WinEnding {
    std::string mark;
    std::string comics;
};
const WinEnding win_endings[] = {{"win_var_1", "win_var_1_comics"}, {"win_var_2", "win_var_2_comics"}};
constexpr float comics_fade_seconds = 0.25f;
// The particles advance by a fixed amount per step, whatever the step's length.
constexpr float particle_step_seconds = 0.03f;
constexpr int map_balloon_gap = 20;

// None for an empty name.
Kavo::Image* map_picture(const std::string& name) {
    // Without a resource manager the result is null too, so callers test the picture before they
    // read its size.
    ResourceManager* cache = ResourceManager::instance();
    return cache && !name.empty() ? cache->image(picture_group, pictures_folder + name) : nullptr;
}

// The picture properties of a location button and the setters they drive.
struct PictureRole {
    const char* property;
    void (vexlo::ImagePushButton::*setter)(Kavo::Image*);
};
const PictureRole picture_roles[] = {
    {"normal_image", &vexlo::ImagePushButton::set_normal_image},
    {"active_image", &vexlo::ImagePushButton::set_active_image},
    {"selected_image", &vexlo::ImagePushButton::set_selected_image},
    {"disabled_image", &vexlo::ImagePushButton::set_disabled_image},
};

// A win's rank raises the game-complete medal: one level for the win, a
// second for the top three, a third for the first place.
bool raise_game_complete(Medal& medal, int position) {
    // The checks run in rising order, so one call can climb several levels: from level 0, position
    // 0 passes all three, position 2 stops after the second and position 7 after the first.
    // Positions count from zero, and a negative one earns no more than the first level. The result
    // says whether the level changed, which decides if the medal is queued.
    const int before = medal.level();
    if (medal.level() == 0 && medal.can_gain())
        medal.gain_level();
    if (medal.level() == 1 && position >= 0 && position <= 2 && medal.can_gain())
        medal.gain_level();
    if (medal.level() == 2 && position == 0 && medal.can_gain())
        medal.gain_level();
    return medal.level() != before;
}

// The height of the town's name, which shows over the town under the pointer.
int hover_label_height(const vexlo::ImagePushButton& town) {
    // The qualified call takes the base control's tooltip even if the button overrides it. The
    // height goes to the balloon placement; a button with no label counts as 0.
    const std::shared_ptr<vexlo::Control> label = town.vexlo::Control::tooltip();
    return label ? label->dimensions().height() : 0;
}

} // namespace

std::string location_of_number(int number) { return "location_" + std::to_string(number); }

// Towns and farms are numbered from 1 but stored from index 0, so number n sits at index n - 1;
// the refresh relies on this order.
GlobalMapScreen::GlobalMapScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), ""),
      session_(session),
      game_(session.game()),
      step_seconds_(float(session.app()->update_step()) / 1000.0f),
      fader_(*this, *session.app(), 0.25f) {
    for (int n = 1; n <= location_count; ++n)
        towns_.push_back(make_location_button(n, true));
    for (int n = 1; n <= location_count; ++n)
        farms_.push_back(make_location_button(n, false));
    refresh_locations();
    if (Kavo::Image* back = map_picture("global_map_back")) {
        if (auto* root = dynamic_cast<vexlo::ScreenControl*>(&control()))
            root->set_background(back);
        control().set_dimensions({back->GetWidth(), back->GetHeight()});
    }
    // Sized after the background has set the control's dimensions, so that the particle layer
    // covers the whole map.
    particles_.set_dimensions(control().dimensions());
    control().add_child(particles_);
}

GlobalMapScreen::~GlobalMapScreen() = default;

// Builds a button with its property holder. Only towns get a click handler and a name label; farm
// buttons are pictures of the place.
std::shared_ptr<GlobalMapScreen::LocData> GlobalMapScreen::make_location_button(int number, bool town) {
    auto data = std::make_shared<LocData>();
    data->button = std::make_shared<vexlo::ImagePushButton>(control(), "");
    const std::string number_text = std::to_string(number);
    if (town) {
        data->button->set_on_click([this, location = location_of_number(number)] { enter_town(location); });
        data->button->set_tooltip(
            vexlo::make_text_tooltip("root/tooltip", to_wide_string("root/global_map/@town_" + number_text)));
    }
    const std::string path = (town ? "root/global_map/town_" : "root/global_map/farm_") + number_text;
    data->place = std::make_shared<vexlo::PropertyControlHolder>(*data->button, path, town);
    vexlo::ImagePushButton* button = data->button.get();
    vexlo::PropertyControlHolder* place = data->place.get();
    for (const PictureRole& role : picture_roles) {
        const auto setter = role.setter;
        // The updater keeps raw pointers to the button and its holder; both belong to the same
        // LocData, which must outlive the updates. The setter is copied out of the role first, so
        // the lambda can capture it.
        place->value(role.property, "",
                     properties::make_callback_updater<const std::string&>([button, place, setter](const std::string& v) {
                         // An empty name hands the setter null and leaves the size alone. Each
                         // picture that is found resizes the button, so the one applied last
                         // decides the dimensions.
                         Kavo::Image* picture = map_picture(v);
                         (button->*setter)(picture);
                         if (picture)
                             place->set_dimensions({picture->GetWidth(), picture->GetHeight()});
                     }));
    }
    return data;
}

void GlobalMapScreen::refresh_locations() {
    // Every refresh spawns the effects of all enabled towns anew; without the clearing they would
    // pile up on each show.
    particles_.clear();
    for (size_t i = 0; i < towns_.size(); ++i) {
        vexlo::ImagePushButton& button = *towns_[i]->button;
        const std::string location = location_of_number(int(i) + 1);
        if (!game_.town_enabled(location)) {
            button.disable();
            continue;
        }
        button.set_enabled(true);
        QuestManager& quests = game_.town(location)->quest_manager();
        // Updated before the holders are read, so that the choice of effect reflects the quests as
        // they stand now.
        quests.update_quests();
        particles_.spawn_skin_effect(quests.holders_with_quests().empty() ? "root/particles/level-available"
                                                                          : "root/particles/level-available-quests",
                                     control_centre(button));
    }
    // Farms are reached through the town screen, so their buttons stay disabled on the map.
    for (const std::shared_ptr<LocData>& farm : farms_)
        farm->button->disable();
}

void GlobalMapScreen::on_show() {
    BasicScreen::on_show();
    // Any value but -1 is a load still to come: the screens and the game's state are left
    // untouched until then.
    if (session_.pending_load() != -1)
        return;
    if (screen_system().top_screen() == this) {
        // A win takes three shows to work through. The first opens the high scores, the next finds
        // that screen still held and replaces it with the closing message, and the one after
        // releases the message and goes on as usual.
        if (game_.has_mark(win_mark) && !game_.has_mark("highscored")) {
            enter_high_score();
            return;
        }
        if (high_scores_screen_) {
            high_scores_screen_.reset();
            MessageScreen& message = message_screen_.emplace<MessageScreen>(
                *session_.app(), 0, skin_text("root/tutorial/@game_fin"), nullptr);
            screen_system().push_modal_screen(&message);
            return;
        }
        if (game_.first_comics_shown())
            show_first_town_balloon();
    }
    message_screen_.reset();
    high_scores_screen_.reset();
    medal_screen_.reset();
    if (game_.first_comics_shown()) {
        // The fader was built on the comics screen, so it goes first.
        comics_fader_.reset();
        comics_screen_.reset();
    } else {
        game_.set_first_comics_shown(true);
        // Marks the first town's comics as seen, so that entering location_1 does not play
        // "location_1_comix" after the opening comics.
        game_.set_mark("location_1_comix");
        show_comics("first_comics");
    }
    town_screen_.reset();
    game_screen_.reset();
    game_menu_.reset();
    if (session_.leave_game_requested()) {
        screen_system().pop_screen();
        return;
    }
    if (game_.new_town_enabled())
        game_.clear_new_town_enabled();
    // Rebuilds the screens for the place the game records. The town is pushed before the farm, so
    // the farm's screen ends on top with the town beneath it. Unlike go_to_farm, this path neither
    // enters the farm nor starts its day.
    const Game::CurrentPlace& place = game_.current_place();
    if (place.in_town)
        open_town_screen();
    if (place.on_farm) {
        if (town_screen_) {
            town_screen_->skip_next_show();
            town_screen_->open_farm_shop();
        }
        GameScreen& screen = game_screen_.emplace<GameScreen>(session_);
        screen_system().push_screen(&screen);
    }
    refresh_locations();
}

void GlobalMapScreen::enter_high_score() {
    // Set before the score screen is pushed, so the next show does not enter the same win twice.
    game_.set_mark("highscored");
    // The score is entered even without a user, under an empty name; the medals further down need
    // one.
    const std::shared_ptr<User> user = session_.user();
    const HighScoreEntry entry{user ? user->name() : std::string(), game_.day(), game_.earned_money(), false};
    const int position = high_score_table(high_score_table_name(game_)).insert(entry);
    HighScoresScreen& scores =
        high_scores_screen_.emplace<HighScoresScreen>(*session_.app(), game_.mode(), position, entry);
    screen_system().push_modal_screen(&scores);
    if (!user)
        return;
    if (const MedalPtr complete = find_medal(user->medals(), game_complete);
        complete && raise_game_complete(*complete, position))
        game_.queue_gained_medal(game_complete);
    // Queued while still at level 0; unlike the medal above, its level is not raised here.
    if (const MedalPtr win = find_medal(user->medals(), game_win); win && win->level() == 0)
        game_.queue_gained_medal(game_win);
}

void GlobalMapScreen::show_comics(const std::string& name) {
    ComicsScreen& comics = comics_screen_.emplace<ComicsScreen>(session_, name);
    comics_fader_ = std::make_unique<FaderPushScreenEffect>(comics, *session_.app(), comics_fade_seconds);
    screen_system().push_screen(&comics);
}

void GlobalMapScreen::open_town_screen() {
    // The callbacks hold a plain pointer to this screen, which owns the town screen and so must
    // outlive its use of them.
    TownScreen& town = town_screen_.emplace<TownScreen>(
        session_, [this] { go_to_farm(); }, [this] { release_game_screen(); });
    screen_system().push_screen(&town);
}

void GlobalMapScreen::on_calculate() {
    BasicScreen::on_calculate();
    // A held comics or medal screen blocks this part even when the map is on top; both are
    // released when the map is next shown.
    if (screen_system().top_screen() == this && !comics_screen_ && !medal_screen_) {
        if (game_.has_gained_medal()) {
            show_gained_medals();
            if (medal_screen_)
                return;
        }
        game_.tutorials().show_pending(session_, map_page);
        // The countdown stands still while either balloon exists. It restarts before the balloon
        // is made, so with no enabled town the next try waits a full period.
        if (!town_balloon_ && !first_town_balloon_) {
            balloon_countdown_ -= step_seconds_;
            if (balloon_countdown_ <= 0.0f) {
                balloon_countdown_ = balloon_period_;
                show_town_balloon();
            }
        }
    }
    show_win_comics();
    const std::string& location = game_.current_place().location;
    // The place may name no location, and the town lookup needs one.
    if (!location.empty())
        game_.quest_journal().remove_done_entry(game_.town(location)->quests(), location);
    particles_.update(particle_step_seconds);
}

// The game-complete medal rose when the win was entered: its screen only shows it.
void GlobalMapScreen::show_gained_medals() {
    // A shown medal ends the loop; a failed attempt allows one more, so a step makes two at most
    // and cannot hang on a medal that stays queued.
    for (int attempt = 0; attempt < 2 && game_.has_gained_medal(); ++attempt)
        if (show_gained_medal(session_, medal_screen_, game_complete))
            return;
}

void GlobalMapScreen::show_win_comics() {
    for (const WinEnding& ending : win_endings) {
        if (!game_.has_mark(ending.mark) || !game_.has_mark(win_mark) || game_.has_mark(ending.comics))
            continue;
        game_.set_mark(ending.comics);
        show_comics(ending.comics);
    }
}

void GlobalMapScreen::enter_town(const std::string& location) {
    // The location is chosen first, since the town entered and the screen opened depend on it. The
    // comics are pushed last, so they cover the town screen and the town appears once they close.
    game_.set_location(location);
    game_.enter_town();
    open_town_screen();
    const std::string comics = location + "_comix";
    if (game_.has_mark(comics))
        return;
    game_.set_mark(comics);
    show_comics(comics);
}

void GlobalMapScreen::go_to_farm() {
    // A measurement of the farm's loading ends here without loading it.
    if (session_.app()->reached(App::Landmark::farm_chosen))
        return;
    // The farm is entered and its day started before the screen is built, because GameScreen takes
    // the game's current farm in its constructor.
    game_.enter_farm();
    if (const std::shared_ptr<Farm> farm = game_.current_farm())
        farm->start_day();
    GameScreen& screen = game_screen_.emplace<GameScreen>(session_);
    screen_system().push_screen(&screen);
    game_.end_day();
}

void GlobalMapScreen::release_game_screen() { game_screen_.reset(); }

void GlobalMapScreen::on_hide() {
    // Dropping both balloons also lets the countdown run again when the map returns.
    town_balloon_.reset();
    first_town_balloon_.reset();
}

void GlobalMapScreen::on_cancel() {
    GameMenuScreen& menu = game_menu_.emplace<GameMenuScreen>(session_);
    screen_system().push_modal_screen(&menu);
}

vexlo::PushScreenEffect* GlobalMapScreen::create_effect() {
    // The comics' fader stands in for the map's own from the time comics are opened until a later
    // show releases it.
    if (comics_fader_)
        return comics_fader_.get();
    return &fader_;
}

// Collects the areas a balloon should leave free: every visible town and farm but the one it
// points at, disabled ones included.
std::vector<Kavo::Rect> GlobalMapScreen::other_places(const vexlo::ImagePushButton& pointed) const {
    std::vector<Kavo::Rect> areas;
    for (const auto* places : {&towns_, &farms_})
        for (const std::shared_ptr<LocData>& place : *places)
            if (place->button && place->button.get() != &pointed && place->button->is_visible())
                areas.push_back(control_area(*place->button));
    return areas;
}

void GlobalMapScreen::show_first_town_balloon() {
    const std::shared_ptr<User> user = session_.user();
    if (!user || user->has_shown_hint(first_town_hint) || towns_.empty())
        return;
    // Recorded before the tutorial switch is checked, so a player with tutorials off uses up the
    // hint and does not get it after turning them on.
    user->add_shown_hint(first_town_hint);
    if (!game_.tutorials().is_enabled())
        return;
    first_town_balloon_ = make_tutorial_balloon(first_town_hint);
    const vexlo::ImagePushButton& first = *towns_.front()->button;
    control().add_child(*first_town_balloon_);
    place_balloon_beside(*first_town_balloon_, first, map_balloon_gap, hover_label_height(first), other_places(first));
}

void GlobalMapScreen::show_town_balloon() {
    const std::shared_ptr<LocData>* found = nullptr;
    // Searched from the end, so the enabled town with the highest number wins: with towns 1 to 3
    // enabled, the balloon points at town 3.
    for (auto it = towns_.rbegin(); it != towns_.rend() && !found; ++it)
        if ((*it)->button->is_enabled())
            found = &*it;
    if (!found)
        return;
    auto balloon = std::make_unique<TipBalloon>("root/global_map/show_town_tt",
                                                "root/tutorial/@global_map_show_town_baloon", math::Dimensions2<int>(800, 0));
    balloon->take_text();
    control().add_child(*balloon);
    const vexlo::ImagePushButton& town = *(*found)->button;
    place_balloon_beside(*balloon, town, map_balloon_gap, hover_label_height(town), other_places(town));
    // The move hands over ownership while the balloon object stays at its address, so the child
    // added above remains valid.
    town_balloon_ = std::move(balloon);
}

} // namespace tarvo::verdel
