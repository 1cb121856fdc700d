/*
 * Checks what the log writes to a file under different rule sets. TestLog brings its own file,
 * stream and channels, and write_script sends the same entries through them, so differences in the
 * output come from the rules. Rules belong to the whole process, so the fixture resets them before
 * and after each test. The TestLog is closed by its scope before its file is read. Further tests
 * cover silence, a buffer without a file, very long entries and entries from two threads.
 */
#include "tarvo/logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using tarvo::Logger;

namespace {

// Binary mode keeps the line ends as they are, since the comparison is byte for byte. A file that
// cannot be opened gives an empty string.
std::string read_log_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path data_dir() { return fs::path(VERDEL_TEST_DATA_DIR) / "logging"; }

// A log over a file of its own, with channels named like the system's that write to it.
class TestLog {
public:
    // Publishes the stream through current_, where source() finds it for the named channels. There
    // is one such pointer, so two TestLog objects must not be alive together.
    explicit TestLog(const fs::path& path) : stream_(buf_, path.string().c_str(), 16) { current_ = &stream_; }
    // Cleared before the members are destroyed, so that source() cannot hand out a stream that is
    // going away.
    ~TestLog() { current_ = nullptr; }

    static tarvo::LogStream* source() { return current_; }

    tarvo::LogFileBuf buf_;
    tarvo::LogStream stream_;
    // Named channels take the source function and look up the stream through it, while the two
    // unnamed ones below are bound to stream_ directly. These members must stay after stream_,
    // which has to be constructed first.
    Logger exception{"exception", Logger::error_flag, 0, source};
    Logger io_info{"tarvo.io", Logger::info_flag, 0, source};
    Logger io_warning{"tarvo.io", Logger::warning_flag, 0, source};
    Logger io_error{"tarvo.io", Logger::error_flag, 0, source};
    Logger screen{"ScreenSystem", Logger::info_flag, 0, source};
    Logger unnamed_error{stream_, Logger::error_flag};
    Logger unnamed_info{stream_, Logger::info_flag};

private:
    static inline tarvo::LogStream* current_ = nullptr;
};

// The same entries for every rule set: every level, verbosities 0 to 5, continuation lines.
void write_script(TestLog& log) {
    log.unnamed_info.entry() << "start" << std::endl;
    log.exception.entry() << "class std::runtime_error\n    io.cpp(12) : tarvo::f : \n    boom" << std::endl;
    log.io_warning.make_entry(1) << "'x.cfg' open failed: missing" << std::endl;
    log.io_info.make_entry(5) << "'y.dat' file opened." << std::endl;
    log.io_error.entry() << "writing failed: disk full" << std::endl;
    {
        // Kept in a variable so that one entry spans both statements. The flush in the middle does
        // not end it. The scope closes it before the next entry; the other entries here are
        // temporaries that end with their own statement.
        auto entry = log.screen.entry();
        entry << "a\nb" << std::flush;
        entry << "c\nd" << std::endl;
    }
    log.unnamed_error.entry() << "unnamed error" << std::endl;
    log.screen.make_entry(2) << "talkative" << std::endl;
}

fs::path temp_path(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / "log_file_test";
    fs::create_directories(dir);
    const fs::path path = dir / name;
    // A file left by an earlier run would spoil both the comparison and the test that no file is
    // created.
    fs::remove(path);
    return path;
}

// Shared by parameterised and plain tests. The TEST_F cases have no parameter and must not call
// GetParam.
class LogFile : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The first entry of the process reads the program's rules file; get that done first.
        tarvo::LogFileBuf silent;
        tarvo::LogStream silent_stream(silent);
        Logger(silent_stream, Logger::info_flag).entry();
        // Has to follow the entry above. In the reverse order, the program's own rules would be
        // loaded after the reset and stay in force during the test.
        tarvo::reset_log_rules();
    }
    void TearDown() override { tarvo::reset_log_rules(); }
};

} // namespace

