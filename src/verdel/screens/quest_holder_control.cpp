/*
 * Shows quest givers in the town, as a figure at a location and as a large portrait, and starts a
 * talk when one is clicked. Both controls share the helpers at the top, so they fade, take input
 * and find the pixel under the cursor alike. The owner drives update_fade(), and the resulting
 * opacity decides both how the picture is drawn and whether events are accepted. An accepted event
 * is then tested against a mask made from the picture, so transparent parts neither change the
 * cursor nor take clicks.
 */
#include "verdel/screens/quest_holder_control.h"

#include <algorithm>
#include <cmath>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/code_page.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/text_tooltip.h"
#include "verdel/model/app.h"
#include "verdel/model/game_session.h"
#include "verdel/model/image_helpers.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {

const std::string picture_group = "quests";
const std::string figures_folder = "data/game/towns/quests/";
// The dialog screen takes its talkers from the same folder and picture group.
const std::string portraits_folder = "data/game/towns/quests/talkers/";

Kavo::Image* quest_picture(const std::string& file) {
    ResourceManager* cache = ResourceManager::instance();
    return cache ? cache->image(picture_group, file) : nullptr;
}

// Only a fully shown figure with a picture takes the cursor and clicks.
bool takes_input(float alpha, const Kavo::Image* picture, const vexlo::events::Event& event) {
    // Comparing with exactly 1 works because update_fade() clamps: a step from 0.95 to 1.05 is
    // stored as 1.0f itself.
    return alpha == 1.0f && picture && (dynamic_cast<const vexlo::SelectPressEvent*>(&event) ||
                                        dynamic_cast<const vexlo::PositionEvent*>(&event));
}

// The talk cursor over an opaque pixel of the picture; a press there talks.
vexlo::ProcessResult talk_on_opaque_pixel(vexlo::Control& control, Kavo::MemoryImage* hit_mask, TownScreen& screen,
                                          const std::function<void(const std::string&)>& on_talk,
                                          const std::string& holder, const vexlo::events::Event& event) {
    // An event another control has already taken is left alone, and without a mask there is no
    // pixel to test.
    if (event.taker() || !hit_mask)
        return vexlo::ProcessResult(false);
    const auto* cursor = dynamic_cast<const vexlo::CursorEvent*>(&event);
    if (!cursor)
        return vexlo::ProcessResult(false);
    const math::Point2<int> point = cursor->position();
    const math::Point2<int> origin = control.absolute_position();
    // The mask starts at the control's corner, so the cursor is made relative to it: with the
    // control at (100, 50), a cursor at (130, 70) tests pixel (30, 20). contains_point() comes
    // first, so that the mask isn't asked about a point outside the control.
    if (!control.contains_point(point) ||
        image_transparent_at(*hit_mask, {point.x() - origin.x(), point.y() - origin.y()}))
        return vexlo::ProcessResult(false);
    if (dynamic_cast<const vexlo::PositionEvent*>(&event)) {
        screen.session().app()->cursor_manager().set_cursor(cursor_talk);
        return vexlo::ProcessResult(true);
    }
    if (dynamic_cast<const vexlo::SelectPressEvent*>(&event)) {
        // A press on the figure counts as taken even when no talk handler is set.
        if (on_talk)
            on_talk(holder);
        return vexlo::ProcessResult(true);
    }
    return vexlo::ProcessResult(false);
}

// Drawn plainly when fully shown, translucent while fading, not at all when gone.
void draw_faded(Kavo::Graphics& g, Kavo::Image* picture, float alpha) {
    if (!picture || alpha <= 0.0f)
        return;
    Kavo::Image* target = g.mDestImage;
    // Drawn at 0, 0, so g must already be translated to the control's corner. The limits passed
    // are those of the whole target image.
    draw_image_alpha(g, picture, 0, 0, alpha, target ? target->GetWidth() : 0, target ? target->GetHeight() : 0);
}

std::shared_ptr<Kavo::MemoryImage> make_hit_mask(Kavo::Image* picture) {
    // The shared pointer takes ownership of the copy. No picture gives no mask, and
    // talk_on_opaque_pixel() then ignores events.
    return picture ? std::shared_ptr<Kavo::MemoryImage>(vexlo::copy_as_mask(*picture)) : nullptr;
}

} // namespace

TownScreen::QuestHolderControl::QuestHolderControl(TownScreen& screen, const std::string& location,
                                                   const std::string& holder,
                                                   std::function<void(const std::string&)> on_talk)
    : holder_(holder),
      on_talk_(std::move(on_talk)),
      screen_(screen),
      place_(*this, "root/locations/" + location + "/quest_holders/" + holder, true) {
    place_.value("image", "",
                 properties::make_callback_updater<const std::string&>([this](const std::string& v) { set_image(v); }));
    set_name_tooltip();
}

TownScreen::QuestHolderControl::~QuestHolderControl() = default;

