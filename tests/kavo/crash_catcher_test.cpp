/*
 * Follows a crash from the signal to the uploaded report. The first tests feed made-up register
 * contexts to the code that names the exception, finds the logical address and builds the text.
 * The next ones check how map file symbols replace addresses, and what reaches crash.txt, the
 * clipboard and the message box. The upload tests build the form, send it to a loopback server and
 * script the answers to the dialogs. The last one lets a helper program really crash. CrashCatcher
 * keeps its upload state in static members, so tests that change it use the fixture that resets
 * them.
 */
#include "kavo/app/crash_catcher.h"
#include "kavo/app/http_transfer.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/common.h"
#include "kavo/support/loopback_server.h"
#include "platform/call_stack.h"
#include "platform/clipboard.h"
#include "platform/crash_details.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <ucontext.h>

using Kavo::CrashCatcher;

namespace {

// Inlining is off so that the function keeps a body of its own, whose address can serve as the
// place of the crash.
__attribute__((noinline)) int CrashSite(int value) { return value * 3; }

// A crash context with registers of our own; the instruction lies in CrashSite.
struct SyntheticCrash {
    // The context holds a pointer to this member, so the object must outlive each use of its
    // context, and a copy would still point at the registers of the first one.
    ucontext_t registers{};
    platform::CrashContext context;

    SyntheticCrash(int signal, int code, const char* reason = "") {
        // Four bytes past the entry, so that the address differs from the start of the function.
        // The frame and stack pointers stay zero, which ends a stack walk at once.
        registers.uc_mcontext.gregs[REG_RIP] = greg_t(reinterpret_cast<uintptr_t>(&CrashSite) + 4);
        registers.uc_mcontext.gregs[REG_RAX] = 0x1234;
        registers.uc_mcontext.gregs[REG_EFL] = 0x246;
        context.signal = signal;
        context.code = code;
        context.machine_context = &registers;
        context.signal_frame = true;
        context.reason = reason;
    }
    uintptr_t address() const { return uintptr_t(registers.uc_mcontext.gregs[REG_RIP]); }
};

// Runs in a fresh folder and comes back, leaving the upload state as it found it.
class CrashCatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        // The report goes to crash.txt in the current folder, so each test needs a folder of its
        // own.
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        // Static members outlive the fixture. A host left here, for instance, would add a Send
        // Report button to the dialog of the next test.
        CrashCatcher::sUploadHost.clear();
        CrashCatcher::sHasDemoFile = false;
        CrashCatcher::sDemoFileName.clear();
        CrashCatcher::sUserText.clear();
        CrashCatcher::GetTransfer().Abort();
    }

    TempDir dir_;
    std::filesystem::path previous_;
};

// Returns one line without its CR LF, counting from 0. The text must contain at least index line
// ends.
std::string Line(const std::string& text, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = text.find("\r\n", start) + 2;
    // If no line end follows, the count is larger than the rest of the text and substr stops at
    // the end.
    return text.substr(start, text.find("\r\n", start) - start);
}

// Sets its fields in reverse order on purpose. The map sorts them, so alpha must come before zeta
// in the form.
class UploadApp : public Kavo::KavoAppBase {
public:
    void GetCrashUploadFields(std::map<std::string, std::string>& fields) override {
        fields["zeta"] = "last";
        fields["alpha"] = "first";
    }
};

} // namespace

TEST(CrashDetails, SignalsGiveWindowsExceptionCodes) {
    struct Case {
        int signal;
        int code;
        bool overflow;
        const char* reason;
        uint32_t expected;
    };
    // The same SIGSEGV gives the access violation or the stack overflow code, depending on the
    // overflow flag. SIGABRT with a terminate reason gives 0xE06D7363, the code Windows programs
    // use for a C++ exception.
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, false, "SIGSEGV", 0xC0000005},
        {SIGSEGV, SEGV_MAPERR, true, "SIGSEGV", 0xC00000FD},
        {SIGFPE, FPE_INTDIV, false, "SIGFPE", 0xC0000094},
        {SIGILL, ILL_ILLOPC, false, "SIGILL", 0xC000001D},
        {SIGBUS, BUS_ADRALN, false, "SIGBUS", 0x80000002},
        {SIGABRT, 0, false, "terminate: std::runtime_error: x", 0xE06D7363},
    };
    for (const Case& c : cases) {
        platform::CrashContext context;
        context.signal = c.signal;
        context.code = c.code;
        context.stack_overflow = c.overflow;
        context.reason = c.reason;
        EXPECT_EQ(platform::crash_exception_code(context), c.expected) << c.signal;
    }
}

