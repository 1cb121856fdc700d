#pragma once
// An X display of the test's own for what needs a real window: Xvfb (Mesa's
// OpenGL draws there on the processor) started on a free display number, with
// DISPLAY pointing at it and the headless switch off while the object lives.
#include <dlfcn.h>
#include <glob.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "support/scoped_environment_value.h"

// Mesa and the desktop bus keep memory for the whole process, which the leak checker reports at
// exit; it is theirs, not ours. Weak, as every file that includes this defines it.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libLLVM\nleak:libGLX_mesa.so\nleak:libGL.so\n"
           "leak:libGLdispatch.so\nleak:libEGL\nleak:libX11.so\nleak:libxcb\n";
}

class VirtualDisplay {
public:
    // `drawing_here`: windows of this process draw there (false: only other programs do, and
    // Mesa stays out of this process).
    explicit VirtualDisplay(bool drawing_here = true) {
        if (drawing_here)
            keep_mesa_loaded();
        start();
    }
    ~VirtualDisplay() {
        visible_.reset();
        display_.reset();
        end();
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ready() const { return display_ != nullptr; }
    const std::string& error() const { return error_; }
    // The display's name (":N").
    const std::string& name() const { return name_; }
    // Ends the server, as a display that goes away; the environment stays as it was.
    void end() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    static void keep_mesa_loaded() {
        // Mesa unloads its driver with the last window, and then the leak checker cannot name the
        // driver for what it kept: loaded for good, the driver's memory carries its name.
        glob_t drivers{};
        if (::glob("/usr/lib/*/dri/swrast_dri.so", 0, nullptr, &drivers) == 0)
            for (size_t i = 0; i < drivers.gl_pathc; ++i)
                ::dlopen(drivers.gl_pathv[i], RTLD_NOW | RTLD_NODELETE);
        ::globfree(&drivers);
        for (const char* library :
             {"libGLX_mesa.so.0", "libGL.so.1", "libGLdispatch.so.0", "libEGL.so.1", "libX11.so.6", "libxcb.so.1"})
            ::dlopen(library, RTLD_NOW | RTLD_NODELETE);
    }

    void start() {
        int fds[2];
        if (::pipe(fds) != 0) {
            error_ = "no pipe for Xvfb";
            return;
        }
        // Only exec after the fork: another thread may hold the allocator's lock.
        const std::string fd = std::to_string(fds[1]);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            // Without -noreset the server starts over when its last client leaves: a program that looks
            // at the display before opening its window finds it gone for that moment.
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes the display number it took once it accepts clients.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && ::poll(&wait, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty()) {
            error_ = "Xvfb did not start (is the xvfb package installed?)";
            return;
        }
        name_ = ":" + number;
        display_ = std::make_unique<ScopedEnvironmentValue>("DISPLAY", name_);
        visible_ = std::make_unique<ScopedEnvironmentValue>("VERDEL_HEADLESS", "0");
    }

    pid_t pid_ = -1;
    std::string error_;
    std::string name_;
    std::unique_ptr<ScopedEnvironmentValue> display_;
    std::unique_ptr<ScopedEnvironmentValue> visible_;
};
