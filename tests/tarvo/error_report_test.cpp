/*
 * Checks what the error boxes say, which buttons they offer and how the pressed button turns into
 * an answer. The report quotes the end of the file named by the log stream's own buffer, so the
 * fixture points that name at recent.log while real entries go through a second buffer to own.log.
 * Tests mostly write recent.log by hand, run a report under a message box recorder and compare the
 * recorded box. TearDown puts the stream back, since it outlives the test.
 */
#include "tarvo/error_report.h"

#include "platform/message_box.h"
#include "tarvo/exception.h"
#include "tarvo/log_channels.h"
#include "tarvo/log_file_buf.h"
#include "support/scoped_environment_value.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace {

// Points the process-wide log's name at a file of the test's own, which the report reads back.
class ErrorReport : public ::testing::Test {
protected:
    void SetUp() override {
        (void)tarvo::default_info_channel.entry(); // makes the stream; an empty entry opens no file
        stream_ = tarvo::default_info_channel.stream();
        ASSERT_NE(stream_, nullptr);
        // The process's log may have opened its file already (it does at the first flush,
        // whatever the name is later): while the test runs, its entries go through a buffer
        // of the test's own to a file of the test's own, and the name that the report reads
        // is set apart from the buffer.
        process_log_name_ = stream_->buffer().file_name();
        saved_name_ = dir_ / "own.log";
        own_log_.set_file(saved_name_.c_str(), tarvo::open_mode::out | tarvo::open_mode::trunc);
        stream_->rdbuf(&own_log_);
        stream_->buffer().set_file(saved_name_.c_str(), tarvo::open_mode::out | tarvo::open_mode::trunc);
        // The endl flushes the entry, so own.log already holds this text when a test reads the
        // file back.
        tarvo::default_info_channel.entry() << "error report test" << std::endl;
        log_path_ = dir_ / "recent.log";
        stream_->buffer().set_file(log_path_.c_str(), tarvo::open_mode::out | tarvo::open_mode::trunc);
    }
    // GoogleTest runs this even when an assertion in SetUp has failed, so the stream may still be
    // null.
    void TearDown() override {
        if (!stream_)
            return;
        own_log_.pubsync();
        // The stream has to let go of own_log_ here, because the fixture's buffer is destroyed
        // soon after and the stream would be left pointing at it.
        stream_->rdbuf(&stream_->buffer());
        stream_->buffer().set_file(process_log_name_.c_str(), tarvo::open_mode::out | tarvo::open_mode::trunc);
    }

    // Writes the file directly and not through the log, so the content is exactly what the test
    // asks for. Each call replaces the earlier content; zero lines with no extra text give an
    // empty file.
    void write_log(int lines, const std::string& extra = "") {
        std::ofstream out(log_path_, std::ios::binary);
        for (int i = 1; i <= lines; ++i)
            out << "line " << i << "\n";
        out << extra;
    }

    // The text of the one box that `show` opens.
    template <class Show>
    platform::MessageBoxRecord shown(Show show, std::vector<int> answers = {}) {
        // The answers stand in for the user's button presses, in the order in which boxes open.
        platform::MessageBoxRecorder recorder(std::move(answers));
        show();
        const auto records = recorder.records();
        EXPECT_EQ(records.size(), 1u);
        // A failed count above does not end the function, so an empty list must not be indexed.
        return records.empty() ? platform::MessageBoxRecord{} : records[0];
    }

    std::string header() const { return "Recent log entries (\"" + log_path_ + "\"):\n"; }

    // Declared first and so destroyed last, after the buffer that writes into this folder.
    TempDir dir_;
    tarvo::LogStream* stream_ = nullptr;
    tarvo::LogFileBuf own_log_;
    // The name found on the stream's buffer at the start, given back in TearDown.
    std::string process_log_name_;
    std::string saved_name_;
    std::string log_path_;
};

} // namespace

