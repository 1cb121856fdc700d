// Plain stand-in bodies until ridges, wells, power-ups and dynamic obstacles on the farm are built.
#include <stdexcept>

#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"

namespace tarvo::verdel {

// This and the queries below answer as for a farm with no ridges and no plants, whatever has been
// passed to install_ridge or plant_vegetation.
bool Farm::has_free_ridge() const { return false; }
int Farm::planted_ridge_count() const { return 0; }
bool Farm::has_product_kind(const std::string&) const { return false; }
bool Farm::has_products_to_gather() const { return false; }
bool Farm::has_thirsty_vegetation() const { return false; }
void Farm::install_ridge(const std::shared_ptr<Ridge>&) {}
void Farm::plant_vegetation(const std::shared_ptr<Vegetation>&) {}
void Farm::pour_all() {}
void Farm::grow_product_all() {}
void Farm::place_dynamic_obstacle(const std::string&) {}
bool Farm::remove_dynamic_obstacle(const std::string&) { return false; }
// A second call with the same name replaces the first obstacle. A null pointer can be stored too,
// and dynamic_obstacle then treats the name as missing.
void Farm::set_dynamic_obstacle(const std::string& name, std::shared_ptr<Obstacle> obstacle) {
    dynamic_obstacles_[name] = std::move(obstacle);
}
// The reference points into an object the map shares, so hold it no longer than the entry stays in
// place.
Obstacle& Farm::dynamic_obstacle(const std::string& name) {
    // Uses find rather than the index operator, which would add an empty entry for an unknown
    // name.
    const auto found = dynamic_obstacles_.find(name);
    if (found == dynamic_obstacles_.end() || !found->second)
        throw std::out_of_range("Farm::dynamic_obstacle: no obstacle " + name);
    return *found->second;
}
void Farm::add_well_control(const std::string&, float, float, int, int) {}
void Farm::add_owl() {}
void Farm::remove_owl() {}
void Farm::remove_altar() {}
void Farm::remove_neptun() {}
void Farm::remove_horn() {}
void Farm::remove_clock() {}

} // namespace tarvo::verdel
