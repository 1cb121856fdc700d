#pragma once
// The skin resources every status panel needs, by id: its two boards (the
// fifth location has its own) and the fonts of its counters and its level
// number. Fixtures that build a panel, or a screen or panel holding one,
// declare them.
#include <string>
#include <vector>

#include "verdel/support/property_managers.h"

inline std::vector<std::string> status_panel_pictures() { return {"root/stat_back", "root/stat_back_loc5"}; }
inline std::vector<std::string> status_panel_fonts() { return {"root/button/shop/font", "root/font/stat_control_2"}; }

// Without a layout the panel's level-up area is 50 x 50 at the panel's top
// left corner, where it takes the clicks; fixtures that click there put it aside.
inline void put_status_panel_view_button_aside(tarvo::properties::PropertyManager& language) {
    InMemoryPropertyManagers::set(language, "root/game_screen/item_stat/view_button", "position", "700; 0");
}
