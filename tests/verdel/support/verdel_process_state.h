#pragma once
// The process-wide state of the game and the floors under it, as a new process has it. The
// game's documents are left to each binary: one whose tests all read the same data set keeps them.
#include "verdel/model/common_param.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/start_up_files.h"
#include "platform/cursor.h"
#include "vexlo/support/vexlo_process_state.h"

inline void reset_verdel_process_state() {
    reset_vexlo_process_state();
    tarvo::verdel::forget_game_paths();
    tarvo::verdel::CommonParam::forget();
    tarvo::verdel::forget_start_up_files();
    // The system cursor's display count lives for the process; a test's application may leave it hidden.
    while (platform::cursor_display_count() < 0)
        platform::change_cursor_display_count(true);
    while (platform::cursor_display_count() > 0)
        platform::change_cursor_display_count(false);
    // The game's image cache remembers the application of its first use: a test's application
    // is another, and the cache's images went with their display.
    tarvo::verdel::ResourceManager::set_instance(nullptr);
}
