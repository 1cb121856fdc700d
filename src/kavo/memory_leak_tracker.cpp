/*
 * Keeps a map of live blocks by address and writes whatever is left in it as a leak report.
 * AddBlock and RemoveBlock change the map and WriteReport walks it, all under one lock. The report
 * is written on request, or by the destructor when SetReportAtExit was switched on.
 */
#include "kavo/memory_leak_tracker.h"

#include "kavo/common.h"
#include "platform/debug_output.h"
#include "platform/host_path.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace Kavo {

MemoryLeakTracker::~MemoryLeakTracker() {
    // Must run before mTracking is cleared, since WriteReport does nothing without it.
    if (mReportAtExit)
        WriteReport("mem_leaks.txt");
    mTracking = false;
}

void MemoryLeakTracker::AddBlock(const void* address, size_t size, const std::string& file, int line) {
    std::lock_guard lock(mLock);
    // Adding an address again replaces its earlier record.
    mBlocks[reinterpret_cast<uintptr_t>(address)] = Block{size, file, line};
}

void MemoryLeakTracker::RemoveBlock(const void* address) {
    std::lock_guard lock(mLock);
    // An address that was not added is ignored.
    mBlocks.erase(reinterpret_cast<uintptr_t>(address));
}

void MemoryLeakTracker::WriteReport(const std::string& file_name) {
    if (!mTracking)
        return;
    std::lock_guard lock(mLock);
    std::FILE* file = std::fopen(platform::host_path(file_name).c_str(), "w");
    if (!file)
        return;
    const auto emit = [file](const std::string& line) {
        std::fputs(line.c_str(), file);
        platform::output_debug_string(line);
    };
    const std::time_t now = std::time(nullptr);
    platform::output_debug_string("\n");
    emit(StrFormat("Memory Leak Report for %s\n", std::asctime(std::localtime(&now))));
    size_t total = 0;
    for (const auto& [address, block] : mBlocks) {
        emit(StrFormat("%s(%d) : Leak %d byte%s\n", block.mFile.c_str(), block.mLine, int(block.mSize),
                       block.mSize >= 2 ? "s" : ""));
        total += block.mSize;
    }
    emit("-----------------------------------------------------------\n");
    // Whole kilobytes, rounded down: 1500 bytes print as 1KB.
    emit(StrFormat("Total Unfreed: %d bytes (%dKB)\n\n", int(total), int(total / 1024)));
    std::fclose(file);
}

MemoryLeakTracker& GetMemoryLeakTracker() {
    // Built on the first call and destroyed at process exit, which is when the destructor's report
    // can happen.
    static MemoryLeakTracker tracker;
    return tracker;
}

void WriteMemoryLeakReport() { GetMemoryLeakTracker().WriteReport("mem_leaks.txt"); }

} // namespace Kavo
