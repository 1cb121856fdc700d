// Particle effects: stepping twenty full emitters through one second of game
// time (goal 10 ms), and drawing 10,000 particles of 16 x 16 in software
// (goal: at most pixman's time) beside pixman drawing the same particles: each rotated about its
// centre, bilinear, through a mask of its tint's alpha over the pixels the
// software draw covers, each particle seen to draw alike. A third row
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
#include "kavo/graphics/draw_mode.h"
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
// particle's angle about its centre, bilinear, OVER the screen through a mask of the tint's alpha over the pixels
// the turned blit draws (those whose sample and its right and lower neighbours lie inside the image), over the
// box the rotated image covers. The tinted images (one a tint), transforms and masks are made beforehand.
struct PixmanParticles {
    struct Particle {
        pixman_transform_t transform;
        pixman_image_t* image;
        pixman_image_t* mask;
        int x, y, width, height;
        // What the software draw is given for it.
        float left, top, angle;
        Kavo::Color colour;
    };
    struct Tinted {
        std::vector<uint32_t> bits;
        pixman_image_t* image;
    };
    Field& f = GetField();
    std::map<uint32_t, Tinted> tinted;
    std::vector<std::vector<uint8_t>> masks;
    pixman_image_t* screen;
    std::vector<Particle> particles;

    // `alpha` over the pixels of the box that the turned blit's rows draw, 0 elsewhere; rows padded to 4 bytes.
    pixman_image_t* Mask(const Kavo::RotatedRows& walk, int x0, int y0, int width, int height, int lastRow,
                         uint8_t alpha) {
        std::vector<Kavo::BlendRows::BilinearSpan> rows(static_cast<size_t>(lastRow));
        uint32_t* area = f.screen.GetBits() + y0 * bench::kScreenW + x0;
        const int count = walk.Clip(0, lastRow, area, bench::kScreenW, rows.data());
        const int stride = (width + 3) & ~3;
        std::vector<uint8_t>& mask = masks.emplace_back(size_t(stride) * size_t(height), uint8_t{0});
        for (int r = 0; r < count; ++r) {
            const ptrdiff_t at = rows[size_t(r)].d - area;
            const int row = int(at / bench::kScreenW), column = int(at % bench::kScreenW);
            std::fill_n(mask.data() + size_t(row) * size_t(stride) + size_t(column), rows[size_t(r)].count, alpha);
        }
        return pixman_image_create_bits(PIXMAN_a8, width, height, reinterpret_cast<uint32_t*>(mask.data()), stride);
    }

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
                const uint16_t r = byte(p.color.red), g = byte(p.color.green), b = byte(p.color.blue),
                               a = byte(p.color.alpha);
                drawn.image = TintedImage(r, g, b);
                drawn.x = int(area.mX), drawn.y = int(area.mY);
                drawn.width = int(std::ceil(area.mX + area.mWidth)) - drawn.x;
                drawn.height = int(std::ceil(area.mY + area.mHeight)) - drawn.y;
                const Kavo::RotatedRows walk(angle, x, y, half, half, drawn.x, drawn.y, int64_t(area.mWidth - 1),
                                             kParticleSize, kParticleSize);
                drawn.mask =
                    Mask(walk, drawn.x, drawn.y, drawn.width, drawn.height, int(std::ceil(area.mHeight)), uint8_t(a));
                drawn.left = x, drawn.top = y, drawn.angle = float(angle);
                drawn.colour = Kavo::Color(r, g, b, a);
                particles.push_back(drawn);
            }
        }
    }
    ~PixmanParticles() {
        for (Particle& p : particles)
            pixman_image_unref(p.mask);
        for (auto& [key, t] : tinted)
            pixman_image_unref(t.image);
        pixman_image_unref(screen);
    }
    PixmanParticles(const PixmanParticles&) = delete;
    PixmanParticles& operator=(const PixmanParticles&) = delete;

    void operator()() {
        for (Particle& p : particles) {
            pixman_image_set_transform(p.image, &p.transform);
            Composite(p);
        }
    }
    void Composite(const Particle& p) {
        pixman_image_composite32(PIXMAN_OP_OVER, p.image, p.mask, screen, p.x, p.y, 0, 0, p.x, p.y, p.width, p.height);
    }
};

