#include "tarvo/processor_info.h"

#include <cstring>
#include <system_error>
#include <thread>

#include "tarvo/stopwatch.h"

namespace tarvo {

namespace {

CpuidEntry entry_of(const platform::CpuidRegisters& r) { return CpuidEntry{r[0], r[1], r[3], r[2]}; }

} // namespace

std::string CpuidLeaves::vendor_text() const {
    if (standard.empty())
        return {};
    const uint32_t words[3] = {standard[0].ebx, standard[0].edx, standard[0].ecx};
    char text[12];
    std::memcpy(text, words, sizeof text);
    return std::string(text, sizeof text);
}

int vendor_code_of(const std::string& vendor_text) {
    static const struct {
        const char* text;
        int code;
    } vendors[] = {
        {"GenuineIntel", 0}, {"AuthenticAMD", 1}, {"AMD ISBETTER", 1}, {"CyrixInstead", 2}, {"CentaurHauls", 3},
        {"UMC UMC UMC ", 4}, {"NexGenDriven", 5}, {"RiseRiseRise", 6}, {"GenuineTMx86", 7},
    };
    for (const auto& v : vendors)
        if (vendor_text == v.text)
            return v.code;
    return -1;
}

const ProcessorProbe& ProcessorInfo::default_probe() {
    static const ProcessorProbe probe;
    return probe;
}

const ProcessorInfo& ProcessorInfo::instance() {
    static const ProcessorInfo info(0, identify_only | identify_and_measure);
    return info;
}

ProcessorInfo::ProcessorInfo(int processor, int what, const ProcessorProbe& probe) : probe_(probe) {
    if (processor < 0) {
        identify(what);
        return;
    }
    // Raising the process to the realtime class needs privileges here, so the
    // measuring thread runs at its ordinary priority.
    try {
        std::thread thread([this, processor, what] {
            if (platform::pin_current_thread_to_processor(processor))
                identify(what);
        });
        thread.join();
    } catch (const std::system_error&) {
        // No thread: every field stays as constructed.
    }
}

void ProcessorInfo::identify(int what) {
    // Every x86-64 processor can toggle the alignment-check flag, and the
    // probe says whether CPUID answers.
    processor_class_ = 4;
    const bool has_cpuid = probe_.cpuid_available();
    if (has_cpuid && (what & (identify_only | identify_and_measure)) != 0) {
        read_cpuid_();
        if (cpuid_) {
            set_features_from_leaf1_();
        } else {
            features_ |= fpu; // part of every x86-64 processor
        }
    }
    if ((what & identify_and_measure) != 0)
        tsc_rate_ = tsc_frequency();
}

uint32_t ProcessorInfo::highest_extended_leaf_(uint32_t highest_standard) const {
    const platform::CpuidRegisters standard = probe_.cpuid(highest_standard);
    const platform::CpuidRegisters extended = probe_.cpuid(0x80000000u);
    // Processors without extended leaves echo the highest standard leaf.
    if (standard == extended || (extended[0] & 0x80000000u) == 0)
        return 0;
    return extended[0];
}

void ProcessorInfo::read_cpuid_() {
    auto leaves = std::make_unique<CpuidLeaves>();
    const uint32_t s = probe_.cpuid(0)[0];
    const uint32_t e = highest_extended_leaf_(s);
    leaves->highest_standard = s;
    leaves->highest_extended = e;
    // A probe reporting absurd leaf counts would make a huge record; real
    // processors stay far below this.
    constexpr uint32_t max_leaves = 0x1000;
    const uint32_t standard_count = s < max_leaves ? s + 1 : max_leaves;
    leaves->standard.reserve(standard_count);
    for (uint32_t leaf = 0; leaf < standard_count; ++leaf)
        leaves->standard.push_back(entry_of(probe_.cpuid(leaf)));
    if (e != 0) {
        const uint32_t extended_count = (e & 0x7FFFFFFFu) < max_leaves ? (e & 0x7FFFFFFFu) + 1 : max_leaves;
        leaves->extended.reserve(extended_count);
        for (uint32_t i = 0; i < extended_count; ++i)
            leaves->extended.push_back(entry_of(probe_.cpuid(0x80000000u + i)));
    }
    cpuid_ = std::move(leaves);
}

void ProcessorInfo::set_features_from_leaf1_() {
    // A processor whose highest leaf is 0 has no leaf 1: its values count as 0.
    const CpuidEntry leaf1 = cpuid_->standard.size() > 1 ? cpuid_->standard[1] : CpuidEntry{};
    const uint32_t edx = leaf1.edx;
    if (edx & (1u << 0))
        features_ |= fpu;
    if (edx & (1u << 4))
        features_ |= time_stamp_counter;
    if (edx & (1u << 11)) {
        const uint32_t family = (leaf1.eax >> 8) & 0xF;
        const uint32_t model = (leaf1.eax >> 4) & 0xF;
        const uint32_t stepping = leaf1.eax & 0xF;
        // Early Pentium Pro parts report the fast system call without having it.
        const bool broken = vendor_code() == 0 && family == 6 && model < 3 && stepping < 3;
        if (!broken)
            features_ |= fast_system_call;
    }
    if (edx & (1u << 25)) {
        // SSE instructions and their saved state are part of x86-64.
        if (edx & (1u << 24))
            features_ |= fxsr_sse;
        features_ |= sse_state;
    }
}

uint64_t ProcessorInfo::tsc_frequency() const {
    const int64_t frequency = tick_frequency();
    if (!has(time_stamp_counter) || frequency <= 0)
        return fallback_tsc_rate;
    constexpr int passes = 20;
    uint64_t sum = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const int64_t p0 = query_ticks();
        const uint64_t c0 = probe_.read_time_stamp();
        int64_t p1 = p0;
        for (int i = 0; i < 1000; ++i)
            p1 = query_ticks();
        const uint64_t c1 = probe_.read_time_stamp();
        // A counter that did not move would divide by zero.
        if (p1 <= p0)
            return fallback_tsc_rate;
        sum += (c1 - c0) * uint64_t(frequency) / uint64_t(p1 - p0);
    }
    return sum / passes;
}

int ProcessorInfo::vendor_code() const {
    if (!cpuid_)
        return vendor_code_;
    return vendor_code_of(cpuid_->vendor_text());
}

} // namespace tarvo
