/*
 * Follows an error from its description to the throw. ErrorInfo chains are flattened into bounded
 * text, exceptions carry that text, and report_throw sends type, site and message to a sink before
 * the throw functions throw. The report tests swap in a sink that collects the reports, and put
 * the former one back afterwards. The last ones turn on the dialog switch, where the pressed
 * button decides how the call ends.
 */
#include "tarvo/exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "tarvo/error_info.h"
#include "tarvo/error_report.h"
#include "tarvo/io/failure.h"
#include "tarvo/report_throw.h"
#include "tarvo/source_location.h"

namespace {

using tarvo::ErrorInfo;
using tarvo::TextualErrorInfo;

// The size must be at least 1, because strlen needs a terminator inside the buffer. The buffer is
// filled with 'x' first, so a terminator found there was written by the call.
std::string describe(const ErrorInfo& info, size_t size = 2048) {
    std::vector<char> buffer(size, 'x');
    const size_t n = info.describe(buffer.data(), size);
    EXPECT_EQ(n, std::strlen(buffer.data()));
    return buffer.data();
}

TEST(Exception, EmptyMessageReadsAsTheTypeName) {
    EXPECT_STREQ(tarvo::Exception().what(), "class tarvo::Exception");
    EXPECT_STREQ(tarvo::Exception(static_cast<const char*>(nullptr)).what(), "class tarvo::Exception");
    const tarvo::Exception empty("");
    EXPECT_STREQ(empty.what(), "class tarvo::Exception");
    // Asked a second time on the same object, since the default text must not change or grow
    // between calls.
    EXPECT_STREQ(empty.what(), "class tarvo::Exception");
    EXPECT_STREQ(tarvo::Exception("bad thing").what(), "bad thing");

    EXPECT_STREQ(tarvo::io::Failure().what(), "i/o error");
    EXPECT_STREQ(tarvo::io::Failure("Failed to open legacy stream.").what(), "Failed to open legacy stream.");
}

TEST(Exception, MessagesAreCutTo2047Characters) {
    const std::string long_text(3000, 'm');
    const tarvo::Exception e(long_text.c_str());
    // 2047 characters and the terminator fill 2048 bytes.
    EXPECT_EQ(std::strlen(e.what()), 2047u);
    const tarvo::Exception copy(e);
    EXPECT_STREQ(copy.what(), e.what());

    // A chain whose text runs past the buffer is cut the same way.
    const TextualErrorInfo cause(long_text.c_str());
    const ErrorInfo info("name", &cause);
    const tarvo::io::Failure failure(info);
    // The cause's 3000 characters come first and use up the whole buffer, so the context "name" is
    // cut away entirely.
    EXPECT_EQ(std::string(failure.what()), std::string(2047, 'm'));
}

TEST(ErrorInfo, ChainsDescribeCauseBeforeContext) {
    const TextualErrorInfo io_error("i/o error");
    const ErrorInfo named("save.dat", &io_error);
    // The cause's text comes first and the context follows in brackets and quotes.
    EXPECT_EQ(describe(named), "i/o error ('save.dat')");

    // A's own text, B's own text, B's context, A's context.
    const TextualErrorInfo b("B", "b-context");
    const TextualErrorInfo a("A", "a-context", &b);
    EXPECT_EQ(describe(a), "AB ('b-context') ('a-context')");
    EXPECT_STREQ(tarvo::Exception(a).what(), "AB ('b-context') ('a-context')");

    // The blank before the bracket belongs to the context, so it stays even with no text in front.
    // An empty or missing context adds nothing, as the next two checks show.
    EXPECT_EQ(describe(TextualErrorInfo(nullptr, "only context")), " ('only context')");
    EXPECT_EQ(describe(ErrorInfo("")), "");
    EXPECT_EQ(describe(ErrorInfo()), "");
    // An empty description leaves the exception to its default text.
    EXPECT_STREQ(tarvo::io::Failure(ErrorInfo()).what(), "i/o error");
}

TEST(ErrorInfo, DescriptionsFitTheBuffer) {
    const TextualErrorInfo io_error("i/o error");
    const ErrorInfo named("save.dat", &io_error);
    // One byte always goes to the terminator: size 5 leaves 4 characters, size 12 leaves 11 and
    // cuts just after the bracket, and size 1 leaves none.
    EXPECT_EQ(describe(named, 5), "i/o ");
    EXPECT_EQ(describe(named, 12), "i/o error (");
    EXPECT_EQ(describe(named, 1), "");
    EXPECT_EQ(named.describe(nullptr, 10), 0u);
    char untouched = 'x';
    // With a size of zero not even a terminator may be written, which the untouched character
    // proves.
    EXPECT_EQ(named.describe(&untouched, 0), 0u);
    EXPECT_EQ(untouched, 'x');
}

TEST(SourceLocation, Text) {
    struct Case {
        tarvo::SourceLocation location;
        const char* text;
    };
    // The line number belongs to the file name: without a file the 12 of the second case is
    // dropped. File and function each bring their own " : ", so either can stand alone.
    const Case cases[] = {
        {{nullptr, 0, nullptr}, ""},
        {{"", 12, ""}, ""},
        {{nullptr, 0, "tarvo::Allocator::allocate"}, "tarvo::Allocator::allocate : "},
        {{"stream", 75, "tarvo::io::Stream::throw_failure_"}, "stream(75) : tarvo::io::Stream::throw_failure_ : "},
        {{"Registry1", 43, nullptr}, "Registry1(43) : "},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        out << c.location;
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(Exception, TypeNamesOfReports) {
    EXPECT_STREQ(tarvo::exception_type_name(tarvo::io::Failure()), "class tarvo::io::Failure");
    EXPECT_STREQ(tarvo::exception_type_name(tarvo::Exception()), "class tarvo::Exception");
    // The name is that of the type itself and not of a standard base: out_of_range and
    // domain_error both derive from logic_error and must not be reported as it.
    EXPECT_STREQ(tarvo::exception_type_name(std::out_of_range("x")), "class std::out_of_range");
    EXPECT_STREQ(tarvo::exception_type_name(std::domain_error("x")), "class std::domain_error");
    EXPECT_STREQ(tarvo::exception_type_name(std::logic_error("x")), "class std::logic_error");
    EXPECT_STREQ(tarvo::exception_type_name(std::runtime_error("x")), "class std::runtime_error");
    EXPECT_STREQ(tarvo::exception_type_name(std::bad_alloc()), "class std::bad_alloc");
    EXPECT_STREQ(tarvo::exception_type_name(std::exception()), "class std::exception");
}

// Captures the throw reports for the length of a test.
class ReportTest : public ::testing::Test {
protected:
    // Static because the sink is a plain function with no fixture object to reach. The list is
    // therefore shared by the tests and has to be cleared in SetUp.
    static inline std::vector<std::string> reports;
    static void capture(std::string_view channel, std::string_view body) {
        reports.push_back(std::string(channel) + "|" + std::string(body));
    }
    void SetUp() override {
        reports.clear();
        previous_ = tarvo::set_throw_report_sink(&capture);
    }
    // The sink is global to the process, so later tests would otherwise go on writing into this
    // list.
    void TearDown() override { tarvo::set_throw_report_sink(previous_); }

private:
    tarvo::ThrowReportSink previous_ = nullptr;
};

TEST_F(ReportTest, ReportNamesTypeSiteAndMessage) {
    const tarvo::TextualErrorInfo cause("i/o error");
    const tarvo::ErrorInfo named("slot_1.game", &cause);
    const tarvo::SourceLocation site{"stream", 75, "tarvo::io::Stream::throw_failure_"};
    // False means that nobody asked for the debugger. The call itself throws nothing; it just
    // reports.
    EXPECT_FALSE(tarvo::report_throw(site, tarvo::io::Failure(named)));
    ASSERT_EQ(reports.size(), 1u);
    // The text before the bar is the channel, added by the capture function. The body has the type
    // on its first line, then the site and the message, each indented by four blanks.
    EXPECT_EQ(reports[0], "exception|class tarvo::io::Failure\n"
                          "    stream(75) : tarvo::io::Stream::throw_failure_ : \n"
                          "    i/o error ('slot_1.game')\n");
}

TEST_F(ReportTest, ThrowFunctionsReportThenThrowTheStandardKind) {
    const tarvo::SourceLocation site{nullptr, 0, "tarvo::vexlo::Skin::load"};
    try {
        tarvo::throw_runtime_error(site, "no skin");
        // Reached only when the call above returned without throwing.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no skin");
    }
    try {
        tarvo::throw_domain_error(site, "bad value");
        FAIL();
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "bad value");
    }
    try {
        tarvo::throw_logic_error(site, "no control");
        // This handler has to come before the one for logic_error. A domain_error is also a
        // logic_error, so the other order would hide the wrong type.
        FAIL();
    } catch (const std::domain_error&) {
        FAIL() << "a logic error, not a domain error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "no control");
    }
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "exception|class std::runtime_error\n    tarvo::vexlo::Skin::load : \n    no skin\n");
    // 33 is the length of the expected opening; the 32 below is one less because logic_error is
    // one letter shorter.
    EXPECT_EQ(reports[1].substr(0, 33), "exception|class std::domain_error");
    EXPECT_EQ(reports[2].substr(0, 32), "exception|class std::logic_error");
}

TEST_F(ReportTest, PlainThrowIsNotReported) {
    EXPECT_THROW(
        {
            try {
                tarvo::throw_exception("NOT IMPLEMENTED");
            } catch (const tarvo::Exception& e) {
                EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
                // Thrown on after its text is checked, so that the outer macro can check the type
                // as well.
                throw;
            }
        },
        tarvo::Exception);
    EXPECT_TRUE(reports.empty());
}

// The dialog switch: off, no box and the answer is to continue; on, the assertion dialog
// asks before the entry is logged, and Ignore or Retry (no debugger here) let the throw go on.
TEST_F(ReportTest, DialogSwitchAsksBeforeTheThrow) {
    const tarvo::SourceLocation site{"skin.cpp", 7, "tarvo::vexlo::Skin::load"};
    {
        platform::MessageBoxRecorder boxes;
        EXPECT_FALSE(tarvo::show_dialog_on_throw());
        EXPECT_FALSE(tarvo::report_throw(site, std::runtime_error("quiet")));
        EXPECT_TRUE(boxes.records().empty());
    }
    // The switch is not part of the fixture, so the test turns it off again itself.
    tarvo::set_show_dialog_on_throw(true);
    {
        platform::MessageBoxRecorder boxes({platform::IDIGNORE, platform::IDRETRY});
        EXPECT_FALSE(tarvo::report_throw(site, std::runtime_error("ignored")));
        // Retry gives true and Ignore false; in both cases the call returns and the entry is
        // logged.
        EXPECT_TRUE(tarvo::report_throw(site, std::runtime_error("debugged")));
        ASSERT_EQ(boxes.records().size(), 2u);
        EXPECT_EQ(boxes.records()[0].caption, "Assertion failed!");
        // A search for the last match at position 0 tests whether the text begins with the
        // message.
        EXPECT_EQ(boxes.records()[0].text.rfind("ignored\n", 0), 0u);
    }
    tarvo::set_show_dialog_on_throw(false);
    // One report each for the quiet, the ignored and the debugged error: the dialog comes in
    // addition to the report and does not replace it.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NE(reports[2].find("debugged"), std::string::npos);
}

TEST_F(ReportTest, DialogAbortEndsTheProcess) {
    // GoogleTest runs the statement in a child process, so the switch set there does not reach the
    // other tests. The empty pattern accepts any output; what counts is that Abort does not let
    // the call return.
    EXPECT_DEATH(
        {
            tarvo::set_show_dialog_on_throw(true);
            platform::MessageBoxRecorder boxes({platform::IDABORT});
            tarvo::report_throw({"a.cpp", 1, "f"}, std::runtime_error("stop"));
        },
        "");
}

} // namespace
