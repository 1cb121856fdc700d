/*
 * Drives processor identification with a scripted probe in place of the real CPUID instruction and
 * time stamp counter, so vendors, feature bits and missing leaves can be set up at will. Each test
 * fills the probe, builds a ProcessorInfo over it and reads the result. The rate tests also
 * install a clock, since the counter rate comes from time stamp steps set against clock steps. The
 * last test looks at the processor it runs on.
 */
#include "tarvo/processor_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/clock.h"

namespace {

using tarvo::ProcessorInfo;

// A processor of our making: leaves by number, a time stamp that advances by
// a fixed step on every read.
class FakeProbe : public tarvo::ProcessorProbe {
public:
    bool has_cpuid = true;
    // A leaf that was not set reads as four zeros, so a test fills in just the leaves it cares
    // about.
    std::map<uint32_t, platform::CpuidRegisters> leaves;
    uint64_t time_stamp_step = 0;

    // The text needs at least 12 characters, and no terminator is copied. CPUID gives the vendor
    // in the order EBX, EDX, ECX while the array is EAX, EBX, ECX, EDX, so "GenuineIntel" is
    // stored as "Genu" in r[1], "ineI" in r[3] and "ntel" in r[2].
    void set_vendor(const char* text, uint32_t highest_leaf) {
        platform::CpuidRegisters r{highest_leaf, 0, 0, 0};
        std::memcpy(&r[1], text, 4);     // EBX
        std::memcpy(&r[3], text + 4, 4); // EDX
        std::memcpy(&r[2], text + 8, 4); // ECX
        leaves[0] = r;
    }
    void set_leaf1(uint32_t eax, uint32_t edx) { leaves[1] = {eax, 0, 0, edx}; }

