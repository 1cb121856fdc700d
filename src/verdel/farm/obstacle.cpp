/*
 * Draws an obstacle's picture and moves the obstacle in and out of a stream. The picture is found
 * by name in the main skin and only the name is saved, so reading ends with set_image to get the
 * pointer back. write_obstacle and read_obstacle must keep the same fields in the same order.
 */
#include "verdel/farm/obstacle.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "vexlo/resources/skin.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t obstacle_stream_version = 0;

// The picture of the main skin under "root/obstacles/"; none for an empty name or a missing image.
Kavo::Image* load_obstacle_image(const std::string& name) {
    vexlo::Skin* skin = vexlo::skin();
    if (name.empty() || !skin)
        return nullptr;
    return skin->find_image("root/obstacles/" + name);
}

} // namespace

Obstacle::Obstacle(const math::Point2<int>& position, const math::Dimensions2<int>& size, const std::string& image_name,
                   const math::Vector2<int>& image_offset)
    : position_(position), size_(size), image_offset_(image_offset) {
    set_image(image_name);
}

void Obstacle::draw(Kavo::Graphics& g) {
    // The offset moves the picture only: position (100, 50) with offset (-10, -20) draws at (90,
    // 30).
    if (image_)
        g.DrawImage(image_, position_.x() + image_offset_.x(), position_.y() + image_offset_.y());
}

void Obstacle::set_image(const std::string& name) {
    // The name is kept even when no picture is found, so it is still written on the next save.
    image_name_ = name;
    image_ = load_obstacle_image(name);
}

void write_obstacle(io::OStream& out, const Obstacle& obstacle) {
    out.write_int32(obstacle_stream_version);
    out.write_int32(obstacle.position_.x());
    out.write_int32(obstacle.position_.y());
    out.write_int32(obstacle.size_.width());
    out.write_int32(obstacle.size_.height());
    out.write_int32(obstacle.draw_priority_offset_);
    out.write_string(obstacle.image_name_);
    out.write_int32(obstacle.image_offset_.x());
    out.write_int32(obstacle.image_offset_.y());
}

void read_obstacle(io::IStream& in, Obstacle& obstacle) {
    int32_t version = 0;
    // The version only has to be consumed here to reach the fields; none of them depends on it.
    in.read_int32(version);
    in.read_int32(obstacle.position_.x());
    in.read_int32(obstacle.position_.y());
    in.read_int32(obstacle.size_.width());
    in.read_int32(obstacle.size_.height());
    in.read_int32(obstacle.draw_priority_offset_);
    std::string image_name;
    in.read_string(image_name);
    in.read_int32(obstacle.image_offset_.x());
    in.read_int32(obstacle.image_offset_.y());
    obstacle.set_image(image_name);
}

} // namespace tarvo::verdel
