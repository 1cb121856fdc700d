/*
 * Checks the exit code a WorkerThread reports before, during and after its body runs, and that
 * destroying a running worker cancels and joins it.
 */
#include "platform/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

// Polls with no time limit, so a body that never ends hangs the test.
int32_t wait_for_exit(const platform::WorkerThread& worker) {
    while (worker.exit_code() == platform::WorkerThread::still_active)
        platform::sleep_ms(1);
    return worker.exit_code();
}

} // namespace

TEST(WorkerThread, ReadsStillActiveWhileRunningThenTheBodysResultAndMinusOneForAnEscapedException) {
    std::atomic<bool> release{false};
    platform::WorkerThread worker;
    EXPECT_EQ(worker.exit_code(), 0);
    worker.start([&] {
        while (!release.load())
            platform::sleep_ms(1);
        return 0;
    });
    // The body loops until release is set, so it cannot have ended before this read.
    EXPECT_EQ(worker.exit_code(), platform::WorkerThread::still_active);
    release = true;
    EXPECT_EQ(wait_for_exit(worker), 0);

    platform::WorkerThread failing;
    failing.start([]() -> int32_t { throw std::runtime_error("broken"); });
    EXPECT_EQ(wait_for_exit(failing), -1);
}

TEST(WorkerThread, DestructorCancelsAndJoins) {
    // Both flags outlive the inner block, as the body still uses them while the worker's
    // destructor runs.
    std::atomic<bool> cancel{false};
    std::atomic<bool> ended{false};
    {
        platform::WorkerThread worker;
        worker.start(
            [&] {
                while (!cancel.load())
                    platform::sleep_ms(1);
                ended = true;
                return 0;
            },
            [&] { cancel = true; });
    }
    EXPECT_TRUE(ended.load());
}
