/*
 * Runs a farm's day while its screen is on top and puts signs, notices, balloons and modal screens
 * around it. Every step passes a chain of checks, and the first thing that needs the player's
 * attention stops the step before the farm is updated. Opened screens are kept in holders; a
 * filled holder stops the day, and showing this screen again empties them. Signs and balloons are
 * controls of this screen, placed so that they keep clear of the field. Showing and hiding the
 * screen also restart the hints that wait for time to pass.
 */
#include "verdel/screens/game_screen.h"

#include <map>
#include <set>

#include "vexlo/gui/tooltip.h"
#include "vexlo/audio/music_playlist.h"
#include "vexlo/properties/visual_holders_manager.h"
#include "verdel/controls/game_controls.h"
#include "verdel/controls/status_panel_area.h"
#include "verdel/controls/storage_full_sign_control.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/field_areas.h"
#include "verdel/farm/product_on_vegetation.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/farm/visual_object.h"
#include "verdel/items/product.h"
#include "verdel/items/water.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/user.h"
#include "verdel/screens/gain_medal_screen.h"
#include "verdel/screens/game_screens.h"
#include "verdel/screens/continue_day_screen.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/level_up_screen.h"
#include "verdel/screens/pause_screen.h"
#include "verdel/screens/place_balloon.h"
#include "verdel/screens/tutorial_balloon.h"
#include "verdel/screens/tutorial_plant_hints.h"
#include "verdel/screens/tutorial_screen.h"

namespace tarvo::verdel {

namespace {

const std::string game_screen_path = "root/game_screen";
const std::string product_category = "product";
// The seconds of running day for which the well must stay ready before its balloon shows.
constexpr float well_wait_seconds = 5.0f;
// The time each notice has at the front of the queue; those behind it wait with their time
// untouched.
constexpr float notice_seconds = 10.0f;
constexpr int balloon_gap = 20;
const std::string flower_hint = "flower";
// The tips of the pests, one a kind of aura: "bug_0", "bug_1", "bug_2".
const std::string pest_hint_prefix = "bug_";
// How near its pest a pest's tip stands, at most.
constexpr int pest_tip_reach = 60;
// A bed takes the player's clicks this near its middle.
constexpr int bed_click_radius = 14;
constexpr int32_t space_key = 32;

// Turns a point of the farm into the point a balloon is anchored at. The offset comes from the
// property path, or from the default: a bed at (300, 200) with {0, -80} gives (300, 120).
math::Point2<int> tutorial_offset(const std::string& path, const math::Vector2<int>& default_offset,
                                  const math::Point2<int>& at) {
    vexlo::VexloPropertyHolder place(path, false);
    const math::Vector2<int> offset = place.offset_value("offset", default_offset);
    return {at.x() + offset.x(), at.y() + offset.y()};
}

} // namespace

// The farm is taken once as a plain pointer, so it must outlive this screen. The page name is
// built from it, so the farm has to be initialised first. The two probes are blank items used only
// to ask the game which inventory holds their kind.
GameScreen::GameScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), game_screen_path),
      game_session_(&session),
      game_(&session.game()),
      farm_(session.game().current_farm().get()),
      step_seconds_(float(session.app()->update_step()) / 1000.0f),
      input_handler_(std::make_shared<InputHandler>(*session.app())),
      fader_(*this, *session.app(), 0.25f),
      tutorial_page_("farm_" + farm_->location()),
      water_probe_(std::make_shared<Water>()),
      product_probe_(std::make_shared<Product>()) {
    control().add_child(*input_handler_);
    // A request left from before would open the pause screen on the first step.
    session.app()->set_pause_request(false);
    farm_->create_screen_controls(&control());
}

// The game's events hold plain pointers to the listeners, which this screen owns, so they are
// taken out before the members are destroyed. The farm's controls are released here to match their
// creation in the constructor.
GameScreen::~GameScreen() {
    if (no_water_listener_)
        game_->events().remove(no_water_listener_.get());
    if (no_room_listener_)
        game_->events().remove(no_room_listener_.get());
    farm_->release_screen_controls();
}

bool GameScreen::is_top() const { return screen_system().top_screen() == this; }

int GameScreen::water_count() const { return game_->inventory_for(*water_probe_).item_count(*water_probe_); }

void GameScreen::on_calculate() {
    BasicScreen::on_calculate();
    // Under the pause, the game menu or anything else that holds the day, the pests' looping
    // sounds hold too; an attack that goes on starts its sound again.
    if (!step_day())
        for (const std::shared_ptr<Bug>& bug : farm_->bugs())
            bug->behaviour().pause_attack_sound();
}

