// Particle effects: stepping twenty full emitters through one second of game
// time (goal 10 ms), and drawing 10,000 particles of 16 x 16 in software
// (goal 8 ms) beside pixman drawing the same particles: each rotated about its
// centre, bilinear, through a component-alpha mask of its tint. A third row
// times the bilinear blends of those particles alone, their rows clipped
// beforehand: the floor of the draw while the blend keeps its arithmetic.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "kavo/graphics/bilinear_rows.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/rotated_rows.h"
#include "vexlo/particles/particle_manager.h"
#include "vexlo/particles/particle_math.h"

#include "support/ratio.h"
#include "support/same_work.h"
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
        std::vector<uint32_t> pixels(size_t(kParticleSize) * kParticleSize);
        for (int y = 0; y < kParticleSize; ++y)
            for (int x = 0; x < kParticleSize; ++x)
                pixels[size_t(y) * kParticleSize + size_t(x)] = uint32_t((x + y) * 8) << 24 | 0xFFC080u;
        particle.SetBits(pixels.data(), kParticleSize, kParticleSize);
        std::vector<uint32_t> background(size_t(bench::kScreenW) * bench::kScreenH, 0xFF204060u);
        screen.SetBits(background.data(), bench::kScreenW, bench::kScreenH);
        for (int i = 0; i < kEmitters; ++i)
            manager.spawn(&particle, BusyDescription(), float(40 + (i % 5) * 180), float(60 + (i / 5) * 150));
        // After the first emitter, which seeds the generator from the clock: the same particles every run.
        seed_particle_random(1);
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
    bench::ReportBudget(state, 3, 0.010, second);
}
BENCHMARK(BM_Particles_UpdateOneSecond)->Unit(benchmark::kMillisecond);

struct DrawParticles {
    Field& f = GetField();
    Kavo::Graphics g{&f.screen};
    void operator()() { f.manager.draw(g); }
};

// pixman drawing each particle as the software draw does: the image with its colours multiplied by the
// particle's tint (c * (k + 1) / 256, as the turned blit multiplies them), premultiplied, turned by the
// particle's angle about its centre, bilinear, OVER the screen through the tint's alpha as a solid mask, over
// the box the rotated image covers. The tinted images (one a tint), transforms and masks are made beforehand.
struct PixmanParticles {
    struct Particle {
        pixman_transform_t transform;
        pixman_image_t* image;
        pixman_image_t* alpha; // null when opaque
        int x, y, width, height;
    };
    struct Tinted {
        std::vector<uint32_t> bits;
        pixman_image_t* image;
    };
    Field& f = GetField();
    std::map<uint32_t, Tinted> tinted;
    pixman_image_t* screen;
    std::vector<Particle> particles;

    pixman_image_t* TintedImage(uint32_t r, uint32_t g, uint32_t b) {
        Tinted& t = tinted[r << 16 | g << 8 | b];
        if (!t.bits.empty())
            return t.image;
        t.bits.assign(f.particle.GetBits(), f.particle.GetBits() + f.particle.GetPixelCount());
        for (uint32_t& p : t.bits) {
            const auto channel = [&](int shift, uint32_t k) { return (p >> shift & 0xFF) * (k + 1) / 256 << shift; };
            p = (p & 0xFF000000u) | channel(16, r) | channel(8, g) | channel(0, b);
        }
        bench::Premultiply(t.bits);
        t.image =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kParticleSize, kParticleSize, t.bits.data(), kParticleSize * 4);
        pixman_image_set_filter(t.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        return t.image;
    }

    PixmanParticles() {
        screen = pixman_image_create_bits(PIXMAN_a8r8g8b8, bench::kScreenW, bench::kScreenH, f.screen.GetBits(),
                                          bench::kScreenW * 4);
        const Kavo::Rect source(0, 0, kParticleSize, kParticleSize), clip(0, 0, bench::kScreenW, bench::kScreenH);
        const float half = kParticleSize / 2;
        const auto byte = [](float c) { return uint16_t(std::clamp(c, 0.0f, 1.0f) * 255); };
        for (int e = 0; e < f.manager.count(); ++e) {
            const ParticleEmitter& emitter = *f.manager.emitter(e);
            for (int i = 0; i < emitter.particle_count(); ++i) {
                const tarvo::vexlo::Particle& p = emitter.particle(i);
                const float x = float(int(p.location.x() - half)), y = float(int(p.location.y() - half));
                const double angle = p.spin * p.age;
                Kavo::FRect area;
                if (!Kavo::MemoryImage::BltRotatedHelper(x, y, source, clip, angle, half, half, area))
                    continue;
                // Screen to image: about the image's centre, placed at (x, y).
                pixman_f_transform t;
                // The turned blit samples at whole coordinates where pixman samples at pixel centres: half a
                // pixel back on the screen, half a pixel on in the image.
                pixman_f_transform_init_translate(&t, -(x + half) - 0.5, -(y + half) - 0.5);
                pixman_f_transform_rotate(&t, nullptr, std::cos(angle), std::sin(angle));
                pixman_f_transform_translate(&t, nullptr, half + 0.5, half + 0.5);
                Particle drawn;
                pixman_transform_from_pixman_f_transform(&drawn.transform, &t);
                const uint16_t a = byte(p.color.alpha);
                drawn.image = TintedImage(byte(p.color.red), byte(p.color.green), byte(p.color.blue));
                const pixman_color_t alpha{0, 0, 0, uint16_t(a * 257)};
                drawn.alpha = a == 255 ? nullptr : pixman_image_create_solid_fill(&alpha);
                drawn.x = int(area.mX), drawn.y = int(area.mY);
                drawn.width = int(std::ceil(area.mX + area.mWidth)) - drawn.x;
                drawn.height = int(std::ceil(area.mY + area.mHeight)) - drawn.y;
                particles.push_back(drawn);
            }
        }
    }
    ~PixmanParticles() {
        for (Particle& p : particles)
            if (p.alpha != nullptr)
                pixman_image_unref(p.alpha);
        for (auto& [key, t] : tinted)
            pixman_image_unref(t.image);
        pixman_image_unref(screen);
    }
    PixmanParticles(const PixmanParticles&) = delete;
    PixmanParticles& operator=(const PixmanParticles&) = delete;

