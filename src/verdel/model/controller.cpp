/*
 * Advances short animations by elapsed time: an owner's list calls update and draw until a
 * controller marks itself finished. The flights move a follower along a two-point path, copy its
 * position out and finish when it arrives. The come-up animation instead scales a picture by the
 * share of its duration that has passed. Saving a flight keeps no follower state, so one read back
 * is placed at its target and finished. Flight records put their own version ahead of the base
 * record, and reads must follow the order of the writes.
 */
#include "verdel/model/controller.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/io/containers.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/ptr_io.h"
#include "vexlo/app/app.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/quest_item.h"
#include "verdel/model/point_stream.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t stream_version = 0;
// Drops start at this speed (px/s); items and products speed up by 100 px/s every second.
constexpr float drop_speed = 500;
constexpr float drop_acceleration = 100;

int round_half_up(float value) { return int(value + 0.5f); }

math::Point2<int> rounded(const math::Vector2<float>& position) {
    return {round_half_up(position.x()), round_half_up(position.y())};
}

// The value is dropped, but it has to be consumed or the fields after it would be read from the
// wrong place.
void read_version(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
}

// The straight flight shared by the quest items and the products.
void start_straight_flight(vexlo::PositionsPath& path, vexlo::PathFollower& follower, const math::Point2<int>& from,
                           const math::Point2<int>& to) {
    path.add_position(from);
    path.add_position(to);
    follower.set_speed(drop_speed);
    follower.start(false);
}

void accelerate_and_fly(vexlo::PathFollower& follower, float dt) {
    // The speed rises before the move, so a first step of 0.1 s from 500 px/s is flown at 510.
    follower.set_speed(follower.speed() + drop_acceleration * dt);
    follower.update(dt);
}

} // namespace

void Controller::write(io::OStream& out) const {
    out.write_int32(stream_version);
    out.write_bool(finished_);
}

void Controller::read(io::IStream& in) {
    read_version(in);
    in.read_bool(finished_);
}

void ControllerList::update(float dt) {
    for (auto it = controllers_.begin(); it != controllers_.end();) {
        if ((*it)->finished()) {
            // erase returns the next element, so the iterator is not advanced here. Being a list,
            // it also tolerates a controller that adds another from its update: the new one is
            // reached in the same pass.
            it = controllers_.erase(it);
            continue;
        }
        (*it)->update(dt);
        ++it;
    }
}

void ControllerList::draw(Kavo::Graphics& g) {
    for (const auto& controller : controllers_) {
        if (!controller->finished())
            controller->draw(g);
    }
}

void write_controller_list(io::OStream& out, const ControllerList& list) {
    out.write_int32(stream_version);
    io::write_container(out, list.controllers(),
                        [](io::OStream& s, const std::shared_ptr<Controller>& c) { io::write_shared(s, c); });
}

void read_controller_list(io::IStream& in, ControllerList& list) {
    list.controllers().clear();
    read_version(in);
    // When even the version cannot be read, the list stays empty.
    if (!in.good())
        return;
    io::read_list(in, list.controllers(),
                  [](io::IStream& s, std::shared_ptr<Controller>& c) { io::read_shared(s, c); });
}

vexlo::AcceptResult ComeUpControlFromPointController::AllEventsHandler::accepts_event(const vexlo::events::Event&) {
    return vexlo::AcceptResult(true);
}

vexlo::ProcessResult ComeUpControlFromPointController::AllEventsHandler::process_event(const vexlo::events::Event&) {
    return vexlo::ProcessResult(true);
}

ComeUpControlFromPointController::ComeUpControlFromPointController(std::shared_ptr<Kavo::MemoryImage> image,
                                                                   const math::Point2<int>& from,
                                                                   const math::Point2<int>& to,
                                                                   const math::Dimensions2<int>& size, float duration,
                                                                   std::function<void()> on_done,
                                                                   vexlo::Control* parent, bool reverse)
    : from_(from),
      to_(to),
      size_(size),
      parent_(parent),
      reverse_(reverse),
      duration_(duration),
      image_(std::move(image)),
      on_done_(std::move(on_done)),
      blocker_(std::make_shared<AllEventsHandler>()) {
    if (parent_)
        parent_->add_child(*blocker_);
}

ComeUpControlFromPointController::~ComeUpControlFromPointController() = default;

void ComeUpControlFromPointController::update(float dt) {
    // Done is final: on_done runs once even when updated outside a list.
    if (finished() || (!drawn_ && vexlo::animations_wait_for_frames()))
        return;
    // Where animations wait for frames, each drawn frame allows one update; the time of skipped
    // updates is not added, so a slow frame cannot swallow the animation. drawn_ starts true to
    // let the first update through.
    drawn_ = false;
    elapsed_ += dt;
    if (elapsed_ >= duration_) {
        // The blocker reference is dropped and the finished flag set before the callback, so
        // on_done sees a completed animation and a nested update returns at once. The callback
        // must leave this controller and its host alive, because parent_ is still used below.
        blocker_.reset();
        finish();
        if (on_done_)
            on_done_();
    }
    if (parent_)
        parent_->mark_dirty();
}

