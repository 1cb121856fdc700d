/*
 * Wraps processor identification, the time-stamp counter and thread pinning; without x86 the first
 * two report unavailable or zero.
 */
#include "platform/cpu.h"

#include <pthread.h>
#include <sched.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define PLATFORM_X86 1
#endif

namespace platform {

bool cpuid_available() {
#ifdef PLATFORM_X86
    return true;
#else
    return false;
#endif
}

CpuidRegisters cpuid(uint32_t leaf) {
    CpuidRegisters r{};
#ifdef PLATFORM_X86
    // Subleaf 0 is always asked for; the registers land in the order eax, ebx, ecx, edx.
    __cpuid_count(leaf, 0, r[0], r[1], r[2], r[3]);
#else
    (void)leaf;
#endif
    return r;
}

uint64_t read_time_stamp() {
#ifdef PLATFORM_X86
    return __rdtsc();
#else
    return 0;
#endif
}

bool pin_current_thread_to_processor(int index) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    const int count = CPU_COUNT(&allowed);
    if (count == 0)
        return false;
    // `index` counts among the allowed processors, not the system's numbers: with 2, 3 and 6
    // allowed, index 4 gives 4 % 3 = 1, hence processor 3. Once pinned, a thread finds only that
    // one allowed.
    int wanted = (index < 0 ? -index : index) % count;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        if (wanted-- != 0)
            continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
    }
    return false;
}

} // namespace platform
