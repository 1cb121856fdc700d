#pragma once
// Vector roads wider than SSE2, the floor on x86-64, are chosen once at run time by what the processor offers.
namespace Kavo {

inline bool CpuHasAvx2() {
    // Initialised first where asked during static initialisation, when the processor model may not be read yet.
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}

// AVX-512 with byte and word lanes; the processor's check includes the system keeping the wide registers.
inline bool CpuHasAvx512() {
    static const bool has =
        (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"));
    return has;
}

// AVX-512 with byte permutes across the whole register (VBMI), besides byte and word lanes.
inline bool CpuHasAvx512Vbmi() {
    static const bool has = (__builtin_cpu_init(), CpuHasAvx512() && __builtin_cpu_supports("avx512vbmi"));
    return has;
}

} // namespace Kavo
