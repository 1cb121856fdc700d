// Plain stand-in bodies until ridges and obstacles are built.
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"

namespace tarvo::verdel {

Obstacle::Obstacle(const math::Point2<int>& position, const math::Dimensions2<int>& size, const std::string& image_name,
                   const math::Vector2<int>& image_offset)
    : position_(position), size_(size), image_name_(image_name), image_offset_(image_offset) {}
void Obstacle::draw(Kavo::Graphics&) {}
void Obstacle::set_image(const std::string& name) { image_name_ = name; }
void write_obstacle(io::OStream&, const Obstacle&) {}
void read_obstacle(io::IStream&, Obstacle&) {}

// A ridge made this way has no picture or key path passed in, and no farm until attach gives it
// one.
Ridge::Ridge() = default;
Ridge::Ridge(const math::Point2<int>& centre, const math::Dimensions2<int>& size, std::shared_ptr<Obstacle> picture,
             std::string key_path)
    : position_(centre), size_(size), picture_(std::move(picture)), key_path_(std::move(key_path)) {}
Ridge::~Ridge() = default;
// Keeps a plain pointer and does not own the farm, so the farm must stay alive for as long as the
// ridge uses it.
void Ridge::attach(Farm* farm) { farm_ = farm; }
// Puts the new plant in place of the old one without marking the old one spent; remove_vegetation
// does that.
void Ridge::set_vegetation(std::shared_ptr<Vegetation> vegetation) { vegetation_ = std::move(vegetation); }
// On a ridge with no plant this does nothing.
void Ridge::remove_vegetation() {
    // The plant is marked while this ridge still holds it, since after the reset the pointer is
    // null. Other owners of the shared pointer may keep the plant alive and will then find it
    // marked.
    if (vegetation_)
        vegetation_->mark_spent();
    vegetation_.reset();
}
void Ridge::on_position_changed(const math::Point2<int>&) {}
void Ridge::on_dimensions_changed(const math::Dimensions2<int>&) {}
void write_ridge(io::OStream&, const Ridge&) {}
void read_ridge(io::IStream&, Ridge&) {}
void set_ridge_holders_location(const std::string&) {}
void set_ridge_holders_in_game(bool) {}
void set_ridge_holders_in_shop(bool) {}

} // namespace tarvo::verdel
