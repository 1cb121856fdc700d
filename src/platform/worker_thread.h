#pragma once
// A background thread with the exit code a loading screen polls: 259 while
// the body runs, then the body's result (0, or -1 when it failed), published
// as the thread's last act. The destructor runs the cancel hook and joins.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace platform {

class WorkerThread {
public:
    static constexpr int32_t still_active = 259;

    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the body at once; `cancel` is run before the destructor joins.
    // The thread asks for a raised priority, best effort: an unprivileged
    // process cannot raise it, which is then ignored.
    void start(std::function<int32_t()> body, std::function<void()> cancel = {});
    bool is_started() const { return thread_.joinable(); }
    // still_active while the body runs; 0 before any start.
    int32_t exit_code() const { return exit_code_.load(std::memory_order_acquire); }
    void join();

private:
    std::thread thread_;
    std::function<void()> cancel_;
    std::atomic<int32_t> exit_code_{0};
};

// Gives the processor away for the given milliseconds.
void sleep_ms(int milliseconds);

} // namespace platform
