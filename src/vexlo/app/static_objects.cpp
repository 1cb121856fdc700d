// The GUI layer's objects built at start-up, after the core library's, in
// this order (one translation unit); torn down in the reverse order at exit.
#include "vexlo/app/static_objects.h"

namespace tarvo::vexlo {

Logger path_channel("VexloWrapper.PathManager", Logger::info_flag);
Logger message_channel("VexloWrapper.MessageEntry", Logger::info_flag);

ConfigValueReadOnly<float>& config_dt = standard_config_values().dt;
ConfigValueReadOnly<bool>& config_use_visual_property_holders = standard_config_values().use_visual_property_holders;
ConfigValueReadOnly<bool>& config_debug_keys = standard_config_values().debug_keys;
ConfigValueReadOnly<int>& config_mouse_hover_time = standard_config_values().mouse_hover_time;

} // namespace tarvo::vexlo
