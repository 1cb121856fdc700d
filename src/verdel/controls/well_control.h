#pragma once
// The farm's well: a pail that fills with water over time and that the
// player clicks to move its water into the farm's water storage. The field
// view draws it among the field's objects; as a control it receives the
// cursor and clicks, which it never takes, so the field below sees them too.
// Its pictures are the main skin's "root/" + name + "/pail", "/water" and
// "/mask" (the skin's error when one is missing).
#include <cstdint>
#include <memory>
#include <string>

#include "vexlo/gui/control.h"
#include "verdel/farm/visual_object.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class ChangeCapacityObject;
class Farm;

class WellControl : public VisualObject, public vexlo::Control {
public:
    // Empty (no name, no pictures), for a farm being read.
    explicit WellControl(Farm* farm);
    // The well a well item brings to the farm; the pail starts empty.
    WellControl(Farm* farm, const std::string& name, int32_t delay, int32_t fill_time, int32_t water_capacity,
                int32_t pail_height);
    ~WellControl() override;

    const std::string& name() const { return name_; }
    int32_t delay() const { return delay_; }
    int32_t fill_time() const { return fill_time_; }
    // The water of a full pail.
    int32_t capacity() const { return water_capacity_; }
    float delay_left() const { return delay_left_; }
    float fill_timer() const { return fill_timer_; }
    bool is_hovered() const { return hovered_; }
    // Null before the pictures are built.
    ChangeCapacityObject* picture() const { return picture_.get(); }

    // Loads the pictures, makes the pail its hit mask and shows the fill.
    void build_picture();
    // The pail is full at once, whatever the delay left.
    void fill_up();
    // The farm's per-frame step: waits out the delay, then refills. The
    // field view's per-frame update of its objects leaves the well alone,
    // so that the pail is not stepped twice.
    void step(float dt);
    // The water in the pail, rounded; a well whose fill time is not
    // positive counts as full.
    int water_amount() const;

    // Placed at the skin entry's position and size under `parent`, and taken off it again.
    void show_in(vexlo::Control* parent, const std::string& skin_entry);
    void take_out_of_parent();

    int draw_priority() const override;
    void draw(Kavo::Graphics& g) override;
    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    // Never takes an event.
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;

    friend void write_well(io::OStream& out, const WellControl& well);
    friend void read_well(io::IStream& in, WellControl& well);

private:
    // The picture follows the control.
    void on_moved() override;
    // Moves the pail's water into the storage, as far as it has room.
    void draw_water();
    float fill() const;
    void show_fill();
    void set_hovered(bool hovered);

    Farm* farm_;
    std::string name_;
    int32_t delay_ = 0;
    int32_t fill_time_ = 0;
    int32_t water_capacity_ = 0;
    int32_t pail_height_ = 0;
    float delay_left_ = 0;
    float fill_timer_ = 0;
    bool hovered_ = false;
    std::shared_ptr<ChangeCapacityObject> picture_;
};

// The well's record inside the farm's: version 0, name, delay, fill time,
// capacity, pail height, delay left, fill timer. Reading rebuilds the picture.
void write_well(io::OStream& out, const WellControl& well);
void read_well(io::IStream& in, WellControl& well);

} // namespace tarvo::verdel