// Returns true only when the farm was updated; each false means the day is held, and the caller
// then quiets the pests. The order of the checks is the order of priority: pause, menu, tutorial,
// medal, level-up, end of day.
bool GameScreen::step_day() {
    // A holder stays filled until on_show empties it, so a screen opened from here keeps the day
    // still until the player is back.
    if (pause_screen_ || continue_day_screen_ || game_menu_ || vexlo::visual_holders_active() || is_preloading_bugs())
        return false;
    check_pause();
    if (level_up_screen_ || medal_screen_ || !is_top())
        return false;
    // The request is cleared before the menu opens, or the menu would open again as soon as it
    // closed.
    if (farm_->menu_requested()) {
        farm_->clear_menu_request();
        open_game_menu();
        return false;
    }
    // Hints that can no longer be reached go first, so that the next call does not show one of
    // them.
    drop_unreachable_plant_hints(*game_, *farm_, tutorial_page_);
    if (game_->tutorials().show_pending(*game_session_, tutorial_page_)) {
        if (TutorialScreen* tip = game_->tutorials().current_screen())
            fit_tip(*tip);
        return false;
    }
    // A queued name may be dropped without a screen; then the step goes on as usual.
    if (game_->has_gained_medal() && show_gained_medal(*game_session_, medal_screen_))
        return false;
    // Skill notices advance only while no points wait to be spent. Points that some skill can take
    // open the level-up page instead.
    if (game_->skill_points() <= 0) {
        update_skill_up_queue(step_seconds_);
    } else if (game_->skills().can_raise_any()) {
        LevelUpScreen& page = level_up_screen_.emplace<LevelUpScreen>(*game_session_, false);
        screen_system().push_modal_screen(&page);
        return false;
    } else {
        // No skill can take them: they go one per step.
        game_->spend_skill_points(1);
    }
    // Set by end_day and cleared by on_show, so the end of a day is handled once.
    if (day_ended_)
        return false;
    if (!farm_->day_time_over()) {
        update_no_water_sign();
        update_storage_full_sign();
        farm_->update(step_seconds_);
        update_well_balloon();
        // Comes last, so the balloons are fitted to the signs, the field and the well balloon as
        // this step left them.
        keep_balloons_off_the_field();
        game_session_->app()->reached(App::Landmark::farm_step);
        return true;
    }
    end_day();
    return false;
}

// Closes the day in a fixed order: the event goes out before spent items are removed, and the farm
// is made ready for the next day before the screen between the days is built.
void GameScreen::end_day() {
    skill_up_queue_.clear();
    game_->events().day_time_over();
    game_->remove_spent_items();
    day_ended_ = true;
    farm_->start_day();
    ContinueDayScreen& screen = continue_day_screen_.emplace<ContinueDayScreen>(*game_session_);
    screen_system().push_modal_screen(&screen);
}

void GameScreen::check_pause() {
    App& app = *game_session_->app();
    if (!app.pause_requested()) {
        pause_screen_.reset();
        return;
    }
    // Another screen on top delays the pause: the request stays set and is looked at again on
    // later steps.
    if (pause_screen_ || !is_top())
        return;
    PauseScreen& screen = pause_screen_.emplace<PauseScreen>(app);
    screen_system().push_modal_screen(&screen);
}

void GameScreen::open_game_menu() {
    GameMenuScreen& menu = game_menu_.emplace<GameMenuScreen>(*game_session_);
    screen_system().push_modal_screen(&menu);
}

// Shows one notice at a time. Only the front entry is a child control and only its time runs, so
// two skills raised together take 20 seconds in all.
void GameScreen::update_skill_up_queue(float dt) {
    if (!skill_up_queue_.empty()) {
        SkillUpEntry& front = skill_up_queue_.front();
        front.control->update(dt);
        front.seconds_left -= dt;
        if (front.seconds_left <= 0) {
            skill_up_queue_.pop_front();
            // The next notice becomes visible only now, when the one before it has gone.
            if (!skill_up_queue_.empty())
                control().add_child(*skill_up_queue_.front().control);
        }
    }
    std::map<std::string, float> raised;
    if (!game_->skill_events().take_raised_skills(raised))
        return;
    // The map is sorted, so skills raised in the same step queue up by name.
    for (const auto& [skill, amount] : raised) {
        auto notice = std::make_shared<SkillUpControl>(game_->skills(), skill, amount);
        // Tested before the push: a notice joining an empty queue is the front one and must be
        // shown at once; the others are added when their turn comes.
        if (skill_up_queue_.empty())
            control().add_child(*notice);
        skill_up_queue_.push_back({std::move(notice), notice_seconds});
    }
}

