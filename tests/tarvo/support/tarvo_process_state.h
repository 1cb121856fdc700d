#pragma once
// The process-wide state of the core library and the platform under it, as a new process has it.
#include "platform/support/platform_process_state.h"
#include "tarvo/log_rules.h"

inline void reset_tarvo_process_state() {
    reset_platform_process_state();
    tarvo::reset_log_rules();
}
