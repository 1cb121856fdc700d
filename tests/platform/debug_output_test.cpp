/*
 * Checks how the tracer's process id is parsed, that no debugger is reported, and how captures
 * collect debug text.
 */
#include "platform/debug_output.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(DebugOutput, TracerPidIsReadFromTheStatusText) {
    EXPECT_EQ(tracer_pid_from_status("Name:\tx\nTracerPid:\t0\nUid:\t0\n"), 0);
    EXPECT_EQ(tracer_pid_from_status("Name:\tx\nTracerPid:\t4321\nUid:\t0\n"), 4321);
    // A missing line gives zero, the same answer as a process that is not traced.
    EXPECT_EQ(tracer_pid_from_status("Name:\tx\n"), 0);
    EXPECT_EQ(tracer_pid_from_status(""), 0);
}

TEST(DebugOutput, NoDebuggerUnderTheTestRunner) { EXPECT_FALSE(is_debugger_present()); }

TEST(DebugOutput, CaptureCollectsUtf8TextsAndNests) {
    DebugOutputCapture outer;
    output_debug_string("one\n");
    {
        // The innermost capture takes the texts alone; the outer one resumes when it goes.
        // Code-page bytes and wide text both arrive as UTF-8.
        DebugOutputCapture inner;
        output_debug_string("\xC4\xE0\n"); // "Да"
        output_debug_string(std::wstring_view(L"w\x0436"));
        EXPECT_EQ(inner.texts(), (std::vector<std::string>{"\xD0\x94\xD0\xB0\n", "w\xD0\xB6"}));
    }
    output_debug_string("two\n");
    EXPECT_EQ(outer.texts(), (std::vector<std::string>{"one\n", "two\n"}));
}
