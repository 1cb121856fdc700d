#include "tarvo/vexlo/config_value.h"

#include <algorithm>

namespace tarvo::vexlo {

namespace {
std::vector<ConfigValueBase*>& registry() {
    // Never destroyed: values made by static initialisers unregister at exit in any order.
    static auto* values = new std::vector<ConfigValueBase*>;
    return *values;
}
} // namespace

ConfigValueBase::ConfigValueBase(std::string key) : key_(std::move(key)) { registry().push_back(this); }

ConfigValueBase::~ConfigValueBase() {
    auto& values = registry();
    values.erase(std::remove(values.begin(), values.end(), this), values.end());
}

const std::vector<ConfigValueBase*>& registered_config_values() { return registry(); }

} // namespace tarvo::vexlo