void GameScreen::fit_tip(TutorialScreen& tip) {
    // The flower's hint keeps off the whole flower it means, as drawn, not only the data's area
    // about its middle.
    if (const std::optional<math::Point2<int>> at = tip.stored_position(); at && tip.hint() == flower_hint)
        if (const std::optional<Kavo::Rect> flower = flower_area_at(*at))
            tip.aim_at(*flower);
    // A pest's tip stands by its pest, which walks on from there: where no free place is that near,
    // over the least of the field beside it.
    const bool pest = tip.hint().starts_with(pest_hint_prefix);
    // Only a pest's tip gets a reach: at most 60 pixels, with a list of areas it must not cover
    // even when no free place is near. Other tips are placed without that limit.
    tip.keep_in_sight(field_areas_in_sight(), BalloonSearch::rows_first,
                      pest ? std::optional(TutorialScreen::Reach{pest_tip_reach, never_under_a_pest_tip()})
                           : std::nullopt);
}

// Finds the drawn flower under a point. Product areas are relative to the plant's image, so they
// are shifted by the bed's position and the image offset first. Beds without a plant are skipped,
// and the first match wins.
std::optional<Kavo::Rect> GameScreen::flower_area_at(const math::Point2<int>& point) {
    for (const std::shared_ptr<Ridge>& ridge : farm_->ridges())
        if (Vegetation* plant = ridge->vegetation())
            for (const Kavo::Rect& flower :
                 plant->products().product_areas(shifted(ridge->position(), plant->image_offset())))
                if (flower.Contains(point.x(), point.y()))
                    return flower;
    return std::nullopt;
}

// What balloons and tips try to leave uncovered: the field and whatever text is on screen. It is
// built anew on each call because signs and notices come and go.
std::vector<Kavo::Rect> GameScreen::field_areas_in_sight() {
    std::vector<Kavo::Rect> areas = field_areas(*farm_);
    const std::vector<Kavo::Rect> readable = readable_areas();
    areas.insert(areas.end(), readable.begin(), readable.end());
    return areas;
}

// A shorter list than the whole field, for a tip that may have to cover part of it: texts, plants,
// clickable objects and the middles of installed beds.
std::vector<Kavo::Rect> GameScreen::never_under_a_pest_tip() {
    std::vector<Kavo::Rect> areas = readable_areas();
    const std::vector<Kavo::Rect> plants = plant_areas(*farm_);
    areas.insert(areas.end(), plants.begin(), plants.end());
    // What the player clicks stays in sight as the plants do.
    const std::vector<Kavo::Rect> objects = clickable_object_areas(*farm_);
    areas.insert(areas.end(), objects.begin(), objects.end());
    for (const std::shared_ptr<Ridge>& ridge : farm_->ridges())
        if (ridge->is_installed()) {
            const math::Point2<int>& middle = ridge->position();
            // The extra one counts the middle pixel: a bed at (100, 100) gives a square of 29
            // pixels, from 86 to 114.
            areas.emplace_back(middle.x() - bed_click_radius, middle.y() - bed_click_radius, 2 * bed_click_radius + 1,
                               2 * bed_click_radius + 1);
        }
    return areas;
}

std::vector<Kavo::Rect> GameScreen::readable_areas() {
    std::vector<Kavo::Rect> areas;
    for (const StorageFullSignControl* sign : {no_water_sign_.get(), storage_full_sign_.get()})
        if (sign != nullptr && sign->is_visible()) {
            // A pixel round its rim, which reads as part of the sign.
            const Kavo::Rect area = control_area(*sign);
            areas.emplace_back(area.mX - 1, area.mY - 1, area.mWidth + 2, area.mHeight + 2);
        }
    // The skill notice on screen stays readable under the tip.
    if (!skill_up_queue_.empty())
        areas.push_back(control_area(*skill_up_queue_.front().control));
    return areas;
}

void GameScreen::update_no_water_sign() {
    update_sign(water_count() < 1, "no_water_sign", no_water_sign_, no_water_listener_);
}

void GameScreen::update_storage_full_sign() {
    const InventoryCategory* products = game_->inventory_for(*product_probe_).find_category(product_category);
    // Without a product category there is no total to compare, so the sign is left as it is.
    if (!products)
        return;
    update_sign(products->total_count() == farm_->product_capacity(), "storage_full_sign", storage_full_sign_,
                no_room_listener_);
}