TEST_F(ErrorReport, AHandfulOfLogLinesAllShow) {
    write_log(3);
    const auto box = shown([] { EXPECT_EQ(tarvo::report_error("It broke.", "Error", 0), 0); });
    // The parts are the message, a blank line, the header with the quoted path, the log lines and
    // a closing blank line.
    EXPECT_EQ(box.text, "It broke.\n\n" + header() + "line 1\nline 2\nline 3\n\n");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.type, platform::MB_OK | platform::MB_ICONERROR | platform::MB_SETFOREGROUND | platform::MB_TOPMOST);
}

TEST_F(ErrorReport, ManyLogLinesShowTheLastNineWithoutEmptyOnes) {
    write_log(20);
    // A null message leaves out its blank line as well, so the box opens with the header. The
    // additional text comes after the log block.
    auto box = shown([] { tarvo::report_error(nullptr, "Error", 0, nullptr, "extra"); });
    std::string expected = header();
    // Nine lines are kept out of 20, so the first one shown is 20-9+1 = 12.
    for (int i = 12; i <= 20; ++i)
        expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(box.text, expected + "\nextra");

    write_log(2, "\n\nline 3\n");
    box = shown([] { tarvo::report_error(nullptr, "Error", 0); });
    // The two line ends in a row would make empty lines between 2 and 3; they are dropped.
    EXPECT_EQ(box.text, header() + "line 1\nline 2\nline 3\n\n");
}

TEST_F(ErrorReport, ALineTooLongStopsTheReading) {
    write_log(12, std::string(300, 'x') + "\nafter\n");
    const auto box = shown([] { tarvo::report_error(nullptr, "Error", 0); });
    std::string expected = header();
    for (int i = 4; i <= 12; ++i)
        expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(box.text, expected + std::string(258, 'x') + "\n\n");
}

TEST_F(ErrorReport, MissingLogFileLeavesTheHeaderAlone) {
    const auto box = shown([] { tarvo::report_error("E", "Error", 0); });
    EXPECT_EQ(box.text, "E\n\n" + header() + "\n");
}

TEST_F(ErrorReport, ReadingTheLogAddsNothingToIt) {
    const auto read_file = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The process's own log, which the file layer's entries would reach.
    stream_->buffer().set_file(saved_name_.c_str(), tarvo::open_mode::out | tarvo::open_mode::trunc);
    ASSERT_NE(read_file(saved_name_).find("error report test"), std::string::npos);
    const auto first = shown([] { tarvo::report_error("E", "Error", 0); });
    EXPECT_NE(first.text.find("error report test"), std::string::npos);
    const auto second = shown([] { tarvo::report_error("E", "Error", 0); });
    // An entry added by the first report would turn up as one more line in the second box, so
    // equal texts show that nothing was written.
    EXPECT_EQ(second.text, first.text);

    // A log block that looks elsewhere warns nobody either.
    stream_->buffer().set_file(log_path_.c_str(), tarvo::open_mode::out | tarvo::open_mode::trunc);
    // The report now looks at recent.log, which this test does not write, so the box has just the
    // header; own.log is compared before and after to catch a warning about the missing file.
    const std::string before = read_file(saved_name_);
    EXPECT_EQ(shown([] { tarvo::report_error("E", "Error", 0); }).text, "E\n\n" + header() + "\n");
    EXPECT_EQ(read_file(saved_name_), before);
}

