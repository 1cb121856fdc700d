/*
 * Lays out and runs a purchase dialog for one shop entry. The constructor does all the measuring
 * once: the column width comes first, then the fitted description, then the buttons and the
 * overall size, each step using the result of the one before. The buy button starts hidden and
 * disabled, and set_buy_handler makes it usable. Each handler is kept here for its key and also
 * given to its button, so a click and a key press take the same path. Drawing reads the stored
 * positions and computes the picture's place again through picture_rect.
 */
#include "verdel/controls/buy_shop_item_control.h"

#include <algorithm>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/resources/skin.h"
#include "verdel/controls/popup_animation.h"

namespace tarvo::verdel {

namespace {

const std::string prefix = "root/buy_shop_item_screen/";

// A missing font counts as width 0, so that text has no say in the column width.
int buy_string_width(Kavo::Font* font, const std::wstring& text) { return font ? font->StringWidth(text) : 0; }

} // namespace

BuyShopItemControl::BuyShopItemControl(Kavo::Image* picture, std::wstring name, std::wstring price_text,
                                       const std::wstring& description)
    : picture_(picture),
      name_(std::move(name)),
      price_text_(std::move(price_text)),
      description_(std::make_unique<vexlo::TextSpot>()) {
    // The skin is dereferenced without a test, so it has to exist before a dialog is built.
    vexlo::Skin& skin = *vexlo::skin();
    frame_position_ = skin.position(prefix + "image_rect");
    frame_dimensions_ = skin.dimensions(prefix + "image_rect");
    name_font_ = skin.font("root/font/default");
    name_position_ = skin.position(prefix + "item_name_text");
    price_font_ = skin.font("root/font/default");
    price_position_ = skin.position(prefix + "item_price_text");
    buy_button_ = std::make_unique<vexlo::StringPushButton>(*this, "", "root/button/normal", "root/button/buy");
    cancel_button_ = std::make_unique<vexlo::StringPushButton>(*this, "", "root/button/normal", "root/button/cancel");

    // The column of the description widens to the name or the price when
    // they are wider; both are centred over it.
    const math::Point2<int> desc_position = skin.position(prefix + "item_desc_text");
    // With a description width of 200, a name of 260 and a price of 90 the column becomes 260
    // wide.
    const int width = std::max({skin.dimensions(prefix + "item_desc_text").width(), buy_string_width(name_font_, name_),
                                buy_string_width(price_font_, price_text_)});
    // Only the y of the skin's name and price positions is kept; x becomes the middle of the
    // column, for example 30 + 260 / 2 = 160.
    name_position_ = {desc_position.x() + width / 2, name_position_.y()};
    price_position_ = {desc_position.x() + width / 2, price_position_.y()};

    description_->set_position(desc_position);
    description_->set_dimensions({width, skin.dimensions(prefix + "item_desc_text").height()});
    description_->set_font(skin.font("root/font/default_text"));
    description_->set_text(description);
    description_->set_color(Kavo::Color(255, 255, 255));
    // Position, width, font and text must be set before this call, because the button row below is
    // placed from the fitted height.
    description_->fit_to_text();

    // The buttons stand under the description and under the picture: a short description would
    // leave a tall picture (the crate, the well) running under them.
    const Kavo::Rect picture_place = picture_rect();
    // Without a picture the bottom counts as 0, which leaves the description alone to decide where
    // the buttons go.
    const int picture_bottom = picture_ ? picture_place.mY + picture_place.mHeight : 0;
    const math::Point2<int> corner(desc_position.x() + width,
                                   std::max(desc_position.y() + description_->dimensions().height(), picture_bottom));
    const math::Dimensions2<int> buy = buy_button_->dimensions();
    const math::Dimensions2<int> cancel = cancel_button_->dimensions();
    // The buttons are centred on one quarter and three quarters of the dialog's width. With
    // corner.x() at 400 and both buttons 80 wide they start at 60 and 260.
    buy_button_->set_position({corner.x() / 4 - buy.width() / 2, corner.y() + 10});
    cancel_button_->set_position({corner.x() / 4 * 3 - cancel.width() / 2, corner.y() + 10});
    // The 20 covers the 10 pixels above the buttons and leaves 10 below the taller one.
    set_dimensions({corner.x(), corner.y() + std::max(buy.height(), cancel.height()) + 20});

    // Disabling matters as well as hiding: the Enter key tests is_enabled, not visibility.
    buy_button_->disable();
    buy_button_->hide();
}

BuyShopItemControl::~BuyShopItemControl() = default;

void BuyShopItemControl::set_buy_handler(std::function<void()> handler) {
    buy_handler_ = std::move(handler);
    buy_button_->set_on_click(buy_handler_);
    buy_button_->set_visible(true);
    buy_button_->set_enabled(true);
}

void BuyShopItemControl::set_cancel_handler(std::function<void()> handler) {
    cancel_handler_ = std::move(handler);
    cancel_button_->set_on_click(cancel_handler_);
}

Kavo::Rect BuyShopItemControl::picture_rect() const {
    if (!picture_)
        return {};
    const int picture_width = picture_->GetWidth();
    const int picture_height = picture_->GetHeight();
    int width = picture_width;
    int height = picture_height;
    // Only a tall picture is narrowed to the frame; a wide one keeps its
    // width and is limited by the frame's height alone.
    if (picture_height > picture_width && picture_width > frame_dimensions_.width()) {
        // Both results are computed from the original size. A 200x400 picture in a 100x100 frame
        // first becomes 100x200; the height limit then makes it 200 * 100 / 400 = 50 wide and 100
        // high.
        width = frame_dimensions_.width();
        height = picture_height * frame_dimensions_.width() / picture_width;
    }
    if (height > frame_dimensions_.height()) {
        height = frame_dimensions_.height();
        width = picture_width * frame_dimensions_.height() / picture_height;
    }
    // Centres the result in the frame. A wide picture may stick out on both sides: 150 pixels in a
    // frame of 100 start 25 left of it.
    return {frame_position_.x() + (frame_dimensions_.width() - width) / 2,
            frame_position_.y() + (frame_dimensions_.height() - height) / 2, width, height};
}

vexlo::AcceptResult BuyShopItemControl::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(is_popup_event(event));
}

vexlo::ProcessResult BuyShopItemControl::process_event(const vexlo::events::Event& event) {
    if (const auto* key = dynamic_cast<const vexlo::KeyPressEvent*>(&event)) {
        // 27 is Esc and 13 is Enter. Either key does nothing while its handler is unset.
        if (key->key() == 27 && cancel_handler_)
            cancel_handler_();
        else if (key->key() == 13 && buy_handler_ && buy_button_->is_enabled())
            buy_handler_();
    }
    return vexlo::ProcessResult(true);
}

void BuyShopItemControl::on_draw(Kavo::Graphics& g) {
    if (picture_) {
        const Kavo::Rect where = picture_rect();
        g.DrawImageStretched(picture_, where.mX, where.mY, where.mWidth, where.mHeight);
    }
    // The name and price positions are the column's middle, so they are centre points for the
    // title drawing, not left edges.
    draw_popup_title(g, name_font_, name_, name_position_);
    draw_popup_title(g, price_font_, price_text_, price_position_);
    description_->draw(&g);
}

} // namespace tarvo::verdel
