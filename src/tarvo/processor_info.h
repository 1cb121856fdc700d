#pragma once
// Identifies the processor once per process: class, CPUID leaves, vendor,
// feature flags and the rate of the time-stamp counter. The profiler clock
// reads only whether the time-stamp counter may be used.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/cpu.h"

namespace tarvo {

// One CPUID leaf, kept in the order EAX, EBX, EDX, ECX, so that leaf 0 holds
// the 12-character vendor text from its second word on.
struct CpuidEntry {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t edx = 0;
    uint32_t ecx = 0;
};

struct CpuidLeaves {
    uint32_t highest_standard = 0; // leaves 0 .. highest_standard
    uint32_t highest_extended = 0; // 0x80000000 .. highest_extended, or 0 when none
    std::vector<CpuidEntry> standard;
    std::vector<CpuidEntry> extended;

    std::string vendor_text() const;
};

// What identification asks of the processor; tests stand in other processors.
class ProcessorProbe {
public:
    virtual ~ProcessorProbe() = default;
    virtual bool cpuid_available() const { return platform::cpuid_available(); }
    virtual platform::CpuidRegisters cpuid(uint32_t leaf) const { return platform::cpuid(leaf); }
    virtual uint64_t read_time_stamp() const { return platform::read_time_stamp(); }
};

class ProcessorInfo {
public:
    // Feature bits.
    static constexpr uint8_t fpu = 0x01;
    static constexpr uint8_t time_stamp_counter = 0x02;
    static constexpr uint8_t fast_system_call = 0x04;
    static constexpr uint8_t fxsr_sse = 0x08;
    static constexpr uint8_t sse_state = 0x10;
    // Bits of `what`.
    static constexpr int identify_only = 1;
    static constexpr int identify_and_measure = 2;
    // Rate reported when the counter cannot be measured.
    static constexpr uint64_t fallback_tsc_rate = 100000000;

    // The process-wide instance, identified and measured on processor 0 by
    // the first call.
    static const ProcessorInfo& instance();

    // With a negative processor identification runs on the calling thread,
    // otherwise on a short thread pinned to that processor. `probe` must
    // outlive the object.
    ProcessorInfo(int processor, int what, const ProcessorProbe& probe = default_probe());
    ProcessorInfo(const ProcessorInfo&) = delete;
    ProcessorInfo& operator=(const ProcessorInfo&) = delete;

    void identify(int what);
    // Time-stamp ticks per second: the mean of 20 passes against the
    // performance counter, or fallback_tsc_rate when either is not usable.
    uint64_t tsc_frequency() const;
    // From the CPUID vendor text when there is a record, else the stored code.
    int vendor_code() const;

    int processor_class() const { return processor_class_; }
    uint64_t tsc_rate() const { return tsc_rate_; }
    const CpuidLeaves* cpuid() const { return cpuid_.get(); }
    uint8_t features() const { return features_; }
    bool has(uint8_t feature) const { return (features_ & feature) != 0; }

    static const ProcessorProbe& default_probe();

private:
    void read_cpuid_();
    uint32_t highest_extended_leaf_(uint32_t highest_standard) const;
    void set_features_from_leaf1_();

    const ProcessorProbe& probe_;
    int processor_class_ = -1;
    // Only the division quirk of early Cyrix parts set it; none of those is
    // an x86-64 processor, so it stays -1 here.
    int vendor_code_ = -1;
    uint64_t tsc_rate_ = 0;
    std::unique_ptr<CpuidLeaves> cpuid_;
    uint8_t features_ = 0;
};

// Vendor code of a 12-character CPUID vendor text; -1 for an unknown one.
int vendor_code_of(const std::string& vendor_text);

} // namespace tarvo
