/*
 * Holds one order as two parallel lists, the requested flowers and the flowers put on them, and
 * derives its layout, wrapper and price from the first. An index means the same place in both
 * lists, so whatever adds a request must add a slot too. Drawing needs a position from outside and
 * the wrapper that arranging looked up. Reading a record ends by arranging again, because the
 * wrapper, its offset and its image name are not in the stream.
 */
#include "verdel/farm/bouquet_order.h"

#include <algorithm>

#include "kavo/graphics/color.h"
#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/io/containers.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/logger.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/bouquet_points.h"
#include "verdel/model/common_param.h"

namespace tarvo::verdel {

namespace {

Logger bouquet_channel("verdel.bouquet", Logger::warning_flag);

// The alpha of 150 out of 255 lets the background show through the hints.
const Kavo::Color hint_tint(255, 255, 255, 150);

} // namespace

void BouquetOrder::add_item(std::shared_ptr<BouquetItem> flower) {
    flowers_.push_back(std::move(flower));
    slots_.emplace_back();
}

math::Point2<int> BouquetOrder::item_offset(int i) const { return flowers_[size_t(i)]->offset(); }

math::Point2<int> BouquetOrder::item_position(int i) const {
    const math::Point2<int> offset = item_offset(i);
    return {position_.x() + offset.x(), position_.y() + offset.y()};
}

void BouquetOrder::set_slot(std::shared_ptr<BouquetItem> flower, int i) {
    if (i >= 0 && size_t(i) < slots_.size())
        slots_[size_t(i)] = std::move(flower);
}

// The sign is tested before the cast, since -1 as a size_t would be a huge index.
void BouquetOrder::clear_slot(int i) {
    if (i >= 0 && size_t(i) < slots_.size())
        slots_[size_t(i)].reset();
}

std::shared_ptr<BouquetItem> BouquetOrder::slot(int i) const {
    if (i >= 0 && size_t(i) < slots_.size())
        return slots_[size_t(i)];
    return {};
}

// An order without flowers counts as complete, because all_of is true for an empty range.
bool BouquetOrder::is_complete() const {
    return std::all_of(slots_.begin(), slots_.end(), [](const auto& slot) { return slot != nullptr; });
}

// The extent grows from the origin to the farthest right and lower picture edges. A 30 by 50
// picture at (40, 10) reaches 70 and 60. A flower without a picture counts only with its point.
void BouquetOrder::arrange() {
    arranged_ = true;
    price_ = 0;
    const int count = flower_count();
    const std::vector<math::Point2<int>>& points = bouquet_points(count);
    int right = 0;
    int bottom = 0;
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        BouquetItem& requested = *flowers_[size_t(i)];
        const math::Point2<int>& point = points[size_t(i)];
        requested.set_position(point);
        const Kavo::Image* picture = requested.image();
        right = std::max(right, point.x() + (picture ? picture->GetWidth() : 0));
        bottom = std::max(bottom, point.y() + (picture ? picture->GetHeight() : 0));
        sum += requested.price();
    }
    size_ = {right, bottom};

    vexlo::VexloPropertyHolder holder("root/bouquets/size_" + std::to_string(count), true);
    const float price_k = holder.float_value("price_k", 1.0f);
    offset_ = holder.offset_value("offset", offset_);
    image_name_ = holder.value("image", image_name_);
    vexlo::Skin* skin = vexlo::skin();
    // The order does not own this picture. Without a skin or an image name it is null, and draw
    // leaves the wrapper out.
    wrapper_ = skin && !image_name_.empty() ? skin->file_image(image_name_).get() : nullptr;
    // Adding 0.5 before the cast rounds a positive price to the nearest whole: a sum of 45 with
    // factors 1.5 and 1 gives 67.5, so 68.
    price_ = static_cast<int32_t>(float(sum) * CommonParam::instance().bouquet_price_k() * price_k + 0.5f);
}

void BouquetOrder::draw(Kavo::Graphics& g) const {
    if (flower_count() > most_flowers_without_wrapper && wrapper_)
        g.DrawImage(wrapper_, position_.x() + offset_.x(), position_.y() + offset_.y());
    // The hints are blitted straight to the destination image, so the translation of g is added by
    // hand.
    const int tx = static_cast<int>(g.mTransX);
    const int ty = static_cast<int>(g.mTransY);
    for (int i = 0; i < flower_count(); ++i) {
        Kavo::Image* picture = flowers_[size_t(i)]->image();
        if (!picture)
            continue;
        const math::Point2<int> centre = item_position(i);
        // The centre is clamped, not the corner: a picture 40 wide with its centre at -10 is drawn
        // from x = -20.
        const int x = std::max(centre.x() + tx, 0);
        const int y = std::max(centre.y() + ty, 0);
        const int width = picture->GetWidth();
        const int height = picture->GetHeight();
        g.mDestImage->Blt(picture, x - width / 2, y - height / 2, Kavo::Rect(0, 0, width, height), hint_tint,
                          Kavo::DRAWMODE_NORMAL);
    }
}

namespace {

void write_flowers(io::OStream& out, const std::vector<std::shared_ptr<BouquetItem>>& flowers) {
    io::write_container(out, flowers,
                        [](io::OStream& stream, const std::shared_ptr<BouquetItem>& f) { io::write_shared(stream, f); });
}

void read_flowers(io::IStream& in, std::vector<std::shared_ptr<BouquetItem>>& flowers) {
    io::read_vector(in, flowers, [](io::IStream& stream, std::shared_ptr<BouquetItem>& f) { io::read_shared(stream, f); });
}

} // namespace

// The field order must match read_bouquet_order, which reads them back one by one without names.
void write_bouquet_order(io::OStream& out, const BouquetOrder& order) {
    out.write_int32(BouquetOrder::stream_version);
    write_flowers(out, order.flowers_);
    out.write_scalar8(&order.position_);
    out.write_scalar8(&order.size_);
    out.write_int32(order.price_);
    out.write_bool(order.arranged_);
    write_flowers(out, order.slots_);
}

void read_bouquet_order(io::IStream& in, BouquetOrder& order) {
    // Read aside, so that a stream failing midway leaves the order as it was.
    BouquetOrder read;
    int32_t version = 0;
    in.read_int32(version);
    read_flowers(in, read.flowers_);
    in.read_scalar8(&read.position_);
    in.read_scalar8(&read.size_);
    in.read_int32(read.price_);
    in.read_bool(read.arranged_);
    if (version >= 1)
        read_flowers(in, read.slots_);
    // A requested flower that did not come back cannot be asked for.
    const auto lost = std::remove(read.flowers_.begin(), read.flowers_.end(), nullptr);
    if (lost != read.flowers_.end()) {
        bouquet_channel.entry() << "A bouquet order lost " << (read.flowers_.end() - lost)
                                << " requested flowers on reading" << std::endl;
        read.flowers_.erase(lost, read.flowers_.end());
    }
    // Records of version 0 carry no slots; this gives each requested flower an empty one.
    read.slots_.resize(read.flowers_.size());
    // Comes after the erase, since the points, the properties and the price all depend on how many
    // flowers remain.
    read.arrange();
    order = std::move(read);
}

} // namespace tarvo::verdel