TEST(CrashDetails, LogicalAddressIsASegmentOfTheModule) {
    const auto address = reinterpret_cast<uintptr_t>(&CrashSite);
    const platform::LogicalAddress logical = platform::logical_address(address);
    // The module is compared by its file name only, as the folder depends on where the tests were
    // built.
    EXPECT_EQ(CrashCatcher::GetFileNamePart(logical.module), "test_kavo");
    EXPECT_GE(logical.section, 1u);
    // The offset counts from the start of a section, so it is smaller than the absolute address.
    EXPECT_LT(logical.offset, address);
    // Address 0 lies in no module, which shows as an empty name.
    EXPECT_TRUE(platform::logical_address(0).module.empty());
}

TEST(CrashCatcherReport, LinesFromASyntheticContext) {
    const SyntheticCrash crash(SIGFPE, FPE_INTDIV);
    std::string title;
    const std::string report = CrashCatcher::BuildReport(crash.context, {}, title);
    // The load address can change from run to run, so the expected lines are computed from the
    // crash address.
    const platform::LogicalAddress logical = platform::logical_address(crash.address());

    EXPECT_EQ(Line(report, 0), Kavo::StrFormat("Exception: Integer Divide by Zero (code 0xc0000094) at address %08llX "
                                               "in thread %X",
                                               (unsigned long long)crash.address(), platform::current_thread_id()));
    EXPECT_EQ(Line(report, 1), "Module: test_kavo");
    const std::string at = Kavo::StrFormat("%04X:%08llX", logical.section, (unsigned long long)logical.offset);
    EXPECT_EQ(Line(report, 2), "Logical Address: " + at);
    EXPECT_EQ(title, "Exception at " + at);
    EXPECT_EQ(Line(report, 3), "");
    // No frames: the frame chain from the registers, which ends at once (no frame pointer).
    EXPECT_EQ(Line(report, 4),
              Kavo::StrFormat("%08llX  %08llX  ", (unsigned long long)crash.address(), 0ull) + at + " test_kavo");
    // The value put into RAX appears under the 32-bit name, and registers that were never set
    // print as zeros.
    EXPECT_NE(report.find("\r\n\r\nEAX:00001234 EBX:00000000 ECX:"), std::string::npos) << report;
    EXPECT_NE(report.find(Kavo::StrFormat("\r\nEIP:%08llX ESP:00000000  EBP:00000000\r\n",
                                          (unsigned long long)crash.address())),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\r\nCS:0000 SS:0000 DS:0000 ES:0000 FS:0000 GS:0000\r\nFlags:00000246\r\n\r\nWindows Ver: "),
              std::string::npos)
        << report;
    EXPECT_TRUE(report.ends_with("\r\n"));
    EXPECT_EQ(report.find("DDraw"), std::string::npos);

    // This code has no name of its own in the report, so the first line opens differently.
    // Searching backwards from position 0 makes rfind a test of the prefix.
    const SyntheticCrash thrown(SIGABRT, 0, "terminate: std::logic_error: no");
    EXPECT_EQ(CrashCatcher::BuildReport(thrown.context, {}, title)
                  .rfind("Unknown exception: (code 0xe06d7363) at address ", 0),
              0u);
}

TEST(CrashCatcherReport, SymbolStackLines) {
    platform::CallFrame named;
    named.pc = 0x401234;
    named.sp = 0x7ffd1000;
    named.function = "Kavo::Widget::Draw";
    named.symbol_offset = 0x1c;
    // Left at its defaults, this frame adds nothing to the listing.
    platform::CallFrame end;
    EXPECT_EQ(CrashCatcher::ImageHelpStackWalk({named, end}),
              "7FFD1000 00401234 Kavo::Widget::Draw+1C\r\nParams: 00000000 00000000 00000000 00000000\r\n\r\n");
    EXPECT_EQ(CrashCatcher::ImageHelpStackWalk({}), "");
}

