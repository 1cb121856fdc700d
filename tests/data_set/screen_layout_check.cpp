/*
 * Measures a screen's controls, texts and pictures as rectangles in window coordinates and reports
 * overlaps, overruns and bad spacing through fault(). walk() goes down the tree of visible
 * controls, sorts them by dynamic type and fills shared lists of clickables, covers, floating
 * boxes, balloons and text lines; a new box is compared with what the lists hold already and then
 * added. The target, keep-clear and flower shop checks just read those lists, so they find nothing
 * unless add_controls() or add_controls_inside() ran first. check_board_rules() works apart from
 * the lists, on the pixels of the board picture.
 */
#include "data_set/screen_layout_check.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/basic_button.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/screens/screen_control.h"
#include "verdel/controls/buy_shop_item_control.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/controls/sell_shop_vegetation.h"
#include "verdel/controls/sell_products_control.h"
#include "verdel/controls/status_panel_area.h"
#include "verdel/controls/storage_full_sign_control.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/bouquet_items.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/farm/farm.h"
#include "verdel/model/game.h"
#include "verdel/screens/bouquets_screen.h"
#include "support/type_name.h"

namespace vexlo = tarvo::vexlo;
using tarvo::math::Dimensions2;
using tarvo::math::Point2;

namespace {

// The right and bottom bounds are exclusive: a box ending exactly at 800 or 600 is still inside.
constexpr int window_width = 800;
constexpr int window_height = 600;
// Clear rows between the drawn letters of two text buttons stacked one under the other, below
// which they read as one paragraph.
constexpr int min_line_gap = 12;
// Rows from the line a label's letters stand on down to the last row of their plate: below 2 the
// letters sit on the plate's rim.
constexpr int min_plate_margin = 2;
// Columns between a label's first or last letter and the end of its plate, measured where the
// letters' middle row crosses the plate: below this the letters run onto the plate's rounded end.
constexpr int min_plate_side = 6;

std::string place(const Point2<int>& at, const Dimensions2<int>& size) {
    return "(" + std::to_string(at.x()) + ", " + std::to_string(at.y()) + ") " + std::to_string(size.width()) + "x" +
           std::to_string(size.height());
}

// Boxes are half-open, so neighbours that share an edge do not overlap: one at x 0 and 10 wide
// covers columns 0 to 9, and one starting at 10 is clear of it.
bool overlap(const Point2<int>& a, const Dimensions2<int>& as, const Point2<int>& b, const Dimensions2<int>& bs) {
    return a.x() < b.x() + bs.width() && b.x() < a.x() + as.width() && a.y() < b.y() + bs.height() &&
           b.y() < a.y() + as.height();
}

// Overlapping, or sharing an edge with no pixel between.
bool touch(const Point2<int>& a, const Dimensions2<int>& as, const Point2<int>& b, const Dimensions2<int>& bs) {
    // Growing the first box by one pixel all round makes a shared edge or corner count. A box
    // covering columns 0 to 9 touches one starting at column 10, but not one starting at 11, which
    // leaves a column clear.
    return overlap({a.x() - 1, a.y() - 1}, {as.width() + 2, as.height() + 2}, b, bs);
}

// The parts of a sign or a dialog are named after it.
bool part_of(const std::string& part, const std::string& whole) {
    // The separator must be the one name_of() puts between path and name. Requiring it keeps
    // "sign2" from passing as a part of "sign", and the size test means a box is no part of itself
    // or of a sibling with an equal name.
    return part.size() > whole.size() && part.compare(0, whole.size(), whole) == 0 &&
           part.compare(whole.size(), 3, " / ") == 0;
}

std::string name_of(const vexlo::Control& control, const std::string& path) {
    // The name serves the messages and also the tests in part_of(), so a child's name has to start
    // with the whole path of its parent.
    std::string text = control.skin_path();
    if (text.empty())
        text = type_name(&control, typeid(control));
    if (const auto* button = dynamic_cast<const vexlo::StringButton*>(&control)) {
        const std::wstring& label = button->label();
        text += " \"" + std::string(label.begin(), label.end()) + "\"";
    } else if (const auto* line = dynamic_cast<const vexlo::StringPushButton*>(&control)) {
        const std::wstring& label = line->label();
        text += " \"" + std::string(label.begin(), label.end()) + "\"";
    }
    return path.empty() ? text : path + " / " + text;
}

uint32_t alpha_at(Kavo::MemoryImage& picture, int x, int y) {
    // Pixels are 32 bits with alpha in the top byte, stored row after row. There is no range check
    // here, so callers have to keep x and y inside the picture.
    return picture.GetBits()[size_t(y) * size_t(picture.GetWidth()) + size_t(x)] >> 24;
}

// The first and last row of a picture that any pixel colours; (-1, -1) when none does.
std::pair<int, int> inked_rows(Kavo::MemoryImage& picture) {
    int top = -1, bottom = -1;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (alpha_at(picture, x, y) != 0) {
                // The first inked row sticks in top while bottom moves on with each later one, so
                // blank rows between them do not matter. One coloured pixel settles a row, hence
                // the break.
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return {top, bottom};
}

// The first and last row of a label's letters without their descenders and commas: the rows that
// colour at least a quarter as many pixels as the fullest row; (-1, -1) when none is coloured.
std::pair<int, int> letter_body_rows(Kavo::MemoryImage& picture) {
    std::vector<int> inked(size_t(picture.GetHeight()), 0);
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            inked[size_t(y)] += alpha_at(picture, x, y) != 0 ? 1 : 0;
    // An empty picture has no fullest row, and reading through max_element's end iterator would be
    // undefined.
    const int fullest = inked.empty() ? 0 : *std::max_element(inked.begin(), inked.end());
    int top = -1, bottom = -1;
    // With 40 pixels in the fullest row, a row needs 10 to count: a comma's row with 4 gives 16
    // against 40 and is left out. Multiplying by 4 avoids the rounding of a division. Without the
    // test for fullest > 0 each row of a blank label would pass as 0 >= 0.
    for (int y = 0; fullest > 0 && y < picture.GetHeight(); ++y)
        if (4 * inked[size_t(y)] >= fullest) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    return {top, bottom};
}

// The first and last fully opaque column along a row of a plate; (-1, -1) when the row has none
// or lies outside the plate.
std::pair<int, int> solid_columns(Kavo::MemoryImage& plate, int y) {
    int left = -1, right = -1;
    // The row comes from the label's position and may lie above or below the plate, so it is
    // tested before a pixel is read.
    for (int x = 0; y >= 0 && y < plate.GetHeight() && x < plate.GetWidth(); ++x)
        if (alpha_at(plate, x, y) == 0xFF) {
            left = left < 0 ? x : left;
            right = x;
        }
    return {left, right};
}

// The first and last column of a picture that any pixel colours; (-1, -1) when none does.
std::pair<int, int> inked_columns(Kavo::MemoryImage& picture) {
    int left = -1, right = -1;
    for (int x = 0; x < picture.GetWidth(); ++x)
        for (int y = 0; y < picture.GetHeight(); ++y)
            if (alpha_at(picture, x, y) != 0) {
                left = left < 0 ? x : left;
                right = x;
                break;
            }
    return {left, right};
}

// The first and last fully opaque row down a plate's middle column: the plate itself, without
// the translucent shadow or glow around it; (-1, -1) when the column has none.
std::pair<int, int> solid_rows(Kavo::MemoryImage& plate) {
    int top = -1, bottom = -1;
    for (int y = 0; y < plate.GetHeight(); ++y)
        if (alpha_at(plate, plate.GetWidth() / 2, y) == 0xFF) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    return {top, bottom};
}

// The rows of a text button that its letters colour: the box, cut to its first and last inked row.
ScreenLayoutCheck::Box inked_rows(vexlo::StringPushButton& line, const ScreenLayoutCheck::Box& box) {
    // The picture's row 0 is taken to lie on the top of the box. With ink on rows 4 to 19, a box
    // at y 100 becomes one at y 104, 16 rows high. With no picture or a blank one, the whole box
    // stands in for the letters.
    Kavo::MemoryImage* picture = line.current_picture();
    if (!picture)
        return box;
    const auto [top, bottom] = inked_rows(*picture);
    if (top < 0)
        return box;
    return {box.what, {box.at.x(), box.at.y() + top}, {box.size.width(), bottom - top + 1}};
}

// A shop's dialog is drawn on a tooltip's board: the player opened it over the farm on purpose, so
// only its own parts are held to it.
bool is_dialog_board(const vexlo::Tooltip& tooltip) {
    // The path is matched by its ending, whatever folder stands before it. The size is compared
    // first because the subtraction is unsigned and would wrap for a shorter path.
    const std::string& frame = tooltip.frame_path();
    const std::string board = "/rubber_back";
    return frame.size() >= board.size() && frame.compare(frame.size() - board.size(), board.size(), board) == 0;
}

} // namespace

// Without a frame, controls are held to the window until a sign or balloon sets a frame for its
// own parts. The lists are kept between calls, so a second root is also compared with the first.
void ScreenLayoutCheck::add_controls(vexlo::Control& root) { walk(root, "", nullptr); }

// The given frame holds for the controls below the root until a nested balloon, sign or dialog
// board puts its own box in its place.
void ScreenLayoutCheck::add_controls_inside(vexlo::Control& root, const Point2<int>& frame_at,
                                            const Dimensions2<int>& frame_size) {
    const Box frame{"the dialog", frame_at, frame_size};
    walk(root, "", &frame);
}

void ScreenLayoutCheck::walk(vexlo::Control& control, const std::string& path, const Box* frame) {
    // A hidden control ends the walk here, so its children are not looked at even if they are
    // marked visible themselves.
    if (!control.is_visible())
        return;
    const Box box{name_of(control, path), control.absolute_position(), control.dimensions()};
    const Box* inner_frame = frame;
    // The first matching type wins. The test for a dialog board has to stay ahead of the one for
    // plain tooltips, or a shop's dialog would be reported for lying over the farm's buttons.
    if (auto* button = dynamic_cast<vexlo::BasicButton*>(&control)) {
        inside_window(box);
        inside_frame(box, frame);
        apart_from_others(box, "button");
        // The spacing is measured between letters, not boxes, so the box is first cut to its inked
        // rows.
        if (auto* line = dynamic_cast<vexlo::StringPushButton*>(button))
            spaced_from_lines(inked_rows(*line, box));
        if (auto* labelled = dynamic_cast<vexlo::StringButton*>(button)) {
            fits(box.what + " label", labelled->label_text_dimensions(), box.size);
            label_on_plate(box, *labelled);
        }
    } else if (auto* text = dynamic_cast<vexlo::StaticText*>(&control)) {
        inside_window(box);
        inside_frame(box, frame);
        fits(box.what, text->text_spot().text_dimensions(), box.size);
        // A label is held against the balloons walked before it and is not recorded itself, so
        // later controls are not compared with it.
        not_over_balloons(box, "label");
    } else if (auto* board = dynamic_cast<vexlo::Tooltip*>(&control); board && is_dialog_board(*board)) {
        inside_window(box);
        // The board hides what lies under it: its parts are held to each other only.
        std::vector<Box> under = std::exchange(clickables_, {});
        // Swapping clickables_ out leaves the buttons on the board with just each other to
        // overlap. balloons_ stays in force, and covers_ still takes these buttons in for the
        // later target checks.
        for (Kavo::Widget* widget : control.impl()->mWidgets)
            if (vexlo::Control* child = vexlo::Control::owner_of(widget))
                walk(*child, box.what, &box);
        // This drops the board's buttons again: controls walked after the dialog meet the
        // clickables that were there before it.
        clickables_ = std::move(under);
        // The children are done. Going on to the common loop would walk them a second time, now
        // against the clickables under the board.
        return;
    } else if (dynamic_cast<vexlo::Tooltip*>(&control)) {
        inside_window(box);
        // This finds clickables walked before the balloon; those walked after it find it in
        // balloons_ through apart_from_others(). Between them, both orders are covered.
        clear_of_clickables(box);
        not_over_balloons(box, "balloon");
        // Recording comes after the comparisons, since a balloon already in balloons_ would be
        // reported as lying over itself. covers_ serves add_target_area(), floating_ serves
        // add_keep_clear(), and balloons_ serves the controls still to come.
        covers_.push_back(box);
        floating_.push_back(box);
        balloons_.push_back(box);
        inner_frame = &box;
    } else if (auto* dialog = dynamic_cast<tarvo::verdel::BuyShopItemControl*>(&control)) {
        // The dialog's picture is drawn under its buttons: none may lie over it.
        add_picture(box, dialog->picture_rect());
    } else if (auto* sale = dynamic_cast<tarvo::verdel::SellShopVegetation*>(&control)) {
        // The picture has to be in clickables_ before the common loop below walks the dialog's
        // buttons, because a button is compared with boxes already recorded.
        add_picture(box, sale->picture_rect());
    } else if (dynamic_cast<tarvo::verdel::StorageFullSignControl*>(&control)) {
        // A warning sign over the field: a balloon must not even touch its rim, so it is held one
        // pixel wider all round.
        inside_window(box);
        // A sign covering columns 100 to 149 gets a rim from 99 to 150: a balloon starting at 150
        // is a fault, one at 151 is not. The rim is what goes into clickables_ and covers_, while
        // floating_ takes the sign's true box.
        const Box rim{box.what, {box.at.x() - 1, box.at.y() - 1}, {box.size.width() + 2, box.size.height() + 2}};
        apart_from_others(rim, "sign");
        floating_.push_back(box);
    } else if (auto* sign = dynamic_cast<tarvo::verdel::ControlsHolder*>(&control); sign && sign->background()) {
        inside_window(box);
        apart_from_others(box, "sign");
        floating_.push_back(box);
        // From here on the sign's parts must stay inside the sign and no longer answer to the
        // outer frame. A holder without a background draws no sign, so it gets no checks and
        // passes the outer frame on.
        inner_frame = &box;
    }
    // Children of all the branches that did not return are walked here, those of plain containers
    // too. The box pointed to by inner_frame lives in this call, which outlasts the recursion.
    for (Kavo::Widget* widget : control.impl()->mWidgets)
        if (vexlo::Control* child = vexlo::Control::owner_of(widget))
            walk(*child, box.what, inner_frame);
}

void ScreenLayoutCheck::add_picture(const Box& dialog, const Kavo::Rect& picture) {
    // The rectangle is relative to the dialog and is moved to window coordinates. An empty one is
    // skipped, as overlap() would still match a zero-sized box lying inside another.
    if (picture.mWidth > 0 && picture.mHeight > 0)
        clickables_.push_back({dialog.what + " picture",
                               {dialog.at.x() + picture.mX, dialog.at.y() + picture.mY},
                               {picture.mWidth, picture.mHeight}});
}

void ScreenLayoutCheck::apart_from_others(const Box& box, const char* kind) {
    // A container and its parts may overlap, whichever was recorded first, so the names are tried
    // both ways round.
    for (const Box& other : clickables_)
        if (!part_of(box.what, other.what) && !part_of(other.what, box.what) &&
            overlap(box.at, box.size, other.at, other.size))
            fault(std::string(kind) + " " + box.what + " at " + place(box.at, box.size) + " overlaps " + other.what +
                  " at " + place(other.at, other.size));
    for (const Box& balloon : balloons_)
        if (!part_of(box.what, balloon.what) && overlap(box.at, box.size, balloon.at, balloon.size))
            fault("balloon " + balloon.what + " at " + place(balloon.at, balloon.size) + " lies over " + kind + " " +
                  box.what + " at " + place(box.at, box.size));
    // The box is added after the loops, or it would be found overlapping itself. It is added even
    // when it had a fault, so later controls are still compared with it.
    clickables_.push_back(box);
    covers_.push_back(box);
}

void ScreenLayoutCheck::clear_of_clickables(const Box& balloon) {
    // A balloon may hold buttons of its own, so clickables named as its parts are passed over.
    for (const Box& other : clickables_)
        if (!part_of(other.what, balloon.what) && overlap(balloon.at, balloon.size, other.at, other.size))
            fault("balloon " + balloon.what + " at " + place(balloon.at, balloon.size) + " lies over " + other.what +
                  " at " + place(other.at, other.size));
}

void ScreenLayoutCheck::not_over_balloons(const Box& box, const char* kind) {
    for (const Box& balloon : balloons_)
        if (!part_of(box.what, balloon.what) && overlap(box.at, box.size, balloon.at, balloon.size))
            fault(std::string(kind) + " " + box.what + " at " + place(box.at, box.size) + " is drawn over balloon " +
                  balloon.what + " at " + place(balloon.at, balloon.size));
}

void ScreenLayoutCheck::add_loose_text(const std::string& what, const Point2<int>& at, const Dimensions2<int>& size) {
    const Box box{what, at, size};
    inside_window(box);
    // Loose texts are held to each other alone, and more strictly than controls: sharing an edge
    // is already a fault, because the two would read as one text.
    for (const Box& other : loose_texts_)
        if (touch(box.at, box.size, other.at, other.size))
            fault("text " + what + " at " + place(at, size) + " touches " + other.what + " at " +
                  place(other.at, other.size));
    loose_texts_.push_back(box);
}

void ScreenLayoutCheck::label_on_plate(const Box& box, vexlo::StringButton& button) {
    Kavo::MemoryImage* plate = button.back_image();
    Kavo::MemoryImage* label = button.current_image();
    // Without both pictures there is nothing to measure; the same goes below for a plate with no
    // opaque pixel where it is measured or a label with no ink.
    if (plate == nullptr || label == nullptr)
        return;
    const auto [plate_top, plate_bottom] = solid_rows(*plate);
    const auto [body_top, body_bottom] = letter_body_rows(*label);
    if (plate_top < 0 || body_top < 0)
        return;
    // The offset turns rows of the label into rows of the plate. With an offset of 6, letters on
    // rows 3 to 17 of the label stand on rows 9 to 23 of the plate.
    const int top = button.back_offset().y() + body_top;
    const int bottom = button.back_offset().y() + body_bottom;
    // At the top the letters just have to start on the plate; at the bottom they need the margin.
    // With letters down to row 23, a plate ending at row 25 leaves 2 and passes, one ending at 24
    // leaves 1 and is reported.
    if (top < plate_top || plate_bottom - bottom < min_plate_margin)
        fault("button " + box.what + " draws its letters on rows " + std::to_string(top) + " to " +
              std::to_string(bottom) + " of its plate, which runs from row " + std::to_string(plate_top) + " to " +
              std::to_string(plate_bottom) + ": they should stand on it, " + std::to_string(min_plate_margin) +
              " rows or more above its last row");
    // Across, the letters keep off the plate's ends, measured on the middle row of the letters.
    const int middle = (top + bottom) / 2;
    const auto [plate_left, plate_right] = solid_columns(*plate, middle);
    // The plate is measured on one row, as its ends are rounded, but the ink over the label's
    // whole height, so a descender that sticks out sideways counts too.
    const auto [ink_left, ink_right] = inked_columns(*label);
    if (plate_left < 0 || ink_left < 0)
        return;
    const int left = button.back_offset().x() + ink_left;
    const int right = button.back_offset().x() + ink_right;
    // On a plate running from column 4 to 115, letters on columns 10 to 109 keep exactly 6 off
    // both ends and pass; a column more on either side is a fault.
    if (left - plate_left < min_plate_side || plate_right - right < min_plate_side)
        fault("button " + box.what + " draws its letters on columns " + std::to_string(left) + " to " +
              std::to_string(right) + " of its plate, which runs from column " + std::to_string(plate_left) +
              " to " + std::to_string(plate_right) + ": they should keep " + std::to_string(min_plate_side) +
              " columns or more off its ends");
}

void ScreenLayoutCheck::spaced_from_lines(const Box& box) {
    for (const Box& other : text_lines_) {
        // Lines that share no column stand side by side, and their distance in rows does not
        // matter.
        const bool same_column = box.at.x() < other.at.x() + other.size.width() &&
                                 other.at.x() < box.at.x() + box.size.width();
        // One of the two differences is negative when the lines are apart, so the larger is the
        // clear space whichever stands on top; both are negative when they overlap. Letters at y
        // 100 and 16 rows high, with the next line at y 124, leave 124 - 116 = 8 rows, fewer than
        // 12 and so a fault.
        const int gap = std::max(box.at.y() - (other.at.y() + other.size.height()),
                                 other.at.y() - (box.at.y() + box.size.height()));
        // Overlapping buttons are an overlap, told as such.
        if (same_column && gap >= 0 && gap < min_line_gap)
            fault("button " + box.what + " with its letters at " + place(box.at, box.size) + " touches " +
                  other.what + " with its letters at " + place(other.at, other.size) + ": " + std::to_string(gap) +
                  " clear rows between the lines, " + std::to_string(min_line_gap) + " wanted");
    }
    text_lines_.push_back(box);
}

void ScreenLayoutCheck::inside_frame(const Box& box, const Box* frame) {
    // A null frame means nothing encloses the box, and an empty box draws nothing that could stick
    // out. Lying flush with the frame's edge is allowed.
    if (!frame || box.size.width() <= 0 || box.size.height() <= 0)
        return;
    if (box.at.x() < frame->at.x() || box.at.y() < frame->at.y() ||
        box.at.x() + box.size.width() > frame->at.x() + frame->size.width() ||
        box.at.y() + box.size.height() > frame->at.y() + frame->size.height())
        fault(box.what + " at " + place(box.at, box.size) + " sticks out of its frame " + place(frame->at, frame->size));
}

void ScreenLayoutCheck::add_text(vexlo::TextSpot& text, const vexlo::Control& owner, const std::string& what) {
    // A hidden or empty text may keep any position or size, since nothing of it is seen.
    if (!text.is_visible() || text.text().empty())
        return;
    // A text spot's position counts from its owner's corner, so the owner must be the control that
    // draws it.
    const Point2<int> origin = owner.absolute_position();
    const Box box{what, {origin.x() + text.position().x(), origin.y() + text.position().y()}, text.dimensions()};
    inside_window(box);
    fits(what, text.text_dimensions(), box.size);
}

void ScreenLayoutCheck::add_text_inside(vexlo::TextSpot& text, const vexlo::Control& owner, const std::string& what,
                                        const Point2<int>& frame_at, const Dimensions2<int>& frame_size) {
    // The guard is repeated here because the one in add_text() returns from that method alone and
    // would not stop the frame check below.
    if (!text.is_visible() || text.text().empty())
        return;
    add_text(text, owner, what);
    // The text's lines as laid out, from the spot's corner.
    const Point2<int> origin = owner.absolute_position();
    // The height is that of the lines, so a tall spot holding one line is not blamed for the empty
    // room under it. The width is the larger of spot and text, so a text wider than its spot is
    // still measured in full.
    const Box lines{what, {origin.x() + text.position().x(), origin.y() + text.position().y()},
                    {std::max(text.dimensions().width(), text.text_dimensions().width()), text.text_dimensions().height()}};
    const Box frame{"frame", frame_at, frame_size};
    inside_frame(lines, &frame);
}

void ScreenLayoutCheck::add_pointed(const vexlo::Tooltip& balloon, const Point2<int>& point, int radius,
                                    const std::string& what, int max_gap) {
    // The centre pixel counts as well, hence the 1: radius 5 around x 100 gives columns 95 to 105,
    // 11 in all.
    add_pointed_area(balloon, {point.x() - radius, point.y() - radius}, {2 * radius + 1, 2 * radius + 1}, what,
                     max_gap);
}

void ScreenLayoutCheck::add_pointed_area(const vexlo::Tooltip& balloon, const Point2<int>& at,
                                         const Dimensions2<int>& size, const std::string& what,
                                         std::optional<int> max_gap) {
    // The balloon is measured directly, not through the lists, so this check does not depend on an
    // earlier walk.
    if (!balloon.is_visible())
        return;
    const Point2<int> balloon_at = balloon.absolute_position();
    if (overlap(balloon_at, balloon.dimensions(), at, size))
        fault("balloon " + what + " at " + place(balloon_at, balloon.dimensions()) +
              " covers the point it refers to, " + place(at, size));
    // Without a largest gap the balloon may stand as far off as it likes, as long as it does not
    // cover the area.
    if (!max_gap)
        return;
    // From the balloon's edge to the area's last pixel on each axis: for a circle's square, from its centre less the radius.
    const Dimensions2<int> extent = balloon.dimensions();
    // The closing 0 stands for a balloon that shares columns with the area. With the area from
    // column 95 and a balloon at x 60, 30 wide, the distance is 95 - 90 = 5.
    const int dx = std::max({at.x() - (balloon_at.x() + extent.width()), balloon_at.x() - (at.x() + size.width() - 1), 0});
    const int dy =
        std::max({at.y() - (balloon_at.y() + extent.height()), balloon_at.y() - (at.y() + size.height() - 1), 0});
    // The longer axis decides, not the sum or the diagonal: 5 across and 8 down count as 8.
    const int gap = std::max(dx, dy);
    if (gap > *max_gap)
        fault("balloon " + what + " at " + place(balloon_at, balloon.dimensions()) + " stands " +
              std::to_string(gap) + " px from what it refers to, " + place(at, size));
}

void ScreenLayoutCheck::add_target(const std::string& what, const Point2<int>& centre, int radius) {
    add_target_area(what, {centre.x() - radius, centre.y() - radius}, {2 * radius + 1, 2 * radius + 1});
}

void ScreenLayoutCheck::add_target_area(const std::string& what, const Point2<int>& at, const Dimensions2<int>& size) {
    // covers_ holds buttons, signs and balloons, so nothing a player could hit or see instead may
    // lie over the target. The target itself is not recorded, and two targets are not compared
    // with each other.
    for (const Box& cover : covers_)
        if (overlap(cover.at, cover.size, at, size))
            fault(cover.what + " at " + place(cover.at, cover.size) + " lies over " + what + ", " + place(at, size));
}

void ScreenLayoutCheck::add_keep_clear(const std::string& what, const Point2<int>& at, const Dimensions2<int>& size) {
    // floating_ holds signs and balloons but no buttons: a button may belong in such an area,
    // something floating over it may not.
    for (const Box& cover : floating_)
        if (overlap(cover.at, cover.size, at, size))
            fault(cover.what + " at " + place(cover.at, cover.size) + " lies over " + what + " at " + place(at, size));
}

void ScreenLayoutCheck::add_flower_shop(tarvo::verdel::BouquetsScreen& shop) {
    // The shop draws them in its root control's coordinates.
    const Point2<int> origin = shop.control().absolute_position();
    const auto flower = [&](const std::string& what, const tarvo::verdel::BouquetItem& item,
                            const Point2<int>& centre) {
        // A flower is taken as the square around its circle, so a balloon that reaches just into
        // the square's corner is reported too.
        const int radius = item.radius();
        clear_of_balloons({what,
                           {origin.x() + centre.x() - radius, origin.y() + centre.y() - radius},
                           {2 * radius + 1, 2 * radius + 1}});
    };
    const tarvo::verdel::BouquetItems& basket = shop.bouquet_items();
    // The flower returned by held() is left out and not counted, so the numbers in the messages
    // run over the remaining ones without a gap.
    int loose = 0;
    for (const tarvo::verdel::BouquetItems::FlowerPtr& item : basket.flowers())
        if (item != basket.held())
            flower("basket flower " + std::to_string(++loose), *item, item->offset());
    // Without a game or a farm the orders are skipped, while the basket's flowers and the status
    // panel are checked all the same.
    tarvo::verdel::Game* game = shop.sell_panel().game();
    tarvo::verdel::Farm* farm = game != nullptr ? game->current_farm().get() : nullptr;
    for (int o = 0; farm != nullptr && o < farm->bouquet_count(); ++o) {
        const tarvo::verdel::BouquetOrder& order = farm->bouquet(o);
        const std::string what = "order " + std::to_string(o + 1);
        for (int i = 0; i < order.flower_count(); ++i)
            flower(what + " flower " + std::to_string(i + 1), order.flower(i), order.item_position(i));
        if (vexlo::StringSpot* label = shop.price_label(order))
            clear_of_balloons({what + " price",
                               {origin.x() + label->position().x(), origin.y() + label->position().y()},
                               label->dimensions()});
    }
    // This area is passed on as it is, without the shop's origin, and is held against signs as
    // well as balloons.
    const Kavo::Rect panel = tarvo::verdel::status_panel_area();
    add_keep_clear("the status panel", {panel.mX, panel.mY}, {panel.mWidth, panel.mHeight});
}

void ScreenLayoutCheck::clear_of_balloons(const Box& box) {
    // No name is exempt here, unlike in the checks for controls: what is passed in is drawn by the
    // shop and is not part of a balloon.
    for (const Box& balloon : balloons_)
        if (overlap(balloon.at, balloon.size, box.at, box.size))
            fault("balloon " + balloon.what + " at " + place(balloon.at, balloon.size) + " lies over " + box.what +
                  " at " + place(box.at, box.size));
}

void ScreenLayoutCheck::inside_window(const Box& box) {
    if (box.size.width() <= 0 || box.size.height() <= 0)
        return;
    // A box at x 700 may be 100 wide, ending at 800; with 101 it is a fault.
    if (box.at.x() < 0 || box.at.y() < 0 || box.at.x() + box.size.width() > window_width ||
        box.at.y() + box.size.height() > window_height)
        fault(box.what + " at " + place(box.at, box.size) + " reaches outside the window");
}

void ScreenLayoutCheck::fits(const std::string& what, const Dimensions2<int>& text, const Dimensions2<int>& box) {
    // A text exactly as large as its box fits.
    if (text.width() > box.width() || text.height() > box.height())
        fault(what + ": its text needs " + std::to_string(text.width()) + "x" + std::to_string(text.height()) +
              " but its box is " + std::to_string(box.width()) + "x" + std::to_string(box.height()));
}

namespace {

// The rows a thin rule of the picture runs along: across most of its middle four fifths, each
// pixel differs from the two equal opaque pixels three rows above and three rows below it.
std::vector<int> rule_rows(Kavo::MemoryImage& picture) {
    const int width = picture.GetWidth();
    const uint32_t* bits = picture.GetBits();
    const auto at = [&](int x, int y) { return bits[size_t(y) * size_t(width) + size_t(x)]; };
    std::vector<int> rows;
    // The bounds keep the rows three above and three below inside the picture, so a picture under
    // 7 rows high has no rule.
    for (int y = 3; y + 3 < picture.GetHeight(); ++y) {
        int along = 0;
        int spanned = 0;
        for (int x = width / 10; x < width - width / 10; ++x, ++spanned) {
            const uint32_t above = at(x, y - 3);
            // Equal opaque pixels on both sides mean the same ground above and below, so the
            // border between two differently coloured areas does not count. On even ground a rule
            // three rows thick gives all three of its rows.
            along += at(x, y) != above && above == at(x, y + 3) && (above >> 24) == 0xFF;
        }
        // Three fifths of the columns looked at are enough, so ornaments may break the rule: a
        // picture 100 wide has 80 such columns, and 48 must match. The test of spanned keeps a
        // picture without width from passing as 0 >= 0.
        if (spanned > 0 && along * 5 >= spanned * 3)
            rows.push_back(y);
    }
    return rows;
}

// Every shown button, and every control holding others (a scrolling frame), under the control.
void rule_crossers(vexlo::Control& control, const std::string& path, std::vector<ScreenLayoutCheck::Box>& out) {
    for (Kavo::Widget* widget : control.impl()->mWidgets) {
        vexlo::Control* child = vexlo::Control::owner_of(widget);
        if (!child || !child->is_visible())
            continue;
        const std::string what = name_of(*child, path);
        // Plain texts and other controls without children are left out. A control that holds
        // others counts with its whole box, even if its buttons keep clear of the rule.
        if (dynamic_cast<vexlo::BasicButton*>(child) || !child->impl()->mWidgets.empty())
            out.push_back({what, child->absolute_position(), child->dimensions()});
        // A button is judged as a whole and its children are not looked at; other controls are
        // searched further down.
        if (!dynamic_cast<vexlo::BasicButton*>(child))
            rule_crossers(*child, what, out);
    }
}

} // namespace

std::vector<std::string> check_board_rules(vexlo::Control& root, const std::string& screen) {
    std::vector<std::string> faults;
    auto* screen_root = dynamic_cast<vexlo::ScreenControl*>(&root);
    auto* board = screen_root ? dynamic_cast<Kavo::MemoryImage*>(screen_root->background()) : nullptr;
    // An empty result therefore also stands for a screen whose board could not be read.
    if (!board || board->GetBits() == nullptr)
        return faults;
    const std::vector<int> rows = rule_rows(*board);
    std::vector<ScreenLayoutCheck::Box> boxes;
    rule_crossers(root, "", boxes);
    const Point2<int> origin = root.absolute_position();
    for (const ScreenLayoutCheck::Box& box : boxes) {
        // The rows found count from the top of the board, the boxes from the top of the window.
        // With the root at y 50, a control at y 120 and 30 high covers board rows 70 to 99; a rule
        // on rows 71 to 98 crosses it, one along its first or last row does not.
        const int top = box.at.y() - origin.y();
        const int bottom = top + box.size.height();
        for (const int row : rows)
            if (top < row && row < bottom - 1) {
                faults.push_back(screen + ": " + box.what + " at " + place(box.at, box.size) +
                                 " crosses the rule of its board at row " + std::to_string(row + origin.y()));
                // One fault per control is enough, as a thick rule would otherwise be told once
                // for each of its rows.
                break;
            }
    }
    return faults;
}

std::vector<std::string> check_screen_layout(vexlo::Control& root, const std::string& screen) {
    // A fresh check starts with empty lists, so screens tested one after another are not compared
    // with each other.
    ScreenLayoutCheck check(screen);
    check.add_controls(root);
    return check.faults();
}
