#include "e2e/screen_content_rules.h"

#include <algorithm>
#include <typeinfo>

#include "e2e/campaign_driver.h"
#include "kavo/app/dd_interface.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/rect.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/video/direct_draw_surface.h"
#include "support/type_name.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/field_control.h"
#include "verdel/controls/item_stat_control.h"
#include "verdel/controls/shop_control.h"
#include "verdel/controls/well_control.h"
#include "verdel/controls/whether_time_control.h"
#include "verdel/farm/farm.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/model/app.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/main_menu_screen.h"
#include "verdel/screens/shop_screen_farm.h"

namespace e2e {

namespace {

namespace vexlo = tarvo::vexlo;
namespace verdel = tarvo::verdel;

constexpr int window_width = 800;
constexpr int window_height = 600;
// A part counts as drawn when it colours this share (in percent) of its place, at least one pixel.
constexpr int64_t drawn_percent = 5;
// A bed of the farm's shop is looked for this far around its middle.
constexpr int bed_radius = 14;
// The frame of a running farm day is looked at this many updates apart, and may stand still so long.
constexpr int32_t frame_every = 50;
constexpr int32_t frame_still_limit = 400;

// The part lies in the tree under `root`, it and every control above it shown.
bool shown_under(const vexlo::Control& part, const vexlo::Control& root) {
    for (const vexlo::Control* at = &part; at != nullptr; at = at->parent()) {
        if (!at->is_visible())
            return false;
        if (at == &root)
            return true;
    }
    return false;
}

Kavo::Rect place_of(const vexlo::Control& control) {
    const auto at = control.absolute_position();
    const auto size = control.dimensions();
    return {at.x(), at.y(), size.width(), size.height()};
}

Kavo::Rect in_window(const Kavo::Rect& area) {
    const int left = std::max(area.mX, 0), top = std::max(area.mY, 0);
    const int right = std::min(area.mX + area.mWidth, window_width);
    const int bottom = std::min(area.mY + area.mHeight, window_height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

bool is_input_handler(const vexlo::Control& control) {
    const std::string name = type_name(&control, typeid(control));
    return name.size() >= 12 && name.compare(name.size() - 12, 12, "InputHandler") == 0;
}

// The shown children of a screen's root: only its input handler is a screen with nothing to show.
bool only_input_handler(const vexlo::Control& root) {
    int shown = 0;
    bool handler = false;
    for (Kavo::Widget* widget : root.impl()->mWidgets)
        if (const vexlo::Control* child = vexlo::Control::owner_of(widget); child != nullptr && child->is_visible()) {
            ++shown;
            handler = handler || is_input_handler(*child);
        }
    return shown == 1 && handler;
}

uint64_t digest_of(const platform::DirectDrawSurface& surface) {
    uint64_t digest = 1469598103934665603u;
    const uint8_t* pixels = surface.pixels();
    const size_t bytes = size_t(surface.pitch()) * size_t(surface.height());
    for (size_t i = 0; i < bytes; i += 8) {
        uint64_t word = 0;
        for (size_t b = 0; b < 8 && i + b < bytes; ++b)
            word |= uint64_t(pixels[i + b]) << (8 * b);
        digest = (digest ^ word) * 1099511628211u;
    }
    return digest;
}

} // namespace

int64_t ScreenContentRules::drawn_pixels(verdel::App& app, vexlo::Control& part, const Kavo::Rect& area) {
    const auto draw = [&app, &area](Kavo::MemoryImage& frame) {
        frame.CreateCleared(window_width, window_height);
        Kavo::Graphics g(&frame);
        g.ClipRect(area);
        app.mWidgetManager->DrawWidgetsTo(g);
    };
    draw(whole_);
    // Hidden for the drawing only: nothing is told, so the game sees no change.
    bool& visible = part.impl()->mVisible;
    const bool was_visible = visible;
    visible = false;
    draw(without_);
    visible = was_visible;
    int64_t differing = 0;
    for (int y = area.mY; y < area.mY + area.mHeight; ++y)
        for (int x = area.mX; x < area.mX + area.mWidth; ++x) {
            const size_t at = size_t(y) * window_width + size_t(x);
            differing += whole_.GetBits()[at] != without_.GetBits()[at];
        }
    return differing;
}

bool ScreenContentRules::draws_a_picture(vexlo::Control& root) {
    whole_.CreateCleared(window_width, window_height);
    {
        Kavo::Graphics g(&whole_);
        const auto at = root.absolute_position();
        root.draw_into(g, at.x(), at.y());
    }
    const uint32_t* pixels = whole_.GetBits();
    const size_t count = size_t(window_width) * size_t(window_height);
    for (size_t i = 1; i < count; ++i)
        if (pixels[i] != pixels[0])
            return true;
    return false;
}

void ScreenContentRules::require(verdel::App& app, const vexlo::Control& root, vexlo::Control* part,
                                 const std::string& what, const Kavo::Rect& area, std::vector<std::string>& faults,
                                 vexlo::Control* drawn_by) {
    if (part == nullptr) {
        faults.push_back(what + " is missing");
        return;
    }
    if (!shown_under(*part, root)) {
        faults.push_back(what + " is not shown on it");
        return;
    }
    const Kavo::Rect place = in_window(area);
    const int64_t size = int64_t(place.mWidth) * place.mHeight;
    const int64_t drawn = size > 0 ? drawn_pixels(app, drawn_by != nullptr ? *drawn_by : *part, place) : 0;
    if (drawn == 0 || drawn * 100 < size * drawn_percent)
        faults.push_back(what + " is not drawn in the frame (" + std::to_string(drawn) + " of the " +
                         std::to_string(size) + " pixels of its place)");
}

std::vector<std::string> ScreenContentRules::missing(verdel::App& app, vexlo::BasicScreen& top,
                                                     const std::string& screen) {
    std::vector<std::string> faults;
    const vexlo::Control& root = top.control();
    // Such a screen may still draw of its own (the pause's words): only one whose own picture, drawn
    // alone, is one colour (a black screen, or nothing) shows nothing, however much it hides below it.
    if (only_input_handler(root) && !draws_a_picture(top.control()))
        faults.push_back("it shows nothing but its input handler");
    if (auto* day = dynamic_cast<verdel::GameScreen*>(&top)) {
        verdel::Farm& farm = day->farm();
        vexlo::Control* field = farm.field_control();
        require(app, root, field, "the field", field ? place_of(*field) : Kavo::Rect(), faults);
        verdel::ItemStatControl* panel = farm.stat_control();
        require(app, root, panel, "the status panel", panel ? place_of(*panel) : Kavo::Rect(), faults);
        if (panel != nullptr)
            require(app, root, &panel->menu_button(), "the status panel's Menu button", place_of(panel->menu_button()),
                    faults);
        vexlo::Control* clock = farm.weather_time_control();
        require(app, root, clock, "the day clock", clock ? place_of(*clock) : Kavo::Rect(), faults);
        // The well only once it is built; the field draws it among its objects.
        if (verdel::WellControl* well = farm.well())
            require(app, root, well, "the well", place_of(*well), faults, field);
    } else if (auto* shop = dynamic_cast<verdel::ShopScreenFarm*>(&top)) {
        verdel::RidgesShopItem* beds = shop->shop_panel().ridges_item();
        if (beds == nullptr || beds->nodes().empty())
            faults.push_back("it has no beds");
        else
            for (size_t bed = 0; bed < beds->nodes().size(); ++bed) {
                const auto& middle = beds->nodes()[bed]->hot_spot();
                require(app, root, &shop->shop_panel(), "bed " + std::to_string(bed + 1),
                        {middle.x() - bed_radius, middle.y() - bed_radius, 2 * bed_radius, 2 * bed_radius}, faults);
            }
        require(app, root, &shop->start_day_button(), "the start-day button", place_of(shop->start_day_button()),
                faults);
    } else if (dynamic_cast<verdel::MainMenuScreen*>(&top) != nullptr ||
               dynamic_cast<verdel::GameMenuScreen*>(&top) != nullptr) {
        int buttons = 0;
        for (Kavo::Widget* widget : root.impl()->mWidgets)
            if (auto* button = dynamic_cast<vexlo::StringButton*>(vexlo::Control::owner_of(widget));
                button != nullptr && button->is_visible() && !button->label().empty()) {
                ++buttons;
                require(app, root, button, "the button " + button->skin_path(), place_of(*button), faults);
            }
        if (buttons == 0)
            faults.push_back("it shows no button");
    }
    for (std::string& fault : faults)
        fault = screen + ": " + fault;
    return faults;
}

std::string ScreenContentRules::watch_frame(CampaignDriver& driver, const std::string& screen) {
    auto* day = dynamic_cast<verdel::GameScreen*>(driver.top_screen());
    verdel::App& app = driver.app();
    Kavo::DDInterface* display = app.mDDInterface.get();
    platform::DirectDrawSurface* surface = display != nullptr ? display->GetDrawSurface() : nullptr;
    // Only while the day's time runs with the day on top has its frame anything to show; and only
    // while the program draws as it plays: a replay that runs ahead draws about once a second.
    const bool drawing = !app.mPlayingDemo || app.mStepRedraw;
    if (!drawing || day == nullptr || surface == nullptr || surface->pixels() == nullptr ||
        day->farm().day_time_over() || driver.top_screen_age() < settle_updates || day != day_) {
        day_ = day;
        still_since_ = -1;
        return {};
    }
    if (driver.updates() % frame_every != 0)
        return {};
    if (still_since_ < 0 || surface->revision() != revision_) {
        revision_ = surface->revision();
        const uint64_t digest = digest_of(*surface);
        if (still_since_ < 0 || digest != digest_) {
            digest_ = digest;
            still_since_ = driver.updates();
            time_left_ = day->farm().time_left();
            return {};
        }
    }
    const int32_t still = driver.updates() - still_since_;
    // A day held (a pause the screen keeps itself) may show the same picture.
    if (still < frame_still_limit || day->farm().time_left() >= time_left_)
        return {};
    still_since_ = driver.updates();
    return screen + ": the frame of the running farm day stood still through " + std::to_string(still) + " updates";
}

} // namespace e2e
