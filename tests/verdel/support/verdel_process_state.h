#pragma once
// The process-wide state of the game and the floors under it, as a new process has it. The
// game's documents are left to each binary: one whose tests all read the same data set keeps them.
#include "verdel/farm/bouquet_points.h"
#include "verdel/model/common_param.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/high_score_table.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/start_up_files.h"
#include "verdel/progress/unknown_quest_keywords.h"
#include "vexlo/support/vexlo_process_state.h"

inline void reset_verdel_process_state() {
    reset_vexlo_process_state();
    tarvo::verdel::forget_game_paths();
    tarvo::verdel::CommonParam::forget();
    tarvo::verdel::forget_start_up_files();
    tarvo::verdel::forget_high_score_tables();
    tarvo::verdel::forget_bouquet_points();
    tarvo::verdel::forget_unknown_keyword_notices();
    // The game's image cache remembers the application of its first use: a test's application
    // is another, and the cache's images went with their display.
    tarvo::verdel::ResourceManager::set_instance(nullptr);
}
