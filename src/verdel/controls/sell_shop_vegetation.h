#pragma once
// The confirmation dialog for selling a plant: its picture, its name and
// its price text, with a sell and a cancel button. While shown it takes
// every cursor move, press and key press, so nothing behind it sees them;
// Enter sells (while the sell button is enabled) and Esc cancels. Layout
// from the main skin under "root/buy_shop_item_screen/"; the fonts are the
// skin's "root/shop_large/font" and "root/shop_medium/font" (the skin's
// error when missing).
#include <functional>
#include <string>

#include "kavo/graphics/rect.h"
#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/string_push_button.h"

namespace Kavo {
class Font;
class Image;
} // namespace Kavo

namespace tarvo::verdel {

class SellShopVegetation : public vexlo::Control {
public:
    // The texts come formatted; the image (may be null) is not owned. Lays
    // the dialog out and sizes it.
    SellShopVegetation(Kavo::Image* image, std::wstring name, std::wstring price_text);
    ~SellShopVegetation() override;

    // Each is the button's click handler and also answers its key.
    void set_sell_handler(std::function<void()> handler);
    void set_cancel_handler(std::function<void()> handler);

    vexlo::StringPushButton& sell_button() { return sell_button_; }
    vexlo::StringPushButton& cancel_button() { return cancel_button_; }
    const math::Point2<int>& name_position() const { return name_position_; }
    const math::Point2<int>& price_position() const { return price_position_; }
    // Where the picture is drawn, in the dialog's coordinates; empty without a picture.
    Kavo::Rect picture_rect() const;

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

private:
    void lay_out();

    Kavo::Image* image_;
    math::Point2<int> image_position_;
    math::Dimensions2<int> image_dimensions_;
    Kavo::Font* name_font_;
    std::wstring name_;
    math::Point2<int> name_position_;
    Kavo::Font* price_font_;
    std::wstring price_text_;
    math::Point2<int> price_position_;
    vexlo::StringPushButton sell_button_;
    vexlo::StringPushButton cancel_button_;
    std::function<void()> on_sell_;
    std::function<void()> on_cancel_;
};

} // namespace tarvo::verdel
