#pragma once
// Per-user folders, the runtime folder of the single-instance lock and the working folder of an
// application test, all inside one temporary folder; the previous values come back afterwards.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/scoped_environment_value.h"
#include "support/temp_dir.h"

class AppEnvironment {
public:
    AppEnvironment() : previousDir_(std::filesystem::current_path()) {
        std::filesystem::create_directories(dir / "work");
        std::filesystem::current_path(dir / "work");
    }
    ~AppEnvironment() { std::filesystem::current_path(previousDir_); }
    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

    TempDir dir;

private:
    ScopedEnvironmentValue runtime_{"XDG_RUNTIME_DIR", dir.path()};
    ScopedEnvironmentValue data_{"XDG_DATA_HOME", dir / "data"};
    ScopedEnvironmentValue config_{"XDG_CONFIG_HOME", dir / "config"};
    std::filesystem::path previousDir_;
};
