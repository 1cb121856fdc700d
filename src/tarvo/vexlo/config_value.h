#pragma once
// Typed values of the application configuration file: each is made by a
// static initialiser with its key path and default, and registers itself so
// that loading the configuration can find it.
#include <string>
#include <vector>

namespace tarvo::vexlo {

class ConfigValueBase {
public:
    explicit ConfigValueBase(std::string key);
    virtual ~ConfigValueBase();
    ConfigValueBase(const ConfigValueBase&) = delete;
    ConfigValueBase& operator=(const ConfigValueBase&) = delete;

    // The key path: an element path, "/@" and an attribute name ("app/@dt").
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

// The values registered with the application configuration, in the order they were made.
const std::vector<ConfigValueBase*>& registered_config_values();

template <class T>
class ConfigValueReadOnly : public ConfigValueBase {
public:
    ConfigValueReadOnly(std::string key, T default_value)
        : ConfigValueBase(std::move(key)), default_(default_value), value_(default_value) {}

    const T& default_value() const { return default_; }
    // The configured value; the default until the configuration sets it.
    const T& value() const { return value_; }
    operator const T&() const { return value_; }

private:
    T default_;
    T value_;
};

} // namespace tarvo::vexlo
