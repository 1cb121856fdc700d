#pragma once
// Reaching a farm's power-ups by name and stepping one until it is lit.
#include <string>

#include "verdel/farm/farm.h"
#include "verdel/items/power_up_object.h"

inline tarvo::verdel::PowerUpObject& power_up_of(tarvo::verdel::Farm& farm, const std::string& name) {
    if (name == "owl")
        return farm.owl();
    if (name == "altar")
        return farm.altar();
    if (name == "neptun")
        return farm.neptun();
    if (name == "horn")
        return farm.horn();
    return farm.clock();
}

// Runs the state machine (and the field view's update) until the power-up is
// lit, at most 2000 steps of 0.033 s; true when it is.
inline bool light_up(tarvo::verdel::PowerUpObject& power_up) {
    for (int step = 0; step < 2000 && power_up.state() != "active"; ++step) {
        power_up.update_state(0.033f);
        power_up.update(0.033f);
    }
    power_up.update(0);
    return power_up.state() == "active";
}