// Makes a sign match its condition, together with the listener that lets it blink. A sign that is
// present and wanted is updated; present and unwanted, it is removed with its listener; absent and
// wanted, both are created; otherwise nothing happens.
template <class Listener>
void GameScreen::update_sign(bool wanted, const char* name, std::unique_ptr<StorageFullSignControl>& sign,
                             std::shared_ptr<Listener>& listener) {
    if (sign) {
        if (wanted) {
            sign->update(step_seconds_);
            return;
        }
        // The listener refers to the sign and the events point to the listener, so they are undone
        // in that order: events, listener, sign.
        game_->events().remove(listener.get());
        listener.reset();
        sign.reset();
        return;
    }
    if (!wanted)
        return;
    sign = std::make_unique<StorageFullSignControl>(farm_->location(), name);
    control().add_child(*sign);
    // Made after the sign, which it needs, and kept by the caller because the events get only its
    // address.
    listener = std::make_shared<Listener>(*sign);
    game_->events().add(listener.get());
}

void GameScreen::update_well_balloon() {
    const WellControl* well = farm_->well();
    if (!well)
        return;
    const int water = well->water_amount();
    // Ready means that the well is full and all its water would fit: with 20 in the well and room
    // for 100, 80 carried is ready and 81 is not.
    const bool ready = water == well->capacity() && farm_->water_capacity() - water_count() >= water;
    if (!ready) {
        well_balloon_.reset();
        // Any break in readiness starts the full wait again, so the balloon needs five seconds
        // without one.
        well_balloon_countdown_ = well_wait_seconds;
        return;
    }
    if (well_balloon_)
        return;
    if (well_balloon_countdown_ > 0) {
        well_balloon_countdown_ -= step_seconds_;
        return;
    }
    const math::Point2<int> at = well->absolute_position();
    const math::Dimensions2<int> size = well->dimensions();
    // The balloon means the whole well, its picture and its pail's as well as the spot a click fills
    // up at, and leaves them all in sight.
    well_meant_ = Kavo::Rect(at.x(), at.y(), size.width(), size.height());
    for (const Kavo::Rect& picture : well_areas(*farm_))
        well_meant_ = well_meant_.Union(picture);
    // The area is kept in a member because keep_balloons_off_the_field needs it again on every
    // running step.
    well_balloon_ = place_tutorial_balloon(
        "well_tt",
        tutorial_offset("root/tutorial/well_tt", {0, -20}, {at.x() + size.width() / 2, at.y() + size.height() / 2}),
        well_meant_);
}

// Points at the first bed whose plant has no products yet. If there is none, no balloon is shown.
void GameScreen::show_first_flower_balloon() {
    first_flower_balloon_.reset();
    for (const std::shared_ptr<Ridge>& ridge : farm_->ridges()) {
        Vegetation* plant = ridge->vegetation();
        if (!plant || plant->has_products())
            continue;
        // A flower comes soon, so that the balloon has something to point at.
        plant->set_product_timer(4.0f);
        const math::Point2<int> flower = tutorial_offset("root/tutorial/first_flower", {0, -80}, ridge->position());
        // A box of three pixels round the point: (300, 120) gives 299 to 301 across and 119 to 121
        // down.
        first_flower_meant_ = Kavo::Rect(flower.x() - 1, flower.y() - 1, 3, 3);
        first_flower_bed_ = ridge;
        first_flower_balloon_ = place_tutorial_balloon("first_flower", flower, first_flower_meant_);
        return;
    }
}

// Sets the balloon at its anchor, then moves it off what it must not cover, and only then adds it
// to the screen, so it does not appear in a place it has to leave.
std::shared_ptr<vexlo::Tooltip> GameScreen::place_tutorial_balloon(const std::string& hint,
                                                                   const math::Point2<int>& anchor,
                                                                   const Kavo::Rect& meant) {
    std::shared_ptr<vexlo::Tooltip> balloon = make_tutorial_balloon(hint);
    place_balloon(*balloon, anchor.x(), anchor.y(), balloon_gap);
    keep_balloon_off_the_field(*balloon, meant);
    control().add_child(*balloon);
    return balloon;
}

void GameScreen::keep_balloon_off_the_field(vexlo::Tooltip& balloon, const Kavo::Rect& meant) {
    move_balloon_off_keeping_in_sight(balloon, meant, {status_panel_area(), day_clock_area()}, field_areas_in_sight());
}

