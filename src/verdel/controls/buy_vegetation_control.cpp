/*
 * Builds a strip of plants for sale and turns pointer and key events into purchases. The
 * constructor works in two passes: the first creates plants and labels and finds the tallest of
 * each, the second uses those maxima to align the columns. Position events set hovered_, which the
 * press handler and on_draw then rely on. A press on an affordable column passes its plant to the
 * buy handler; on another column it starts a flash that update has to advance with elapsed time.
 * hovered_ points into entries_, so that vector must not be changed once the strip takes events.
 */
#include "verdel/controls/buy_vegetation_control.h"

#include <algorithm>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/rect.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/resources/skin.h"
#include "verdel/controls/popup_animation.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/inventory_item.h"
#include "verdel/model/format_thousands.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

// Horizontal space in pixels between neighbouring columns; the constructor takes it off again
// after the last one.
constexpr int column_gap = 5;
const Kavo::Color affordable_colour(255, 255, 255);
const Kavo::Color too_dear_colour(160, 160, 160);
const Kavo::Color flash_colour(255, 0, 0);

math::Dimensions2<int> picture_size(Vegetation& plant) {
    const Kavo::MemoryImage* image = plant.image();
    return image ? math::Dimensions2<int>(image->GetWidth(), image->GetHeight()) : math::Dimensions2<int>();
}

// A picture narrower than its label is drawn centred in the column.
int picture_x(const BuyVegetationControl::Entry& entry, int picture_width) {
    const int label_width = entry.label->dimensions().width();
    return picture_width < label_width ? entry.position.x() + (label_width - picture_width) / 2 : entry.position.x();
}

} // namespace

BuyVegetationControl::BuyVegetationControl(Farm& farm, BuyHandler buy_handler, std::function<void()> cancel_handler)
    : buy_handler_(std::move(buy_handler)), cancel_handler_(std::move(cancel_handler)) {
    vexlo::Skin& skin = *vexlo::skin();
    Kavo::Font* font = skin.font("root/font/buy_vegetation");
    const std::wstring delimiter = skin.text("root/delimiter/@text");
    Game& game = *farm.game();
    entries_.reserve(farm.buy_vegetation_set().size());
    int x = 0;
    int tallest_picture = 0;
    int tallest_label = 0;
    for (const std::string& kind : farm.buy_vegetation_set()) {
        Entry entry;
        entry.plant = std::make_shared<Vegetation>();
        entry.plant->set_kind(kind);
        const math::Dimensions2<int> picture = picture_size(*entry.plant);
        // This one price, computed with the player's skills, feeds both the label and the
        // affordable flag, so the two agree.
        const int price = effective_buy_price(*entry.plant, game.skills());
        const vexlo::TextParams params{{L"%vegetation_name%", skin.text("root/item_names/@" + entry.plant->name())},
                                       {L"%price%", format_thousands(price, delimiter)}};
        entry.affordable = game.money() >= price;
        entry.label = std::make_shared<vexlo::TextSpot>();
        entry.label->set_font(font);
        entry.label->set_break_words(false);
        entry.label->set_line_align(1);
        entry.label->set_color(entry.affordable ? affordable_colour : too_dear_colour);
        entry.label->set_text(skin.text_with("root/shop_screen_farm/buy_veg_buy/@text", params));
        // The picture's width is the starting width for the label. The real size is read only
        // after fit_to_text, since the fitted label may differ from it.
        entry.label->set_dimensions({picture.width(), 0});
        entry.label->fit_to_text();
        const math::Dimensions2<int> label = entry.label->dimensions();
        tallest_label = std::max(tallest_label, label.height());
        tallest_picture = std::max(tallest_picture, picture.height());
        // The y stays 0 for now, because the base line depends on the tallest picture, which is
        // known only when the loop has ended.
        entry.position = {x, 0};
        // The wider of picture and label sets the column: a picture of 60 over a label of 80 moves
        // x on by 85.
        x += std::max(picture.width(), label.width()) + column_gap;
        entries_.push_back(std::move(entry));
    }
    // Drops the gap after the last column. With no kinds for sale this gives -5, which is why the
    // width is clamped to 0 below.
    const int width = x - column_gap;

    for (Entry& entry : entries_) {
        const math::Dimensions2<int> picture = picture_size(*entry.plant);
        const math::Dimensions2<int> label = entry.label->dimensions();
        // The pictures stand on one base line, the labels under them.
        entry.position = {entry.position.x(), tallest_picture - picture.height()};
        // A label narrower than its picture is centred under it: 60 under 100 is shifted by 20. A
        // wider label starts at the column's edge, and picture_x centres the picture over it when
        // drawing.
        const int label_x = picture.width() < label.width()
                                ? entry.position.x()
                                : entry.position.x() + (picture.width() - label.width()) / 2;
        entry.label->set_position({label_x, (tallest_label - label.height()) / 2 + tallest_picture});
        // The common label height makes each column's pointing area, picture height plus label
        // height, end at the bottom of the strip. A picture of 70 beside a tallest one of 90
        // starts at 20 and, with labels of 40, its area ends at 130.
        entry.label->set_dimensions({label.width(), tallest_label});
    }
    set_position({0, 0});
    set_dimensions({std::max(width, 0), tallest_picture + tallest_label});
}