    bool cpuid_available() const override { return has_cpuid; }
    platform::CpuidRegisters cpuid(uint32_t leaf) const override {
        const auto it = leaves.find(leaf);
        return it == leaves.end() ? platform::CpuidRegisters{} : it->second;
    }
    // The step is added before the value is returned, so two readings in a row differ by exactly
    // one step. The method is const in the base class, hence the mutable counter.
    uint64_t read_time_stamp() const override { return time_stamp_ += time_stamp_step; }

private:
    mutable uint64_t time_stamp_ = 0;
};

// A clock that moves one performance-counter tick (100 ns) per reading.
class SteppingClock : public platform::Clock {
public:
    // Time passes only through readings, which makes a measured interval depend on how often the
    // clock is read and not on the speed of the machine.
    uint64_t now_ns() const override { return now_ += 100; }

private:
    mutable uint64_t now_ = 0;
};

// Bit positions in EDX of CPUID leaf 1. They differ from the ProcessorInfo feature bits, which are
// packed into one byte.
constexpr uint32_t edx_fpu = 1u << 0, edx_tsc = 1u << 4, edx_sep = 1u << 11, edx_fxsr = 1u << 24, edx_sse = 1u << 25;

// Nothing is masked, so model and stepping must stay below 16 or they spill into the next field.
// signature(6, 8, 0) is 0x680.
uint32_t signature(uint32_t family, uint32_t model, uint32_t stepping) { return family << 8 | model << 4 | stepping; }

TEST(CpuProcessorInfo, VendorTextsGiveTheirCodes) {
    // The texts are 12 characters long, blanks included, and one code can stand for two texts. A
    // vendor that is not known gets -1 but still keeps its text in the record.
    const struct {
        const char* text;
        int code;
    } cases[] = {{"GenuineIntel", 0}, {"AuthenticAMD", 1}, {"AMD ISBETTER", 1}, {"CyrixInstead", 2},
                 {"CentaurHauls", 3}, {"UMC UMC UMC ", 4}, {"NexGenDriven", 5}, {"RiseRiseRise", 6},
                 {"GenuineTMx86", 7}, {"HygonGenuine", -1}};
    for (const auto& c : cases) {
        FakeProbe probe;
        probe.set_vendor(c.text, 1);
        const ProcessorInfo info(-1, ProcessorInfo::identify_only, probe);
        ASSERT_NE(info.cpuid(), nullptr);
        EXPECT_EQ(info.cpuid()->vendor_text(), c.text);
        EXPECT_EQ(info.vendor_code(), c.code) << c.text;
    }
}

// The Intel signature 6, 1, 1 loses the fast system call although its EDX bit is set, while the
// same signature from AMD keeps it and so does Intel's 6, 3, 1. The exclusion therefore needs both
// the vendor and the signature.
TEST(CpuProcessorInfo, FeatureBitsFromLeafOne) {
    const struct {
        const char* vendor;
        uint32_t eax;
        uint32_t edx;
        uint8_t features;
    } cases[] = {
        {"GenuineIntel", signature(6, 8, 0), edx_fpu | edx_tsc | edx_sep | edx_fxsr | edx_sse, 0x1F},
        // The early Pentium Pro reports a fast system call it lacks.
        {"GenuineIntel", signature(6, 1, 1), edx_fpu | edx_sep, ProcessorInfo::fpu},
        {"GenuineIntel", signature(6, 3, 1), edx_sep, ProcessorInfo::fast_system_call},
        {"AuthenticAMD", signature(6, 1, 1), edx_sep, ProcessorInfo::fast_system_call},
        // SSE without FXSR: the state is usable, the FXSR bit stays clear.
        {"AuthenticAMD", signature(15, 0, 0), edx_sse, ProcessorInfo::sse_state},
        {"AuthenticAMD", signature(15, 0, 0), edx_tsc, ProcessorInfo::time_stamp_counter},
    };
    for (const auto& c : cases) {
        FakeProbe probe;
        probe.set_vendor(c.vendor, 1);
        probe.set_leaf1(c.eax, c.edx);
        const ProcessorInfo info(-1, ProcessorInfo::identify_only, probe);
        EXPECT_EQ(info.processor_class(), 4);
        EXPECT_EQ(info.features(), c.features) << c.vendor << " " << std::hex << c.eax << " " << c.edx;
    }
}

TEST(CpuProcessorInfo, ExtendedLeavesOnlyWhenTheProcessorHasThem) {
    FakeProbe probe;
    probe.set_vendor("GenuineIntel", 2);
    probe.set_leaf1(signature(6, 8, 0), edx_fpu);
    probe.leaves[2] = {7, 7, 7, 7};
    // Without extended leaves the processor echoes its highest standard leaf.
    probe.leaves[0x80000000u] = {7, 7, 7, 7};
    {
        const ProcessorInfo info(-1, ProcessorInfo::identify_only, probe);
        // Leaf 0 counts as an entry too, so a highest leaf of 2 makes three entries. The 7 echoed
        // for leaf 0x80000000 is below that leaf's own number and so is not taken as a highest
        // extended leaf.
        EXPECT_EQ(info.cpuid()->highest_standard, 2u);
        EXPECT_EQ(info.cpuid()->standard.size(), 3u);
        EXPECT_EQ(info.cpuid()->highest_extended, 0u);
        EXPECT_TRUE(info.cpuid()->extended.empty());
    }
    probe.leaves[0x80000000u] = {0x80000002u, 0, 0, 0};
    probe.leaves[0x80000002u] = {1, 2, 3, 4};
    const ProcessorInfo info(-1, ProcessorInfo::identify_only, probe);
    // Leaves 0x80000000 to 0x80000002 are stored from index 0, so index 2 is the last one. The
    // middle leaf was not set and reads as zeros.
    ASSERT_EQ(info.cpuid()->extended.size(), 3u);
    const tarvo::CpuidEntry& last = info.cpuid()->extended[2];
    EXPECT_EQ(last.eax, 1u);
    EXPECT_EQ(last.ebx, 2u);
    EXPECT_EQ(last.edx, 4u); // entries keep EDX before ECX
    EXPECT_EQ(last.ecx, 3u);
}

TEST(CpuProcessorInfo, WithoutCpuidNoRecordAndTheFloatingPointUnit) {
    FakeProbe probe;
    probe.has_cpuid = false;
    const ProcessorInfo info(-1, ProcessorInfo::identify_only, probe);
    EXPECT_EQ(info.processor_class(), 4);
    EXPECT_EQ(info.cpuid(), nullptr);
    EXPECT_EQ(info.vendor_code(), -1);
    EXPECT_EQ(info.features(), 0);

    // The feature bit in leaf 1 is set on purpose: it must be ignored, because leaf 0 says that
    // leaf 1 does not exist.
    FakeProbe highest_zero; // a record, but no leaf 1: nothing is present
    highest_zero.set_vendor("GenuineIntel", 0);
    highest_zero.leaves[1] = {0, 0, 0, edx_fpu};
    const ProcessorInfo bare(-1, ProcessorInfo::identify_only, highest_zero);
    ASSERT_NE(bare.cpuid(), nullptr);
    EXPECT_EQ(bare.features(), 0);
}

TEST(CpuProcessorInfo, CounterRateIsTheMeanOfThePassesOrTheFallback) {
    SteppingClock clock;
    // The clock has to be installed before the ProcessorInfo objects are built, so that the
    // measurement reads it.
    platform::ScopedClock installed(clock);
    FakeProbe probe;
    probe.set_vendor("GenuineIntel", 1);
    probe.set_leaf1(signature(6, 8, 0), edx_tsc);
    probe.time_stamp_step = 3000; // two reads 1000 counter ticks (0.1 ms) apart
    const ProcessorInfo info(-1, ProcessorInfo::identify_and_measure, probe);
    // 3000 time stamps in 0.1 ms make 30,000,000 a second. The step is the same for each pass, so
    // the mean equals any single pass.
    EXPECT_EQ(info.tsc_rate(), 30000000u);

    // With the time stamp bit cleared there is nothing to measure, and the fallback is used even
    // though the probe would still answer a read.
    probe.set_leaf1(signature(6, 8, 0), 0);
    const ProcessorInfo no_counter(-1, ProcessorInfo::identify_and_measure, probe);
    EXPECT_EQ(no_counter.tsc_rate(), ProcessorInfo::fallback_tsc_rate);

    // Without the request to measure the rate stays 0, which sets it apart from the fallback.
    const ProcessorInfo identified_only(-1, ProcessorInfo::identify_only, probe);
    EXPECT_EQ(identified_only.tsc_rate(), 0u);
}

TEST(CpuProcessorInfo, AStoppedCounterGivesTheFallbackRate) {
    platform::ManualClock clock;
    platform::ScopedClock installed(clock);
    FakeProbe probe;
    probe.set_vendor("GenuineIntel", 1);
    probe.set_leaf1(signature(6, 8, 0), edx_tsc);
    probe.time_stamp_step = 10;
    // The time stamp moves on by 10 per read, but nothing here advances the manual clock. No time
    // passes between the readings, so no rate can be worked out from them.
    const ProcessorInfo info(-1, ProcessorInfo::identify_and_measure, probe);
    EXPECT_EQ(info.tsc_rate(), ProcessorInfo::fallback_tsc_rate);
}

TEST(CpuProcessorInfo, ThisProcessorOnAPinnedThread) {
    const ProcessorInfo& info = ProcessorInfo::instance();
    EXPECT_EQ(&info, &ProcessorInfo::instance());
    EXPECT_EQ(info.processor_class(), 4);
    ASSERT_NE(info.cpuid(), nullptr);
    EXPECT_EQ(info.cpuid()->vendor_text().size(), 12u);
    // What every x86-64 processor has.
    EXPECT_TRUE(info.has(ProcessorInfo::fpu));
    EXPECT_TRUE(info.has(ProcessorInfo::time_stamp_counter));
    EXPECT_TRUE(info.has(ProcessorInfo::sse_state));
    // The rate differs from machine to machine, so the check asks just that there is one.
    EXPECT_GT(info.tsc_rate(), 0u);
}

} // namespace
