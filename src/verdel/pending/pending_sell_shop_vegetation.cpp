// Plain stand-in bodies until the plant sell dialog is built.
#include "verdel/controls/sell_shop_vegetation.h"

namespace tarvo::verdel {

// Stand-in: draws nothing and shows no buttons; Enter sells, Esc cancels.
SellShopVegetation::SellShopVegetation(Kavo::Image*, std::wstring, std::wstring) { set_dimensions({300, 120}); }
SellShopVegetation::~SellShopVegetation() = default;
// A later call replaces the earlier handler, and an empty function switches the Enter key off.
void SellShopVegetation::set_sell_handler(std::function<void()> handler) { sell_handler_ = std::move(handler); }
void SellShopVegetation::set_cancel_handler(std::function<void()> handler) { cancel_handler_ = std::move(handler); }

// Takes cursor and key press events and turns down other kinds. A pointer dynamic_cast gives null
// for a type that does not match, so the two results combine into a plain yes or no.
vexlo::AcceptResult SellShopVegetation::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::CursorEvent*>(&event) ||
                               dynamic_cast<const vexlo::KeyPressEvent*>(&event));
}

// Cursor events get this far as well, but the cast gives null for them and no handler runs.
vexlo::ProcessResult SellShopVegetation::process_event(const vexlo::events::Event& event) {
    if (const auto* key = dynamic_cast<const vexlo::KeyPressEvent*>(&event)) {
        // The handler is tested first because calling an empty std::function throws. Key 13 with
        // no sell handler falls to the next test, fails it and does nothing.
        if (key->key() == 13 && sell_handler_)
            sell_handler_();
        else if (key->key() == 27 && cancel_handler_)
            cancel_handler_();
    }
    // Reports the event as processed even when no handler ran.
    return vexlo::ProcessResult(true);
}

void SellShopVegetation::on_draw(Kavo::Graphics&) {}

} // namespace tarvo::verdel
