#pragma once
// The layout of a shown screen, as a player sees it in the 800x600 window:
// no button, text or balloon reaches outside the window, no two buttons or
// signs of the screen overlap, every label fits its box measured with its
// own font, every text and button of a balloon or dialog stays inside it, no
// sign, button or balloon covers what the player must click, no balloon
// lies over a button or sign, covers the point it refers to or stands far
// from it, no label or other balloon is drawn over a balloon, none lies over
// the status panel or the day clock, no two texts drawn on their own over
// the field overlap or touch, text buttons stacked one under another (a
// dialog's answers, a list of choices) leave a gap between them so they read
// as separate lines, a label's letters stand on their plate clear of its ends and
// lower rim, no button of a shop's buy or sale dialog lies over its picture,
// no balloon touches a warning sign over the field,
// and no balloon hides a flower of the flower shop or an order's price.
// Each fault is one line.
#include <optional>
#include <string>
#include <vector>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"

namespace Kavo {
class Rect;
} // namespace Kavo

namespace tarvo::vexlo {
class Control;
class StringButton;
class TextSpot;
class Tooltip;
} // namespace tarvo::vexlo

namespace tarvo::verdel {
class BouquetsScreen;
} // namespace tarvo::verdel

class ScreenLayoutCheck {
public:
    explicit ScreenLayoutCheck(std::string screen) : screen_(std::move(screen)) {}

    // Every shown button, static text and balloon under the control.
    void add_controls(tarvo::vexlo::Control& root);
    // add_controls, every button and text also inside the dialog's own box (the board drawn under them).
    void add_controls_inside(tarvo::vexlo::Control& root, const tarvo::math::Point2<int>& frame_at,
                             const tarvo::math::Dimensions2<int>& frame_size);
    // A text drawn by a control itself, at the control's place plus its own.
    void add_text(tarvo::vexlo::TextSpot& text, const tarvo::vexlo::Control& owner, const std::string& what);
    // add_text, and the text stays inside the frame of its dialog.
    void add_text_inside(tarvo::vexlo::TextSpot& text, const tarvo::vexlo::Control& owner, const std::string& what,
                         const tarvo::math::Point2<int>& frame_at, const tarvo::math::Dimensions2<int>& frame_size);
    // The balloon must leave the point (and `radius` pixels around it) free,
    // and stand beside it: within `max_gap` pixels of that area.
    void add_pointed(const tarvo::vexlo::Tooltip& balloon, const tarvo::math::Point2<int>& point, int radius,
                     const std::string& what, int max_gap = 60);
    // add_pointed for an area: the balloon must leave it free, and stand within
    // `max_gap` pixels of it where one is given.
    void add_pointed_area(const tarvo::vexlo::Tooltip& balloon, const tarvo::math::Point2<int>& at,
                          const tarvo::math::Dimensions2<int>& size, const std::string& what,
                          std::optional<int> max_gap = std::nullopt);
    // What the player must click (a bed, a pest, a flower): no sign, button or
    // balloon added before lies over its circle.
    void add_target(const std::string& what, const tarvo::math::Point2<int>& centre, int radius);
    // add_target for a box drawn as it is (a flower on its stem).
    void add_target_area(const std::string& what, const tarvo::math::Point2<int>& at,
                         const tarvo::math::Dimensions2<int>& size);
    // What signs, balloons and popups leave free (the status panel, the day
    // clock): none added before lies over it.
    void add_keep_clear(const std::string& what, const tarvo::math::Point2<int>& at,
                        const tarvo::math::Dimensions2<int>& size);

    // The flower shop's flowers, in its basket (but the one in hand) and on its orders, the orders'
    // price labels and the status panel: no balloon added before lies over them.
    void add_flower_shop(tarvo::verdel::BouquetsScreen& shop);

    // A text drawn on its own over the screen (a notice rising over the field):
    // inside the window, and neither over nor touching another one added so.
    void add_loose_text(const std::string& what, const tarvo::math::Point2<int>& at,
                        const tarvo::math::Dimensions2<int>& size);

    const std::vector<std::string>& faults() const { return faults_; }
    // A fault found by a rule of its own (data_set/farm_picture_rules.h), told with the screen's name.
    void add_fault(const std::string& text) { fault(text); }

    // What the player sees of a control, in window coordinates, named for the faults.
    struct Box {
        std::string what;
        tarvo::math::Point2<int> at;
        tarvo::math::Dimensions2<int> size;
    };

    // The balloons added so far.
    const std::vector<Box>& balloons() const { return balloons_; }

private:
    void walk(tarvo::vexlo::Control& control, const std::string& path, const Box* frame);
    void inside_window(const Box& box);
    void inside_frame(const Box& box, const Box* frame);
    // A shop dialog's picture, in the dialog's coordinates: no button of the dialog may lie over it.
    void add_picture(const Box& dialog, const Kavo::Rect& picture);
    // A sign or a button against the signs, buttons and balloons met before, leaving out its own parts.
    void apart_from_others(const Box& box, const char* kind);
    // A balloon against the signs and buttons met before, leaving out its own parts.
    void clear_of_clickables(const Box& balloon);
    // A label or a balloon drawn after a balloon, not one of its parts, must leave it readable.
    void not_over_balloons(const Box& box, const char* kind);
    // The rows a text button's letters colour, against those of the text buttons above or below it.
    void spaced_from_lines(const Box& box);
    // A label drawn on a plate: its letters (without descenders) stand on it, clear of its lower rim and its ends.
    void label_on_plate(const Box& box, tarvo::vexlo::StringButton& button);
    // What a balloon must leave in sight: none added before lies over it.
    void clear_of_balloons(const Box& box);
    void fits(const std::string& what, const tarvo::math::Dimensions2<int>& text,
              const tarvo::math::Dimensions2<int>& box);
    void fault(const std::string& text) { faults_.push_back(screen_ + ": " + text); }

    std::string screen_;
    // Signs and buttons: what the player clicks on a screen.
    std::vector<Box> clickables_;
    // Everything drawn over the screen: signs, buttons and balloons.
    std::vector<Box> covers_;
    // Balloons, popups and signs: what must leave the status panel and the clock free.
    std::vector<Box> floating_;
    // Balloons: what must leave every sign and button free.
    std::vector<Box> balloons_;
    // Texts drawn on their own: none may touch another.
    std::vector<Box> loose_texts_;
    // The inked rows of the buttons that are a line of text without a plate.
    std::vector<Box> text_lines_;
    std::vector<std::string> faults_;
};

// The shown controls of the screen's root checked at once; the faults.
std::vector<std::string> check_screen_layout(tarvo::vexlo::Control& root, const std::string& screen);
// The buttons and frames of a screen drawn on a board picture (the screen's background) that
// cross one of the board's rules, the thin lines that part its header and foot from its middle.
std::vector<std::string> check_board_rules(tarvo::vexlo::Control& root, const std::string& screen);
