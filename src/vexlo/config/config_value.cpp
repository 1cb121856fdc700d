/*
 * Ties each configuration value's lifetime to its entry in a Config and words the log line for
 * text that does not convert.
 */
#include "vexlo/config/config_value.h"

#include <algorithm>

#include "tarvo/logger.h"

namespace tarvo::vexlo {

BasicConfigValue::BasicConfigValue(Config& config, std::string key) : config_(&config), key_(std::move(key)) {
    // The derived part does not exist yet, so register_value must not call sync() on this pointer.
    config.register_value(this);
}

BasicConfigValue::~BasicConfigValue() { config_->unregister_value(this); }

void log_unconvertible_config_value(const Config& config, const std::string& key, const char* reason) {
    const ConfigAttribute* attribute = config.find(key);
    default_error_channel.entry() << "Configuration value " << key << "=\"" << (attribute ? attribute->text() : "")
                                  << "\": " << reason << "; the default is used" << std::endl;
}

} // namespace tarvo::vexlo
