#pragma once
// The GUI layer's objects that exist before main (see static_objects.cpp).
#include "tarvo/logger.h"
#include "vexlo/config/standard_config_values.h"

namespace tarvo::vexlo {

// The user-path code's channel.
extern Logger path_channel;
// Message entries' channel.
extern Logger message_channel;

// Values of the application configuration (of standard_config_values()).
extern ConfigValueReadOnly<float>& config_dt;                         // "app/@dt": the game step in seconds
extern ConfigValueReadOnly<bool>& config_use_visual_property_holders; // "app/@use_visual_property_holders"
extern ConfigValueReadOnly<bool>& config_debug_keys;                  // "debug/@debug_keys"
extern ConfigValueReadOnly<int>& config_mouse_hover_time;             // "app/@mouse_hover_time"

} // namespace tarvo::vexlo
