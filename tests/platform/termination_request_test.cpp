/*
 * Raises real signals to check both stages of termination. The first signal is only recorded, and
 * reaches the program either as a window's WM_CLOSE or through take_termination_request; a second
 * one kills the process.
 */
#include "platform/termination_request.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/window.h"
#include "support/scoped_environment_value.h"

using namespace platform;

namespace {

struct Handlers {
    Handlers() { install_termination_handlers(); }
    ~Handlers() { remove_termination_handlers(); }
};

} // namespace

TEST(TerminationRequest, ASignalBecomesOneCloseMessageOfTheWindow) {
    ScopedEnvironmentValue headless("VERDEL_HEADLESS", "1");
    Window window("end", 16, 16, false);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        // Installed anew for each signal, because a second signal under one installation would end
        // the test process.
        Handlers handlers;
        WindowMessage message;
        EXPECT_FALSE(window.next_message(message));
        ASSERT_EQ(::raise(number), 0);
        ASSERT_TRUE(window.next_message(message));
        EXPECT_EQ(message.message, WM_CLOSE);
        EXPECT_EQ(message.w_param, 0u);
        EXPECT_FALSE(window.next_message(message));
        // Delivering WM_CLOSE used up the request.
        EXPECT_FALSE(take_termination_request());
    }
}

TEST(TerminationRequest, ASecondSignalEndsTheProcessAtOnce) {
    // The expected result is death by signal, so it happens in a child. Exit code 2 means the
    // first signal left no request, 0 that the second was survived.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        install_termination_handlers();
        ::raise(SIGTERM);
        if (!take_termination_request())
            _exit(2);
        ::raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}
