#pragma once
// Every test of a binary runs in one process, in any order, yet starts as if the process were
// new: before each test, the resets given to reset_before_each_test put back what lives for a
// whole process (caches read once, configuration paths worked out once, the random generator).
// Each test binary gives its resets in one file, tests/<floor>/support/fresh_process_state.cpp:
//
//     const bool installed = reset_before_each_test(reset_vexlo_process_state);
//
// where each floor's reset (platform/support/platform_process_state.h, tarvo/support/tarvo_process_state.h,
// vexlo/support/vexlo_process_state.h, verdel/support/verdel_process_state.h) calls the one of the
// floor under it and adds its own. State that a test or fixture sets up (installed managers, an
// application, a cache filled from a temporary folder) is still best undone by its fixture; a cache
// that lives for the whole process gets a reset here.
#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace fresh_process_state {

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
public:
    explicit ResetBeforeEachTest(std::function<void()> reset) : reset_(std::move(reset)) {}
    void OnTestStart(const ::testing::TestInfo&) override { reset_(); }

private:
    std::function<void()> reset_;
};

} // namespace fresh_process_state

// Installs `reset` to run before every test of the binary; true, for a static initializer.
inline bool reset_before_each_test(std::function<void()> reset) {
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new fresh_process_state::ResetBeforeEachTest(std::move(reset)));
    return true;
}