// Rotated bilinear samples of the same particles, blended as pixman does up to rounding.
constexpr bench::PictureBound kParticlesBound{8, 0.02};

// One particle as the software draw draws it.
void DrawAlone(const PixmanParticles::Particle& p) {
    Field& f = GetField();
    const float half = kParticleSize / 2;
    f.screen.BltRotated(&f.particle, p.left, p.top, Kavo::Rect(0, 0, kParticleSize, kParticleSize),
                        Kavo::Rect(0, 0, bench::kScreenW, bench::kScreenH), p.colour, Kavo::DRAWMODE_NORMAL, p.angle,
                        half, half);
}

// Whether the particles drawn one after another make the row's frame: then checking them one by one checks the
// row's work.
bool AreTheRowsParticles(benchmark::State& state, DrawParticles& draw, const PixmanParticles& reference) {
    Field& f = GetField();
    const std::vector<uint32_t> fresh(f.screen.GetBits(), f.screen.GetBits() + f.screen.GetPixelCount());
    const size_t bytes = fresh.size() * 4;
    const bench::Picture row = bench::DrawnPicture(f.screen.GetBits(), fresh.data(), bytes, draw);
    const bench::Picture alone = bench::DrawnPicture(f.screen.GetBits(), fresh.data(), bytes, [&] {
        for (const PixmanParticles::Particle& p : reference.particles)
            DrawAlone(p);
    });
    std::copy(fresh.begin(), fresh.end(), f.screen.GetBits());
    f.screen.BitsChanged();
    if (row.drawn == alone.drawn)
        return true;
    state.SkipWithError("the particles checked one by one do not make the row's frame");
    return false;
}

// Each particle drawn alone onto the fresh screen by the turned blit and by pixman, compared over its box. The
// frame lays up to hundreds of particles on one another, and the blit's blend keeps 255/256 of the colour
// beneath and truncates each layer's sum, so layer on layer the frame darkens further from pixman's rounded
// blend the deeper it is: the frames part by their depth, the particles alone by whether both drew the same.
bench::PictureDifference ParticleByParticle(PixmanParticles& reference) {
    Field& f = GetField();
    uint32_t* bits = f.screen.GetBits();
    bench::PictureDifference sum;
    for (PixmanParticles::Particle& p : reference.particles) {
        const size_t row = size_t(p.width) * 4;
        const auto at = [&](int r) { return bits + size_t(p.y + r) * bench::kScreenW + size_t(p.x); };
        const auto box = [&] {
            std::vector<uint8_t> bytes(row * size_t(p.height));
            for (int r = 0; r < p.height; ++r)
                std::memcpy(bytes.data() + row * size_t(r), at(r), row);
            return bytes;
        };
        const auto restore = [&](const std::vector<uint8_t>& bytes) {
            for (int r = 0; r < p.height; ++r)
                std::memcpy(at(r), bytes.data() + row * size_t(r), row);
        };
        bench::Picture ours, theirs;
        ours.fresh = theirs.fresh = box();
        DrawAlone(p);
        ours.drawn = box();
        restore(ours.fresh);
        pixman_image_set_transform(p.image, &p.transform);
        reference.Composite(p);
        theirs.drawn = box();
        restore(ours.fresh);
        sum += bench::ComparePictures(ours, theirs, bench::kArgb8888, kParticlesBound.tolerance);
    }
    f.screen.BitsChanged();
    return sum;
}

void BM_Particles_DrawSoftware(benchmark::State& state) {
    DrawParticles draw;
    PixmanParticles reference;
    if (!AreTheRowsParticles(state, draw, reference) ||
        !bench::RequireSameDifference(state, ParticleByParticle(reference), kParticlesBound))
        return;
    for (auto _ : state)
        draw();
    state.SetItemsProcessed(state.iterations() * kEmitters * ParticleEmitter::max_particles);
    bench::ReportRatio(state, 1, std::ref(draw), std::ref(reference), bench::AtMostTimesReference(1));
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
