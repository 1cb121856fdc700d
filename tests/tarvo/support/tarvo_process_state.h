#pragma once
// The process-wide state of the core library and the platform under it, as a new process has it.
#include "platform/crt_random.h"
#include "tarvo/log_rules.h"

inline void reset_tarvo_process_state() {
    platform::crt_srand(1);
    tarvo::reset_log_rules();
}
