/*
 * Declares one plant's state and the calls that drive it. The kind supplies bounds and prices,
 * from which restart() and step() draw the running timers, while pour() and hit() change water and
 * life. The plant does not swap its own kind: these calls leave the next kind's name in a pending
 * string, to be collected through take_upgrade_kind() or take_degrade_kind(). The ridge leads to
 * the farm and the game, whose skills and weather scale the timers.
 */
#pragma once
// A plant on a ridge: an inventory item of the farm and a field object. Its
// kind's parameters come from "root/vegetations/<kind>" and follow run-time
// edits. The farm's step runs its life (`step`); `update` is the field view's
// and does nothing.
#include <memory>
#include <string>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "verdel/farm/product_on_vegetation.h"
#include "verdel/farm/visual_object.h"
#include "verdel/items/inventory_item.h"

namespace Kavo {
class Image;
class MemoryImage;
} // namespace Kavo

namespace tarvo::verdel {

class Game;
class InventoryManager;
class Product;
class Ridge;

class Vegetation : public InventoryItem, public VisualObject, public std::enable_shared_from_this<Vegetation> {
public:
    static constexpr const char* class_name = "class tarvo::verdel::Vegetation";

    Vegetation();
    Vegetation(const Vegetation& other);
    ~Vegetation() override;

    // Inventory item.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    int buy_price() const override { return price_buy_; }
    int sell_price() const override { return price_sell_; }
    std::string name() const override { return kind_; }
    std::string type_key() const override { return "vegetation"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override;
    std::shared_ptr<InventoryItem> clone() const override;
    bool is_farm_item() const override { return true; }
    bool is_at_limit(Game& owner) const override;

    // Field object.
    int draw_priority() const override;
    void draw(Kavo::Graphics& g) override;

    // Kind.
    void set_kind(const std::string& kind);
    void reset();
    void read_kind_config();
    void on_upgrade_changed(int upgrade);
    Kavo::MemoryImage* image();
    const std::string& kind() const { return kind_; }
    const math::Vector2<int>& image_offset() const { return image_offset_; }
    Ridge* ridge() const { return ridge_; }
    // Stores a borrowed pointer. Set it before restart(), or life and timers are worked out
    // without the game's skills and weather.
    void set_ridge(Ridge* ridge) { ridge_ = ridge; }
    Game* game() const;
    ProductOnVegetation& products() { return products_; }
    const ProductOnVegetation& products() const { return products_; }
    bool has_products() const { return products_.has_products(); }
    bool has_storable_product() const { return products_.has_storable_product(); }
    bool can_attack() const { return can_attack_; }

    // Life: the farm's step of the plant.
    void step(float dt);
    void restart();
    void reset_water();
    float next_product_delay() const;
    void grow_product();
    void pour(bool by_player);
    bool click(const math::Point2<int>& point, Ridge& ridge, Game& game);
    int cursor_at(const math::Point2<int>& point, Ridge& ridge, InventoryManager& inventory) const;
    void hit(float damage);
    // Returns true once per waiting upgrade and then forgets it; when none waits, `kind` is left
    // untouched.
    bool take_upgrade_kind(std::string& kind);
    bool take_degrade_kind(std::string& kind);
    void set_product_timer(float seconds) { product_timer_ = seconds; }
    void drop_product(const math::Point2<int>& start, const std::shared_ptr<Product>& product);

    bool is_dead() const { return dead_; }
    bool is_thirsty() const { return thirsty_; }
    bool dried_out() const { return dried_out_; }
    float life() const { return life_; }
    float max_life() const { return max_life_; }
    int exp_for_pour() const { return exp_for_pour_; }
    float water_time() const { return water_time_; }
    float full_water_time() const { return full_water_time_; }
    bool poured_by_player() const { return poured_by_player_; }
    int pours_left() const { return pours_left_; }
    bool after_upgrade() const { return after_upgrade_; }

private:
    std::string kind_;
    math::Vector2<int> image_offset_;
    int32_t pours_to_upgrade_ = 0;
    // Pours still needed for the upgrade; -1 stands for a count not yet begun.
    int32_t pours_left_ = -1;
    int32_t reserved_int_ = 0;
    std::string upgrade_to_vegetation_;
    std::string degrade_to_vegetation_;
    std::string product_after_upgrate_;
    // Bounds of the random wait between products, before skills and weather scale them.
    int32_t min_product_delay_ = 0;
    int32_t max_product_delay_ = 0;
    // Bounds of the random time that one watering lasts, scaled in the same way.
    int32_t hunger_min_ = 0;
    int32_t hunger_max_ = 0;
    float max_life_ = 0;
    // May exceed max_life_, since restart() multiplies that by a skill factor.
    float life_ = 0;
    int32_t exp_for_pour_ = 1;
    int32_t price_sell_ = 0;
    int32_t price_buy_ = 0;
    std::string reserved_string_;
    Kavo::MemoryImage* picture_ = nullptr;
    Kavo::MemoryImage* water_pot_picture_ = nullptr;
    float product_timer_ = 0;
    // Exactly 0 is a signal: the next step() refills it.
    float water_time_ = 0;
    // The value water_time_ started from, used to judge thirst and tint; 0 until a refill.
    float full_water_time_ = 0;
    bool dead_ = false;
    // Set when thirst, not a bite, brings on the degrade; cleared by the next refill in step().
    bool dried_out_ = false;
    // Makes the next product the special one named by product_after_upgrate_.
    bool after_upgrade_ = true;
    // Null while the plant is not on a ridge; draw() and step() then do nothing.
    Ridge* ridge_ = nullptr;
    bool thirsty_ = false;
    bool can_attack_ = true;
    bool poured_by_player_ = false;
    // Empty when no change of kind is waiting.
    std::string pending_upgrade_;
    std::string pending_degrade_;
    // Holds a pointer to this very plant, so the copy constructor must not copy it from the other.
    ProductOnVegetation products_{this};
    std::unique_ptr<Kavo::MemoryImage> red_silhouette_;
    // Declared last and so destroyed first, before the fields its updaters write into.
    std::shared_ptr<vexlo::VexloPropertyHolder> kind_holder_;
};

} // namespace tarvo::verdel
