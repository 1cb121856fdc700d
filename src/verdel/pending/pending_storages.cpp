// Plain stand-in bodies until the storages are built.
#include "verdel/farm/storages.h"

#include "kavo/graphics/memory_image.h"

namespace tarvo::verdel {

// Stores the value as given, with no clamping, so the caller must pass one in the range it wants.
void ChangeCapacityObject::set_fill(float fill) { fill_ = fill; }
void ChangeCapacityObject::draw(Kavo::Graphics&) {}
int Storage::draw_priority() const { return 0; }
void Storage::draw(Kavo::Graphics&) {}
void Storage::clear() {}
// Adding a level, like upgrade below, leaves the capacity at zero.
void Storage::add_level(const std::string&, const math::Point2<int>&, int, int, int) {}
void Storage::upgrade() {}
// Zero for any level, so callers must not divide by it to work out how full a storage is.
int Storage::capacity() const { return 0; }
// A default size, as no picture has been drawn.
math::Dimensions2<int> Storage::last_picture_size() const { return {}; }
void WaterStorage::update_fill() {}
void ProductStorage::update_fill() {}
void write_water_storage(io::OStream&, const WaterStorage&) {}
void read_water_storage(io::IStream&, WaterStorage&) {}
void write_product_storage(io::OStream&, const ProductStorage&) {}
void read_product_storage(io::IStream&, ProductStorage&) {}

} // namespace tarvo::verdel
