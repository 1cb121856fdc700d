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
