#pragma once
// The sampling profiler of named code sections and its text report.
// Records are folded into per-section statistics (keys compared without
// regard to letter case); nested starts of one section count every call but
// time only the outermost span.
#include <cstdint>
#include <string>

namespace Kavo {

struct PerfRecord {
    std::string mKey;
    int64_t mTimeStamp = 0; // time-stamp counter ticks
    bool mStart = false;
};

bool PerfIsRecording();
void PerfBeginSampling(bool do_not_record);
void PerfEndSampling();
void PerfQueueRecord(PerfRecord record);
void PerfFlushRecords();
void PerfProcessRecord(const PerfRecord& record);
// "Total Time: ..." and one line per section, in key order.
std::string PerfGetResults();

// Marks the start (false) and end (true) of a timed section of the application shell.
void PerfScopeMark(bool end);
int PerfScopeDepth();

} // namespace Kavo