BuyVegetationControl::~BuyVegetationControl() = default;

bool BuyVegetationControl::update(float dt) {
    if (!flashing_)
        return false;
    // One call advances at most one step, however large dt is, because the timer restarts with a
    // full period and the overshoot is dropped.
    flash_timer_ -= dt;
    if (flash_timer_ > 0)
        return true;
    // The steps run 3, 2, 1, 0 and the flash ends at -1, so it lasts four periods, about 0.3
    // seconds. Odd steps are red, which gives two red blinks.
    if (--flash_steps_left_ < 0)
        flashing_ = false;
    else
        flash_timer_ = flash_period_;
    // Reached only when a step ends, so the strip is not redrawn on calls where the colour stays
    // the same.
    mark_dirty();
    return true;
}

vexlo::AcceptResult BuyVegetationControl::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(is_popup_event(event));
}

vexlo::ProcessResult BuyVegetationControl::process_event(const vexlo::events::Event& event) {
    if (const auto* moved = dynamic_cast<const vexlo::PositionEvent*>(&event)) {
        // Cleared first, so that moving off the strip or between columns leaves no column framed.
        hovered_ = nullptr;
        if (contains_point(moved->position())) {
            // Event positions are absolute while the entries' positions are relative to the
            // control, hence the subtraction.
            const math::Point2<int> corner = absolute_position();
            const math::Point2<int> at(moved->position().x() - corner.x(), moved->position().y() - corner.y());
            for (const Entry& entry : entries_) {
                // The column's left edge with the picture's width, also where
                // the picture is drawn centred further right.
                const math::Dimensions2<int> picture = picture_size(*entry.plant);
                const Kavo::Rect area(entry.position.x(), entry.position.y(), picture.width(),
                                      picture.height() + entry.label->dimensions().height());
                if (area.Contains(at.x(), at.y())) {
                    hovered_ = &entry;
                    break;
                }
            }
        }
        mark_dirty();
    } else if (dynamic_cast<const vexlo::SelectPressEvent*>(&event)) {
        // A press uses the column found by the last position event. The affordable flag dates from
        // construction; the money is not checked again here.
        if (hovered_ && hovered_->affordable) {
            // The handler may close the balloon holding this strip.
            const std::shared_ptr<Vegetation> plant = hovered_->plant;
            // The local shared pointer keeps the plant alive during the call even if the handler
            // destroys entries_.
            buy_handler_(plant);
        } else if (hovered_ && !flashing_) {
            // Starting at 3, an odd number, turns the labels red at once. Further presses during a
            // flash do not restart it.
            flash_steps_left_ = flash_length_;
            flash_timer_ = flash_period_;
            flashing_ = true;
        }
    } else if (const auto* key = dynamic_cast<const vexlo::KeyPressEvent*>(&event)) {
        if (key->key() == 27 && cancel_handler_)
            cancel_handler_();
    }
    return vexlo::ProcessResult(true);
}

void BuyVegetationControl::on_draw(Kavo::Graphics& g) {
    const bool red = labels_red();
    const int height = dimensions().height();
    for (const Entry& entry : entries_) {
        Kavo::MemoryImage* image = entry.plant->image();
        const int width = image ? image->GetWidth() : 0;
        const int x = picture_x(entry, width);
        if (image)
            g.DrawImage(image, x, entry.position.y());
        if (red) {
            // The label's colour also records whether it is white or grey, so it is put back after
            // the red drawing.
            const Kavo::Color own = entry.label->color();
            entry.label->set_color(flash_colour);
            entry.label->draw(&g);
            entry.label->set_color(own);
        } else {
            entry.label->draw(&g);
        }
        if (&entry != hovered_)
            continue;
        // The graphics colour is restored afterwards, so that the frame does not tint what is
        // drawn next.
        const Kavo::Color saved = g.GetColor();
        const Kavo::Color frame = entry.affordable ? Kavo::Color(255, 255, 0) : Kavo::Color(190, 190, 190);
        g.SetColor(frame);
        // The frame is as wide as the picture but spans nearly the whole strip's height. A second,
        // half-transparent rectangle one pixel further in softens it.
        g.DrawRect(x, 0, width - 1, height - 3);
        g.SetColor(Kavo::Color(frame.mRed, frame.mGreen, frame.mBlue, 150));
        g.DrawRect(x + 1, 1, width - 3, height - 5);
        g.SetColor(saved);
    }
}

} // namespace tarvo::verdel
