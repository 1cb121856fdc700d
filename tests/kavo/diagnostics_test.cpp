/*
 * Checks small support pieces, each by itself: a timer, the sampling report, random seeding, error
 * names, the leak report, a lock and debug printing. Tests that depend on time either install a
 * clock moved by hand or queue records with chosen time stamps, so the expected figures are exact.
 * Sampling and scope depth are reached through free functions with shared state, so their tests
 * close each recording they begin and bring the depth back to 0.
 */
#include "kavo/critical_section.h"
#include "kavo/debug_print.h"
#include "kavo/directx_error.h"
#include "kavo/memory_leak_tracker.h"
#include "kavo/mt_rand.h"
#include "kavo/perf_sampling.h"
#include "kavo/perf_timer.h"

#include "platform/clock.h"
#include "platform/debug_output.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

using namespace Kavo;

TEST(PerfTimer, RunsStopsAndStaysStopped) {
    platform::ManualClock manual(1000000000);
    platform::ScopedClock installed(manual);
    PerfTimer timer;
    EXPECT_EQ(timer.GetDuration(), 0);
    timer.Start();
    manual.advance_ms(5);
    // Reading the duration neither stops nor restarts the timer: the next 7 ms add to these 5 and
    // give 12.
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 5);
    manual.advance_ms(7);
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 12);
    timer.Stop();
    manual.advance_ms(100);
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 12);
    // A second Stop must not take the end time again, or the 100 ms since the first would be
    // counted.
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 12);
}

TEST(PerfSampling, EmptyPeriodReportsOnlyTheTotal) {
    PerfBeginSampling(false);
    EXPECT_TRUE(PerfIsRecording());
    PerfEndSampling();
    EXPECT_FALSE(PerfIsRecording());
    const std::string report = PerfGetResults();
    EXPECT_EQ(report.rfind("Total Time: ", 0), 0u);
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1);
}

TEST(PerfSampling, NestedSectionsTimeTheOutermostSpan) {
    const int64_t rate = GetCPUSpeed();
    ASSERT_GT(rate, 0);
    PerfBeginSampling(false);
    const int64_t t = 1000;
    PerfQueueRecord({"Draw", t, true});
    // The two starts nest, so only the span from the first start to the last stop counts: rate / 2
    // ticks, which is 500 ms. Both starts count as calls, giving an average of 250. The inner span
    // of 5 ticks is not added, and the report uses the first spelling, Draw.
    PerfQueueRecord({"draw", t + rate / 4, true}); // same section: keys ignore case
    PerfQueueRecord({"DRAW", t + rate / 4 + 5, false});
    PerfQueueRecord({"Draw", t + rate / 2, false});
    PerfQueueRecord({"Unknown", t, false}); // a stop without a start is ignored
    PerfEndSampling();
    const std::string report = PerfGetResults();
    EXPECT_NE(report.find("Draw (2 calls, %"), std::string::npos) << report;
    EXPECT_NE(report.find("time): 500.00 (250.00 avg, 500.00 longest)\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Unknown"), std::string::npos);
    PerfBeginSampling(true);
    EXPECT_FALSE(PerfIsRecording());
}

TEST(PerfSampling, AStillClockEndsTheMeasurementAndTheSampling) {
    {
        platform::ManualClock still(1000000000);
        // The block ends the scoped clock's life, so the checks after it run on the system clock
        // again.
        platform::ScopedClock installed(still);
        EXPECT_EQ(CalcCPUSpeed(), 0);
        // The measurement gives 0 on a clock that stands still, but the speed handed to callers
        // stays at least 1, so it can serve as a divisor.
        EXPECT_GE(GetCPUSpeed(), 1);
        PerfBeginSampling(false);
        PerfEndSampling();
        EXPECT_FALSE(PerfIsRecording());
    }
    // Nothing measured under the still clock is kept: the system clock measures.
    EXPECT_GT(CalcCPUSpeed(), 0);
    EXPECT_GT(GetCPUSpeed(), 1);
}

