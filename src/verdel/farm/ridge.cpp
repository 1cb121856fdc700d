/*
 * Keeps one plant's place on the field: its rectangle, its picture and the plant itself, tied to
 * properties that can be edited live. attach builds the property holder and hooks callbacks to
 * this ridge; position and size edits come back through on_position_changed and
 * on_dimensions_changed, which update the centre and then shift the picture through move_picture,
 * so the farm's way map stays in step. write_ridge and read_ridge share one field order. Neither
 * the farm nor the holder is in the stream, so attach has to follow a read.
 */
#include "verdel/farm/ridge.h"

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/math/int32_arithmetic.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge_rectangle_holder.h"
#include "verdel/farm/vegetation.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t ridge_stream_version = 0;

// Division drops the odd pixel, so a width of 65 gives 32. Going from centre to corner and back
// uses the same half, which makes the round trip exact.
math::Vector2<int> half_of(const math::Dimensions2<int>& size) { return {size.width() / 2, size.height() / 2}; }

// A ridge's position comes from its properties or a saved game, which may hold any number: the
// sum wraps as the machine's does.
math::Point2<int> offset_by(const math::Point2<int>& point, const math::Vector2<int>& offset, int sign) {
    // Callers pass halves of an int size, so multiplying by -1 cannot overflow; only the sum needs
    // wrapping.
    return {math::wrapping_add(point.x(), sign * offset.x()), math::wrapping_add(point.y(), sign * offset.y())};
}

} // namespace

Ridge::Ridge() = default;

Ridge::Ridge(const math::Point2<int>& centre, const math::Dimensions2<int>& size, std::shared_ptr<Obstacle> picture,
             std::string key_path)
    : position_(centre), size_(size), picture_(std::move(picture)), key_path_(std::move(key_path)) {}

Ridge::~Ridge() = default;

void Ridge::attach(Farm* farm) {
    farm_ = farm;
    // Lets go of the old holder before the new one is built; a plain assignment would construct
    // the second while the first was still held under the same key path.
    holder_.reset();
    holder_ = std::make_shared<RidgeRectangleHolder>(key_path_, position_, size_, farm ? farm->location() : "");
    // Each updater hears the current value now and every later edit.
    holder_->point_value("position", position_,
                         properties::make_point_callback_updater(
                             [this](const math::Point2<int>& top_left) { on_position_changed(top_left); }));
    holder_->dimensions_value("dimensions", size_,
                              properties::make_dimensions_callback_updater(
                                  [this](const math::Dimensions2<int>& size) { on_dimensions_changed(size); }));
    holder_->value("image", picture_ ? picture_->image_name() : std::string(),
                   properties::make_string_callback_updater([this](const std::string& name) {
                       if (picture_)
                           picture_->set_image(name);
                   }));
    holder_->offset_value("image_offset", {0, 0},
                          properties::make_vector_callback_updater([this](const math::Vector2<int>& offset) {
                              if (picture_)
                                  picture_->set_image_offset(offset);
                          }));
    holder_->value("veg_name", veg_name_, properties::make_string_updater(veg_name_));
}

// Replaces the plant without marking the previous one spent, unlike remove_vegetation.
void Ridge::set_vegetation(std::shared_ptr<Vegetation> vegetation) { vegetation_ = std::move(vegetation); }

void Ridge::remove_vegetation() {
    if (!vegetation_)
        return;
    // The plant is shared and may outlive this ridge's reference, so it is marked while the
    // pointer is still held.
    vegetation_->mark_spent();
    vegetation_.reset();
}

template <class Change>
void Ridge::move_picture(Change change) {
    // Null unless the ridge is installed and has both a farm and a picture; the change itself runs
    // either way.
    WayMap* map = installed_ && farm_ && picture_ ? &farm_->way_map() : nullptr;
    // The old rectangle must leave the map before the change, because afterwards the picture no
    // longer knows it.
    if (map)
        map->remove_rect(picture_->position(), picture_->size());
    change();
    if (map)
        map->add_rect(picture_->position(), picture_->size());
}

void Ridge::on_position_changed(const math::Point2<int>& top_left) {
    position_ = offset_by(top_left, half_of(size_), 1);
    move_picture([&] {
        if (picture_)
            picture_->set_position(top_left);
    });
}

// Resizing keeps the top-left corner and moves the centre. With centre (100, 100) and size 40 by
// 20 the corner is (80, 90); widening to 60 puts the centre at (110, 100).
void Ridge::on_dimensions_changed(const math::Dimensions2<int>& size) {
    const math::Point2<int> top_left = offset_by(position_, half_of(size_), -1);
    size_ = size;
    position_ = offset_by(top_left, half_of(size_), 1);
    move_picture([&] {
        if (picture_)
            picture_->set_size(size);
    });
}

void write_ridge(io::OStream& out, const Ridge& ridge) {
    out.write_int32(ridge_stream_version);
    out.write_int32(ridge.position_.x());
    out.write_int32(ridge.position_.y());
    out.write_int32(ridge.size_.width());
    out.write_int32(ridge.size_.height());
    out.write_bool(ridge.installed_);
    out.write_string(ridge.key_path_);
    io::write_shared(out, ridge.vegetation_);
    out.write_string(ridge.veg_name_);
    // A ridge made without a picture is written with an empty one, as it reads back.
    if (ridge.picture_)
        write_obstacle(out, *ridge.picture_);
    else
        write_obstacle(out, Obstacle());
}

void read_ridge(io::IStream& in, Ridge& ridge) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_int32(ridge.position_.x());
    in.read_int32(ridge.position_.y());
    in.read_int32(ridge.size_.width());
    in.read_int32(ridge.size_.height());
    in.read_bool(ridge.installed_);
    in.read_string(ridge.key_path_);
    io::read_shared(in, ridge.vegetation_);
    in.read_string(ridge.veg_name_);
    // A fresh picture is always made, so whoever shares the old one keeps it unchanged.
    ridge.picture_ = std::make_shared<Obstacle>();
    read_obstacle(in, *ridge.picture_);
}

} // namespace tarvo::verdel