TEST(CrashCatcherReport, MapFileSymbolsReplaceLogicalAddresses) {
    // Each line gives segment and offset, then the symbol. The first name is mangled and must come
    // out as Kavo::Widget::Draw(), while the second is not and is used as it stands.
    const std::string symbols = " 0001:00001000       _ZN4Kavo6Widget4DrawEv     00401000 f   widget.obj\n"
                                " 0001:00002000       not_mangled               00402000 f   other.obj\n";
    const std::string lines = "Line numbers for widget.obj(src\\widget.cpp) segment .text\n"
                              "    12 0001:00001000    13 0001:00001008    14 0001:00001020    15 0001:00001030\n";
    struct Case {
        const char* report;
        const char* expected;
    };
    // The nearest symbol at or below the address wins: 1010 is 0x10 past Draw at 1000 and still
    // below 2000. An exact hit gets no offset. Text stays as it was when the address is below the
    // first symbol (0FFF), when its segment has no symbols (0002) or when it is no address at all.
    const Case cases[] = {
        {"Logical Address: 0001:00001010\r\n", "Logical Address: Kavo::Widget::Draw()+0x10\r\n"},
        {"at 0001:00001000.", "at Kavo::Widget::Draw()."},
        {"at 0001:00002004 and 0001:00000FFF", "at not_mangled+0x4 and 0001:00000FFF"},
        {"other segment 0002:00001010", "other segment 0002:00001010"},
        {"EAX:00001010 0001:zz", "EAX:00001010 0001:zz"},
    };
    for (const Case& c : cases) {
        // The symbols are replaced in place, so each case works on its own copy.
        std::string report = c.report;
        CrashCatcher::ReplaceWithMapSymbols(report, symbols);
        EXPECT_EQ(report, c.expected);
    }
    std::string report = "Logical Address: 0001:00001010\r\n";
    CrashCatcher::ReplaceWithMapSymbols(report, symbols + lines);
    EXPECT_EQ(report, "Logical Address: Kavo::Widget::Draw()+0x10\r\n    src\\widget.cpp line 13 +0x8\r\n");
}

TEST_F(CrashCatcherTest, CrashTextKeepsTheTextModeLineEnds) {
    CrashCatcher::WriteToFile("one\r\ntwo\r\n");
    // The input already ends its lines with CR LF. Text mode puts another CR before each LF, and
    // one more line end closes the file.
    EXPECT_EQ(read_raw(dir_ / "crash.txt"), "one\r\r\ntwo\r\r\n\r\n");
}

TEST_F(CrashCatcherTest, HandleCrashWritesCopiesAndShowsTheReport) {
    Kavo::KavoAppBase app;
    app.mProductName = "Farm";
    app.mProductVersion = "1.0";
    app.mRecordingDemo = true;
    const SyntheticCrash crash(SIGSEGV, SEGV_MAPERR);
    const platform::LogicalAddress logical = platform::logical_address(crash.address());
    // The symbol sits exactly at the crash address, so the report must show the name without an
    // offset.
    write_raw(dir_ / "program.map",
              Kavo::StrFormat(" %04X:%08llX       _ZN4Kavo9CrashSiteEv      00401000 f   x.obj\r\n", logical.section,
                              (unsigned long long)logical.offset));
    // Emptied first, so that text found there later must come from HandleCrash.
    platform::set_clipboard_text("");
    // Must exist before the crash is handled, or the message box would not be recorded for the
    // checks below.
    platform::MessageBoxRecorder boxes;
    CrashCatcher::HandleCrash(crash.context);

    const std::string file = read_raw(dir_ / "crash.txt");
    EXPECT_EQ(file.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << file;
    EXPECT_NE(file.find("Logical Address: Kavo::CrashSite()\r\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\r\n\r\r\nProduct: Farm\r\r\nVersion: 1.0\r\r\nTime Loaded: 00:00:0"), std::string::npos);
    const std::string clipboard = platform::clipboard_text();
    // The clipboard copy does not contain the map symbol, although the file and the window do.
    EXPECT_EQ(clipboard.find("Kavo::CrashSite"), std::string::npos);
    EXPECT_NE(clipboard.find("Product: Farm\r\n"), std::string::npos);
    // Handling the crash also ends the demo recording that was switched on above.
    EXPECT_FALSE(app.mRecordingDemo);
    EXPECT_FALSE(app.mPlayingDemo);

    const auto records = boxes.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].caption, "Fatal Error!");
    // No upload host is set, so there is nothing to send and only one button.
    EXPECT_EQ(records[0].buttons, std::vector<std::string>{"Close Now"});
    EXPECT_NE(records[0].text.find("Kavo::CrashSite()"), std::string::npos);
    EXPECT_EQ(CrashCatcher::sErrorTitle.rfind("Exception at ", 0), 0u);
}

