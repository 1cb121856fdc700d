#pragma once
// One bouquet order: the requested flowers, the flowers put on them, and the
// order's layout and price. A plain value, written inside the farm record.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace Kavo {
class Graphics;
class Image;
} // namespace Kavo

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class BouquetItem;

class BouquetOrder {
public:
    static constexpr int32_t stream_version = 1;
    // Orders of more flowers than this draw their wrapper.
    static constexpr int most_flowers_without_wrapper = 3;

    BouquetOrder() = default;

    // Appends a requested flower and an empty slot for it.
    void add_item(std::shared_ptr<BouquetItem> flower);
    int flower_count() const { return static_cast<int>(flowers_.size()); }
    BouquetItem& flower(int i) const { return *flowers_[size_t(i)]; }
    const std::vector<std::shared_ptr<BouquetItem>>& flowers() const { return flowers_; }
    const std::vector<std::shared_ptr<BouquetItem>>& slots() const { return slots_; }
    // The requested flower's place relative to the order, and on the screen.
    math::Point2<int> item_offset(int i) const;
    math::Point2<int> item_position(int i) const;

    // Slot operations past the last slot do nothing (or give an empty pointer).
    void set_slot(std::shared_ptr<BouquetItem> flower, int i);
    void clear_slot(int i);
    std::shared_ptr<BouquetItem> slot(int i) const;
    // True when no slot is empty.
    bool is_complete() const;

    const math::Point2<int>& position() const { return position_; }
    void set_position(const math::Point2<int>& position) { position_ = position; }
    // The right and lower extent of the laid-out flowers.
    const math::Point2<int>& size() const { return size_; }
    // Places the flowers at the skin's points of their count, measures the
    // order, reads its wrapper and prices it (scaled by the common bouquet factor).
    void arrange();
    int32_t price() const { return price_; }
    bool is_arranged() const { return arranged_; }
    Kavo::Image* wrapper() const { return wrapper_; }
    const math::Vector2<int>& offset() const { return offset_; }
    const std::string& image_name() const { return image_name_; }

    // The wrapper (orders of more than three flowers) and faint hints of the
    // requested flowers; the flowers put on them are the basket's to draw.
    void draw(Kavo::Graphics& g) const;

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

// Version, flowers, position, size, price, arranged flag, slots; reading lays
// the order out again, so its price follows the current configuration.
void write_bouquet_order(io::OStream& out, const BouquetOrder& order);
void read_bouquet_order(io::IStream& in, BouquetOrder& order);

} // namespace tarvo::verdel