TEST_F(ErrorReport, EachBoxShowsTheLinesOfTheLogWhereItIsWritten) {
    // A bare name goes to the per-user state folder, not the working folder.
    const ScopedEnvironmentValue state("XDG_STATE_HOME", dir_ / "state");
    // This test needs the real path from entry to report, so the stream goes back to its own
    // buffer and the entries land in the file that the report reads.
    stream_->rdbuf(&stream_->buffer());
    stream_->buffer().set_file("recent.log", tarvo::open_mode::out | tarvo::open_mode::trunc);
    for (int i = 1; i <= 3; ++i)
        tarvo::default_info_channel.entry() << "entry " << i << std::endl;
    ASSERT_TRUE(std::filesystem::exists(dir_ / "state/recent/recent.log"));
    const std::string block = "Recent log entries (\"recent.log\"):\n[] entry 1\n[] entry 2\n[] entry 3\n\n";
    const std::function<void()> reports[] = {
        [] { tarvo::report_error("E", "Error", 0); },
        [] { tarvo::report_exception(std::runtime_error("E")); },
        [] { tarvo::show_assertion_message({"f.cpp", 1, "f"}, "E"); },
    };
    // The 3 is the length of "E" and its two line ends. Only this opening part is compared,
    // because the assertion dialog adds the site and the button help after the block.
    for (const auto& report : reports)
        EXPECT_EQ(shown(report, {platform::IDIGNORE}).text.substr(0, 3 + block.size()), "E\n\n" + block);
}

TEST_F(ErrorReport, ButtonSetsAndAnswers) {
    write_log(0);
    using namespace platform;
    const unsigned style = MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST;
    struct Case {
        int buttons;
        unsigned type;
        int id;
        int answer;
    };
    // The answers 1, 2 and 4 are bits of the button set: 3 offers Cancel as 1 and Retry as 2, and
    // 7 offers Abort as 1 and Ignore as 4. The sets 1, 5 and 6 get a lone OK button, which answers
    // 0.
    const Case cases[] = {
        {3, style | MB_RETRYCANCEL, IDCANCEL, 1},
        {3, style | MB_RETRYCANCEL, IDRETRY, 2},
        {7, style | MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDABORT, 1},
        {7, style | MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDIGNORE, 4},
        {1, style | MB_OK, IDOK, 0},
        {5, style | MB_OK, IDOK, 0},
        {6, style | MB_OK, IDOK, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a call that failed to give an answer would
        // show.
        int answer = -1;
        const auto box = shown([&] { answer = tarvo::report_error("x", "c", c.buttons); }, {c.id});
        EXPECT_EQ(box.type, c.type) << c.buttons;
        EXPECT_EQ(answer, c.answer) << c.buttons << " " << c.id;
    }
}

TEST_F(ErrorReport, ExceptionIsCaptionedWithItsType) {
    write_log(1);
    const auto box = shown([] { tarvo::report_exception(std::runtime_error("escaped")); });
    EXPECT_EQ(box.caption, "class std::runtime_error");
    EXPECT_EQ(box.text, "escaped\n\n" + header() + "line 1\n\n");
}

TEST_F(ErrorReport, AssertionDialog) {
    write_log(1);
    const tarvo::SourceLocation site{"stream.cpp", 42, "tarvo::io::Stream::read"};
    struct Case {
        int id;
        int result;
    };
    const Case cases[] = {{platform::IDIGNORE, tarvo::assertion_continue},
                          {platform::IDRETRY, tarvo::assertion_debug},
                          {platform::IDABORT, tarvo::assertion_abort}};
    for (const Case& c : cases) {
        int result = -1;
        const auto box = shown([&] { result = tarvo::show_assertion_message(site, "bad count"); }, {c.id});
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(box.caption, "Assertion failed!");
        // The mask picks the default-button bits out of the style. The second of Abort, Retry and
        // Ignore is Retry.
        EXPECT_EQ(box.type & platform::MB_DEFMASK, platform::MB_DEFBUTTON2);
        EXPECT_EQ(box.text, "bad count\n\n" + header() +
                                "line 1\n\n"
                                "File:     stream.cpp\nLine:     42\nFunction: tarvo::io::Stream::read\n"
                                "\nPress 'Abort'  to stop program execution\nPress 'Retry'  to debug program\n"
                                "Press 'Ignore' to continue program execution\n");
    }
}
