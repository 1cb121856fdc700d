/*
 * Keeps a prize's saved state, its configured picture and value, and its pixel-exact hit test.
 * Both load_config and read end in apply_config, which binds the name's properties; the image
 * property leads to set_image, which renews the picture together with its hit mask.
 */
#include "verdel/items/dropped_item.h"

#include "kavo/graphics/dd_image.h"
#include "platform/message_box.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/model/image_helpers.h"
#include "verdel/model/point_stream.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t dropped_item_version = 0;

// A private copy of the picture's pixels, for hit tests.
std::shared_ptr<Kavo::MemoryImage> make_hit_mask(Kavo::MemoryImage& picture) {
    auto mask = std::make_shared<Kavo::MemoryImage>();
    copy_image_pixels(picture, *mask);
    return mask;
}

} // namespace

DroppedItem::DroppedItem() = default;
// The holder is left out: its callback captures the source's address and would update the source,
// not the copy. The picture and mask are shared.
DroppedItem::DroppedItem(const DroppedItem& other)
    : InventoryItem(other),
      VisualObject(other),
      name_(other.name_),
      folder_(other.folder_),
      image_name_(other.image_name_),
      position_(other.position_),
      flag_(other.flag_),
      value_(other.value_),
      picture_(other.picture_),
      hit_mask_(other.hit_mask_) {}
DroppedItem::~DroppedItem() = default;

// The order of fields must match read exactly.
void DroppedItem::write(io::OStream& out) const {
    out.write_int32(dropped_item_version);
    InventoryItem::write(out);
    out.write_string(name_);
    write_point(out, position_);
    out.write_bool(flag_);
    out.write_int32(value_);
}

// The flag read stays: an altar's prize stays apart after a load.
void DroppedItem::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    InventoryItem::read(in);
    in.read_string(name_);
    read_point(in, position_);
    in.read_bool(flag_);
    in.read_int32(value_);
    // After a failed read the configuration is not applied, though fields may already have
    // changed.
    if (in.good())
        apply_config();
}

std::shared_ptr<InventoryItem> DroppedItem::clone() const {
    // Unlike a copy, a clone binds its own configuration and starts with a default position and a
    // cleared flag.
    auto prize = std::make_shared<DroppedItem>();
    prize->load_config(name_);
    return prize;
}

void DroppedItem::draw(Kavo::Graphics& g) {
    if (picture_)
        draw_centred(g, picture_, position_);
}

void DroppedItem::load_config(const std::string& name) {
    name_ = name;
    apply_config();
    // Cleared here and not in apply_config, which read also calls and which must leave the loaded
    // flag alone.
    flag_ = false;
}

void DroppedItem::apply_config() {
    holder_ = std::make_shared<vexlo::VexloPropertyHolder>("root/dropped_items/dropped_item_folder", true);
    // The folder has to be known before the image is bound, because set_image puts it in front of
    // the image name.
    folder_ = holder_->value("dropped_items_folder", "data/prize_items/");
    holder_ = std::make_shared<vexlo::VexloPropertyHolder>("root/dropped_items/" + name_, true);
    holder_->value("image", "",
                   properties::make_string_callback_updater([this](const std::string& text) { set_image(text); }));
    value_ = holder_->int_value("value", value_, properties::make_int_updater(value_));
}

void DroppedItem::set_image(const std::string& image_name) {
    image_name_ = image_name;
    picture_ = ResourceManager::instance()->image("common", folder_ + image_name_);
    if (!picture_) {
        platform::message_box(name_, "Error", platform::MB_OK);
        // Without a skin (a tool or a bare load) the prize simply has no picture.
        picture_ = vexlo::skin() ? vexlo::skin()->image("root/prize_items/default") : nullptr;
    }
    // The mask follows the picture, so a changed picture is hit where it is drawn.
    hit_mask_ = picture_ ? make_hit_mask(*picture_) : nullptr;
}

bool DroppedItem::hit_test(const math::Point2<int>& point) const {
    if (!picture_)
        return false;
    // The point is taken relative to the picture's corner: corner (90, 40) and point (95, 47) give
    // column 5, row 7.
    const math::Point2<int> corner = centred_corner(*picture_, position_);
    const int column = point.x() - corner.x();
    const int row = point.y() - corner.y();
    if (column < 0 || row < 0 || column >= picture_->GetWidth() || row >= picture_->GetHeight())
        return false;
    if (!hit_mask_)
        return true;
    // The mask is checked against its own size too, so the index below stays within its pixels.
    if (column >= hit_mask_->GetWidth() || row >= hit_mask_->GetHeight())
        return false;
    // Pixels lie row by row: at width 32, row 2, column 5 is index 69. The shift leaves the top
    // byte, the alpha, so even a faint pixel counts as hit.
    return (hit_mask_->GetBits()[size_t(row) * size_t(hit_mask_->GetWidth()) + size_t(column)] >> 24) != 0;
}

} // namespace tarvo::verdel
