/*
 * Stores the handler through which a popup control asks its owner to close it; close() does
 * nothing until one is set.
 */
#include "verdel/controls/shop_item_on_click_control.h"

namespace tarvo::verdel {

ShopItemOnClickControl::ShopItemOnClickControl() = default;

ShopItemOnClickControl::~ShopItemOnClickControl() = default;

void ShopItemOnClickControl::set_close_handler(std::function<void()> handler) { close_handler_ = std::move(handler); }

void ShopItemOnClickControl::close() {
    if (close_handler_)
        close_handler_();
}

} // namespace tarvo::verdel
