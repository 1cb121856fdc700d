/*
 * Turns start and end records of named sections into call counts and times. Records wait in a
 * queue until PerfFlushRecords folds them into the statistics, or go straight to
 * PerfProcessRecord. All functions share one Profiler. A run goes from PerfBeginSampling to
 * PerfEndSampling, which converts ticks to milliseconds; PerfGetResults is meaningful after that.
 */
#include "kavo/perf_sampling.h"

#include "kavo/common.h"
#include "kavo/perf_timer.h"

#include <map>
#include <vector>

namespace Kavo {
namespace {

// Keys differing only in case share one map entry, which keeps the spelling that came first.
struct LessNoCase {
    bool operator()(const std::string& a, const std::string& b) const { return StringToLower(a) < StringToLower(b); }
};

struct SectionStats {
    int mCalls = 0;
    int mDepth = 0;
    int64_t mOuterStart = 0;
    int64_t mTicks = 0;
    double mMilliseconds = 0;
    double mLongest = 0; // ticks while sampling, milliseconds afterwards
};

struct Profiler {
    bool mRecording = false;
    int64_t mStart = 0;
    int64_t mOverhead = 0;
    std::vector<PerfRecord> mQueue;
    std::map<std::string, SectionStats, LessNoCase> mStats;
    double mTotalMilliseconds = 0;
    int mScopeDepth = 0;
};

Profiler& TheProfiler() {
    static Profiler profiler;
    return profiler;
}

} // namespace

bool PerfIsRecording() { return TheProfiler().mRecording; }

void PerfBeginSampling(bool do_not_record) {
    Profiler& p = TheProfiler();
    p.mStats.clear();
    p.mQueue.clear();
    p.mOverhead = 0;
    // The flag is only reported through PerfIsRecording; queueing and processing do not test it.
    p.mRecording = !do_not_record;
    // Read last, so the clearing above is not timed.
    p.mStart = ReadTimeStamp();
}

void PerfEndSampling() {
    Profiler& p = TheProfiler();
    const int64_t end = ReadTimeStamp();
    PerfFlushRecords();
    p.mRecording = false;
    const double rate = double(GetCPUSpeed());
    p.mTotalMilliseconds = double(end - p.mStart - p.mOverhead) * 1000 / rate;
    // At 3,000,000,000 ticks per second, 4,500,000 ticks become 1.5 ms. mLongest is converted in
    // place, so a second call without a new PerfBeginSampling would scale it twice.
    for (auto& [key, stats] : p.mStats) {
        stats.mMilliseconds = double(stats.mTicks) * 1000 / rate;
        stats.mLongest = stats.mLongest * 1000 / rate;
    }
}

void PerfQueueRecord(PerfRecord record) { TheProfiler().mQueue.push_back(std::move(record)); }

void PerfFlushRecords() {
    Profiler& p = TheProfiler();
    const int64_t start = ReadTimeStamp();
    for (const PerfRecord& r : p.mQueue)
        PerfProcessRecord(r);
    p.mQueue.clear();
    p.mOverhead += ReadTimeStamp() - start;
}

// Starts at 100 and 120 with ends at 150 and 200 give two calls and 100 ticks, since only the
// return to depth 0 adds time.
void PerfProcessRecord(const PerfRecord& record) {
    Profiler& p = TheProfiler();
    if (record.mStart) {
        SectionStats& s = p.mStats[record.mKey];
        ++s.mCalls;
        if (++s.mDepth == 1)
            s.mOuterStart = record.mTimeStamp;
        return;
    }
    // Uses find so that an end without a start creates no entry; every entry therefore has at
    // least one call, and the average in PerfGetResults can divide by it.
    const auto it = p.mStats.find(record.mKey);
    if (it == p.mStats.end())
        return;
    SectionStats& s = it->second;
    if (s.mDepth > 0 && --s.mDepth == 0) {
        const int64_t duration = record.mTimeStamp - s.mOuterStart;
        s.mTicks += duration;
        if (double(duration) > s.mLongest)
            s.mLongest = double(duration);
    }
}

std::string PerfGetResults() {
    const Profiler& p = TheProfiler();
    std::string out = StrFormat("Total Time: %.2f\n", p.mTotalMilliseconds);
    for (const auto& [key, s] : p.mStats) {
        out += StrFormat("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", key.c_str(), s.mCalls,
                         s.mMilliseconds / p.mTotalMilliseconds * 100, s.mMilliseconds, s.mMilliseconds / s.mCalls,
                         s.mLongest);
    }
    return out;
}

// This depth is separate from the sections' own and is not reset by PerfBeginSampling; a surplus
// end leaves it at 0.
void PerfScopeMark(bool end) {
    int& depth = TheProfiler().mScopeDepth;
    if (!end)
        ++depth;
    else if (depth > 0)
        --depth;
}

int PerfScopeDepth() { return TheProfiler().mScopeDepth; }

} // namespace Kavo
