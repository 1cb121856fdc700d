#include "platform/process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

namespace platform {

ProcessResult run_process(const std::string& path, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, const std::string& working_dir) {
    ProcessResult result;
    // Everything the child needs is prepared before fork: after it, only exec-safe calls.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // An added entry takes the place of an inherited one of its name (a program reads the first).
    const auto overridden = [&environment](std::string_view inherited) {
        for (const std::string& e : environment) {
            const size_t equals = e.find('=');
            if (equals != std::string::npos && inherited.compare(0, equals + 1, e, 0, equals + 1) == 0)
                return true;
        }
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
        return result;
    if (child == 0) {
        if (!working_dir.empty() && chdir(working_dir.c_str()) != 0)
            _exit(127);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return result;
    result.started = true;
    if (WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

} // namespace platform
