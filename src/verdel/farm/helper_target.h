#pragma once
// One piece of the helper's work: the path of way-map cells it walks and
// what it does at the end of it. The target controller makes them through
// the make_* functions (the helper's cell is the start of every path),
// updates the current one and replaces it once it is done.
#include <list>
#include <memory>

#include "tarvo/math/vector2.h"
#include "verdel/farm/way_map.h"

namespace Kavo {
class Image;
}

namespace tarvo::verdel {

class Bug;
class Farm;
class Helper;
class Product;
class Ridge;
class Vegetation;

class HelperTarget {
public:
    virtual ~HelperTarget() = default;
    virtual void update(float /*dt*/) {}
    virtual bool is_done() const { return false; }
    virtual float speed_factor() const { return 1.0f; }
    // Shown above the helper; none by default.
    virtual Kavo::Image* icon() const { return nullptr; }
    // The cells still to walk, the next one first.
    std::list<WayMap::NodeIndex>& path() { return path_; }
    const std::list<WayMap::NodeIndex>& path() const { return path_; }

protected:
    // Plans the way to a free cell within 3 cells of the object's; false (and
    // an empty path) when there is none or it cannot be reached.
    bool approach(Farm& farm, const WayMap::NodeIndex& start, const WayMap::NodeIndex& object_cell);

    std::list<WayMap::NodeIndex> path_;
};

// A target at the end of an approach, with its kind's icon.
class HelperTargetWithIcon : public HelperTarget {
public:
    Kavo::Image* icon() const override { return icon_; }

protected:
    HelperTargetWithIcon(Farm* farm, const char* icon_name);

    Farm* farm_;
    bool has_path_ = false;
    Kavo::Image* icon_;
};

class HelperTargetAttackBug : public HelperTargetWithIcon {
public:
    HelperTargetAttackBug(Farm* farm, const WayMap::NodeIndex& start, std::shared_ptr<Bug> bug);
    void update(float dt) override;
    bool is_done() const override;
    float speed_factor() const override;
    const std::shared_ptr<Bug>& bug() const { return bug_; }

private:
    void plan(const WayMap::NodeIndex& start);

    std::shared_ptr<Bug> bug_;
    math::Vector2<float> planned_at_;
};

class HelperTargetGatherProduct : public HelperTargetWithIcon {
public:
    HelperTargetGatherProduct(Farm* farm, const WayMap::NodeIndex& start, const WayMap::NodeIndex& product_cell,
                              std::shared_ptr<Product> product, std::shared_ptr<Vegetation> plant);
    void update(float dt) override;
    bool is_done() const override;
    float speed_factor() const override;

private:
    std::shared_ptr<Product> product_;
    std::shared_ptr<Vegetation> plant_;
};

// Holds its plant, and ends once the plant has left the ridge it grew on.
class HelperTargetGatherProductOnVegetation : public HelperTargetWithIcon {
public:
    HelperTargetGatherProductOnVegetation(const WayMap::NodeIndex& start, std::shared_ptr<Vegetation> plant);
    void update(float dt) override;
    bool is_done() const override;
    float speed_factor() const override;

private:
    std::shared_ptr<Vegetation> plant_;
    Ridge* ridge_;
};

class HelperTargetPourVegetation : public HelperTargetWithIcon {
public:
    HelperTargetPourVegetation(Farm* farm, const WayMap::NodeIndex& start, Ridge* ridge);
    void update(float dt) override;
    bool is_done() const override;
    float speed_factor() const override;

private:
    Ridge* ridge_;
};

// A target that lasts while its path does, for a second at a time.
class HelperTargetTimed : public HelperTarget {
public:
    void update(float dt) override { timer_ -= dt; }
    bool is_done() const override { return timer_ <= 0 || path_.empty(); }
    void restart_timer() { timer_ = 1.0f; }

protected:
    float timer_ = 1.0f;
};

class HelperTargetGoHome : public HelperTargetTimed {
public:
    // Sets the helper at home when it already stands in the home column.
    HelperTargetGoHome(Farm* farm, const WayMap::NodeIndex& start, Helper* helper);
};

class HelperTargetWalk : public HelperTargetTimed {
public:
    HelperTargetWalk(Farm* farm, const WayMap::NodeIndex& start);
};

// Up to 20 random cells (column, then row); the first free one.
bool random_free_cell(const WayMap& map, WayMap::NodeIndex& cell);

std::shared_ptr<HelperTarget> make_attack_target(Farm* farm, const WayMap::NodeIndex& start, std::shared_ptr<Bug> bug);
std::shared_ptr<HelperTarget> make_gather_product_target(Farm* farm, const WayMap::NodeIndex& start,
                                                         const WayMap::NodeIndex& product_cell,
                                                         std::shared_ptr<Product> product,
                                                         std::shared_ptr<Vegetation> plant);
// The farm is the one of the plant's ridge.
std::shared_ptr<HelperTarget> make_gather_on_vegetation_target(const WayMap::NodeIndex& start,
                                                               std::shared_ptr<Vegetation> plant);
std::shared_ptr<HelperTarget> make_pour_target(Farm* farm, const WayMap::NodeIndex& start, Ridge* ridge);
std::shared_ptr<HelperTarget> make_go_home_target(Farm* farm, const WayMap::NodeIndex& start, Helper* helper);
std::shared_ptr<HelperTarget> make_walk_target(Farm* farm, const WayMap::NodeIndex& start);

} // namespace tarvo::verdel
