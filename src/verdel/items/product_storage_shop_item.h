#pragma once
// The shop entry "product_storage": the farm's boxes of gathered products.
// It offers the next, bigger box (a press on it or on its balloon opens the
// buy dialog) and opens the selling screen: a press on an installed box, or
// on the sell balloon shown while the player has products.
#include <memory>

#include "verdel/items/storage_shop_item.h"

namespace tarvo::verdel {

class BouquetsScreen;

class ProductStorageShopItem : public StorageShopItem {
public:
    explicit ProductStorageShopItem(Game& game);
    ~ProductStorageShopItem() override;

    void build_buttons(ShopControl& panel) override;
    // Opens the selling screen over an installed box or from the sell
    // balloon; true (nothing more to open) also while no box is for sale.
    bool click(ShopControl& panel) override;
    std::shared_ptr<ShopItem> clone() const override;
    // 7 over the next box or an installed box; else 1.
    int cursor_kind() const override;

    // Empty until built.
    const PlacedShopBalloon& sell_balloon() const { return sell_balloon_; }
    // The selling screen opened last.
    const std::shared_ptr<BouquetsScreen>& selling_screen() const { return selling_screen_; }

protected:
    Storage* storage() const override;
    // Installed boxes take the pointer from the first day on.
    bool can_hover(const ChangeCapacityObject& box) const override;
    void update_own_balloon() override;

private:
    // Builds or updates the sell balloon: shown while a product is stored.
    void build_sell_balloon();
    void open_selling_screen();

    bool sell_button_pressed_ = false;
    PlacedShopBalloon sell_balloon_;
    std::shared_ptr<BouquetsScreen> selling_screen_;
};

} // namespace tarvo::verdel
