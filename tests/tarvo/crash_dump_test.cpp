#include "platform/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The helper runs from a folder of its own, its rules file beside it; its log and dump go to the
// state folder inside that folder.
struct CrashRun {
    fs::path dir;
    platform::ProcessResult result;
    std::string log;
    std::string dump;
    bool dump_written = false;
};

CrashRun run_helper(const std::string& mode) {
    CrashRun run;
    // One folder per process: other runs of this test on the machine must not share it.
    run.dir = fs::path(::testing::TempDir()) / ("crash_dump_" + mode + "_" + std::to_string(::getpid()));
    fs::remove_all(run.dir);
    fs::create_directories(run.dir);
    const fs::path helper = run.dir / "crash_helper";
    fs::copy_file(VERDEL_CRASH_HELPER, helper);
    std::ofstream(run.dir / "crash_helper.log.ini") << "[tarvo.io]\n-*\n";
    // The sanitizers would otherwise report the fault themselves instead of letting it through.
    run.result = platform::run_process(
        helper.string(), {mode},
        {"ASAN_OPTIONS=handle_segv=0:handle_abort=0:detect_leaks=0", "XDG_STATE_HOME=" + (run.dir / "state").string()},
        run.dir.string());
    const fs::path written = run.dir / "state/crash_helper";
    run.log = read_file(written / "crash_helper.log");
    run.dump = read_file(written / "crash_helper.dmp");
    run.dump_written = fs::exists(written / "crash_helper.dmp");
    std::error_code ignored;
    fs::remove_all(run.dir, ignored);
    return run;
}

} // namespace

TEST(CrashDump, FaultLeavesCallStackInLogAndDumpBesideIt) {
    const CrashRun run = run_helper("segv");
    ASSERT_TRUE(run.result.started);
    EXPECT_EQ(run.result.signal, SIGSEGV);

    // The program's rules file was read: the io channel is silent.
    EXPECT_NE(run.log.find("[] crash helper: segv\n"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("io noise"), std::string::npos) << run.log;
    // The call stack continues the last entry's indentation (19 blanks after "[exception] error: ").
    const std::string indent(19, ' ');
    EXPECT_NE(run.log.find("[exception] error: last entry\n" + indent + "before the crash\n" + indent + "\n" + indent +
                           "CallStack:\n"),
              std::string::npos)
        << run.log;
    // The faulting frame, named, with its parameters read from its frame, then its caller.
    const auto frame =
        run.log.find("crash_with_parameters(int count = 42, char* label = \"fields\", float scale = 2.5);");
    EXPECT_NE(frame, std::string::npos) << run.log;
    EXPECT_NE(run.log.find("crash_helper.cpp:", frame), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("main(", frame), std::string::npos) << run.log;

    EXPECT_EQ(
        run.dump.rfind("verdel crash dump 1\nreason: SIGSEGV\nsignal: 11\nfault address: 0x0000000000000000\n", 0), 0u)
        << run.dump;
    for (const char* part : {"registers:\n  rax 0x", "frames:\n  #0 0x", "crash_with_parameters at ", "modules:\n"})
        EXPECT_NE(run.dump.find(part), std::string::npos) << part << "\n" << run.dump;
}

TEST(CrashDump, UncaughtExceptionIsDumpedAndEndsWithAbort) {
    const CrashRun run = run_helper("throw");
    ASSERT_TRUE(run.result.started);
    EXPECT_EQ(run.result.signal, SIGABRT);
    EXPECT_NE(run.log.find("CallStack:"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("main("), std::string::npos) << run.log;
    EXPECT_NE(run.dump.find("reason: terminate: std::runtime_error: escaped\n"), std::string::npos) << run.dump;
}

TEST(CrashDump, NormalExitLeavesNoDump) {
    const CrashRun run = run_helper("none");
    EXPECT_EQ(run.result.exit_code, 0);
    EXPECT_EQ(run.result.signal, 0);
    EXPECT_FALSE(run.dump_written);
    EXPECT_NE(run.log.find("[] crash helper: none\n"), std::string::npos) << run.log;
}
