// Plain stand-in bodies until the shop entries' kinds are built.
#include <memory>

#include "verdel/items/shop_item.h"
#include "verdel/items/shop_item_kinds.h"

namespace tarvo::verdel {

namespace {

// Stand-in for the power-ups: never offered, nothing to buy, opens nothing.
class PendingShopItem : public ShopItem {
public:
    explicit PendingShopItem(std::string name) : name_(std::move(name)) {}
    bool can_buy(Game&) override { return false; }
    std::wstring title() const override { return std::wstring(name_.begin(), name_.end()); }
    int price() const override { return 0; }
    Kavo::Image* picture() const override { return nullptr; }
    std::wstring description() const override { return {}; }
    bool nothing_to_buy() const override { return true; }
    std::shared_ptr<ShopItem> clone() const override { return std::make_shared<PendingShopItem>(name_); }
    int cursor_kind() const override { return 1; }

private:
    std::string name_;
};

} // namespace

std::shared_ptr<ShopItem> make_pending_shop_item(const std::string& name) {
    return std::make_shared<PendingShopItem>(name);
}

} // namespace tarvo::verdel
