#include "platform/termination_request.h"

#include <signal.h>

#include <atomic>
#include <iterator>

namespace platform {
namespace {

constexpr int termination_signals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler only touches these: lock-free atomics are safe to use in it.
std::atomic<bool> request_pending{false};
std::atomic<int> requests_received{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

struct sigaction previous_actions[std::size(termination_signals)];
bool handlers_installed = false;

void on_termination_signal(int number) {
    if (requests_received.fetch_add(1) == 0) {
        request_pending.store(true);
        return;
    }
    // Asked again: the ordinary shutdown is stuck or too slow for whoever asks.
    ::signal(number, SIG_DFL);
    ::raise(number);
}

} // namespace

void install_termination_handlers() {
    if (handlers_installed)
        return;
    struct sigaction action = {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    // Interrupted waits go on: the main loop polls the request at its next step.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(termination_signals); ++i)
        ::sigaction(termination_signals[i], &action, &previous_actions[i]);
    handlers_installed = true;
}

void remove_termination_handlers() {
    if (handlers_installed) {
        for (size_t i = 0; i < std::size(termination_signals); ++i)
            ::sigaction(termination_signals[i], &previous_actions[i], nullptr);
        handlers_installed = false;
    }
    request_pending.store(false);
    requests_received.store(0);
}

bool take_termination_request() { return request_pending.exchange(false); }

} // namespace platform
