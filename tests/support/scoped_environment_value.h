#pragma once
// An environment variable set for one scope; its previous value (or its absence) comes back.
#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnvironmentValue {
public:
    ScopedEnvironmentValue(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            previous_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironmentValue() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnvironmentValue(const ScopedEnvironmentValue&) = delete;
    ScopedEnvironmentValue& operator=(const ScopedEnvironmentValue&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};
