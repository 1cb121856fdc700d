// What every test of this binary finds as in a new process.
#include "support/fresh_process_state.h"

#include "platform/support/platform_process_state.h"

namespace {
const bool installed = reset_before_each_test(reset_platform_process_state);
}
