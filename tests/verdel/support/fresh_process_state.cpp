// What every test of this binary finds as in a new process.
#include "support/fresh_process_state.h"

#include "platform/crt_random.h"
#include "tarvo/log_rules.h"
#include "verdel/model/game_documents.h"
#include "vexlo/app/app.h"
#include "vexlo/app/user_paths.h"

namespace {
const bool installed = reset_before_each_test([] {
    platform::crt_srand(1);
    tarvo::reset_log_rules();
    tarvo::vexlo::reset_user_paths();
    tarvo::vexlo::forget_config_paths();
    tarvo::verdel::forget_game_documents();
});
}
