/*
 * Binds the standard settings to their key paths and defaults, the first eight on the application
 * Config and the other eight on the user one.
 */
#include "vexlo/config/standard_config_values.h"

namespace tarvo::vexlo {

// Members are built in the order the struct declares them, whatever the order here, and so
// register in that order. Both Configs must outlive this object, because its members unregister
// from them when destroyed.
StandardConfigValues::StandardConfigValues(Config& app, Config& user)
    : dt(app, "app/@dt", 0.032f),
      use_visual_property_holders(app, "app/@use_visual_property_holders", false),
      mouse_hover_time(app, "app/@mouse_hover_time", -1),
      debug_keys(app, "debug/@debug_keys", false),
      show_load_progress(app, "debug/@show_load_progress", true),
      cheats_enabled(app, "debug/@cheats_enabled", false),
      debug_quests(app, "debug/@debug_quests", false),
      product_placement(app, "debug/@product_placement", false),
      music_volume(user, "options/@music_volume", 50),
      sound_volume(user, "options/@sound_volume", 100),
      full_screen(user, "options/@full_screen", true),
      acceleration(user, "options/@acceleration", true),
      custom_cursor(user, "options/@custom_cursor", true),
      game_warnings(user, "options/@game_warnings", true),
      show_capacity(user, "options/@show_capacity", 1),
      debug_fast_upgrade(user, "options/@debug_fast_upgrade", false) {}

} // namespace tarvo::vexlo
