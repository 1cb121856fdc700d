// Particle effects: stepping twenty full emitters through one second of game
// time (goal 10 ms), and drawing 10,000 particles of 16 x 16 in software
// (goal 8 ms) beside 10,000 plain alpha blits of the same image.
#include <benchmark/benchmark.h>

#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/particles/particle_manager.h"
#include "vexlo/particles/particle_math.h"

#include "support/ratio.h"
#include "support/round_sprite.h"

using namespace tarvo::vexlo;

namespace {

constexpr int kEmitters = 20;
constexpr int kParticleSize = 16;

// Half-second particles at 1000 a second: a full emitter of 500 in steady state,
// with every term of the motion in play.
ParticleDescription BusyDescription() {
    ParticleDescription d;
    d.blend = ParticleDescription::alpha_blend_bit;
    d.emission = 1000;
    d.lifetime = -1;
    d.life_min = d.life_max = 0.5f;
    d.spread = 6.28f;
    d.speed_min = 0.5f;
    d.speed_max = 2;
    d.gravity_min = d.gravity_max = 1;
    d.radial_min = d.radial_max = 2;
    d.tangential_min = d.tangential_max = 3;
    d.size_start = 1;
    d.size_end = 0.5f;
    d.spin_start = 1;
    d.spin_end = 3;
    d.color_start = {1, 1, 0.5f, 1};
    d.color_end = {1, 0.5f, 0, 0};
    return d;
}

struct Field {
    Kavo::MemoryImage particle;
    Kavo::MemoryImage screen;
    ParticleManager manager;

    Field() {
        seed_particle_random(1);
        std::vector<uint32_t> pixels(size_t(kParticleSize) * kParticleSize);
        for (int y = 0; y < kParticleSize; ++y)
            for (int x = 0; x < kParticleSize; ++x)
                pixels[size_t(y) * kParticleSize + size_t(x)] = uint32_t((x + y) * 8) << 24 | 0xFFC080u;
        particle.SetBits(pixels.data(), kParticleSize, kParticleSize);
        std::vector<uint32_t> background(size_t(bench::kScreenW) * bench::kScreenH, 0xFF204060u);
        screen.SetBits(background.data(), bench::kScreenW, bench::kScreenH);
        for (int i = 0; i < kEmitters; ++i)
            manager.spawn(&particle, BusyDescription(), float(40 + (i % 5) * 180), float(60 + (i / 5) * 150));
        manager.update(1.0f); // steady state: every emitter full
    }
};

Field& GetField() {
    static Field field;
    return field;
}

void BM_Particles_UpdateOneSecond(benchmark::State& state) {
    Field& f = GetField();
    auto second = [&] { f.manager.update(1.0f); };
    for (auto _ : state)
        second();
    state.SetItemsProcessed(state.iterations() * 100 * kEmitters * ParticleEmitter::max_particles);
    bench::ReportBudgetRatio(state, 3, 0.010, second);
}
BENCHMARK(BM_Particles_UpdateOneSecond)->Unit(benchmark::kMillisecond);

struct DrawParticles {
    Field& f = GetField();
    Kavo::Graphics g{&f.screen};
    void operator()() { f.manager.draw(g); }
};

// The same image as often, unrotated and uncoloured, where the particles were.
struct PlainBlits {
    Field& f = GetField();
    Kavo::Graphics g{&f.screen};
    void operator()() {
        for (int e = 0; e < f.manager.count(); ++e) {
            const ParticleEmitter& emitter = *f.manager.emitter(e);
            for (int i = 0; i < emitter.particle_count(); ++i) {
                const auto& at = emitter.particle(i).location;
                g.DrawImage(&f.particle, int(at.x()) - kParticleSize / 2, int(at.y()) - kParticleSize / 2);
            }
        }
    }
};

void BM_Particles_DrawSoftware(benchmark::State& state) {
    DrawParticles draw;
    for (auto _ : state)
        draw();
    state.SetItemsProcessed(state.iterations() * kEmitters * ParticleEmitter::max_particles);
    bench::ReportRatio(state, 1, DrawParticles(), PlainBlits());
}
BENCHMARK(BM_Particles_DrawSoftware)->Unit(benchmark::kMillisecond);

void BM_Particles_DrawSoftware_Reference_AlphaBlits(benchmark::State& state) {
    PlainBlits blits;
    for (auto _ : state)
        blits();
    state.SetItemsProcessed(state.iterations() * kEmitters * ParticleEmitter::max_particles);
}
BENCHMARK(BM_Particles_DrawSoftware_Reference_AlphaBlits)->Unit(benchmark::kMillisecond);

} // namespace
