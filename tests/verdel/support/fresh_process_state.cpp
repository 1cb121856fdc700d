// What every test of this binary finds as in a new process.
#include "support/fresh_process_state.h"

#include "verdel/model/game_documents.h"
#include "verdel/support/verdel_process_state.h"

namespace {
const bool installed = reset_before_each_test([] {
    reset_verdel_process_state();
    tarvo::verdel::forget_game_documents();
});
}
