#pragma once
// The skin resources every status panel needs, by id: its two boards (the
// fifth location has its own) and the fonts of its counters and its level
// number. Fixtures that build a panel, or a screen or panel holding one,
// declare them.
#include <string>
#include <vector>

inline std::vector<std::string> status_panel_pictures() { return {"root/stat_back", "root/stat_back_loc5"}; }
inline std::vector<std::string> status_panel_fonts() { return {"root/button/shop/font", "root/font/stat_control_2"}; }
