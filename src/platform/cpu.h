#pragma once
// The processor's own identification instructions and the time-stamp counter,
// and pinning a thread to one processor for measuring them.
#include <array>
#include <cstdint>

namespace platform {

// The four results of one CPUID leaf in register order EAX, EBX, ECX, EDX.
using CpuidRegisters = std::array<uint32_t, 4>;

// Whether this build runs on a processor with CPUID (every x86-64 one).
bool cpuid_available();
// CPUID of `leaf` with sub-leaf 0; all zero where CPUID is not available.
CpuidRegisters cpuid(uint32_t leaf);
// The time-stamp counter; 0 where the processor has none.
uint64_t read_time_stamp();

// Binds the calling thread to the processor of `index` among those the
// process may run on (counted modulo their number, since a container may
// offer only some); false when the system refuses.
bool pin_current_thread_to_processor(int index);

} // namespace platform
