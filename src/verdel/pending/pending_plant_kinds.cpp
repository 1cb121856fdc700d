// Plain stand-in bodies until the plant kinds are built.
#include "verdel/farm/vegetation.h"

#include "kavo/graphics/memory_image.h"
#include "tarvo/vexlo/vexlo_property_holder.h"

namespace tarvo::verdel {

// Gives a plant its kind and neutral answers for everything else: null for the picture, clone,
// image and game, and no limit reached.
Vegetation::Vegetation() = default;
// Copies both bases and the kind alone; other members start from their defaults. A new member that
// must survive a copy has to be added to this list.
Vegetation::Vegetation(const Vegetation& other) : InventoryItem(other), VisualObject(other), kind_(other.kind_) {}
Vegetation::~Vegetation() = default;
void Vegetation::write(io::OStream&) const {}
void Vegetation::read(io::IStream&) {}
std::shared_ptr<vexlo::BasicSpot> Vegetation::create_shop_picture() const { return nullptr; }
std::shared_ptr<InventoryItem> Vegetation::clone() const { return nullptr; }
bool Vegetation::is_at_limit(Game&) const { return false; }
int Vegetation::draw_priority() const { return 0; }
void Vegetation::draw(Kavo::Graphics&) {}
// Changes the name only; read_kind_config is not called from here.
void Vegetation::set_kind(const std::string& kind) { kind_ = kind; }
void Vegetation::reset() {}
void Vegetation::read_kind_config() {}
void Vegetation::on_upgrade_changed(int) {}
Kavo::Image* Vegetation::image() { return nullptr; }
Game* Vegetation::game() const { return nullptr; }

} // namespace tarvo::verdel
