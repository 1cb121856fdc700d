#pragma once
// Start-up of a program whose folder is read-only to it: the application
// configuration is read from one file and written back to another.
#include <string>

#include "vexlo/config/config.h"

namespace tarvo::vexlo {

// load_start_up_configuration (config.h), the application file written to
// `app_save_file` when a default was added.
StartUpConfiguration load_start_up_configuration(const std::string& app_file, const std::string& app_save_file,
                                                 const std::string& user_file,
                                                 const std::string& fallback_user_file);

} // namespace tarvo::vexlo
