#pragma once
// The shop entry "well": sells the farm's well level by level. The well on
// offer stands at its place on the field, faded with an empty pail, and
// lights up with its pail filling under the pointer; buying it hands a well
// item to the game, which installs it. The location's "farm/well_object"
// names the well and pail of each level, the items document prices the well.
#include <memory>
#include <string>

#include "kavo/graphics/memory_image.h"
#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "verdel/farm/float_tween.h"
#include "verdel/items/price_shop_item.h"
#include "verdel/items/well_item.h"

namespace tarvo::verdel {

class ChangeCapacityObject;

// The name of a level's well or pail: the prefix alone at level 0 and
// below, else the prefix, "_" and the level (plus one for the next level).
std::string well_level_name(const std::string& prefix, int level, bool next);

class WellShopItem : public PriceShopItem {
public:
    explicit WellShopItem(Game& game);
    ~WellShopItem() override;

    bool update(float dt) override;
    void draw(Kavo::Graphics& g) override;
    // Buys the offered well when the money reaches its price.
    void perform() override;
    // Loads the well of the farm's level; a location missing what that needs
    // leaves the entry unavailable (logged, not offered, no balloon).
    void refresh() override;
    void build_buttons(ShopControl& panel) override;
    bool can_buy(Game& game) override;
    std::wstring title() const override { return title_; }
    int price() const override { return price_; }
    Kavo::Image* picture() const override { return shop_picture_.get(); }
    std::wstring description() const override { return description_; }
    bool nothing_to_buy() const override { return sold_out_ || !available_; }
    // On an opaque pixel of the well, else of the pail.
    bool hit_test(const math::Point2<int>& point) override;
    std::shared_ptr<ShopItem> clone() const override;
    int cursor_kind() const override { return nothing_to_buy() ? 1 : 7; }
    void on_select() override;
    void on_deselect() override;

    // The last refresh found the well's node, names, item and obstacle.
    bool is_available() const { return available_; }
    bool is_sold_out() const { return sold_out_; }
    const std::string& well_name() const { return well_name_; }
    const std::string& pail_name() const { return pail_name_; }
    const math::Point2<int>& well_position() const { return well_position_; }
    const math::Point2<int>& pail_position() const { return pail_position_; }
    float highlight() const { return highlight_.value(); }
    float pail_fill() const { return pail_fill_.value(); }
    ChangeCapacityObject* pail_picture() const { return pail_picture_.get(); }

private:
    // The game's mark for the next level is set and the farm sells wells.
    bool next_level_offered() const;
    // The well with a full pail, for the buy dialog.
    void make_shop_picture();
    // Leaves the entry unavailable with one log line.
    void give_up(const std::string& reason);

    WellItem well_item_;
    std::string well_name_;
    std::string pail_name_;
    Kavo::MemoryImage* well_image_ = nullptr;
    math::Point2<int> well_position_;
    math::Point2<int> pail_position_;
    math::Dimensions2<int> well_size_;
    FloatTween highlight_{1.0f};
    FloatTween pail_fill_{0.0f};
    int price_ = 0;
    bool sold_out_ = false;
    bool refresh_pending_ = false;
    bool available_ = false;
    // The location names no well or pail of this level: the one below stands in, without a balloon.
    bool fell_back_ = false;
    std::wstring description_;
    std::wstring title_;
    std::unique_ptr<Kavo::MemoryImage> shop_picture_;
    std::unique_ptr<ChangeCapacityObject> pail_picture_;
    std::unique_ptr<Kavo::MemoryImage> well_hit_image_;
    std::unique_ptr<Kavo::MemoryImage> pail_hit_image_;
    ShopControl* parent_ = nullptr;
    // The faded pail is composed here, reused from frame to frame.
    Kavo::MemoryImage scratch_;
};

} // namespace tarvo::verdel
