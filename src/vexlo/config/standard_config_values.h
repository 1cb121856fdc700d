#pragma once
// The configuration keys the GUI layer and the game register first, in this
// order, which is the order a first run writes them in. Other objects may
// register the same keys again; they sync against the same texts.
#include "vexlo/config/config_value.h"

namespace tarvo::vexlo {

struct StandardConfigValues {
    StandardConfigValues(Config& app, Config& user);

    // Application file.
    ConfigValueReadOnly<float> dt;                         // "app/@dt": seconds per game step
    ConfigValueReadOnly<bool> use_visual_property_holders; // "app/@use_visual_property_holders"
    ConfigValueReadOnly<int> mouse_hover_time;             // "app/@mouse_hover_time"
    ConfigValueReadOnly<bool> debug_keys;                  // "debug/@debug_keys"
    ConfigValueReadOnly<bool> show_load_progress;          // "debug/@show_load_progress"
    ConfigValueReadOnly<bool> cheats_enabled;              // "debug/@cheats_enabled"
    ConfigValueReadOnly<bool> debug_quests;                // "debug/@debug_quests"
    ConfigValueReadOnly<bool> product_placement;           // "debug/@product_placement"
    // User file.
    UserConfigValue<int> music_volume;        // "options/@music_volume"
    UserConfigValue<int> sound_volume;        // "options/@sound_volume"
    UserConfigValue<bool> full_screen;        // "options/@full_screen"
    UserConfigValue<bool> acceleration;       // "options/@acceleration"
    UserConfigValue<bool> custom_cursor;      // "options/@custom_cursor"
    UserConfigValue<bool> game_warnings;      // "options/@game_warnings"
    UserConfigValue<int> show_capacity;       // "options/@show_capacity"
    UserConfigValue<bool> debug_fast_upgrade; // "options/@debug_fast_upgrade"
};

// Made, and registered, together with app_config and user_config.
StandardConfigValues& standard_config_values();

} // namespace tarvo::vexlo
