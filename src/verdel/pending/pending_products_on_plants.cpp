// Plain stand-in bodies until products on plants are built.
#include "verdel/farm/product_on_vegetation.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"

#include "tarvo/vexlo/vexlo_property_holder.h"

namespace tarvo::verdel {

// Treats a plant as having neither products nor room for them. Growing and removing have no
// effect, has_free_node and both product checks say false, and the cursor is 0, so these answers
// agree with one another.
void ProductOnVegetation::clear_all() {}
void ProductOnVegetation::reload() {}
void ProductOnVegetation::read_config() {}
void ProductOnVegetation::clear() {}
bool ProductOnVegetation::has_free_node() const { return false; }
void ProductOnVegetation::grow(const std::string&) {}
void ProductOnVegetation::update(float) {}
// False for every pair of points, and nothing is gathered.
bool ProductOnVegetation::gather_at(const math::Point2<int>&, const math::Point2<int>&) { return false; }
int ProductOnVegetation::cursor_at(const math::Point2<int>&, const math::Point2<int>&) const { return 0; }
void ProductOnVegetation::draw(Kavo::Graphics&, const math::Point2<int>&) {}
void ProductOnVegetation::remove(const Product&) {}
bool ProductOnVegetation::has_storable_product() const { return false; }
bool ProductOnVegetation::has_product(const std::string&) const { return false; }
// A member of Vegetation, not of ProductOnVegetation; the shared pointer is passed by reference
// and not kept.
void Vegetation::drop_product(const math::Point2<int>&, const std::shared_ptr<Product>&) {}

} // namespace tarvo::verdel
