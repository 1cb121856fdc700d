// The GUI layer's objects built at start-up, after the core library's, in
// this order (one translation unit); torn down in the reverse order at exit.
#include "tarvo/vexlo/static_objects.h"

namespace tarvo::vexlo {

Logger path_channel("VexloWrapper.PathManager", Logger::info_flag);
Logger message_channel("VexloWrapper.MessageEntry", Logger::info_flag);

ConfigValueReadOnly<float> config_dt("app/@dt", 0.032f);
ConfigValueReadOnly<bool> config_use_visual_property_holders("app/@use_visual_property_holders", false);
ConfigValueReadOnly<bool> config_debug_keys("debug/@debug_keys", false);
ConfigValueReadOnly<int> config_mouse_hover_time("app/@mouse_hover_time", -1);

} // namespace tarvo::vexlo
