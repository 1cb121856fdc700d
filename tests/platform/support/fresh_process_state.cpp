// What every test of this binary finds as in a new process.
#include "support/fresh_process_state.h"

#include "platform/crt_random.h"

namespace {
const bool installed = reset_before_each_test([] { platform::crt_srand(1); });
}
