#pragma once
// What the farm keeps of the game screen's controls: the field view, the
// status panel, the weather and time dial and the well. Their looks and
// input come with the controls themselves.
#include <string>

#include "tarvo/math/point2.h"
#include "verdel/controls/field_control.h"
#include "verdel/controls/item_stat_control.h"
#include "verdel/controls/whether_time_control.h"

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
