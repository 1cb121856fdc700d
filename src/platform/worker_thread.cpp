/*
 * Runs one body at a time on a thread and publishes its result through an atomic exit code that
 * other threads can poll.
 */
#include "platform/worker_thread.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>

namespace platform {

namespace {

void raise_priority(std::thread& thread) {
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_OTHER);
    (void)pthread_setschedparam(thread.native_handle(), SCHED_OTHER, &param);
}

} // namespace

WorkerThread::~WorkerThread() {
    if (cancel_)
        cancel_();
    join();
}

void WorkerThread::start(std::function<int32_t()> body, std::function<void()> cancel) {
    // An earlier body is waited for without its cancel hook, which only the destructor runs.
    join();
    cancel_ = std::move(cancel);
    // Set before the thread is made, so a quick body's result cannot be overwritten by
    // still_active.
    exit_code_.store(still_active, std::memory_order_release);
    thread_ = std::thread([this, body = std::move(body)] {
        int32_t code = -1;
        try {
            code = body();
        } catch (...) {
            code = -1;
        }
        exit_code_.store(code, std::memory_order_release);
    });
    raise_priority(thread_);
}

void WorkerThread::join() {
    if (thread_.joinable())
        thread_.join();
}

void sleep_ms(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

} // namespace platform
