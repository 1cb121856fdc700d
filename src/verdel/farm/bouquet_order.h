#pragma once
// One bouquet order: the requested flowers, the flowers put on them, and the
// order's layout and price.
#include <memory>
#include <string>
#include <vector>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace Kavo {
class Image;
}

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class BouquetItem;

class BouquetOrder {
public:
    BouquetOrder() = default;

    void add_item(std::shared_ptr<BouquetItem> flower);
    int flower_count() const { return static_cast<int>(flowers_.size()); }
    const std::vector<std::shared_ptr<BouquetItem>>& flowers() const { return flowers_; }
    const std::vector<std::shared_ptr<BouquetItem>>& slots() const { return slots_; }
    void clear_slot(int i) { slots_[size_t(i)].reset(); }
    const math::Point2<int>& position() const { return position_; }
    void set_position(const math::Point2<int>& position) { position_ = position; }
    const math::Point2<int>& size() const { return size_; }
    // Lays the flowers out and prices the order (scaled by the common bouquet factor).
    void arrange();
    int32_t price() const { return price_; }
    bool is_arranged() const { return arranged_; }

    friend void write_bouquet_order(io::OStream& out, const BouquetOrder& order);
    friend void read_bouquet_order(io::IStream& in, BouquetOrder& order);

private:
    std::vector<std::shared_ptr<BouquetItem>> flowers_;
    std::vector<std::shared_ptr<BouquetItem>> slots_;
    math::Point2<int> position_;
    math::Point2<int> size_;
    int32_t price_ = 0;
    bool arranged_ = false;
    Kavo::Image* wrapper_ = nullptr;
    math::Vector2<int> offset_;
    std::string image_name_;
};

void write_bouquet_order(io::OStream& out, const BouquetOrder& order);
void read_bouquet_order(io::IStream& in, BouquetOrder& order);

} // namespace tarvo::verdel
