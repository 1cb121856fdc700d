#pragma once
// What the farm keeps of the game screen's controls: the field view, the
// status panel, the weather and time dial and the well. Their looks and
// input come with the controls themselves.
#include <string>

#include "tarvo/math/point2.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::vexlo {
class Control;
}

namespace tarvo::verdel {

class Farm;
class Game;
class Vegetation;

// The farm field view; sets the cursor kind under the mouse.
class FieldControl {
public:
    FieldControl(vexlo::Control* parent, Farm* farm);
    ~FieldControl();
    void update(float dt);
    void show_vegetation_hint(Vegetation* plant);
};

// The status panel.
class ItemStatControl {
public:
    ItemStatControl(vexlo::Control* parent, Game* game);
    ~ItemStatControl();
    void update(float dt);
    bool menu_requested() const;
    void clear_menu_request();
    // The money counter's position.
    math::Point2<int> counter_position() const;
    // The centre of the item picture.
    math::Point2<int> item_target_point() const;
};

// The weather and time dial.
class WhetherTimeControl {
public:
    WhetherTimeControl(vexlo::Control* parent, const std::string& skin_key);
    ~WhetherTimeControl();
    void set_time(float seconds_left);
    void set_weather(int kind);
    void set_day_length(float seconds);
};

// The well's fill control.
class WellControl {
public:
    // Empty, for a farm being read.
    WellControl();
    // The well a well item brings to the farm.
    WellControl(Farm* farm, const std::string& pail_name, float delay, float fill_time, int water_capacity,
                int pail_height);
    ~WellControl();
    const std::string& name() const { return name_; }
    void update(float dt);
    // Starts filling for the new day.
    void fill_up();
    // Shown on the game screen at the skin entry's place, and taken off it again.
    void show_in(vexlo::Control* parent, const std::string& skin_entry);
    void take_out_of_parent();

private:
    std::string name_;
};

// The well's record, written inside the farm's.
void write_well(io::OStream& out, const WellControl& well);
void read_well(io::IStream& in, WellControl& well);

} // namespace tarvo::verdel
