#include "data_set/screen_layout_check.h"

#include <typeinfo>

#include "vexlo/gui/basic_button.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/gui/tooltip.h"

namespace vexlo = tarvo::vexlo;
using tarvo::math::Dimensions2;
using tarvo::math::Point2;

namespace {

constexpr int window_width = 800;
constexpr int window_height = 600;

std::string place(const Point2<int>& at, const Dimensions2<int>& size) {
    return "(" + std::to_string(at.x()) + ", " + std::to_string(at.y()) + ") " + std::to_string(size.width()) + "x" +
           std::to_string(size.height());
}

bool overlap(const Point2<int>& a, const Dimensions2<int>& as, const Point2<int>& b, const Dimensions2<int>& bs) {
    return a.x() < b.x() + bs.width() && b.x() < a.x() + as.width() && a.y() < b.y() + bs.height() &&
           b.y() < a.y() + as.height();
}

std::string name_of(const vexlo::Control& control, const std::string& path) {
    std::string text = control.skin_path();
    if (text.empty())
        text = typeid(control).name();
    if (const auto* button = dynamic_cast<const vexlo::StringButton*>(&control)) {
        const std::wstring& label = button->label();
        text += " \"" + std::string(label.begin(), label.end()) + "\"";
    }
    return path.empty() ? text : path + " / " + text;
}

} // namespace

void ScreenLayoutCheck::add_controls(vexlo::Control& root) { walk(root, ""); }

void ScreenLayoutCheck::walk(vexlo::Control& control, const std::string& path) {
    if (!control.is_visible())
        return;
    const Box box{name_of(control, path), control.absolute_position(), control.dimensions()};
    if (auto* button = dynamic_cast<vexlo::BasicButton*>(&control)) {
        inside_window(box);
        for (const Box& other : buttons_)
            if (overlap(box.at, box.size, other.at, other.size))
                fault("button " + box.what + " at " + place(box.at, box.size) + " overlaps " + other.what + " at " +
                      place(other.at, other.size));
        buttons_.push_back(box);
        if (auto* labelled = dynamic_cast<vexlo::StringButton*>(button))
            fits(box.what + " label", labelled->label_text_dimensions(), box.size);
    } else if (auto* text = dynamic_cast<vexlo::StaticText*>(&control)) {
        inside_window(box);
        fits(box.what, text->text_spot().text_dimensions(), box.size);
    } else if (dynamic_cast<vexlo::Tooltip*>(&control)) {
        inside_window(box);
    }
    for (Kavo::Widget* widget : control.impl()->mWidgets)
        if (vexlo::Control* child = vexlo::Control::owner_of(widget))
            walk(*child, box.what);
}

void ScreenLayoutCheck::add_text(vexlo::TextSpot& text, const vexlo::Control& owner, const std::string& what) {
    if (!text.is_visible() || text.text().empty())
        return;
    const Point2<int> origin = owner.absolute_position();
    const Box box{what, {origin.x() + text.position().x(), origin.y() + text.position().y()}, text.dimensions()};
    inside_window(box);
    fits(what, text.text_dimensions(), box.size);
}

void ScreenLayoutCheck::add_pointed(const vexlo::Tooltip& balloon, const Point2<int>& point, int radius,
                                    const std::string& what) {
    if (!balloon.is_visible())
        return;
    const Point2<int> corner(point.x() - radius, point.y() - radius);
    const Dimensions2<int> area(2 * radius + 1, 2 * radius + 1);
    if (overlap(balloon.absolute_position(), balloon.dimensions(), corner, area))
        fault("balloon " + what + " at " + place(balloon.absolute_position(), balloon.dimensions()) +
              " covers the point it refers to, " + place(corner, area));
}

void ScreenLayoutCheck::inside_window(const Box& box) {
    if (box.size.width() <= 0 || box.size.height() <= 0)
        return;
    if (box.at.x() < 0 || box.at.y() < 0 || box.at.x() + box.size.width() > window_width ||
        box.at.y() + box.size.height() > window_height)
        fault(box.what + " at " + place(box.at, box.size) + " reaches outside the window");
}

void ScreenLayoutCheck::fits(const std::string& what, const Dimensions2<int>& text, const Dimensions2<int>& box) {
    if (text.width() > box.width() || text.height() > box.height())
        fault(what + ": its text needs " + std::to_string(text.width()) + "x" + std::to_string(text.height()) +
              " but its box is " + std::to_string(box.width()) + "x" + std::to_string(box.height()));
}

std::vector<std::string> check_screen_layout(vexlo::Control& root, const std::string& screen) {
    ScreenLayoutCheck check(screen);
    check.add_controls(root);
    return check.faults();
}
