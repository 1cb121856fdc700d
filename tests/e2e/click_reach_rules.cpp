#include "e2e/click_reach_rules.h"

#include <algorithm>
#include <typeinfo>

#include "kavo/widgets/widget_manager.h"
#include "support/type_name.h"
#include "vexlo/gui/basic_button.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/events.h"
#include "vexlo/gui/input.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/screens/screen_control.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/controls/level_up_control.h"
#include "verdel/controls/shop_button_ctrl.h"
#include "verdel/controls/shop_control.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/model/app.h"

namespace e2e {

namespace {

namespace vexlo = tarvo::vexlo;
namespace verdel = tarvo::verdel;
using Point = tarvo::math::Point2<int>;

constexpr int reach_window_width = 800;
constexpr int reach_window_height = 600;

// Something drawn that takes clicks: where it is drawn, and the control a press there must reach
// (itself or a control inside it).
struct Target {
    std::string what;
    Kavo::Rect drawn;
    const vexlo::Control* taker;
};

std::string place_text(const Kavo::Rect& area) {
    return "(" + std::to_string(area.mX) + ", " + std::to_string(area.mY) + ") " + std::to_string(area.mWidth) + "x" +
           std::to_string(area.mHeight);
}

Kavo::Rect area_of(const vexlo::Control& control) {
    const auto at = control.absolute_position();
    const auto size = control.dimensions();
    return {at.x(), at.y(), size.width(), size.height()};
}

std::string name_of(const vexlo::Control& control) {
    std::string name = type_name(&control, typeid(control));
    if (!control.skin_path().empty())
        name += " '" + control.skin_path() + "'";
    return name + " at " + place_text(area_of(control));
}

bool covers_window(const vexlo::Control& control) {
    const Kavo::Rect area = area_of(control);
    return area.mX <= 0 && area.mY <= 0 && area.mX + area.mWidth >= reach_window_width &&
           area.mY + area.mHeight >= reach_window_height;
}

// A screen's root takes every press while its screen is modal or on top.
bool takes_every_press(const vexlo::Control& control) {
    const auto* root = dynamic_cast<const vexlo::ScreenControl*>(&control);
    if (root == nullptr)
        return false;
    vexlo::BasicScreen& screen = root->screen();
    return screen.is_modal() || screen.screen_system().top_screen() == &screen;
}

// What the screen system asks of a control about a press at the point, without handing it the
// press: a screen's root that takes every press, any other control one that it accepts over its place.
// A layer over the whole window other than the `wanted` one (a screen's input handler) is asked
// first and hands on the presses it does not use: the controls under it still get them.
bool takes_press(vexlo::Control& control, const vexlo::SelectPressEvent& press, const Point& point,
                 const vexlo::Control* wanted) {
    if (dynamic_cast<vexlo::ScreenControl*>(&control) != nullptr)
        return takes_every_press(control);
    return control.accepts_event(press).value() && control.contains_point(point) &&
           (&control == wanted || !covers_window(control));
}

// The first control of the tree, children from the last added down and before their parent, that
// takes the press; null for none. A hidden or disabled control hides its whole tree.
vexlo::Control* taker_in(vexlo::Control& control, const vexlo::SelectPressEvent& press, const Point& point,
                         const vexlo::Control* wanted) {
    if (!control.is_visible() || !control.is_enabled())
        return nullptr;
    const auto& children = control.impl()->mWidgets;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (vexlo::Control* child = vexlo::Control::owner_of(*it))
            if (vexlo::Control* found = taker_in(*child, press, point, wanted))
                return found;
    return takes_press(control, press, point, wanted) ? &control : nullptr;
}

bool lies_in(const vexlo::Control* control, const vexlo::Control& outer) {
    for (; control != nullptr; control = control->parent())
        if (control == &outer)
            return true;
    return false;
}

void add_level_up_page(verdel::LevelUpControl& page, std::vector<Target>& targets) {
    // The page holds the pictures in the order of its skills' names.
    size_t index = 0;
    const Point corner = page.absolute_position();
    for (const auto& [name, choice] : page.choices()) {
        const size_t icon = index++;
        verdel::LevelUpControl::SkillSelecter* row = page.selecter(name);
        if (row == nullptr || !row->is_visible() || !row->is_enabled())
            continue;
        targets.push_back({"the level-up row of " + name, area_of(*row), row});
        if (icon < page.icons().size()) {
            const vexlo::ImageSpot& picture = page.icons()[icon]->icon;
            if (picture.image() != nullptr)
                targets.push_back({"the round picture of the skill " + name,
                                   {corner.x() + picture.position().x(), corner.y() + picture.position().y(),
                                    picture.dimensions().width(), picture.dimensions().height()},
                                   row});
        }
    }
}

// The dialogs a farm shop opened on a click (a trade's popup, the seeds' balloon): what lies under
// one waits for it to close.
void add_shop_dialogs(const verdel::ShopControl& shop, std::vector<const vexlo::Control*>& dialogs) {
    if (const vexlo::Tooltip* popup = shop.popup_frame(); popup != nullptr && popup->parent() != nullptr)
        dialogs.push_back(popup);
    if (const verdel::RidgesShopItem* ridges = shop.ridges_item()) {
        if (ridges->dialog() && ridges->dialog()->parent() != nullptr)
            dialogs.push_back(ridges->dialog().get());
        if (ridges->has_open_popup())
            dialogs.push_back(ridges->balloon().get());
    }
}

void add_targets(vexlo::Control& control, std::vector<Target>& targets, std::vector<const vexlo::Control*>& dialogs) {
    if (!control.is_visible() || !control.is_enabled())
        return;
    if (dynamic_cast<vexlo::BasicButton*>(&control) != nullptr)
        targets.push_back({"the button " + name_of(control), area_of(control), &control});
    else if (auto* sign = dynamic_cast<verdel::ControlsHolder*>(&control); sign != nullptr && sign->background()) {
        // A sign on its way to another bed fades out and in as a picture: it takes clicks once there.
        if (const auto* moving = dynamic_cast<const verdel::ShopButtonCtrl*>(sign); moving && moving->is_fading())
            return;
        targets.push_back({"the sign " + name_of(control), area_of(control), &control});
    }
    else if (auto* page = dynamic_cast<verdel::LevelUpControl*>(&control))
        add_level_up_page(*page, targets);
    if (auto* shop = dynamic_cast<verdel::ShopControl*>(&control))
        add_shop_dialogs(*shop, dialogs);
    if (auto* shop = dynamic_cast<verdel::ShopControl*>(&control); shop != nullptr && shop->ridges_item())
        for (size_t bed = 0; bed < shop->ridges_item()->nodes().size(); ++bed) {
            // A bed takes clicks within 15 px of its middle, in the panel's coordinates.
            const Point middle = shop->ridges_item()->nodes()[bed]->hot_spot();
            const Point corner = shop->absolute_position();
            targets.push_back({"bed " + std::to_string(bed + 1),
                               {corner.x() + middle.x() - 14, corner.y() + middle.y() - 14, 29, 29},
                               shop});
        }
    for (Kavo::Widget* widget : control.impl()->mWidgets)
        if (vexlo::Control* child = vexlo::Control::owner_of(widget))
            add_targets(*child, targets, dialogs);
}

} // namespace

std::vector<std::string> unreached_clicks(verdel::App& app, const std::string& screen) {
    std::vector<vexlo::Control*> roots;
    for (Kavo::Widget* widget : app.mWidgetManager->mWidgets)
        if (vexlo::Control* root = vexlo::Control::owner_of(widget); root != nullptr && root->is_visible())
            roots.push_back(root);
    // A root that takes every press (a dialog, the top screen) hides the screens under it: nothing
    // drawn there is to be clicked, whatever part of the window the root's own picture covers.
    size_t first_reachable = 0;
    for (size_t i = 0; i < roots.size(); ++i)
        if (takes_every_press(*roots[i]))
            first_reachable = i;
    std::vector<Target> targets;
    std::vector<const vexlo::Control*> dialogs;
    for (size_t i = first_reachable; i < roots.size(); ++i)
        add_targets(*roots[i], targets, dialogs);
    std::vector<std::string> faults;
    vexlo::Input input;
    for (const Target& target : targets) {
        const Kavo::Rect& drawn = target.drawn;
        const Point middle(drawn.mX + drawn.mWidth / 2, drawn.mY + drawn.mHeight / 2);
        // Parked off the window (a bed kept for one kind hides its signs there), or not drawn at all.
        if (drawn.mWidth <= 0 || drawn.mHeight <= 0 || middle.x() < 0 || middle.y() < 0 ||
            middle.x() >= reach_window_width || middle.y() >= reach_window_height)
            continue;
        input.set_cursor_position(middle);
        const vexlo::SelectPressEvent press(input);
        vexlo::Control* taker = nullptr;
        for (auto it = roots.rbegin(); it != roots.rend() && taker == nullptr; ++it)
            taker = taker_in(**it, press, middle, target.taker);
        if (taker != nullptr && lies_in(taker, *target.taker))
            continue;
        if (taker != nullptr && std::any_of(dialogs.begin(), dialogs.end(), [taker](const vexlo::Control* dialog) {
                return lies_in(taker, *dialog);
            }))
            continue;
        faults.push_back(screen + ": a click at the middle (" + std::to_string(middle.x()) + ", " +
                         std::to_string(middle.y()) + ") of " + target.what + " drawn at " + place_text(drawn) +
                         (taker != nullptr ? " reaches " + name_of(*taker) : " reaches nothing") + ", not " +
                         name_of(*target.taker));
    }
    return faults;
}

} // namespace e2e