TEST(PerfSampling, ScopeMarksNeverGoNegative) {
    // The argument true closes a scope and false opens one. Closing at depth 0 must not count
    // below zero, or the two opens that follow would not give 1 after one close.
    PerfScopeMark(true);
    EXPECT_EQ(PerfScopeDepth(), 0);
    PerfScopeMark(false);
    PerfScopeMark(false);
    PerfScopeMark(true);
    EXPECT_EQ(PerfScopeDepth(), 1);
    PerfScopeMark(true);
    EXPECT_EQ(PerfScopeDepth(), 0);
}

TEST(MTRand, SeedingMatchesTheRecurrence) {
    MTRand a, b;
    a.SRand(0);
    EXPECT_EQ(a.GetState(), b.GetState()); // 0 means 4357, as the constructor seeds
    a.SRand(5489);
    EXPECT_EQ(a.GetState()[0], 5489u);
    EXPECT_EQ(a.GetState()[1], 1301868182u); // the reference generator's second word for 5489
    // The index equals the size of the state, 624 words, so the next draw has to generate a new
    // block first.
    EXPECT_EQ(a.GetIndex(), 624);
    SeedRandom(5489);
    EXPECT_EQ(GetMTRand().GetState(), a.GetState());
}

TEST(DirectXError, NamesAndFallback) {
    EXPECT_EQ(GetDirectXErrorString(int32_t(0x887601C2)), "DDERR_SURFACELOST");
    EXPECT_EQ(GetDirectXErrorString(0x12345678), "12345678");
    // Several names share this value, DirectDraw's generic error among them; the lookup settles on
    // the DirectSound one. A code without a name prints as bare hexadecimal digits.
    EXPECT_EQ(GetDirectXErrorString(int32_t(0x80004005)), "DSERR_GENERIC");
    EXPECT_EQ(GetDirectXErrorString(int32_t(0x8007000E)), "E_OUTOFMEMORY");
    EXPECT_EQ(GetDirectXErrorString(int32_t(0x88780096)), "DSERR_BUFFERLOST");
    EXPECT_EQ(GetDirectXErrorString(int32_t(0x88760824)), "D3DERR_INVALIDMATRIX");
    EXPECT_EQ(GetDirectXErrorString(0), "0");
}

TEST(MemoryLeakTracker, ReportCountsBytesInAddressOrder) {
    const auto path =
        std::filesystem::temp_directory_path() / ("kavo_mem_leaks_test_" + std::to_string(::getpid()) + ".txt");
    // Neighbouring bytes of one array have a known address order, and they are added in reverse,
    // so the report has to sort them. The addresses serve only as keys; the sizes are independent
    // of the array. The address of path is a third key, whose 5000 bytes must disappear with its
    // removal, leaving 10 + 1 = 11.
    static const char blocks[2] = {};
    {
        MemoryLeakTracker tracker;
        tracker.AddBlock(&blocks[1], 10, "b.cpp", 20);
        tracker.AddBlock(&blocks[0], 1, "a.cpp", 7);
        tracker.AddBlock(&path, 5000, "gone.cpp", 1);
        tracker.RemoveBlock(&path);
        tracker.WriteReport(path.string());
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string report = text.str();
    EXPECT_EQ(report.rfind("Memory Leak Report for ", 0), 0u);
    const std::string tail = "\na.cpp(7) : Leak 1 byte\nb.cpp(20) : Leak 10 bytes\n"
                             "-----------------------------------------------------------\n"
                             "Total Unfreed: 11 bytes (0KB)\n\n";
    EXPECT_NE(report.find(tail), std::string::npos) << report;
    std::filesystem::remove(path);
}

TEST(CriticalSection, HolderMayEnterAgain) {
    CriticalSection section;
    // The same thread enters three times, by the guard, by Enter and by try_lock, and each entry
    // needs its own release. The guard gives back the last one at the end of the test.
    std::lock_guard outer(section);
    section.Enter();
    EXPECT_TRUE(section.try_lock());
    section.unlock();
    section.Leave();
}

TEST(DebugPrint, FormatsAndNarrowsByteForUnit) {
    platform::DebugOutputCapture capture;
    DebugPrint(L"%d-%ls\n", 5, L"ok");
    DebugPrint(L"%ls", L"\u0430"); // above 255: prints as nothing
    const std::vector<std::string> texts = capture.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "5-ok\n");
    // Either no second text or an empty one is accepted for the character that prints as nothing.
    EXPECT_TRUE(texts.size() == 1 || texts[1].empty());
}
