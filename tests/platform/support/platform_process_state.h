#pragma once
// The process-wide state of the platform stand-ins, as a new process has it.
#include "platform/crt_random.h"
#include "platform/cursor.h"

inline void reset_platform_process_state() {
    platform::crt_srand(1);
    // The system cursor's display count lives for the process; a test's application may leave it hidden.
    while (platform::cursor_display_count() < 0)
        platform::change_cursor_display_count(true);
    while (platform::cursor_display_count() > 0)
        platform::change_cursor_display_count(false);
    // Headless, the mouse stays where a test moved it: over the next test's window, it hides the cursor there.
    platform::set_global_cursor_position(0, 0);
}