// Each rule set in tests/data/logging/<name>.log.ini gives tests/data/logging/<name>.log byte for byte.
TEST_P(LogFile, MatchesExpectedFile) {
    const std::string name = GetParam();
    std::ifstream rules(data_dir() / (name + ".log.ini"), std::ios::binary);
    // Without this check an unreadable rules file would act like an empty rule set and show up
    // only as a puzzling difference.
    ASSERT_TRUE(rules) << name;
    tarvo::parse_log_rules(rules);
    const fs::path path = temp_path(name + ".log");
    {
        // The scope destroys the log before the comparison, so that buffered output has reached
        // the file.
        TestLog log(path);
        write_script(log);
    }
    EXPECT_EQ(read_log_file(path), read_log_file(data_dir() / (name + ".log"))) << name;
}

// A new rule set needs its name here and both files, the rules and the expected log, in the data
// folder.
INSTANTIATE_TEST_SUITE_P(RuleSets, LogFile,
                         ::testing::Values("no_rules", "all_off_then_exception", "exception_then_all_off", "cap",
                                           "cap_over_channel", "equals", "io_warnings_off"));

TEST_F(LogFile, NothingWrittenCreatesNoFile) {
    // This rule turns off every channel the script uses. The file is not created until something
    // is written, so none appears.
    std::istringstream rules("[!] -*");
    tarvo::parse_log_rules(rules);
    const fs::path path = temp_path("silent.log");
    {
        TestLog log(path);
        write_script(log);
        EXPECT_FALSE(log.exception.entry().enabled());
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(LogFile, BufferWithoutFileWritesNothing) {
    tarvo::LogFileBuf buf;
    tarvo::LogStream stream(buf);
    Logger channel(stream, Logger::error_flag);
    auto entry = channel.entry();
    // Whether an entry is enabled depends on the rules, not on there being a file. The text is
    // accepted and then dropped.
    EXPECT_TRUE(entry.enabled());
    entry << "dropped" << std::endl;
    EXPECT_TRUE(buf.file_name().empty());
}

TEST_F(LogFile, LongEntrySpillsOverThePutArea) {
    const fs::path path = temp_path("long.log");
    const std::string line(5000, 'x');
    {
        TestLog log(path);
        log.screen.entry() << line << "\n" << line << std::endl;
    }
    // Continuation lines are indented by the width of the prefix: "[ScreenSystem] " has 15
    // characters.
    const std::string indent(15, ' ');
    EXPECT_EQ(read_log_file(path), "[ScreenSystem] " + line + "\n" + indent + line + "\n");
}

// A thread may make an entry while it holds another (the nested entry used to take
// the two log locks in the opposite order); entries of other threads never interleave.
TEST_F(LogFile, NestedEntriesAndThreadsDoNotDeadlockOrInterleave) {
    const fs::path path = temp_path("threads.log");
    {
        TestLog log(path);
        auto worker = [&log](char c) {
            for (int i = 0; i < 200; ++i) {
                auto outer = log.exception.entry();
                outer << std::string(10, c);
                // Made while outer is still open on the same thread. Its text joins the outer
                // line, so one round gives one line with 20 letters.
                log.exception.entry() << std::string(10, c);
                outer << std::endl;
            }
        };
        std::thread a(worker, 'a'), b(worker, 'b');
        // Both threads must end before the scope does, as they use log by reference.
        a.join();
        b.join();
    }
    std::istringstream lines(read_log_file(path));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // A prefix of 19 characters, then ten letters from the outer entry and ten from the nested
        // one.
        ASSERT_EQ(line.size(), 19u + 20u) << line;
        // From position 19 on, each character must equal the last one; a mix of 'a' and 'b' would
        // mean that two threads shared a line.
        EXPECT_EQ(line.find_first_not_of(line.back(), 19), std::string::npos) << line;
    }
    // Two threads with 200 rounds each, one line per round.
    EXPECT_EQ(count, 400);
}
