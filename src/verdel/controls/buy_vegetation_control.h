#pragma once
// The seed strip of the plant balloon: one column per plant kind the farm
// sells, its picture standing on a common base line over a label with its
// name and price. Pointing frames a column; a click on one the player can pay
// hands its plant to the buy handler, on one too dear flashes every label
// red. Esc cancels. Laid out once: prices and greying do not follow later
// changes of the money.
#include <functional>
#include <memory>
#include <vector>

#include "tarvo/math/point2.h"
#include "vexlo/gui/control.h"

namespace tarvo::vexlo {
class TextSpot;
}

namespace tarvo::verdel {

class Farm;
class Vegetation;

class BuyVegetationControl : public vexlo::Control {
public:
    using BuyHandler = std::function<void(const std::shared_ptr<Vegetation>&)>;

    struct Entry {
        // The very plant handed to the buy handler.
        std::shared_ptr<Vegetation> plant;
        // Of the column's picture, relative to the control.
        math::Point2<int> position;
        std::shared_ptr<vexlo::TextSpot> label;
        // The money reached the price when the strip was built.
        bool affordable = false;
    };

    BuyVegetationControl(Farm& farm, BuyHandler buy_handler, std::function<void()> cancel_handler);
    ~BuyVegetationControl() override;

    // Advances the red flash; true while one runs.
    bool update(float dt);

    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* hovered_entry() const { return hovered_; }
    bool is_flashing() const { return flashing_; }
    // True while the labels are drawn red.
    bool labels_red() const { return flashing_ && flash_steps_left_ % 2 != 0; }

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

private:
    std::vector<Entry> entries_;
    const Entry* hovered_ = nullptr;
    float flash_period_ = 0.075f;
    float flash_timer_ = 0;
    int flash_length_ = 3;
    int flash_steps_left_ = 0;
    bool flashing_ = false;
    BuyHandler buy_handler_;
    std::function<void()> cancel_handler_;
};

} // namespace tarvo::verdel
