/*
 * Builds its medal displays once, in the constructor, then runs a countdown and paints the
 * background. Each medal becomes a bundle of picture, property holder and particles kept in
 * medals_; the control gets the picture, and the particles too when the medal is new and the
 * display accelerated. One timer serves the whole room, and its end clears the particles of every
 * bundle together.
 */
#include "verdel/screens/trophy_room_screen.h"

#include <string>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/text_tooltip.h"
#include "verdel/model/app.h"
#include "verdel/screens/skin_text.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {

const std::string trophy_room_screen_path = "root/trophy_room_screen";

// Null without a resource manager, so callers test the result before they read a size from it.
Kavo::DDImage* common_image(const std::string& name) {
    ResourceManager* images = ResourceManager::instance();
    return images ? images->image("common", name) : nullptr;
}

} // namespace

TrophyRoomScreen::TrophyRoomScreen(GameSession& session, const MedalList& medals)
    : BasicScreen(session.app()->farm_screen_system(), trophy_room_screen_path),
      session_(session),
      step_seconds_(float(session.app()->update_step()) / 1000.0f),
      back_button_({control(), trophy_room_screen_path + "/back", "root/button_styles/normal", nullptr}),
      fader_(*this, *session.app(), 0.25f),
      properties_(trophy_room_screen_path, true) {
    back_button_.set_label(skin_text("root/button/back/@label"));
    back_button_.set_on_click([this] { close(); });

    // Set up before the medals are added: the updater sizes the control to the picture, and
    // add_medal copies the control's size to a new medal's particles. A name that yields no
    // picture leaves the former background and size in place.
    properties_.value("background", "",
                      properties::make_callback_updater<const std::string&>([this](const std::string& name) {
                          Kavo::DDImage* image = common_image(name);
                          if (!image)
                              return;
                          background_ = image;
                          control().set_dimensions({image->GetWidth(), image->GetHeight()});
                      }));
    for (const std::shared_ptr<Medal>& medal : medals)
        add_medal(medal);
}

TrophyRoomScreen::~TrophyRoomScreen() = default;

bool TrophyRoomScreen::accelerated() const { return session_.app()->Is3DAccelerated(); }

void TrophyRoomScreen::add_medal(const std::shared_ptr<Medal>& medal) {
    auto data = std::make_shared<MedalData>();
    data->medal = medal;
    data->image = std::make_shared<MedalStaticImage>();
    MedalStaticImage& image = *data->image;
    // Name "harvest" at level 2 gives "harvest_2", which selects the title, the picture and, with
    // "_overed", the hover picture. The holder's skin path uses the name alone, so its entry is
    // shared by all levels.
    const std::string key = medal->name() + "_" + std::to_string(medal->level());

    // Made with its text: an empty one would first ask the strings for the tooltip's own, which they lack.
    auto tooltip = vexlo::make_text_tooltip("root/tooltip", skin_text("root/medals/@" + key));
    tooltip->set_offset({0, 5});
    image.set_tooltip(tooltip);

    Kavo::DDImage* picture = common_image("data/trophy_room/sized/" + key);
    if (picture) {
        image.set_image(picture);
        image.set_input_mask(picture);
    }
    data->holder =
        std::make_shared<vexlo::PropertyControlHolder>(image, "root/trophy_room_screen/medals/" + medal->name(), true);
    const bool accelerated_display = accelerated();
    if (accelerated_display) {
        const math::Point2<int> at = image.absolute_position();
        const math::Dimensions2<int> size = image.dimensions();
        // The effect starts at the picture's centre: position (100, 50) and size 40 x 30 give
        // (120, 65).
        data->particles.spawn_skin_effect("root/particles/trophy-room",
                                          {at.x() + size.width() / 2, at.y() + size.height() / 2});
    }
    data->particles.set_self_update(true);
    if (picture) {
        data->holder->set_dimensions({picture->GetWidth(), picture->GetHeight()});
        if (medal->is_new())
            data->particles.set_dimensions(control().dimensions());
    }
    image.set_hover_image(common_image("data/trophy_room/sized/" + key + "_overed"));
    control().add_child(image);
    if (medal->is_new()) {
        if (accelerated_display)
            control().add_child(data->particles);
        // Cleared only after the last test of the flag, and without acceleration as well, so a
        // medal first shown without sparkles gets none on a later visit.
        medal->set_new(false);
    }
    medals_.push_back(std::move(data));
}

void TrophyRoomScreen::close() { screen_system().pop_screen(); }

void TrophyRoomScreen::on_calculate() {
    BasicScreen::on_calculate();
    if (particle_time_ == 0.0f)
        return;
    particle_time_ -= step_seconds_;
    if (particle_time_ > 0.0f)
        return;
    // Exactly zero marks the countdown as finished for the test at the top; left at, say, -0.01 it
    // would go on falling and clear the particles at every step.
    particle_time_ = 0.0f;
    if (!accelerated())
        return;
    for (const std::shared_ptr<MedalData>& data : medals_)
        data->particles.clear();
}

void TrophyRoomScreen::on_draw(Kavo::Graphics& g) {
    if (background_)
        g.DrawImage(background_, 0, 0);
}

} // namespace tarvo::verdel