void GameScreen::keep_balloons_off_the_field() {
    if (first_flower_balloon_) {
        // Once its flowers open, the balloon means them as well as the point above the bed.
        Kavo::Rect meant = first_flower_meant_;
        // The bed is held weakly and its plant may be gone; then only the stored point counts. The
        // union starts from that point on each call, so the area shrinks again when flowers
        // disappear.
        if (const std::shared_ptr<Ridge> bed = first_flower_bed_.lock(); bed && bed->vegetation()) {
            Vegetation& plant = *bed->vegetation();
            for (const Kavo::Rect& flower : plant.products().product_areas(shifted(bed->position(), plant.image_offset())))
                meant = meant.Union(flower);
        }
        keep_balloon_off_the_field(*first_flower_balloon_, meant);
    }
    if (well_balloon_)
        keep_balloon_off_the_field(*well_balloon_, well_meant_);
}

void GameScreen::on_show() {
    BasicScreen::on_show();
    set_ridge_holders_in_game(true);
    // With a load pending nothing below runs, so a menu still held goes on stopping the day.
    if (game_session_->pending_load() != -1)
        return;
    // Each reset frees a screen that was opened from here; the emptied holders are what lets
    // step_day run again.
    pause_screen_.reset();
    level_up_screen_.reset();
    medal_screen_.reset();
    continue_day_screen_.reset();
    game_menu_.reset();
    day_ended_ = false;
    // GameMenuScreen::on_exit sets this flag and closes itself, and this screen then leaves in its
    // turn.
    if (game_session_->leave_game_requested())
        screen_system().pop_screen();
    well_balloon_.reset();
    well_balloon_countdown_ = well_wait_seconds;
    first_flower_balloon_.reset();

    const std::shared_ptr<User> user = game_session_->user();
    if (!user)
        return;
    // These first-time hints belong to the first location only.
    if (game_->current_place().location != "location_1")
        for (const char* hint : {"first_no_water", "first_no_room", "first_vegetation_dead"})
            user->add_shown_hint(hint);
    // Marking the hint as shown, without showing it, limits the flower balloon to the first day
    // with tutorials on.
    if (game_->day() > 1 || !game_->tutorials().is_enabled())
        user->add_shown_hint("first_flower");
    if (!user->has_shown_hint("first_flower"))
        show_first_flower_balloon();
}

// Drops the balloons and restarts the well's wait, so that time before hiding does not count after
// it.
void GameScreen::on_hide() {
    BasicScreen::on_hide();
    well_balloon_.reset();
    first_flower_balloon_.reset();
    well_balloon_countdown_ = well_wait_seconds;
    set_ridge_holders_in_game(false);
}

void GameScreen::on_activate() {
    BasicScreen::on_activate();
    const std::set<std::string> kinds = farm_->bug_arriver().bug_kinds_of_waves();
    for (const std::string& kind : kinds) {
        if (!is_bug_kind_loaded(*farm_, kind)) {
            // The loading screen gets the whole set of kinds, so one missing kind is enough and
            // the search ends.
            show_bugs_loading_screen(*game_session_, kinds);
            break;
        }
    }
    vexlo::MusicPlaylist& music = game_session_->app()->music_player();
    music.load("data/music/game_list.txt");
    music.set_order(1);
    music.play();
}

void GameScreen::on_deactivate() {
    BasicScreen::on_deactivate();
    vexlo::MusicPlaylist& music = game_session_->app()->music_player();
    music.load("data/music/menu_list.txt");
    music.play();
}

// Takes interest in key presses alone; the cast gives null for other events.
vexlo::AcceptResult GameScreen::InputHandler::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::KeyPressEvent*>(&event) != nullptr);
}

vexlo::ProcessResult GameScreen::InputHandler::process_event(const vexlo::events::Event& event) {
    const auto* press = dynamic_cast<const vexlo::KeyPressEvent*>(&event);
    // A space that another control has taken does not pause. This only sets the request;
    // check_pause opens the screen on a later step.
    if (press && press->key() == space_key && !event.taker())
        app_.set_pause_request(true);
    return vexlo::ProcessResult(false);
}

// Starts the blinking of the sign already on screen; the listener exists only as long as that sign
// does.
void GameScreen::NoWaterListener::on_no_water(Vegetation*) { sign_.start_blinking(); }

void GameScreen::NoRoomListener::on_no_room(Vegetation*, Product*) { sign_.start_blinking(); }

} // namespace tarvo::verdel
