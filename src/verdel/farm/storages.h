#pragma once
// The farm's storages: water barrels and product boxes, installed level by
// level, each level a picture that fills as the inventory fills.
#include <memory>
#include <string>
#include <vector>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/farm/visual_object.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::vexlo::xml {
struct Node;
}

namespace tarvo::verdel {

class Farm;
class InventoryManager;

struct StorageLevel {
    std::string object; // named obstacle of the location put on the field when installed
    math::Point2<int> position;
    int32_t progress_height = 0;
    int32_t capacity = 0;
    int32_t price = 0;
};

// The product boxes and the water barrels share their shape; each kind
// names its pictures, its data node and what it holds.
class Storage : public VisualObject {
public:
    explicit Storage(Farm* farm) : farm_(farm) {}

    int draw_priority() const override;
    void draw(Kavo::Graphics& g) override;

    void clear();
    void add_level(const std::string& object, const math::Point2<int>& position, int progress_height, int capacity,
                   int price);
    // Replaces the levels with the child elements of a storage node of the
    // location's data; an element lacking one of the five attributes is skipped.
    void load_levels(const vexlo::xml::Node& node);
    // Installs the next level, when there is one.
    void upgrade();
    // Counts what the inventory holds against the capacity and shows it.
    virtual void update_fill() = 0;
    // Spreads a fill over the pictures, the lower ones filling first.
    void set_fill(float fill);
    float fill() const { return fill_; }
    // The fill of picture i after counting again; 0 when there is none.
    float picture_fill(int i);
    int next_level_price() const;
    bool can_upgrade() const { return level_ + 1 < levels_count(); }
    int levels_count() const { return static_cast<int>(levels_.size()); }
    int pictures_count() const { return static_cast<int>(pictures_.size()); }
    int installed_levels() const { return level_ + 1; }
    // The number of levels that may be installed.
    int max_level() const;
    // Lowers the installed levels to n when more are installed.
    void set_max_level(int n);
    // Installs the first n levels (none for n below 1) and drops what no longer fits.
    void set_level(int n);
    int capacity() const;
    // Level data; an index outside the levels throws std::out_of_range.
    const std::string& level_object(int i) const { return levels_.at(size_t(i)).object; }
    const math::Point2<int>& level_position(int i) const { return levels_.at(size_t(i)).position; }
    int level_progress_height(int i) const { return levels_.at(size_t(i)).progress_height; }
    int level_capacity(int i) const { return levels_.at(size_t(i)).capacity; }
    // (0, 0) without pictures.
    math::Dimensions2<int> last_picture_size() const {
        return pictures_.empty() ? math::Dimensions2<int>{} : pictures_.back()->size();
    }
    ChangeCapacityObject& picture(int i) { return *pictures_.at(size_t(i)); }
    std::shared_ptr<ChangeCapacityObject> make_picture(const StorageLevel& level) const;
    // Pictures of the installed levels, their obstacles put on the field.
    void rebuild_pictures();
    Farm* farm() const { return farm_; }

    // Version 2: level, fill, max level. Reading takes the levels from the
    // location's data again and rebuilds the pictures.
    void write(io::OStream& out) const;
    void read(io::IStream& in);

protected:
    struct PictureNames {
        const char* folder;     // "root/product_storage/"
        const char* background; // "storage"
        const char* content;    // "content"
    };
    virtual PictureNames picture_names() const = 0;
    // The storage's node in the location's data document.
    virtual const char* data_node() const = 0;
    // After reading: the water storage applies the read max level first.
    virtual void after_read() { rebuild_pictures(); }
    // Drops what goes beyond the capacity after the installed levels were lowered.
    virtual void drop_excess() = 0;
    // The inventory whose items fill this storage.
    InventoryManager& inventory() const;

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
    // Not held to 1: more water than room shows as a fill above 1.
    void update_fill() override;
    // The capacity of level i, 0 outside the levels.
    int level_capacity_checked(int i) const;

private:
    PictureNames picture_names() const override { return {"root/water_storage/", "barrel", "water"}; }
    const char* data_node() const override { return "farm/water_storage"; }
    void after_read() override;
    void drop_excess() override;
};

class ProductStorage : public Storage {
public:
    using Storage::Storage;
    void update_fill() override;

private:
    PictureNames picture_names() const override { return {"root/product_storage/", "storage", "content"}; }
    const char* data_node() const override { return "farm/product_storage"; }
    void drop_excess() override;
};

void write_water_storage(io::OStream& out, const WaterStorage& storage);
void read_water_storage(io::IStream& in, WaterStorage& storage);
void write_product_storage(io::OStream& out, const ProductStorage& storage);
void read_product_storage(io::IStream& in, ProductStorage& storage);

} // namespace tarvo::verdel
