#pragma once
// Runs another program and waits for it (the tests start helper programs that crash on purpose,
// and the game itself to end it as the system would).
#include <string>
#include <vector>

namespace platform {

struct ProcessResult {
    bool started = false;
    int exit_code = -1; // when it exited normally
    int signal = 0;     // the signal that ended it, 0 when it exited
    double cpu_seconds = 0; // user and system time of the program (its waited-for children too)
};

// A program started without waiting for it.
class ChildProcess {
public:
    // Starts `path` with `arguments` in the folder `working_dir` (empty: the current one), with
    // `environment` entries ("NAME=value") added to this process's environment, each replacing
    // an entry of the same name.
    ChildProcess(const std::string& path, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, const std::string& working_dir = "");
    // Waits for a program still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Sends the signal (SIGTERM's number is 15); false when the program is gone or was not started.
    bool send_signal(int number);
    // Waits for the end; later calls return the same result.
    ProcessResult wait();
    // Waits up to `seconds` for the end; false when the program still runs then.
    bool ended_within(double seconds);

private:
    // Takes the end from wait4 (`options` 0 or WNOHANG); false when the program has not ended.
    bool reap(int options);

    int pid_ = -1;
    bool waited_ = false;
    ProcessResult result_;
};

// Runs the program as ChildProcess does and waits for it.
ProcessResult run_process(const std::string& path, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, const std::string& working_dir = "");

} // namespace platform
