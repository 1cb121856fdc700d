/*
 * Builds the default message from the factory's name, cut to fit.
 */
#include "tarvo/factory_exc.h"

#include <cstdio>

namespace tarvo {

void FactoryExc::default_text(char* buffer) const noexcept {
    std::snprintf(buffer, text_size, "Factory<%s> not found", name.c_str());
}

} // namespace tarvo