    void operator()() {
        for (Particle& p : particles) {
            pixman_image_set_transform(p.image, &p.transform);
            pixman_image_composite32(PIXMAN_OP_OVER, p.image, p.alpha, screen, p.x, p.y, 0, 0, p.x, p.y, p.width,
                                     p.height);
        }
    }
};

// Rotated bilinear samples of the same particles, blended as pixman does up to rounding.
constexpr bench::PictureBound kParticlesBound{8, 0.02};

void BM_Particles_DrawSoftware(benchmark::State& state) {
    Field& f = GetField();
    DrawParticles draw;
    PixmanParticles reference;
    const std::vector<uint32_t> fresh(f.screen.GetBits(), f.screen.GetBits() + f.screen.GetPixelCount());
    const size_t bytes = fresh.size() * 4;
    const bench::Picture ours = bench::DrawnPicture(f.screen.GetBits(), fresh.data(), bytes, draw);
    const bench::Picture theirs = bench::DrawnPicture(f.screen.GetBits(), fresh.data(), bytes, reference);
    f.screen.BitsChanged();
    if (!bench::RequireSamePicture(state, ours, theirs, bench::kArgb8888, kParticlesBound))
        return;
    for (auto _ : state)
        draw();
    state.SetItemsProcessed(state.iterations() * kEmitters * ParticleEmitter::max_particles);
    bench::ReportRatio(state, 1, std::ref(draw), std::ref(reference), bench::AtMostSeconds(8e-3));
}
BENCHMARK(BM_Particles_DrawSoftware)->Unit(benchmark::kMillisecond);

void BM_Particles_DrawSoftware_Reference_Pixman(benchmark::State& state) {
    PixmanParticles reference;
    for (auto _ : state)
        reference();
    state.SetItemsProcessed(state.iterations() * kEmitters * ParticleEmitter::max_particles);
}
BENCHMARK(BM_Particles_DrawSoftware_Reference_Pixman)->Unit(benchmark::kMillisecond);

// Each particle's rows as its rotated blit clips them, kept with the walk's steps, so that only the blends are
// timed. The tint is one of the particles' partial ones (the arithmetic is the same for any).
struct BlendsOnly {
    Field& f = GetField();
    std::vector<Kavo::BlendRows::BilinearSpan> rows;
    std::vector<Kavo::BlendRows::BilinearSpans> blits;
    Kavo::BlendRows::BilinearTint tint{200, {256, 129, 1}};

    BlendsOnly() {
        const Kavo::Rect source(0, 0, kParticleSize, kParticleSize), screen(0, 0, bench::kScreenW, bench::kScreenH);
        // The corner quads the draw reads, as its second draw of the particle has them made.
        f.particle.GetBilinearQuads();
        const uint32_t* quads = f.particle.GetBilinearQuads();
        const float half = kParticleSize / 2;
        std::vector<size_t> firstRow;
        for (int e = 0; e < f.manager.count(); ++e) {
            const ParticleEmitter& emitter = *f.manager.emitter(e);
            for (int i = 0; i < emitter.particle_count(); ++i) {
                const Particle& p = emitter.particle(i);
                const float x = float(int(p.location.x() - half)), y = float(int(p.location.y() - half));
                const double angle = p.spin * p.age;
                Kavo::FRect area;
                if (!Kavo::MemoryImage::BltRotatedHelper(x, y, source, screen, angle, half, half, area))
                    continue;
                const int x0 = int(area.mX), y0 = int(area.mY), height = int(std::ceil(area.mHeight));
                const Kavo::RotatedRows walk(angle, x, y, half, half, x0, y0, int64_t(area.mWidth - 1),
                                             kParticleSize, kParticleSize);
                firstRow.push_back(rows.size());
                rows.resize(rows.size() + size_t(height));
                const int count = walk.Clip(0, height, f.screen.GetBits() + y0 * bench::kScreenW + x0,
                                            bench::kScreenW, rows.data() + firstRow.back());
                rows.resize(firstRow.back() + size_t(count));
                blits.push_back({f.particle.GetBits(), kParticleSize, kParticleSize, walk.Du(), walk.Dv(), nullptr,
                                 count, quads});
            }
        }
        for (size_t k = 0; k < blits.size(); ++k)
            blits[k].rows = rows.data() + firstRow[k];
    }
    void operator()() {
        for (const Kavo::BlendRows::BilinearSpans& blit : blits)
            Kavo::BlendRows::BilinearTintedOverSpans(blit, tint);
    }
};

void BM_Particles_DrawSoftware_BlendsOnly(benchmark::State& state) {
    BlendsOnly blends;
    for (auto _ : state)
        blends();
    state.SetItemsProcessed(state.iterations() * int64_t(blends.blits.size()));
    PixmanParticles reference;
    bench::ReportRatio(state, 1, std::move(blends), std::ref(reference));
}
BENCHMARK(BM_Particles_DrawSoftware_BlendsOnly)->Unit(benchmark::kMillisecond);

} // namespace
