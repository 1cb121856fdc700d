#pragma once
// The play field of one location: its day, ridges and plants, pests,
// storages, power-ups, drops, bouquets and the well.
#include <array>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/farm/bug_arriver.h"
#include "verdel/farm/marks_obstacle_object.h"
#include "verdel/farm/storages.h"
#include "verdel/farm/way_map.h"
#include "verdel/controls/game_controls.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/items/power_up_object.h"
#include "verdel/model/auto_bouquet_level.h"
#include "verdel/model/controller.h"
#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::vexlo {
class Control;
namespace xml {
struct Node;
}
} // namespace tarvo::vexlo

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class BouqetMedalManager;
class Bug;
class DroppedItem;
class EffectsObject;
class FlyingProduct;
class Game;
class Helper;
class Obstacle;
class Product;
class QuestItem;
class Ridge;
class User;
class Vegetation;

class Farm {
public:
    struct PrizeEntry {
        std::string prizes; // ";"-separated prize names
        float prize_k = 0;
    };
    struct BouquetSet {
        std::vector<std::string> flowers;
        std::shared_ptr<vexlo::VexloPropertyHolder> holder;
    };
    struct FlowerWeight {
        std::string name;
        float weight = 0;
    };
    struct RandomBouquetSet {
        std::vector<FlowerWeight> weights;
        float p_size3 = 0;
        float p_size4 = 0;
        float p_size5 = 0;
        int32_t day = 0;
        std::shared_ptr<vexlo::VexloPropertyHolder> holder;
    };

    // A farm of the location, built from its data.
    Farm(Game* game, const std::string& location);
    // An empty farm to be read from a stream.
    explicit Farm(Game* game);
    ~Farm();
    Farm(const Farm&) = delete;
    Farm& operator=(const Farm&) = delete;

    void load_config();
    // Refreshes what a farm stream does not carry, after reading.
    void reload_config();

    // Step and day.
    void update(float dt);
    void update_vegetation(float dt);
    void start_day();
    void end_day();
    void create_screen_controls(vexlo::Control* parent);
    void release_screen_controls();
    int weather_kind() const { return weather_kind_; }
    float time_left() const { return time_left_; }
    float day_time_left() const { return time_left_; }
    float day_length() const { return day_length_; }
    void stop_day_time() { time_left_ = 0; }
    bool day_time_over() const { return time_left_ == 0; }
    int days_played() const { return days_played_; }

    // Input.
    void click(const math::Point2<int>& point);
    int cursor_kind_at(const math::Point2<int>& point);
    float attack_damage(const Bug& bug) const;
    void call_helper();

    // Pests and drops.
    // Empty (and the failure shown in a message box) when the pest cannot initialise.
    std::shared_ptr<Bug> add_bug(const std::string& kind, const math::Point2<int>& point);
    void remove_bug(Bug* bug);
    void drop_bug_prizes(float prize_k, const math::Point2<int>& point, bool guaranteed);
    void drop_altar_prize(const math::Point2<int>& point);
    void drop_quest_items(const std::vector<std::string>& names, const math::Point2<int>& point);
    void add_flying_product(std::shared_ptr<FlyingProduct> product);
    int combo_count() const { return combo_count_; }
    float combo_timer() const { return combo_timer_; }

    // Flying effects; made only while the application draws through 3D.
    void fly_product_effect(const math::Vector2<float>& from, const std::string& image);
    void fly_water_effect(const math::Vector2<float>& from);
    void fly_water_effect_from_storage(const math::Vector2<float>& to);
    void fly_prize_effect_to_counter(const math::Vector2<float>& from, const std::string& image);
    void fly_prize_effect_to_item(const math::Vector2<float>& from, const std::string& image);

