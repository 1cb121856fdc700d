// What every test of this binary finds as in a new process. The data set's documents and
// pictures, read once, stay: every test reads the same built data set.
#include "support/fresh_process_state.h"

#include "verdel/support/verdel_process_state.h"

namespace {
const bool installed = reset_before_each_test(reset_verdel_process_state);
}