void TownScreen::QuestHolderControl::set_name_tooltip() { set_tooltip(giver_tooltip(holder_)); }

// Picture, size and both masks have to change together, or clicks would be tested against the
// outline of the previous figure. An empty name leaves the size as it was, but without a picture
// the control draws nothing and accepts no events.
void TownScreen::QuestHolderControl::set_image(const std::string& name) {
    picture_ = name.empty() ? nullptr : quest_picture(figures_folder + name);
    if (picture_)
        place_.set_dimensions({picture_->GetWidth(), picture_->GetHeight()});
    set_input_mask(picture_);
    hit_mask_ = make_hit_mask(picture_);
}

void TownScreen::QuestHolderControl::update_fade(float dt) {
    // The sign of fade_speed_ is the direction. At speed 2 and dt = 0.1 the opacity moves by 0.2,
    // and from 0.9 it stops at 1 instead of reaching 1.1.
    alpha_ = std::clamp(alpha_ + fade_speed_ * dt, 0.0f, 1.0f);
}

void TownScreen::QuestHolderControl::fade_in() {
    // Taking the absolute value keeps the rate and makes repeated calls harmless: a second
    // fade_in() does not turn the fade round.
    fade_speed_ = std::fabs(fade_speed_);
    set_name_tooltip();
}

void TownScreen::QuestHolderControl::fade_out() {
    fade_speed_ = -std::fabs(fade_speed_);
    // The name goes as soon as the fade begins, in step with accepts_event(), which refuses input
    // below full opacity. fade_in() sets it again.
    set_tooltip(nullptr);
}

vexlo::AcceptResult TownScreen::QuestHolderControl::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(takes_input(alpha_, picture_, event));
}

vexlo::ProcessResult TownScreen::QuestHolderControl::process_event(const vexlo::events::Event& event) {
    return talk_on_opaque_pixel(*this, hit_mask_.get(), screen_, on_talk_, holder_, event);
}

void TownScreen::QuestHolderControl::on_draw(Kavo::Graphics& g) { draw_faded(g, picture_, alpha_); }

TownScreen::LargeQuestHolderControl::LargeQuestHolderControl(TownScreen& screen, const std::string& holder,
                                                             std::function<void(const std::string&)> on_talk)
    : on_talk_(std::move(on_talk)),
      holder_(holder),
      picture_(quest_picture(portraits_folder + holder)),
      screen_(screen),
      place_(*this, "root/town_screen/large_quest_holder", false) {
    // Without a portrait the size and masks stay unset; the control then draws nothing and takes
    // no input, since both helpers check the picture.
    if (!picture_)
        return;
    set_dimensions({picture_->GetWidth(), picture_->GetHeight()});
    set_input_mask(picture_);
    hit_mask_ = make_hit_mask(picture_);
}

TownScreen::LargeQuestHolderControl::~LargeQuestHolderControl() = default;

void TownScreen::LargeQuestHolderControl::update_fade(float dt) {
    alpha_ = std::clamp(alpha_ + fade_speed_ * dt, 0.0f, 1.0f);
}

// Sets the opacity directly and leaves fade_speed_ alone, so the next update_fade() goes on from
// here in the same direction.
void TownScreen::LargeQuestHolderControl::set_alpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

void TownScreen::LargeQuestHolderControl::fade_in() { fade_speed_ = std::fabs(fade_speed_); }

// Stricter than the test for input, which looks at the opacity and the picture but not at
// visibility.
bool TownScreen::LargeQuestHolderControl::fully_shown() const { return is_visible() && alpha_ == 1.0f; }

vexlo::AcceptResult TownScreen::LargeQuestHolderControl::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(takes_input(alpha_, picture_, event));
}

vexlo::ProcessResult TownScreen::LargeQuestHolderControl::process_event(const vexlo::events::Event& event) {
    return talk_on_opaque_pixel(*this, hit_mask_.get(), screen_, on_talk_, holder_, event);
}

void TownScreen::LargeQuestHolderControl::on_draw(Kavo::Graphics& g) { draw_faded(g, picture_, alpha_); }

std::shared_ptr<vexlo::Control> giver_tooltip(const std::string& holder) {
    // The holder's name becomes the last part of the path: "miller" gives
    // "root/characters/@miller".
    return vexlo::make_text_tooltip("root/tooltip", to_wide_string("root/characters/@" + holder));
}

bool holder_paint_order(const std::shared_ptr<TownScreen::QuestHolderControl>& a,
                        const std::shared_ptr<TownScreen::QuestHolderControl>& b) {
    // Sorts by the top edge, smaller y first: 120 comes before 200, so when painted in this order
    // the figure further down covers the other. The comparison is strict, as standard sorting
    // requires, and neither pointer may be null.
    return a->position().y() < b->position().y();
}

} // namespace tarvo::verdel