    // Ridges, plants, power-ups and obstacles.
    bool has_free_ridge() const;
    // As has_free_ridge, taking a spent plant met on the way off its ridge.
    bool has_empty_ridge();
    int ridge_count() const { return static_cast<int>(ridges_.size()); }
    int all_ridge_count() const;
    int planted_ridge_count() const;
    bool has_product_kind(const std::string& name) const;
    bool has_products_to_gather() const;
    bool has_thirsty_vegetation() const;
    bool has_bugs() const { return !bugs_.empty(); }
    bool install_ridge(const std::shared_ptr<Ridge>& ridge);
    void set_ridges(int installed, int for_sale);
    bool plant_vegetation(const std::shared_ptr<Vegetation>& plant);
    void enable_buy_vegetation(const std::string& kind);
    void disable_buy_vegetation(const std::string& kind);
    const std::list<std::string>& buy_vegetation_set() const { return buy_vegetation_set_; }
    void pour_all();
    void grow_product_all();
    int product_capacity() const { return product_storage_.capacity(); }
    int water_capacity() const { return water_storage_.capacity(); }
    void place_dynamic_obstacle(const std::string& name);
    bool remove_dynamic_obstacle(const std::string& name);
    void set_dynamic_obstacle(const std::string& name, std::shared_ptr<Obstacle> obstacle);
    // Empty when none is stored under the name.
    std::shared_ptr<Obstacle> dynamic_obstacle(const std::string& name) const;
    int well_level() const { return well_level_; }
    void set_well_level(int level) { well_level_ = level; }
    bool has_well_control() const { return well_control_ != nullptr; }
    WellControl* well() const { return well_control_.get(); }
    bool buy_well_enabled() const { return buy_well_enabled_; }
    bool buy_water_enabled() const { return buy_water_enabled_; }
    void set_buy_well_enabled(bool enabled);
    void set_buy_water_enabled(bool enabled) { buy_water_enabled_ = enabled; }
    void set_manual_work_enabled(bool enabled) { manual_work_enabled_ = enabled; }
    void add_well();
    void remove_well();
    void add_well_control(const std::string& pail_name, int delay, int fill_time, int water_capacity,
                          int pail_height);
    void add_owl();
    void add_neptun();
    void add_altar();
    void add_clock();
    void add_horn();
    void remove_owl();
    void remove_altar();
    void remove_neptun();
    void remove_horn();
    void remove_clock();
    float time_factor() const { return time_factor_; }
    void set_time_factor(float factor) { time_factor_ = factor; }

    // Bouquets.
    int bouquet_count() const { return static_cast<int>(bouquets_.size()); }
    BouquetOrder& bouquet(int i) { return bouquets_[size_t(i)]; }
    // Pays for the order (when it is one of the farm's) and replaces it.
    void submit_bouquet(const BouquetOrder& order);
    // What handing the order in pays: its price scaled by the "sell_goods"
    // skill and the difficulty's sell factor. The order's label shows this.
    int bouquet_payment(const BouquetOrder& order) const;
    void clear_bouquets();
    // Four orders at least, every empty one filled.
    void refill_bouquets();
    // Replaces order i: the next fixed bouquet, or a random one once they are used up.
    void make_bouquet(int i);
    // False (order i unchanged) when no random order can be made.
    bool make_random_bouquet(int i);
    const std::set<std::string>& owned_flowers() const { return owned_flowers_; }
    int next_bouquet_set() const { return next_bouquet_set_; }
    bool menu_requested() const;
    void clear_menu_request();

    // Accessors.
    Game* game() const { return game_; }
    const std::string& location() const { return location_; }
    WayMap& way_map() { return way_map_; }
    const std::list<std::shared_ptr<Obstacle>>& obstacles() const { return obstacles_; }
    const std::list<std::shared_ptr<Ridge>>& ridges() const { return ridges_; }
    const std::list<std::shared_ptr<Ridge>>& uninstalled_ridges() const { return uninstalled_ridges_; }
    const std::list<std::shared_ptr<Ridge>>& removed_ridges() const { return removed_ridges_; }
    const std::vector<PrizeEntry>& prizes() const { return prizes_; }
    const std::vector<std::shared_ptr<BouquetSet>>& bouquet_sets() const { return bouquet_sets_; }
    const std::list<std::shared_ptr<RandomBouquetSet>>& random_bouquet_sets() const { return random_bouquet_sets_; }
    float min_time() const { return min_time_; }
    float max_time() const { return max_time_; }
    float inc_time() const { return inc_time_; }
    float combo_time() const { return combo_time_; }
    const std::string& well_obstacle_name() const { return well_obstacle_name_; }
    const std::string& pail_obstacle_name() const { return pail_obstacle_name_; }
    const std::list<std::shared_ptr<Bug>>& bugs() const { return bugs_; }
    const std::list<std::shared_ptr<FlyingProduct>>& flying_products() const { return flying_products_; }
    const std::list<std::shared_ptr<EffectsObject>>& effects() const { return effects_; }
    ControllerList& controllers() { return controllers_; }
    WaterStorage& water_storage() { return water_storage_; }
    ProductStorage& product_storage() { return product_storage_; }
    InventoryManager& inventory() { return inventory_; }
    BugArriver& bug_arriver() { return bug_arriver_; }
    Owl& owl() { return owl_; }
    Altar& altar() { return altar_; }
    Neptun& neptun() { return neptun_; }
    Horn& horn() { return horn_; }
    Clock& clock() { return clock_; }
    MarksObstacleObject& marks_obstacle() { return marks_obstacle_; }
    AutoBouquetLevel& auto_bouquet_level() { return auto_bouquet_level_; }
    const std::map<int32_t, std::shared_ptr<QuestItem>>& dropped_quest_items() const { return dropped_quest_items_; }
    const std::map<int32_t, std::shared_ptr<DroppedItem>>& dropped_items() const { return dropped_items_; }
    FieldControl* field_control() const { return field_control_.get(); }
    ItemStatControl* stat_control() const { return stat_control_.get(); }
    WhetherTimeControl* weather_time_control() const { return weather_time_control_.get(); }
    WellControl* well_control() const { return well_control_.get(); }
    bool manual_work_enabled() const { return manual_work_enabled_; }

