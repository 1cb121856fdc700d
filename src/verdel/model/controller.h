#pragma once
// Small time-driven animation steps (drops flying to their landing points,
// pictures coming up) kept in lists that their owners advance every step.
// The farm saves its list with the farm.
#include <list>
#include <memory>

#include "tarvo/io/object.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace Kavo {
class Graphics;
}

namespace tarvo::verdel {

class Controller : public io::Object {
public:
    virtual void update(float dt) = 0;
    virtual void draw(Kavo::Graphics& /*g*/) {}
    void finish() { finished_ = true; }
    bool finished() const { return finished_; }

protected:
    // The finished flag, for the kinds' stream records.
    void set_finished(bool finished) { finished_ = finished; }

private:
    bool finished_ = false;
};

// Carries a product a plant dropped from its start point to its landing point;
// the flying product reads its position.
class DropProductController : public Controller {
public:
    static constexpr const char* class_name = "class tarvo::verdel::DropProductController";

    DropProductController() = default;
    DropProductController(const math::Point2<int>& from, const math::Point2<int>& to);
    void update(float dt) override;
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    const math::Vector2<float>& position() const { return position_; }
    const math::Point2<int>& target() const { return target_; }

private:
    math::Vector2<float> position_;
    math::Point2<int> target_;
};

// Controllers in insertion order.
class ControllerList {
public:
    void add(std::shared_ptr<Controller> controller) { controllers_.push_back(std::move(controller)); }
    // Drops the finished ones and updates the others.
    void update(float dt);
    // Draws the unfinished ones.
    void draw(Kavo::Graphics& g);
    std::list<std::shared_ptr<Controller>>& controllers() { return controllers_; }

private:
    std::list<std::shared_ptr<Controller>> controllers_;
};

} // namespace tarvo::verdel
