#pragma once
// Every test of a binary runs in one process, in any order, yet starts as if the process were
// new: before each test, the resets given to reset_before_each_test put back what lives for a
// whole process (caches read once, configuration paths worked out once, the random generator).
// Each test binary gives its resets in one file, tests/<floor>/support/fresh_process_state.cpp:
//
//     const bool installed = reset_before_each_test([] { platform::crt_srand(1); ... });
//
// State that only a fixture sets up (installed managers, an application) is still the
// fixture's to undo in its destructor.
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
