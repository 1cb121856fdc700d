#pragma once
// The confirmation dialog for selling a plant from its bed: the plant's
// picture, name and price text with a sell and a cancel button; Enter
// sells, Esc cancels.
#include <functional>
#include <string>

#include "tarvo/vexlo/gui/control.h"

namespace Kavo {
class Image;
}

namespace tarvo::verdel {

class SellShopVegetation : public vexlo::Control {
public:
    // The texts come formatted; the image is not owned.
    SellShopVegetation(Kavo::Image* image, std::wstring name, std::wstring price_text);
    ~SellShopVegetation() override;

    void set_sell_handler(std::function<void()> handler);
    void set_cancel_handler(std::function<void()> handler);

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

private:
    std::function<void()> sell_handler_;
    std::function<void()> cancel_handler_;
};

} // namespace tarvo::verdel
