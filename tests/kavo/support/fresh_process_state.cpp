// What every test of this binary finds as in a new process.
#include "support/fresh_process_state.h"

#include "kavo/paths.h"
#include "tarvo/support/tarvo_process_state.h"

namespace {

void reset_kavo_process_state() {
    reset_tarvo_process_state();
    // The application data sub-folder, once set, lives for the process.
    Kavo::SetAppDataSubFolder("");
}

const bool installed = reset_before_each_test(reset_kavo_process_state);

} // namespace
