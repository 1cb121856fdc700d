#pragma once
// The shop entry "water_storage": the farm's water barrels. It offers the
// next, bigger barrel (a press on it or on its balloon opens the buy dialog)
// and sells water: a press on a barrel that is not full, or on the water
// balloon, opens the water seller while the farm and the player allow it.
#include <memory>

#include "verdel/items/storage_shop_item.h"

namespace tarvo::verdel {

// Whether the game's money reaches the effective price of one water item.
bool can_buy_water(Game& game);

class WaterStorageShopItem : public StorageShopItem {
public:
    explicit WaterStorageShopItem(Game& game);
    ~WaterStorageShopItem() override;

    void build_buttons(ShopControl& panel) override;
    // The water seller, or none when the press buys the next barrel.
    std::shared_ptr<vexlo::Control> click_control() override;
    std::shared_ptr<ShopItem> clone() const override;
    // 7 over the next barrel or a barrel to fill while water is allowed; else 1.
    int cursor_kind() const override;

    // The farm sells water and the player has been told so.
    bool water_allowed() const;
    // Told by the water seller after each purchase.
    void water_bought();
    // Empty until built: only while water is allowed.
    const PlacedShopBalloon& water_balloon() const { return water_balloon_; }

protected:
    Storage* storage() const override;
    // A barrel to fill: not full, and room for water left.
    bool can_hover(const ChangeCapacityObject& barrel) const override;
    void update_own_balloon() override;
    void on_money_changed() override;

private:
    // Builds or updates the water balloon: shown while there is room for water.
    void build_water_balloon();

    bool water_button_pressed_ = false;
    PlacedShopBalloon water_balloon_;
};

} // namespace tarvo::verdel
