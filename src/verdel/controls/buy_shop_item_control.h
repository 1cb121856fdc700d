#pragma once
// The farm shop's buy dialog: the entry's picture fitted into a frame, its
// name and price centred over the description, a buy and a cancel button
// under the description and the picture.
// Enter buys (only with a usable buy button), Esc cancels; it takes every
// event it gets, so nothing behind it reacts while it is open.
#include <functional>
#include <memory>
#include <string>

#include "kavo/graphics/rect.h"
#include "vexlo/gui/control.h"

namespace Kavo {
class Font;
class Image;
} // namespace Kavo

namespace tarvo::vexlo {
class StringPushButton;
class TextSpot;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class BuyShopItemControl : public vexlo::Control {
public:
    // Lays the dialog out from "root/buy_shop_item_screen/"; the picture is not owned.
    BuyShopItemControl(Kavo::Image* picture, std::wstring name, std::wstring price_text,
                       const std::wstring& description);
    ~BuyShopItemControl() override;

    // Shows and enables the buy button; until then the dialog offers only cancel.
    void set_buy_handler(std::function<void()> handler);
    void set_cancel_handler(std::function<void()> handler);

    vexlo::StringPushButton& buy_button() const { return *buy_button_; }
    vexlo::StringPushButton& cancel_button() const { return *cancel_button_; }
    vexlo::TextSpot& description_spot() const { return *description_; }
    // Where the picture is drawn, fitted into the image frame.
    Kavo::Rect picture_rect() const;

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

private:
    Kavo::Image* picture_;
    math::Point2<int> frame_position_;
    math::Dimensions2<int> frame_dimensions_;
    Kavo::Font* name_font_;
    std::wstring name_;
    math::Point2<int> name_position_;
    Kavo::Font* price_font_;
    std::wstring price_text_;
    math::Point2<int> price_position_;
    std::unique_ptr<vexlo::TextSpot> description_;
    std::unique_ptr<vexlo::StringPushButton> buy_button_;
    std::unique_ptr<vexlo::StringPushButton> cancel_button_;
    std::function<void()> cancel_handler_;
    std::function<void()> buy_handler_;
};

} // namespace tarvo::verdel
