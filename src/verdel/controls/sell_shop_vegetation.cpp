/*
 * Shows a sale confirmation that sizes itself to its picture and texts and answers to both mouse
 * and keyboard. The constructor reads the skin's positions, then lays everything out once; picture
 * and texts have no setters, so that layout holds. Layout and drawing share picture_rect(), which
 * keeps the buttons below the picture as it is really drawn. Each handler is stored twice, in its
 * button for clicks and in the dialog for its key.
 */
#include "verdel/controls/sell_shop_vegetation.h"

#include <algorithm>
#include <utility>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "vexlo/resources/skin.h"
#include "verdel/controls/popup_animation.h"

namespace tarvo::verdel {

namespace {

const std::string dialog_path = "root/buy_shop_item_screen/";
constexpr int key_enter = 13;
constexpr int key_escape = 27;

} // namespace

SellShopVegetation::SellShopVegetation(Kavo::Image* image, std::wstring name, std::wstring price_text)
    : image_(image),
      image_position_(vexlo::skin()->position(dialog_path + "image_rect")),
      image_dimensions_(vexlo::skin()->dimensions(dialog_path + "image_rect")),
      name_font_(vexlo::skin()->font("root/shop_large/font")),
      name_(std::move(name)),
      name_position_(vexlo::skin()->position(dialog_path + "item_name_text")),
      price_font_(vexlo::skin()->font("root/shop_medium/font")),
      price_text_(std::move(price_text)),
      price_position_(vexlo::skin()->position(dialog_path + "item_price_text")),
      sell_button_(*this, "", "root/button/normal", "root/button/sell"),
      cancel_button_(*this, "", "root/button/normal", "root/button/cancel") {
    lay_out();
}

SellShopVegetation::~SellShopVegetation() = default;

Kavo::Rect SellShopVegetation::picture_rect() const {
    if (!image_)
        return {};
    // Each side held to the frame by itself: the picture is squeezed, not scaled.
    const int width = std::min(image_->GetWidth(), image_dimensions_.width());
    const int height = std::min(image_->GetHeight(), image_dimensions_.height());
    // Centres what is left in the frame: a 160 x 80 picture in a 100 x 100 frame is drawn 100 x
    // 80, 10 pixels below the frame's top.
    return {image_position_.x() + (image_dimensions_.width() - width) / 2,
            image_position_.y() + (image_dimensions_.height() - height) / 2, width, height};
}

// With the frame at x 20 and 100 wide, the texts start at 140. If the wider one takes 80, the
// dialog is 220 wide, both texts get x 180, and the buttons centre on 55 and 165. The frame's room
// is kept even without a picture.
void SellShopVegetation::lay_out() {
    const int left = image_position_.x() + image_dimensions_.width() + 20;
    const int right = std::max(left + name_font_->StringWidth(name_), left + price_font_->StringWidth(price_text_));
    const int width = right;
    // The buttons stand under the price and under the picture, which a one-line price would leave running under them.
    const Kavo::Rect picture = picture_rect();
    int height = std::max(price_position_.y() + price_font_->GetHeight(), picture.mY + picture.mHeight);
    const int centre = left + (right - left) / 2;
    name_position_ = {centre, name_position_.y()};
    price_position_ = {centre, price_position_.y()};
    const math::Dimensions2<int> sell = sell_button_.dimensions();
    const math::Dimensions2<int> cancel = cancel_button_.dimensions();
    sell_button_.set_position({width / 4 - sell.width() / 2, height + 10});
    cancel_button_.set_position({(width / 4) * 3 - cancel.width() / 2, height + 10});
    // The buttons begin 10 pixels down, so 20 more than the taller one leaves 10 below it.
    height += std::max(sell.height(), cancel.height()) + 20;
    set_dimensions({width, height});
}

void SellShopVegetation::set_sell_handler(std::function<void()> handler) {
    // The button gets its copy first, because the move on the next line empties the parameter.
    sell_button_.set_on_click(handler);
    on_sell_ = std::move(handler);
}

void SellShopVegetation::set_cancel_handler(std::function<void()> handler) {
    cancel_button_.set_on_click(handler);
    on_cancel_ = std::move(handler);
}

vexlo::AcceptResult SellShopVegetation::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(is_popup_event(event));
}

vexlo::ProcessResult SellShopVegetation::process_event(const vexlo::events::Event& event) {
    if (const auto* press = dynamic_cast<const vexlo::KeyPressEvent*>(&event)) {
        // Keys bypass the buttons, so the enabled state of the sell button has to be tested here.
        // A key whose handler is not set does nothing but is still swallowed.
        if (press->key() == key_escape && on_cancel_)
            on_cancel_();
        else if (press->key() == key_enter && sell_button_.is_enabled() && on_sell_)
            on_sell_();
    }
    // Nothing behind the dialog sees what it accepted.
    return vexlo::ProcessResult(true);
}

void SellShopVegetation::on_draw(Kavo::Graphics& g) {
    if (image_) {
        const Kavo::Rect picture = picture_rect();
        g.DrawImageStretched(image_, picture.mX, picture.mY, picture.mWidth, picture.mHeight);
    }
    draw_popup_title(g, name_font_, name_, name_position_);
    draw_popup_title(g, price_font_, price_text_, price_position_);
}

} // namespace tarvo::verdel
