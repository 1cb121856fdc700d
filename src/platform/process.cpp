/*
 * Starts a program with fork and execve and collects its end once. The constructor sets pid_ only
 * in the parent, and only when fork succeeded; wait and ended_within both go through reap, which
 * fills result_ and sets waited_. After that the calls answer from the stored state and do not
 * touch the pid again.
 */
#include "platform/process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

namespace platform {

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, const std::string& working_dir) {
    // Everything the child needs is prepared before fork: after it, only exec-safe calls.
    std::vector<char*> argv;
    // The argument and environment arrays borrow the callers' strings, which stay alive until
    // execve has run.
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A given entry replaces this process's entry of that name: getenv would find the first.
    const auto overridden = [&environment](const char* entry) {
        // For "PATH=/bin" the name is "PATH"; a given "PATHEXT=x" does not override it, because
        // the character after the name must be '='.
        const std::string_view name(entry, std::strcspn(entry, "="));
        for (const std::string& given : environment)
            if (given.size() > name.size() && given.compare(0, name.size(), name) == 0 && given[name.size()] == '=')
                return true;
        return false;
    };
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (!overridden(*e))
            envp.push_back(*e);
    for (const auto& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0)
        return;
    if (child == 0) {
        if (!working_dir.empty() && chdir(working_dir.c_str()) != 0)
            _exit(127);
        execve(path.c_str(), argv.data(), envp.data());
        // Reached only when execve failed. The parent sees this as exit code 127, with started
        // still true; _exit avoids running the exit handlers and flushing the stdio buffers copied
        // from the parent.
        _exit(127);
    }
    pid_ = child;
}

ChildProcess::~ChildProcess() { wait(); }

// Once reaped, the pid may belong to another process, so no signal is sent then.
bool ChildProcess::send_signal(int number) { return pid_ > 0 && !waited_ && ::kill(pid_, number) == 0; }

ProcessResult ChildProcess::wait() {
    if (pid_ > 0 && !waited_)
        reap(0);
    return result_;
}

bool ChildProcess::ended_within(double seconds) {
    if (pid_ <= 0 || waited_)
        return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Checked before the clock, so even zero seconds gives one look at the child.
    while (!reap(WNOHANG)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool ChildProcess::reap(int options) {
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    do
        ended = wait4(pid_, &status, options, &usage);
    while (ended < 0 && errno == EINTR);
    // Happens only with WNOHANG, while the child still runs.
    if (ended == 0)
        return false;
    // Set even when wait4 fails, so it is not tried again; the result then keeps its defaults,
    // with started false.
    waited_ = true;
    if (ended != pid_)
        return true;
    result_.started = true;
    // 1 s user and 0 s system with 300000 and 200000 microseconds give 1.5.
    result_.cpu_seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (WIFEXITED(status))
        result_.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result_.signal = WTERMSIG(status);
    return true;
}

ProcessResult run_process(const std::string& path, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, const std::string& working_dir) {
    return ChildProcess(path, arguments, environment, working_dir).wait();
}

} // namespace platform
