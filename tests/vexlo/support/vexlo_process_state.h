#pragma once
// The process-wide state of the GUI layer and the floors under it, as a new process has it.
#include "tarvo/support/tarvo_process_state.h"
#include "vexlo/app/app.h"
#include "vexlo/app/user_paths.h"
#include "vexlo/audio/music.h"
#include "vexlo/audio/sounds.h"

inline void reset_vexlo_process_state() {
    reset_tarvo_process_state();
    tarvo::vexlo::reset_user_paths();
    tarvo::vexlo::forget_config_paths();
    tarvo::vexlo::restart_song_ids();
    tarvo::vexlo::forget_playing_sounds();
}
