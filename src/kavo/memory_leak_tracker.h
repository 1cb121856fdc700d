#pragma once
// A tracker of unreleased memory blocks and its report file "mem_leaks.txt".
// Nothing in the system tracks blocks or asks for the report at exit; the
// tracker stays so that a developer build can.
#include "kavo/critical_section.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Kavo {

class MemoryLeakTracker {
public:
    MemoryLeakTracker() = default;
    // Writes the report first when reporting is switched on.
    ~MemoryLeakTracker();

    void AddBlock(const void* address, size_t size, const std::string& file, int line);
    void RemoveBlock(const void* address);
    void SetReportAtExit(bool report) { mReportAtExit = report; }

    // The report into the given file (created or truncated) and to the
    // debugger output; nothing when tracking is off or the file cannot be made.
    void WriteReport(const std::string& file_name);

private:
    struct Block {
        size_t mSize = 0;
        std::string mFile;
        int mLine = 0;
    };

    std::map<uintptr_t, Block> mBlocks;
    CriticalSection mLock;
    bool mTracking = true;
    bool mReportAtExit = false;
};

MemoryLeakTracker& GetMemoryLeakTracker();
// The process-wide tracker's report into "mem_leaks.txt" in the current directory.
void WriteMemoryLeakReport();

} // namespace Kavo
