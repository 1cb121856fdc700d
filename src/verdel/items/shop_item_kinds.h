#pragma once
// Builds the prototype of one named entry of the shop-item set for a game.
#include <memory>
#include <string>

namespace tarvo::verdel {

class Game;
class ShopItem;

std::shared_ptr<ShopItem> make_shop_item_kind(Game& game, const std::string& name);
// Stand-in for the kinds not built yet: never offered, nothing to buy.
std::shared_ptr<ShopItem> make_pending_shop_item(const std::string& name);

} // namespace tarvo::verdel
