#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstdlib>

// A variable the caller adds replaces the one the process inherits, which the child would read first.
TEST(Process, AnAddedVariableTakesThePlaceOfTheInheritedOne) {
    ::setenv("VERDEL_PROCESS_TEST", "inherited", 1);
    const platform::ProcessResult result =
        platform::run_process("/bin/sh", {"-c", "test \"$VERDEL_PROCESS_TEST\" = added"}, {"VERDEL_PROCESS_TEST=added"});
    ::unsetenv("VERDEL_PROCESS_TEST");
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exit_code, 0);
}

// The processor time a child spent is reported with its end.
TEST(Process, TheChildsProcessorTimeComesWithItsEnd) {
    const platform::ProcessResult busy =
        platform::run_process("/bin/sh", {"-c", "i=0; while [ $i -lt 100000 ]; do i=$((i+1)); done"}, {});
    ASSERT_TRUE(busy.started);
    EXPECT_EQ(busy.exit_code, 0);
    EXPECT_GT(busy.cpu_seconds, 0.0);
}