TEST_F(CrashCatcherTest, CrashWindowButtons) {
    auto buttons = CrashCatcher::GetErrorDialogButtons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].label, "Close Now");
    EXPECT_EQ(buttons[0].x, 8);
    EXPECT_EQ(buttons[0].y, 268);
    // One button spans 8 to 392. With two, each is 188 wide with a gap of 8 between them: 8 to 196
    // and 204 to 392, so the outer edges stay the same.
    EXPECT_EQ(buttons[0].width, 384);
    EXPECT_EQ(buttons[0].height, 24);

    CrashCatcher::sUploadHost = "reports.example";
    buttons = CrashCatcher::GetErrorDialogButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].label, "Send Report");
    // A host alone shows the button but leaves it disabled. It becomes usable once an app object
    // exists, as the last check shows.
    EXPECT_FALSE(buttons[0].enabled);
    EXPECT_EQ(buttons[1].x, 204);
    EXPECT_EQ(buttons[1].width, 188);
    Kavo::KavoAppBase app;
    EXPECT_TRUE(CrashCatcher::GetErrorDialogButtons()[0].enabled);
}

TEST_F(CrashCatcherTest, UploadFormAndRequest) {
    UploadApp app;
    app.mProductName = "Farm";
    app.mProductVersion = "1.2";
    CrashCatcher::sErrorTitle = "Exception at 0001:00000010";
    CrashCatcher::sErrorText = "report\r\n";
    CrashCatcher::sUploadHost = "reports.example:8080";
    // A part begins with two dashes and then the boundary named in the Content-Type header, so
    // this line has two dashes more than the header.
    const std::string part = "-----------------------------7d3e1f30eec\r\nContent-Disposition: form-data; name=\"";
    const std::string body = CrashCatcher::BuildUploadBody();
    // The fields of the app come first, in map order, and the fixed ones follow. The error text
    // brings its own line end, which is why two stand before the closing delimiter. That delimiter
    // ends in two more dashes.
    EXPECT_EQ(body, part + "alpha\"\r\n\r\nfirst\r\n" + part + "zeta\"\r\n\r\nlast\r\n" + part +
                        "prod\"\r\n\r\nFarm\r\n" + part + "version\"\r\n\r\n1.2\r\n" + part + "usertext\"\r\n\r\n\r\n" +
                        part + "errortitle\"\r\n\r\nException at 0001:00000010\r\n" + part +
                        "errortext\"\r\n\r\nreport\r\n\r\n" + "-----------------------------7d3e1f30eec--\r\n");

    const std::string request = CrashCatcher::BuildUploadRequest(body);
    EXPECT_EQ(Line(request, 0), "POST /brosto_error.php HTTP/1.1");
    EXPECT_EQ(Line(request, 1), "Content-Type: multipart/form-data; boundary=---------------------------7d3e1f30eec");
    EXPECT_EQ(Line(request, 3), "Host: reports.example:8080");
    const size_t blank = request.find("\r\n\r\n");
    // The length counts only the bytes after the blank line; the 4 is the size of the CR LF CR LF
    // that separates header and body.
    EXPECT_EQ(Line(request, 4), "Content-Length: " + std::to_string(request.size() - blank - 4));
    EXPECT_EQ(request.substr(blank + 4), body);

    // The explicit length keeps the zero byte and what follows it, which a plain C string would
    // lose. The form must carry all five bytes unchanged.
    write_raw(dir_ / "run.dmo", std::string("DM\0\r\n", 5));
    CrashCatcher::sHasDemoFile = true;
    CrashCatcher::sDemoFileName = "run.dmo";
    // The form gives the demo a fixed file name, not the local name run.dmo.
    EXPECT_TRUE(CrashCatcher::BuildUploadBody().ends_with(
        "-----------------------------7d3e1f30eec\r\nContent-Disposition: form-data; name=\"demofile\"; "
        "filename=\"vexlo.dmo\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
        std::string("DM\0\r\n", 5) + "\r\n-----------------------------7d3e1f30eec--\r\n"));
    // A demo file that cannot be read leaves its part empty.
    CrashCatcher::sDemoFileName = "missing.dmo";
    EXPECT_NE(CrashCatcher::BuildUploadBody().find("octet-stream\r\n\r\n\r\n---"), std::string::npos);
}