    friend void write_farm(io::OStream& out, const Farm& farm);
    friend void read_farm(io::IStream& in, Farm& farm);

private:
    struct MembersOnly {};
    Farm(Game* game, const std::string& location, MembersOnly);

    // Configuration.
    void read_day_times(const vexlo::xml::Node& farm_node);
    // With `only_missing`, an obstacle equal to one on the field is not added again.
    void read_obstacles(const vexlo::xml::Node& farm_node, bool only_missing = false);
    // Binds again, after reading, what the record does not carry.
    void after_read();
    void read_farm_elements(const vexlo::xml::Node& farm_node);
    void read_well_object(const vexlo::xml::Node& node);
    void read_start_ridges(const std::string& path, int default_count, bool installed);
    void read_prizes();
    void on_prize(int count);
    void read_bouquet_set();
    void on_bouquet(int count);
    void on_bouquet_set(BouquetSet& set, const std::string& value);
    void read_random_bouquet_set();
    void on_random_bouquet(int count);

    // Input: each step of a click answers whether it acted.
    bool click_plants(const math::Point2<int>& point);
    bool pick_flying_products(const math::Point2<int>& point);
    bool pick_quest_items(const math::Point2<int>& point);
    bool pick_prizes(const math::Point2<int>& point);
    bool hit_bugs(const math::Point2<int>& point);
    void hit_bug(Bug& bug, const math::Point2<int>& point);
    bool click_helper(const math::Point2<int>& point);
    bool click_power_ups(const math::Point2<int>& point);
    // The current player, none outside a session.
    std::shared_ptr<User> player() const;

    // Bouquets.
    void set_bouquet(int i, const std::vector<std::string>& flowers);

    // Drops and effects.
    void fly_effect(const char* kind, const std::string& image, const math::Vector2<float>& from,
                    const math::Vector2<float>& to);

    // Step and day.
    std::array<PowerUpObject*, 4> power_ups_after_owl();
    void step_plant(Ridge& ridge, float dt);
    void change_plant_kind(Vegetation& plant, const std::string& kind, const char* sound);
    void release_flying_product(FlyingProduct& product);
    void update_helper_hint(const Helper& helper, float dt);
    void update_prize_hint(float dt);
    // Whether a drop controller still carries the prize to its landing point.
    bool in_flight(const DroppedItem& prize) const;
    void advance_tutorial_marks(Game& game) const;

    // Equipment.
    void show_well_control();
    void install(const std::shared_ptr<Ridge>& ridge);
    template <class PowerUp>
    void add_power_up(const PowerUp& power_up, const char* item_name, int limit);
    template <class PowerUp>
    void remove_power_up(PowerUp& power_up, const char* item_name);

