#pragma once
// A ridge of the field: a place where one plant grows, with its picture.
#include <memory>
#include <string>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class Farm;
class Obstacle;
class RidgeRectangleHolder;
class Vegetation;

class Ridge {
public:
    Ridge();
    Ridge(const math::Point2<int>& centre, const math::Dimensions2<int>& size, std::shared_ptr<Obstacle> picture,
          std::string key_path);
    ~Ridge();
    // The property callbacks point at this ridge.
    Ridge(const Ridge&) = delete;
    Ridge& operator=(const Ridge&) = delete;

    // Binds the ridge to its properties; called after building and after reading.
    void attach(Farm* farm);
    void set_installed(bool installed) { installed_ = installed; }
    bool is_installed() const { return installed_; }
    void set_vegetation(std::shared_ptr<Vegetation> vegetation);
    // Marks the plant spent and empties the ridge.
    void remove_vegetation();
    Vegetation* vegetation() const { return vegetation_.get(); }
    const std::shared_ptr<Vegetation>& vegetation_ptr() const { return vegetation_; }
    const math::Point2<int>& position() const { return position_; }
    const math::Dimensions2<int>& size() const { return size_; }
    Obstacle* obstacle() { return picture_.get(); }
    const Obstacle* obstacle_const() const { return picture_.get(); }
    const std::shared_ptr<Obstacle>& obstacle_ptr() const { return picture_; }
    const std::string& veg_name() const { return veg_name_; }
    const std::string& key_path() const { return key_path_; }
    Farm* farm() const { return farm_; }
    void on_position_changed(const math::Point2<int>& top_left);
    void on_dimensions_changed(const math::Dimensions2<int>& size);

    friend void write_ridge(io::OStream& out, const Ridge& ridge);
    friend void read_ridge(io::IStream& in, Ridge& ridge);

private:
    // Applies a change of the picture's rectangle, moving it in the way map
    // while the ridge is installed.
    template <class Change>
    void move_picture(Change change);

    Farm* farm_ = nullptr;
    math::Point2<int> position_; // centre
    math::Dimensions2<int> size_;
    std::shared_ptr<Obstacle> picture_;
    std::shared_ptr<Vegetation> vegetation_;
    std::string key_path_;
    bool installed_ = false;
    std::string veg_name_;
    std::shared_ptr<RidgeRectangleHolder> holder_;
};

void write_ridge(io::OStream& out, const Ridge& ridge);
void read_ridge(io::IStream& in, Ridge& ridge);
// The location whose ridge holders show in the developer's overlay.
void set_ridge_holders_location(const std::string& name);
void set_ridge_holders_in_game(bool on);
void set_ridge_holders_in_shop(bool on);

} // namespace tarvo::verdel
