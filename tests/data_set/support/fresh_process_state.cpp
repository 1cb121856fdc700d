// What every test of this binary finds as in a new process. The data set's documents, read once,
// stay: every test reads the same built data set.
#include "support/fresh_process_state.h"

#include "platform/crt_random.h"
#include "tarvo/log_rules.h"
#include "vexlo/app/app.h"
#include "vexlo/app/user_paths.h"

namespace {
const bool installed = reset_before_each_test([] {
    platform::crt_srand(1);
    tarvo::reset_log_rules();
    tarvo::vexlo::reset_user_paths();
    tarvo::vexlo::forget_config_paths();
});
}