void ComeUpControlFromPointController::draw(Kavo::Graphics& g) {
    drawn_ = true;
    // No 0 / 0: an animation of no duration is already complete.
    float t = duration_ > 0 ? elapsed_ / duration_ : 1.0f;
    // With 0.1 s of 0.4 s elapsed t is 0.25, or 0.75 reversed. Going from x 100 to x 300 with a
    // width of 80, that draws at 150 and 20 wide, or at 250 and 60 wide.
    if (reverse_)
        t = 1 - t;
    const float x = float(from_.x()) + float(to_.x() - from_.x()) * t;
    const float y = float(from_.y()) + float(to_.y() - from_.y()) * t;
    g.DrawImageStretched(image_.get(), round_half_up(x), round_half_up(y), round_half_up(float(size_.width()) * t),
                         round_half_up(float(size_.height()) * t));
}

template <class Item>
void ItemDropController<Item>::write(io::OStream& out) const {
    out.write_int32(stream_version);
    Controller::write(out);
    write_point(out, position_);
    write_point(out, target_);
    io::write_shared(out, item_);
}

template <class Item>
void ItemDropController<Item>::read_record(io::IStream& in) {
    read_version(in);
    Controller::read(in);
    read_point(in, position_);
    read_point(in, target_);
    io::read_shared(in, item_);
    // The stored position is read only to keep the stream in step; the flight cannot be resumed
    // without its follower.
    position_ = target_;
}

// The template's bodies are in this source file, so each item type that uses them needs an
// instantiation here.
template class ItemDropController<QuestItem>;
template class ItemDropController<DroppedItem>;

DropBugItemController::DropBugItemController() = default;

DropBugItemController::DropBugItemController(const math::Point2<int>& from, const math::Point2<int>& to,
                                             std::shared_ptr<QuestItem> item)
    : ItemDropController(from, to, std::move(item)) {
    start_straight_flight(path_, follower_, from, to);
    if (item_)
        item_->set_position(from);
}

void DropBugItemController::update(float dt) {
    if (finished())
        return;
    accelerate_and_fly(follower_, dt);
    position_ = rounded(follower_.position());
    if (item_)
        item_->set_position(position_);
    // Tested after the item was moved, so the item also receives the position of the last step.
    if (follower_.is_finished())
        finish();
}

void DropBugItemController::read(io::IStream& in) {
    read_record(in);
    if (item_)
        item_->set_position(target_);
    // Finishes whatever flag was stored, so the next list pass removes the controller without
    // updating it.
    finish();
}

DropBugPrizeController::DropBugPrizeController() = default;

DropBugPrizeController::DropBugPrizeController(const math::Point2<int>& from, const math::Point2<int>& to,
                                               std::shared_ptr<DroppedItem> item)
    : ItemDropController(from, to, std::move(item)) {
    path_.push_back(from);
    path_.push_back(to);
    // Unlike the other drops, the prize keeps this speed for the whole flight; update never raises
    // it.
    follower_.set_speed(drop_speed);
    follower_.start(false);
    if (item_)
        item_->add_path_point(from);
}

void DropBugPrizeController::update(float dt) {
    if (finished())
        return;
    follower_.update(dt);
    const math::Vector2<float>& flown = follower_.position();
    // The offset is added before rounding, so only the sum is rounded: 200.3 with an offset of
    // -40.6 gives 160.
    position_ = rounded({flown.x(), flown.y() + follower_.vertical_offset()});
    // The item is given every step as a further path point, following the start point added by the
    // constructor.
    if (item_)
        item_->add_path_point(position_);
    if (follower_.is_finished())
        finish();
}

void DropBugPrizeController::read(io::IStream& in) {
    read_record(in);
    if (item_)
        item_->add_path_point(target_);
    finish();
}

DropProductController::DropProductController() = default;

DropProductController::DropProductController(const math::Point2<int>& from, const math::Point2<int>& to)
    : position_(float(from.x()), float(from.y())), target_(to) {
    start_straight_flight(path_, follower_, from, to);
}

void DropProductController::update(float dt) {
    if (finished())
        return;
    accelerate_and_fly(follower_, dt);
    // Kept unrounded, unlike the item drops, which store whole pixels.
    position_ = follower_.position();
    if (follower_.is_finished())
        finish();
}

void DropProductController::write(io::OStream& out) const {
    out.write_int32(stream_version);
    Controller::write(out);
    // Only the target is written, since read sets the position from it.
    write_point(out, target_);
}

void DropProductController::read(io::IStream& in) {
    read_version(in);
    Controller::read(in);
    read_point(in, target_);
    position_ = {float(target_.x()), float(target_.y())};
    finish();
}

} // namespace tarvo::verdel
