#pragma once
// Small time-driven animation steps (drops flying to their landing points,
// pictures coming up) kept in lists that their owners advance every step.
// The farm saves its list with the farm.
#include <functional>
#include <list>
#include <memory>

#include "tarvo/io/object.h"
#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "vexlo/paths/gravity_path.h"
#include "vexlo/paths/gravity_path_follower.h"
#include "vexlo/gui/control.h"
#include "vexlo/paths/positions_path.h"

namespace Kavo {
class Graphics;
class MemoryImage;
} // namespace Kavo

namespace tarvo::verdel {

class DroppedItem;
class QuestItem;

class Controller : public io::Object {
public:
    // The base record: int32 version 0 (not examined when read), the finished byte.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    virtual void update(float dt) = 0;
    virtual void draw(Kavo::Graphics& /*g*/) {}
    void finish() { finished_ = true; }
    bool finished() const { return finished_; }

private:
    bool finished_ = false;
};

// A snapshot of a control growing from a point to the control's place (or
// shrinking back), advancing only after it was drawn; a child control of
// the host takes every input event meanwhile. Never saved.
class ComeUpControlFromPointController : public Controller {
public:
    class AllEventsHandler : public vexlo::Control {
    public:
        vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
        vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    };

    ComeUpControlFromPointController(std::shared_ptr<Kavo::MemoryImage> image, const math::Point2<int>& from,
                                     const math::Point2<int>& to, const math::Dimensions2<int>& size, float duration,
                                     std::function<void()> on_done, vexlo::Control* parent, bool reverse);
    ~ComeUpControlFromPointController() override;
    const char* type_name() const override { return "class tarvo::verdel::ComeUpControlFromPointController"; }

    void update(float dt) override;
    void draw(Kavo::Graphics& g) override;
    // Null once the animation is over.
    const AllEventsHandler* blocker() const { return blocker_.get(); }

private:
    math::Point2<int> from_;
    math::Point2<int> to_;
    math::Dimensions2<int> size_;
    vexlo::Control* parent_;
    bool reverse_;
    float duration_;
    float elapsed_ = 0;
    bool drawn_ = true;
    std::shared_ptr<Kavo::MemoryImage> image_;
    std::function<void()> on_done_;
    std::shared_ptr<AllEventsHandler> blocker_;
};

// The drops carry their flight state in an owned follower, which a copy
// must not share: they are not copied, and their factories decline to.

// What the flights of dropped items share: where the item is, where it
// lands, the item, and their record (version 0, the base record, position,
// target, the item as a shared reference).
template <class Item>
class ItemDropController : public Controller {
public:
    ItemDropController(const ItemDropController&) = delete;
    ItemDropController& operator=(const ItemDropController&) = delete;

    void write(io::OStream& out) const override;
    const math::Point2<int>& position() const { return position_; }
    const math::Point2<int>& target() const { return target_; }
    const std::shared_ptr<Item>& item() const { return item_; }

protected:
    ItemDropController() = default;
    ItemDropController(const math::Point2<int>& from, const math::Point2<int>& to, std::shared_ptr<Item> item)
        : position_(from), target_(to), item_(std::move(item)) {}
    // Reads the record and puts the position at the target.
    void read_record(io::IStream& in);

    math::Point2<int> position_;
    math::Point2<int> target_;
    std::shared_ptr<Item> item_;
};

// Carries a quest item a killed bug dropped to its landing point.
class DropBugItemController : public ItemDropController<QuestItem> {
public:
    static constexpr const char* class_name = "class tarvo::verdel::DropBugItemController";

    // Empty, to be read.
    DropBugItemController();
    DropBugItemController(const math::Point2<int>& from, const math::Point2<int>& to, std::shared_ptr<QuestItem> item);

    void update(float dt) override;
    // Lands the item at the target at once.
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }

private:
    vexlo::PositionsPath path_;
    vexlo::PathFollower follower_{&path_};
};

// Throws a prize from a killed bug (or the altar) to its landing point along
// a gravity path.
class DropBugPrizeController : public ItemDropController<DroppedItem> {
public:
    static constexpr const char* class_name = "class tarvo::verdel::DropBugPrizeController";

    DropBugPrizeController();
    DropBugPrizeController(const math::Point2<int>& from, const math::Point2<int>& to,
                           std::shared_ptr<DroppedItem> item);

    void update(float dt) override;
    // Lands the prize at the target at once.
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }

private:
    vexlo::GravityPath path_;
    vexlo::GravityPathFollower follower_{&path_};
};

// Carries a product a plant dropped from its start point to its landing point;
// the flying product reads its position.
class DropProductController : public Controller {
public:
    static constexpr const char* class_name = "class tarvo::verdel::DropProductController";

    DropProductController();
    DropProductController(const math::Point2<int>& from, const math::Point2<int>& to);
    DropProductController(const DropProductController&) = delete;
    DropProductController& operator=(const DropProductController&) = delete;

    void update(float dt) override;
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    const math::Vector2<float>& position() const { return position_; }
    const math::Point2<int>& target() const { return target_; }

private:
    math::Vector2<float> position_;
    math::Point2<int> target_;
    vexlo::PositionsPath path_;
    vexlo::PathFollower follower_{&path_};
};

// Controllers in insertion order.
class ControllerList {
public:
    void add(std::shared_ptr<Controller> controller) { controllers_.push_back(std::move(controller)); }
    // Drops the ones finished before this pass and updates the others; one
    // that finishes now stays (undrawn) until the next pass.
    void update(float dt);
    // Draws the unfinished ones.
    void draw(Kavo::Graphics& g);
    std::list<std::shared_ptr<Controller>>& controllers() { return controllers_; }
    const std::list<std::shared_ptr<Controller>>& controllers() const { return controllers_; }

private:
    std::list<std::shared_ptr<Controller>> controllers_;
};

// Version 0, then the controllers as shared references under their class names.
void write_controller_list(io::OStream& out, const ControllerList& list);
// Empties the list first; stops at the first controller that fails to read.
void read_controller_list(io::IStream& in, ControllerList& list);

} // namespace tarvo::verdel
