#include "e2e/layout_watch.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

#include "data_set/screen_layout_check.h"
#include "e2e/click_reach_rules.h"
#include "e2e/farm_picture_watch.h"
#include "e2e/known_layout_faults.h"
#include "e2e/near_and_clear_rules.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/widgets/widget_manager.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/static_fill_rect.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/screens/screen_control.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/controls/sell_products_control.h"
#include "verdel/controls/shop_control.h"
#include "verdel/controls/status_panel_area.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/product_on_vegetation.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/farm/visual_object.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/screens/bouquets_screen.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/shop_screen_farm.h"
#include "verdel/screens/tutorial_screen.h"

namespace e2e {

namespace {

namespace vexlo = tarvo::vexlo;
namespace verdel = tarvo::verdel;

// A state is sampled this many updates apart; it is checked when two samples in a row agree.
constexpr int32_t sample_every = 10;
// A bed reacts within 15 px of its middle.
constexpr int bed_radius = 14;
// Balloons and signs count as moved when they moved this far.
constexpr int place_step = 50;

// A plant stands on its bed's middle; its flowers, what the player picks, hang above it, the grown
// ones on the ends of its stems.
void add_plant(ScreenLayoutCheck& check, int bed, verdel::Ridge& ridge) {
    constexpr int flowers_above = 45;
    constexpr int flowers_radius = 20;
    const tarvo::math::Point2<int>& bed_middle = ridge.position();
    check.add_target("the plant of bed " + std::to_string(bed), {bed_middle.x(), bed_middle.y() - flowers_above},
                     flowers_radius);
    verdel::Vegetation& plant = *ridge.vegetation();
    for (const Kavo::Rect& flower : plant.products().product_areas(verdel::shifted(bed_middle, plant.image_offset())))
        check.add_target_area("a flower of bed " + std::to_string(bed), {flower.mX, flower.mY},
                              {flower.mWidth, flower.mHeight});
}

// A screen whose shown content is balloons (a tip), or a balloon on its own: it lies over the screen under it.
bool is_balloon_layer(vexlo::Control& root) {
    if (dynamic_cast<vexlo::Tooltip*>(&root) != nullptr)
        return true;
    bool balloons = false;
    for (Kavo::Widget* widget : root.impl()->mWidgets)
        if (vexlo::Control* child = vexlo::Control::owner_of(widget); child != nullptr && child->is_visible()) {
            if (dynamic_cast<vexlo::Tooltip*>(child) == nullptr)
                return false;
            balloons = true;
        }
    return balloons;
}

// What the farm's screens leave free: the beds and their plants, the status panel, the day clock and
// a skill's notice.
void add_farm(ScreenLayoutCheck& check, vexlo::BasicScreen& farm_screen) {
    if (auto* shop = dynamic_cast<verdel::ShopScreenFarm*>(&farm_screen)) {
        if (verdel::RidgesShopItem* beds = shop->shop_panel().ridges_item()) {
            int bed = 0;
            for (const auto& node : beds->nodes()) {
                check.add_target("bed " + std::to_string(++bed), node->hot_spot(), bed_radius);
                if (node->ridge() != nullptr && node->ridge()->vegetation() != nullptr)
                    add_plant(check, bed, *node->ridge());
            }
        }
    } else if (auto* day = dynamic_cast<verdel::GameScreen*>(&farm_screen)) {
        int bed = 0;
        for (const auto& ridge : day->farm().ridges()) {
            check.add_target("bed " + std::to_string(++bed), ridge->position(), bed_radius);
            if (ridge->vegetation() != nullptr)
                add_plant(check, bed, *ridge);
        }
        // A raised skill's notice, while shown, is read like the status panel.
        if (!day->skill_up_queue().empty()) {
            const vexlo::Control& notice = *day->skill_up_queue().front().control;
            if (notice.parent() != nullptr && notice.is_visible())
                check.add_keep_clear("the skill notice", notice.absolute_position(), notice.dimensions());
        }
    }
    for (const auto& [what, area] : {std::pair{"the status panel", verdel::status_panel_area()},
                                     std::pair{"the day clock", verdel::day_clock_area()}})
        check.add_keep_clear(what, {area.mX, area.mY}, {area.mWidth, area.mHeight});
    add_farm_picture(check, farm_screen);
}

// A tip's balloon leaves what it points at in sight.
void add_aim(ScreenLayoutCheck& check, const verdel::TutorialScreen& tip) {
    if (const std::optional<Kavo::Rect>& aim = tip.aim())
        check.add_pointed_area(tip.balloon(), {aim->mX, aim->mY}, {aim->mWidth, aim->mHeight},
                               "of the tip \"" + tip.hint() + "\"");
}

// The flower shop whose root control this is; null for another screen's.
verdel::BouquetsScreen* flower_shop_of(vexlo::Control& root) {
    auto* screen_root = dynamic_cast<vexlo::ScreenControl*>(&root);
    return screen_root != nullptr ? dynamic_cast<verdel::BouquetsScreen*>(&screen_root->screen()) : nullptr;
}

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The shown controls at the top of the widget tree, in drawing order: every screen shown.
std::vector<vexlo::Control*> shown_roots(verdel::App& app) {
    std::vector<vexlo::Control*> roots;
    for (Kavo::Widget* widget : app.mWidgetManager->mWidgets)
        if (vexlo::Control* control = vexlo::Control::owner_of(widget); control != nullptr && control->is_visible())
            roots.push_back(control);
    return roots;
}

bool is_sign(const vexlo::Control& control) {
    const auto* sign = dynamic_cast<const verdel::ControlsHolder*>(&control);
    return sign != nullptr && sign->background() != nullptr;
}

void add_to_state(std::string& state, vexlo::Control& control) {
    if (!control.is_visible())
        return;
    state += typeid(control).name();
    state += '|';
    state += control.skin_path();
    if (const auto* button = dynamic_cast<const vexlo::StringButton*>(&control))
        state += "|" + narrow(button->label());
    else if (const auto* line = dynamic_cast<const vexlo::StringPushButton*>(&control))
        state += "|" + narrow(line->label());
    else if (auto* text = dynamic_cast<vexlo::StaticText*>(&control))
        state += "|" + narrow(text->text_spot().text());
    if (dynamic_cast<const vexlo::Tooltip*>(&control) != nullptr || is_sign(control)) {
        const auto at = control.absolute_position();
        state += "@" + std::to_string(at.x() / place_step) + "," + std::to_string(at.y() / place_step);
    }
    state += ';';
    for (Kavo::Widget* widget : control.impl()->mWidgets)
        if (vexlo::Control* child = vexlo::Control::owner_of(widget))
            add_to_state(state, *child);
}

std::string short_name(const vexlo::BasicScreen& screen) {
    std::string name = type_name(&screen, typeid(screen));
    const size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// The first whole number of a label; -1 without one.
int number_in(const std::wstring& text) {
    int value = -1;
    for (const wchar_t c : text) {
        if (c >= L'0' && c <= L'9')
            value = (value < 0 ? 0 : value * 10) + int(c - L'0');
        else if (value >= 0)
            break;
    }
    return value;
}

const KnownLayoutFault* known(const std::string& screen, const std::string& fault) {
    for (const KnownLayoutFault& row : known_layout_faults)
        if (screen == row.screen && fault.find(row.what) != std::string::npos &&
            fault.find(row.rule) != std::string::npos)
            return &row;
    return nullptr;
}

bool write_frame(verdel::App& app, const std::string& file) {
    constexpr int width = 800, height = 600;
    Kavo::MemoryImage frame;
    frame.Create(width, height);
    {
        Kavo::Graphics g(&frame);
        g.SetColor(Kavo::Color(0, 0, 0));
        g.FillRect(0, 0, width, height);
        app.mWidgetManager->DrawWidgetsTo(g);
    }
    ImageLib::Image copy(width, height, ImageLib::AllocatePixels(width, height));
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i)
        copy.GetBits()[i] = frame.GetBits()[i] | 0xFF000000u; // the screen has no transparency
    return ImageLib::WritePNGImage(file, copy);
}

} // namespace

bool LayoutWatch::watch(CampaignDriver& driver) {
    if (!failure_.empty())
        return false;
    vexlo::BasicScreen* top = driver.top_screen();
    if (top == nullptr)
        return true;
    const std::string screen = short_name(*top);
    if (dynamic_cast<verdel::ShopScreenFarm*>(top) != nullptr || dynamic_cast<verdel::GameScreen*>(top) != nullptr)
        last_farm_screen_ = top;
    if (auto* flowers = dynamic_cast<verdel::BouquetsScreen*>(top))
        watch_payments(driver, *flowers, screen);
    else
        money_ = -1;
    if (const std::string still = content_.watch_frame(driver, screen); !still.empty())
        report(driver, screen, {still});
    if (driver.top_screen_age() < settle_updates || driver.updates() % sample_every != 0)
        return failure_.empty();
    std::string state = screen;
    for (vexlo::Control* root : shown_roots(driver.app()))
        add_to_state(state, *root);
    const size_t sample = std::hash<std::string>()(state);
    const bool held_still = sample == last_state_;
    last_state_ = sample;
    if (held_still && checked_.insert(sample).second)
        check_state(driver, screen);
    return failure_.empty();
}

void LayoutWatch::check_state(CampaignDriver& driver, const std::string& screen) {
    // The farm's screen under what is on top (a tip, a dialog), while it is still shown.
    vexlo::BasicScreen* farm_screen = nullptr;
    if (auto* seen = static_cast<vexlo::BasicScreen*>(const_cast<void*>(last_farm_screen_));
        seen != nullptr && driver.app().farm_screen_system().contains(seen) && seen->control().is_visible())
        farm_screen = seen;
    auto* tip = dynamic_cast<verdel::TutorialScreen*>(driver.top_screen());
    // A dialog covers the screens under it and is checked on its own; a tip's balloon with what it lies on.
    // So is the popup the player opened at the pointer (a bed's seeds): it goes as soon as the pointer
    // leaves it, so what it lies on for that moment is no fault.
    const Kavo::Widget* pointer_popup = driver.app().mWidgetManager->mPopupCommandWidget;
    // A modal screen's shade only dims what lies under it: a tip's balloons are held to that all the same.
    std::vector<std::vector<vexlo::Control*>> layers;
    for (vexlo::Control* root : shown_roots(driver.app())) {
        if (dynamic_cast<vexlo::StaticFillRect*>(root) != nullptr)
            continue;
        if (layers.empty() || !is_balloon_layer(*root) || root->impl() == pointer_popup)
            layers.push_back({root});
        else
            layers.back().push_back(root);
    }
    std::vector<std::string> faults;
    for (const std::vector<vexlo::Control*>& layer : layers) {
        ScreenLayoutCheck check(screen);
        for (vexlo::Control* root : layer)
            check.add_controls(*root);
        if (farm_screen != nullptr && layer.front() == &farm_screen->control())
            add_farm(check, *farm_screen);
        if (verdel::BouquetsScreen* shop = flower_shop_of(*layer.front()))
            check.add_flower_shop(*shop);
        for (vexlo::Control* root : layer)
            if (tip != nullptr && root == &tip->control())
                add_aim(check, *tip);
        faults.insert(faults.end(), check.faults().begin(), check.faults().end());
    }
    const std::vector<std::string> missing = content_.missing(driver.app(), *driver.top_screen(), screen);
    faults.insert(faults.end(), missing.begin(), missing.end());
    const std::vector<std::string> apart =
        near_and_clear_faults(driver.app().farm_screen_system(), *driver.top_screen(), farm_screen, screen);
    faults.insert(faults.end(), apart.begin(), apart.end());
    const std::vector<std::string> unreached = unreached_clicks(driver.app(), screen);
    faults.insert(faults.end(), unreached.begin(), unreached.end());
    report(driver, screen, faults);
}

void LayoutWatch::watch_payments(CampaignDriver& driver, verdel::BouquetsScreen& flowers, const std::string& screen) {
    verdel::Game* game = flowers.sell_panel().game();
    verdel::Farm* farm = game != nullptr ? game->current_farm().get() : nullptr;
    if (farm == nullptr)
        return;
    const int money = game->money();
    if (money_ >= 0 && money > money_ && !offers_.empty()) {
        const int paid = money - money_;
        bool offered = false;
        for (const int offer : offers_)
            offered = offered || offer == paid;
        if (!offered) {
            std::string labels;
            for (const int offer : offers_)
                labels += (labels.empty() ? "" : ", ") + std::to_string(offer);
            report(driver, screen,
                   {screen + ": a price label differs from the payment: paid " + std::to_string(paid) +
                    " where the labels offered " + labels});
        }
    }
    money_ = money;
    // An order pays its label; a sale of n flowers n times the slot's price.
    offers_.clear();
    for (int i = 0; i < farm->bouquet_count(); ++i)
        if (const vexlo::StringSpot* label = flowers.price_label(farm->bouquet(i)))
            if (const int price = number_in(label->text()); price >= 0)
                offers_.push_back(price);
    for (const auto& slot : flowers.sell_panel().slots())
        if (const int price = number_in(slot->price_text().text()); price >= 0 && !slot->items().empty())
            for (int n = 1; n <= int(slot->items().size()); ++n)
                offers_.push_back(n * price);
}

void LayoutWatch::report(CampaignDriver& driver, const std::string& screen, const std::vector<std::string>& faults) {
    std::string unknown;
    for (const std::string& fault : faults)
        if (const KnownLayoutFault* row = known(screen, fault))
            ++known_met_[std::string(row->screen) + ": " + std::string(row->what) + " / " + std::string(row->rule) +
                         " (" + std::string(row->issue) + ")"];
        else
            unknown += fault + "\n";
    if (unknown.empty())
        return;
    failure_ = "the layout rules failed on a screen state:\n" + unknown + driver.describe_top_screen() +
               picture_of(driver, "layout_" + screen);
}

std::string LayoutWatch::picture_of(CampaignDriver& driver, const std::string& name) {
    std::error_code error;
    std::filesystem::create_directories(shots_, error);
    const std::string picture = shots_ + "/" + name + "_update_" + std::to_string(driver.updates()) + ".png";
    return write_frame(driver.app(), picture) ? "the frame: " + picture : "the frame could not be written";
}

} // namespace e2e
