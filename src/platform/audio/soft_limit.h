#pragma once
// The last stage of a mix: a sum of several voices can go past full scale, and a 16-bit
// sample that wrapped or was cut flat would crack. Up to the knee a sample passes as it
// is; above it the curve bends smoothly towards the ceiling, which it never reaches.
#include <cmath>
#include <cstdint>

namespace platform::audio {

constexpr float kLimiterKnee = 24576.0f;    // -2.5 dB of full scale
constexpr float kLimiterCeiling = 32766.0f; // one step below full scale: no sample sits on the rail

inline int16_t soft_limit(float sample) {
    const float magnitude = std::fabs(sample);
    if (magnitude <= kLimiterKnee)
        return int16_t(std::nearbyint(sample));
    constexpr float range = kLimiterCeiling - kLimiterKnee;
    const float bent = kLimiterKnee + range * std::tanh((magnitude - kLimiterKnee) / range);
    return int16_t(std::nearbyint(std::copysign(std::fmin(bent, kLimiterCeiling), sample)));
}

} // namespace platform::audio