TEST(CrashCatcherProgress, TextAndRules) {
    EXPECT_EQ(CrashCatcher::GetProgressText(0), "Please Wait");
    // 13 gives three dots and 19 gives nine, in both cases the last digit of the count.
    EXPECT_EQ(CrashCatcher::GetProgressText(13), "Please Wait . . .");
    EXPECT_EQ(CrashCatcher::GetProgressText(19), "Please Wait . . . . . . . . .");
    using Step = CrashCatcher::ProgressStep;
    // In this table 0 and 5 close the window, 1 and 2 keep it waiting, and the other codes lead to
    // the failure message.
    const std::pair<int, Step> rules[] = {{0, Step::Close},  {1, Step::Wait},  {2, Step::Wait},   {3, Step::Failed},
                                          {4, Step::Failed}, {5, Step::Close}, {6, Step::Failed}, {9, Step::Failed}};
    for (const auto& [code, step] : rules)
        EXPECT_EQ(CrashCatcher::GetProgressStep(code), step) << code;
}

TEST_F(CrashCatcherTest, SendReportUploadsTheForm) {
    // Without a live app object the Send Report button would be disabled.
    Kavo::KavoAppBase app;
    LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}, LoopbackServer::End::close, 1);
    // The port is known only once the server exists, so the host text is put together here.
    CrashCatcher::sUploadHost = "127.0.0.1:" + std::to_string(server.port());
    CrashCatcher::sErrorTitle = "title";
    CrashCatcher::sErrorText = "text";
    // Built before the dialog from the same title and text. Since the same builders make the
    // expected bytes, this test checks the sending; the layout of the form has its own test.
    const std::string expected = CrashCatcher::BuildUploadRequest(CrashCatcher::BuildUploadBody());
    // The scripted answer 0 picks the first button, Send Report. A successful upload asks nothing
    // more, so one box is recorded.
    platform::MessageBoxRecorder boxes({0});
    CrashCatcher::ShowErrorDialog("title", "text");
    EXPECT_EQ(server.request(), expected);
    EXPECT_EQ(CrashCatcher::GetTransfer().GetResultCode(), Kavo::HTTPTransfer::ResultDone);
    EXPECT_EQ(boxes.records().size(), 1u);
}

TEST_F(CrashCatcherTest, FailedUploadOffersRetryThenCancel) {
    Kavo::KavoAppBase app;
    // Nothing listens on this port, so the connection fails without a server in the test.
    CrashCatcher::sUploadHost = "127.0.0.1:" + std::to_string(LoopbackServer::closed_port());
    // The answers are used in order: Send Report, Retry after the first failure, Cancel after the
    // second. That makes three boxes.
    platform::MessageBoxRecorder boxes({0, platform::IDRETRY, platform::IDCANCEL});
    CrashCatcher::ShowErrorDialog("title", "text");
    const auto records = boxes.records();
    ASSERT_EQ(records.size(), 3u);
    // Record 0 is the crash window itself, and the two failure messages come after it.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(records[i].text, "Failed to connect to server.");
        EXPECT_EQ(records[i].caption, "Connection Failed");
        EXPECT_EQ(records[i].type & platform::MB_TYPEMASK, platform::MB_RETRYCANCEL);
    }
}

// The fault kills the process, so it happens in a child. The child runs in the test's folder,
// where its crash.txt can be read afterwards.
TEST_F(CrashCatcherTest, CrashingProgramWritesCrashTextAndDies) {
    // The sanitizers would otherwise take the fault themselves.
    const platform::ProcessResult result =
        platform::run_process(VERDEL_CRASH_CATCHER_HELPER, {},
                              {"ASAN_OPTIONS=handle_segv=0:detect_leaks=0", "VERDEL_HEADLESS=1"}, dir_.path());
    ASSERT_TRUE(result.started);
    // Writing the report must not swallow the crash: the child still ends with the original
    // signal.
    EXPECT_EQ(result.signal, SIGSEGV);
    const std::string file = read_raw(dir_ / "crash.txt");
    EXPECT_EQ(file.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << file;
    EXPECT_NE(file.find("\r\r\nModule: crash_catcher_helper\r\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("::write_through_null+"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\r\nParams: 00000007 "), std::string::npos) << file;
    // The closing line end is written last, so this also shows that the report was finished before
    // the process died.
    EXPECT_TRUE(file.ends_with("\r\r\n\r\n")) << file;
}
