#pragma once
// The farm's storages: water barrels and product boxes, installed level by
// level, each level a picture that fills as the inventory fills.
#include <memory>
#include <string>
#include <vector>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "verdel/farm/visual_object.h"

namespace Kavo {
class Image;
class MemoryImage;
} // namespace Kavo

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class Farm;

struct StorageLevel {
    std::string object; // named obstacle of the location put on the field when installed
    math::Point2<int> position;
    int32_t progress_height = 0;
    int32_t capacity = 0;
    int32_t price = 0;
};

// One installed level's picture, filling from the bottom.
class ChangeCapacityObject {
public:
    void set_fill(float fill);
    void draw(Kavo::Graphics& g);
    const math::Point2<int>& position() const { return position_; }
    const math::Dimensions2<int>& size() const { return size_; }

private:
    Kavo::Image* background_ = nullptr;
    std::shared_ptr<Kavo::MemoryImage> content_;
    std::shared_ptr<Kavo::MemoryImage> mask_;
    int32_t fill_height_ = 0;
    float fill_ = 0;
    math::Point2<int> position_;
    math::Dimensions2<int> size_;
    std::shared_ptr<Kavo::MemoryImage> composed_;
};

// The product boxes and the water barrels share their shape; each kind
// names its pictures and its inventory count.
class Storage : public VisualObject {
public:
    explicit Storage(Farm* farm) : farm_(farm) {}

    int draw_priority() const override;
    void draw(Kavo::Graphics& g) override;

    void clear();
    void add_level(const std::string& object, const math::Point2<int>& position, int progress_height, int capacity,
                   int price);
    // Installs the next level.
    void upgrade();
    // The fill pictures from the inventory.
    virtual void update_fill() = 0;
    int capacity() const;
    int level_count() const { return static_cast<int>(levels_.size()); }
    int level() const { return level_; }
    const math::Point2<int>& level_position(int i) const { return levels_[size_t(i)].position; }
    int level_capacity(int i) const { return levels_[size_t(i)].capacity; }
    math::Dimensions2<int> last_picture_size() const;
    void set_max_level(int max_level) { max_level_ = max_level; }
    int max_level() const { return max_level_; }
    Farm* farm() const { return farm_; }

protected:
    Farm* farm_;
    int32_t level_ = -1;
    float fill_ = 0;
    std::vector<StorageLevel> levels_;
    std::vector<std::shared_ptr<ChangeCapacityObject>> pictures_;
    int32_t max_level_ = 2147483647;
};

class WaterStorage : public Storage {
public:
    using Storage::Storage;
    void update_fill() override;
};

class ProductStorage : public Storage {
public:
    using Storage::Storage;
    void update_fill() override;
};

void write_water_storage(io::OStream& out, const WaterStorage& storage);
void read_water_storage(io::IStream& in, WaterStorage& storage);
void write_product_storage(io::OStream& out, const ProductStorage& storage);
void read_product_storage(io::IStream& in, ProductStorage& storage);

} // namespace tarvo::verdel
