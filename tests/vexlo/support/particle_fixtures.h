#pragma once
// Descriptions that make particle counts easy to predict, and a destination
// image that records the blits the particles make.
#include <vector>

#include "kavo/graphics/image.h"
#include "vexlo/particles/particle_description.h"
#include "vexlo/particles/particle_emitter.h"
#include "vexlo/particles/particle_math.h"

// The first emitter of the process seeds the generator from the tick count;
// making one first keeps that from overriding the test's seed.
inline void seed_particles(uint32_t seed) {
    const tarvo::vexlo::ParticleEmitter first(nullptr, {});
    tarvo::vexlo::seed_particle_random(seed);
}

// An endless effect of motionless white particles that live ten seconds;
// `per_second` of 100 makes one particle per 0.01 s step.
inline tarvo::vexlo::ParticleDescription steady_description(int per_second = 100, float lifetime = -1) {
    tarvo::vexlo::ParticleDescription d;
    d.blend = tarvo::vexlo::ParticleDescription::alpha_blend_bit;
    d.emission = per_second;
    d.lifetime = lifetime;
    d.life_min = d.life_max = 10;
    d.size_start = d.size_end = 1;
    d.color_start = d.color_end = {1, 1, 1, 1};
    return d;
}

struct RecordedBlit {
    enum Kind {
        rotated,
        matrix
    } kind;
    int draw_mode;
    Kavo::Color color;
    float x, y;
    double angle;
    float center_x, center_y;
    Kavo::Matrix3 transform;
};

class RecordingImage : public Kavo::Image {
public:
    RecordingImage(int width, int height) {
        mWidth = width;
        mHeight = height;
    }
    void BltRotated(Kavo::Image*, float x, float y, const Kavo::Rect&, const Kavo::Rect&, const Kavo::Color& color,
                    int drawMode, double angle, float centerX, float centerY) override {
        blits.push_back({RecordedBlit::rotated, drawMode, color, x, y, angle, centerX, centerY, {}});
    }
    void BltMatrix(Kavo::Image*, float x, float y, const Kavo::Matrix3& matrix, const Kavo::Rect&,
                   const Kavo::Color& color, int drawMode, const Kavo::Rect&, bool) override {
        blits.push_back({RecordedBlit::matrix, drawMode, color, x, y, 0, 0, 0, matrix});
    }

    std::vector<RecordedBlit> blits;
};
