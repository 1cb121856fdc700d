#pragma once
// Builds the prototype of one named entry of the shop-item set for a game.
#include <memory>
#include <string>

namespace tarvo::verdel {

class Game;
class ShopItem;

// Empty for a name of no entry.
std::shared_ptr<ShopItem> make_shop_item_kind(Game& game, const std::string& name);

} // namespace tarvo::verdel