    std::set<std::string> owned_flowers_;
    Game* game_;
    std::string location_;
    float min_time_ = 0;
    float max_time_ = 0;
    float inc_time_ = 0;
    float day_length_ = 10.0f;
    float time_left_ = 10.0f;
    int32_t days_played_ = 0;
    int32_t reserved_a_ = 0;
    int32_t reserved_b_ = 0;
    WayMap way_map_;
    std::list<std::shared_ptr<Obstacle>> obstacles_;
    std::list<std::shared_ptr<Ridge>> ridges_;
    std::list<std::shared_ptr<Ridge>> uninstalled_ridges_;
    std::list<std::shared_ptr<Ridge>> removed_ridges_;
    std::list<std::shared_ptr<Bug>> bugs_;
    std::vector<BouquetOrder> bouquets_;
    std::list<std::shared_ptr<EffectsObject>> effects_;
    BugArriver bug_arriver_;
    InventoryManager inventory_;
    ControllerList controllers_;
    WaterStorage water_storage_;
    Owl owl_;
    Altar altar_;
    Neptun neptun_;
    Horn horn_;
    Clock clock_;
    MarksObstacleObject marks_obstacle_;
    bool prize_dropped_ = false;
    float combo_timer_ = 0;
    float combo_time_ = 3.0f;
    int32_t combo_count_ = 0;
    ProductStorage product_storage_;
    bool day_start_sound_pending_ = false;
    std::list<std::shared_ptr<FlyingProduct>> flying_products_;
    AutoBouquetLevel auto_bouquet_level_;
    std::unique_ptr<FieldControl> field_control_;
    std::unique_ptr<ItemStatControl> stat_control_;
    std::unique_ptr<WhetherTimeControl> weather_time_control_;
    std::unique_ptr<WellControl> well_control_;
    int32_t well_level_ = 0;
    std::string well_obstacle_name_;
    std::string pail_obstacle_name_;
    bool buy_well_enabled_ = true;
    bool buy_water_enabled_ = true;
    bool manual_work_enabled_ = true;
    bool weather_chosen_ = false;
    int32_t weather_kind_ = 0;
    float time_factor_ = 1.0f;
    float helper_hint_delay_ = 3.0f;
    float prize_hint_delay_ = 1.5f;
    std::map<std::string, std::shared_ptr<Obstacle>> dynamic_obstacles_;
    std::vector<std::shared_ptr<BouquetSet>> bouquet_sets_;
    int32_t next_bouquet_set_ = 0;
    std::vector<std::string> random_bouquet_products_;
    std::list<std::shared_ptr<RandomBouquetSet>> random_bouquet_sets_;
    std::shared_ptr<vexlo::VexloPropertyHolder> bouquet_set_holder_;
    std::shared_ptr<vexlo::VexloPropertyHolder> random_bouquet_set_holder_;
    std::map<int32_t, std::shared_ptr<QuestItem>> dropped_quest_items_;
    std::map<int32_t, std::shared_ptr<DroppedItem>> dropped_items_;
    std::list<std::string> buy_vegetation_set_;
    std::vector<PrizeEntry> prizes_;
    std::vector<std::string> prize_names_;
    std::unique_ptr<vexlo::VexloPropertyHolder> prize_holder_;
    std::unique_ptr<vexlo::VexloPropertyHolder> prizes_set_holder_;
    bool bug_tutorial_shown_ = false;
    std::unique_ptr<BouqetMedalManager> bouquet_medal_manager_;
    vexlo::VexloPropertyHolder bug_config_;
};

// An obstacle from a location element's "position", "dimensions", "image",
// "image_offset" and "draw_priority_offset".
std::shared_ptr<Obstacle> read_visual_object_config(const vexlo::xml::Node& node);

// A random cell within `range` cells of the point's cell whose area of
// `size` pixels is free, drawn with the C runtime's rand; false when none is.
bool random_free_cell_near(WayMap::NodeIndex& out, const WayMap& way_map, const math::Point2<int>& at, int size,
                           int range);
// Where an effect meets a storage holding `count`: the first level whose
// capacity, with those below it, leaves at most `bound` over (else the last),
// at the middle of the last picture's width; none without levels.
std::optional<math::Point2<int>> storage_effect_target(const Storage& storage, int count, int bound);

// Version 4; reading skips the fields older versions lack, checks every
// count against the bytes left, then binds the location's data again.
void write_farm(io::OStream& out, const Farm& farm);
void read_farm(io::IStream& in, Farm& farm);
void write_bug_list(io::OStream& out, const std::list<std::shared_ptr<Bug>>& bugs);
// Empties the list, then reads pests made empty for the farm.
void read_bug_list(io::IStream& in, Farm& farm, std::list<std::shared_ptr<Bug>>& bugs);

} // namespace tarvo::verdel
