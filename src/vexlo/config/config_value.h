#pragma once
// Typed values of the configuration files: each is made (usually by a static
// initialiser) with its key path and default and registers with its file's
// Config, which syncs it at start-up: a missing key gets the default. A
// value unregisters when destroyed.
#include <stdexcept>
#include <string>

#include "vexlo/config/config.h"

namespace tarvo::vexlo {

class BasicConfigValue {
public:
    BasicConfigValue(Config& config, std::string key);
    virtual ~BasicConfigValue();
    BasicConfigValue(const BasicConfigValue&) = delete;
    BasicConfigValue& operator=(const BasicConfigValue&) = delete;

    // Adds the default when the key is missing; true when it had to.
    virtual bool sync() = 0;

    // The key path: an element path, "/@" and an attribute name ("app/@dt").
    const std::string& key() const { return key_; }
    Config& config() const { return *config_; }

private:
    Config* config_;
    std::string key_;
};

// Logs that the key's text does not convert and that the default stands in.
void log_unconvertible_config_value(const Config& config, const std::string& key, const char* reason);

// The key's value in `config`: the default when the key is missing or its
// text does not convert (which is logged).
template <class T>
T config_value_or_default(const Config& config, const std::string& key, T default_value) {
    if (!config.has_value(key))
        return default_value;
    try {
        return config.get<T>(key);
    } catch (const std::domain_error& e) {
        log_unconvertible_config_value(config, key, e.what());
        return default_value;
    }
}

// A value of the application file (T = bool, int, float), read at each sync.
template <class T>
class ConfigValueReadOnly : public BasicConfigValue {
public:
    ConfigValueReadOnly(std::string key, T default_value)
        : ConfigValueReadOnly(app_config(), std::move(key), default_value) {}
    ConfigValueReadOnly(Config& config, std::string key, T default_value)
        : BasicConfigValue(config, std::move(key)), default_(default_value), value_(default_value) {}

    bool sync() override {
        const bool added = !config().has_value(key());
        if (added)
            config().set(key(), default_);
        value_ = config_value_or_default(config(), key(), default_);
        return added;
    }

    const T& default_value() const { return default_; }
    // The value read at the last sync; the default until then.
    const T& value() const { return value_; }
    operator const T&() const { return value_; }

private:
    T default_;
    T value_;
};

// A value of the user file (T = bool, int), read from it at every call. The
// default only fills a missing key at sync: until then a read gives 0 (false).
template <class T>
class UserConfigValue : public BasicConfigValue {
public:
    UserConfigValue(std::string key, T default_value) : UserConfigValue(user_config(), std::move(key), default_value) {}
    UserConfigValue(Config& config, std::string key, T default_value)
        : BasicConfigValue(config, std::move(key)), default_(default_value) {}

    // Answers true whether or not the default had to be added: the user file
    // is written back after every load anyway.
    bool sync() override {
        if (!config().has_value(key()))
            config().set(key(), default_);
        return true;
    }

    const T& default_value() const { return default_; }
    // The key's text converted; std::domain_error ("Cannot convert value to
    // Int") when a hand-edited text does not convert.
    T get() const { return config().template get<T>(key()); }
    // As get, but an unconvertible text is logged and the default stands in,
    // so that a hand-edited user file does not stop the game.
    T value() const {
        return config().has_value(key()) ? config_value_or_default(config(), key(), default_) : T();
    }
    operator T() const { return value(); }
    void set(T value) { config().set(key(), value); }

private:
    T default_;
};

} // namespace tarvo::vexlo
