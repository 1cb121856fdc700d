#pragma once
// Runs another program and waits for it (the tests start helper programs that crash on purpose).
#include <string>
#include <vector>

namespace platform {

struct ProcessResult {
    bool started = false;
    int exit_code = -1; // when it exited normally
    int signal = 0;     // the signal that ended it, 0 when it exited
};

// Runs `path` with `arguments` in the folder `working_dir` (empty: the current one),
// with `environment` entries ("NAME=value") added to this process's environment (in the place
// of an entry of the same name).
ProcessResult run_process(const std::string& path, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, const std::string& working_dir = "");

} // namespace platform
