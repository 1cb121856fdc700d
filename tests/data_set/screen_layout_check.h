#pragma once
// The layout of a shown screen, as a player sees it in the 800x600 window:
// no button, text or balloon reaches outside the window, no two buttons of
// the screen overlap, every label fits its box measured with its own font,
// and no balloon covers the point it refers to. Each fault is one line.
#include <string>
#include <vector>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"

namespace tarvo::vexlo {
class Control;
class TextSpot;
class Tooltip;
} // namespace tarvo::vexlo

class ScreenLayoutCheck {
public:
    explicit ScreenLayoutCheck(std::string screen) : screen_(std::move(screen)) {}

    // Every shown button, static text and balloon under the control.
    void add_controls(tarvo::vexlo::Control& root);
    // A text drawn by a control itself, at the control's place plus its own.
    void add_text(tarvo::vexlo::TextSpot& text, const tarvo::vexlo::Control& owner, const std::string& what);
    // The balloon must leave the point (and `radius` pixels around it) free.
    void add_pointed(const tarvo::vexlo::Tooltip& balloon, const tarvo::math::Point2<int>& point, int radius,
                     const std::string& what);

    const std::vector<std::string>& faults() const { return faults_; }

private:
    struct Box {
        std::string what;
        tarvo::math::Point2<int> at;
        tarvo::math::Dimensions2<int> size;
    };
    void walk(tarvo::vexlo::Control& control, const std::string& path);
    void inside_window(const Box& box);
    void fits(const std::string& what, const tarvo::math::Dimensions2<int>& text,
              const tarvo::math::Dimensions2<int>& box);
    void fault(const std::string& text) { faults_.push_back(screen_ + ": " + text); }

    std::string screen_;
    std::vector<Box> buttons_;
    std::vector<std::string> faults_;
};

// The shown controls of the screen's root checked at once; the faults.
std::vector<std::string> check_screen_layout(tarvo::vexlo::Control& root, const std::string& screen);
