/*
 * Runs one particle effect: an emission clock decides whether new particles are born, while live
 * ones go on moving until they die even after the clock has stopped. step drives this, first
 * advancing and culling the live lanes, then emitting, then recording where the emitter stood.
 * move_to and new_particle share the two stored positions, so a moving emitter scatters its
 * particles along its path instead of in clumps. draw changes nothing in the emitter.
 */
#include "vexlo/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "kavo/graphics/transform2d.h"
#include "vexlo/particles/particle_math.h"
#include "vexlo/particles/particle_motion.h"

namespace tarvo::vexlo {

namespace {

constexpr float half_pi = std::numbers::pi_v<float> / 2;

// One value from `start` towards `end`, as far as `variation` (0..1) allows.
float varied(ParticleRandomRun& random, float start, float end, float variation) {
    // With start 10, end 20 and variation 0.5 the draw lies between 10 and 15; variation 0 pins it
    // to start.
    return random(start, start + (end - start) * variation);
}

// A colour channel as a byte. Values outside 0..1 (a description file may
// hold them, or no number at all) are held to the byte's range rather than
// spilling into the neighbouring channels.
int channel_byte(float value) {
    const float scaled = value * 255;
    // NaN fails the first comparison and becomes 0. Both tests come before the conversion because
    // turning an out-of-range float into an int is undefined.
    return scaled > 0 ? (scaled < 255 ? int(scaled) : 255) : 0;
}

// Positions this far out (or not numbers) come only from absurd descriptions
// and could not be converted to pixels.
bool drawable(float x, float y) { return std::fabs(x) < 1e9f && std::fabs(y) < 1e9f; }

} // namespace

ParticleEmitter::ParticleEmitter(Kavo::Image* image, const ParticleDescription& description)
    : description_(description), image_(image) {
    // A function-local static runs its initialiser once per process; the argument 0 asks for the
    // tick count as seed.
    static const bool seeded = (seed_particle_random(0), true);
    (void)seeded;
}

void ParticleEmitter::step(float dt) {
    // Both special clock values are negative, so a stopped or endless emitter skips the clock and
    // its lifetime test.
    if (age_ >= 0) {
        age_ += dt;
        // The clock is tested before emission, so a lifetime no longer than one step ends without
        // emitting at all.
        if (age_ >= description_.lifetime)
            age_ = stopped;
    }
    // Existing particles advance before new ones are added, so a newborn is first moved in the
    // following step.
    update_particles(dt);
    if (age_ != stopped)
        emit(dt);
    previous_location_ = location_;
}

void ParticleEmitter::update_particles(float dt) {
    // The inner call runs first and covers the lanes live before this step; its result then tells
    // remove_dying what to take out.
    live_count_ = remove_dying(particles_, live_count_, advance_particles(particles_, live_count_, location_, dt));
}

void ParticleEmitter::emit(float dt) {
    // The fraction carries over: 30 per second at a dt of 0.01 adds 0.3 a step, so the fourth step
    // reaches 1.2, emits one particle and keeps 0.2.
    const float n = float(description_.emission) * dt + emission_residue_;
    const float whole = std::trunc(n);
    emission_residue_ = n - whole;
    // Particles beyond the limit are lost, not carried in the residue.
    const int count = whole > 0 ? (whole < max_particles ? int(whole) : max_particles) : 0;
    // Holds a copy of the shared seed for the whole batch and writes it back when this method
    // returns, so a particle_random call inside the loop would have its advance overwritten.
    ParticleRandomRun random;
    for (int k = 0; k < count && live_count_ < max_particles; ++k)
        particles_.set(live_count_++, new_particle(random));
}

// The random draws happen in exactly this order.
Particle ParticleEmitter::new_particle(ParticleRandomRun& random) const {
    const ParticleDescription& d = description_;
    Particle p;
    p.age = 0;
    p.terminal_age = random(d.life_min, d.life_max);

    // 0 is the place at the end of the last step and 1 the present one; the draws below add up to
    // 2 pixels of scatter on each axis.
    const float along = random(0, 1);
    p.location = {previous_location_.x() + (location_.x() - previous_location_.x()) * along,
                  previous_location_.y() + (location_.y() - previous_location_.y()) * along};
    p.location.x() += random(-2, 2);
    p.location.y() += random(-2, 2);

    // Angle 0 points right for cos and sin, so a quarter turn is taken off to make direction 0
    // point up, towards smaller y. Taking off half the spread centres the cone: a spread of 90
    // degrees gives 45 to either side.
    float angle = d.direction - half_pi + random(0, d.spread) - d.spread / 2;
    // The quarter turn added here cancels the one above, so the direction is measured from the
    // emitter's line of motion instead of from up.
    if (d.relative)
        angle += vector_angle(math::Vector2<float>::between_float(location_, previous_location_)) + half_pi;
    const float speed = random(d.speed_min, d.speed_max);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};

    p.gravity = random(d.gravity_min, d.gravity_max);
    p.radial = random(d.radial_min, d.radial_max);
    p.tangential = random(d.tangential_min, d.tangential_max);

    p.size = varied(random, d.size_start, d.size_end, d.size_variation);
    // Each delta is the remaining distance over the lifetime, so the end value is reached as the
    // particle dies: from size 10 to 4 in 2 seconds is -3 per second.
    p.size_delta = (d.size_end - p.size) / p.terminal_age;
    p.spin = varied(random, d.spin_start, d.spin_end, d.spin_variation);
    p.spin_delta = (d.spin_end - p.spin) / p.terminal_age;

    p.color.red = varied(random, d.color_start.red, d.color_end.red, d.color_variation);
    p.color.green = varied(random, d.color_start.green, d.color_end.green, d.color_variation);
    p.color.blue = varied(random, d.color_start.blue, d.color_end.blue, d.color_variation);
    p.color.alpha = varied(random, d.color_start.alpha, d.color_end.alpha, d.alpha_variation);
    p.color_delta.red = (d.color_end.red - p.color.red) / p.terminal_age;
    p.color_delta.green = (d.color_end.green - p.color.green) / p.terminal_age;
    p.color_delta.blue = (d.color_end.blue - p.color.blue) / p.terminal_age;
    p.color_delta.alpha = (d.color_end.alpha - p.color.alpha) / p.terminal_age;
    return p;
}

void ParticleEmitter::move_to(float x, float y, bool move_particles) {
    // Shifting the previous place by the same amount keeps the stretch between the two positions,
    // so the jump itself leaves no trail.
    if (move_particles) {
        const float dx = x - location_.x();
        const float dy = y - location_.y();
        for (int i = 0; i < live_count_; ++i) {
            particles_.location_x[i] += dx;
            particles_.location_y[i] += dy;
        }
        previous_location_.x() += dx;
        previous_location_.y() += dy;
    } else if (age_ != stopped) {
        // A second move before the next step overwrites this, so only the last leg gets particles.
        previous_location_ = location_;
    } else {
        // With nothing being emitted both places become the target, and a later start leaves no
        // streak from the old one.
        previous_location_ = {x, y};
    }
    location_ = {x, y};
}

// The stop must precede the move: it sends move_to into its stopped branch, which sets both
// positions to the target. Live particles stay where they are.
void ParticleEmitter::fire_at(float x, float y) {
    stop(false);
    move_to(x, y, false);
    start();
}

// Restarts the clock but keeps live particles and the emission residue.
void ParticleEmitter::start() { age_ = description_.lifetime == endless ? endless : 0; }

void ParticleEmitter::stop(bool kill) {
    age_ = stopped;
    if (kill)
        live_count_ = 0;
}

void ParticleEmitter::draw(Kavo::Graphics& g) const {
    // Only normal and additive are swapped for each other; a caller's other draw mode stays in
    // force.
    const int saved_mode = g.GetDrawMode();
    if (additive_ && saved_mode == Kavo::DRAWMODE_NORMAL)
        g.SetDrawMode(Kavo::DRAWMODE_ADDITIVE);
    else if (!additive_ && saved_mode == Kavo::DRAWMODE_ADDITIVE)
        g.SetDrawMode(Kavo::DRAWMODE_NORMAL);
    g.SetColorizeImages(true);
    const Kavo::Color saved_color = g.GetColor();

    const bool accelerated = Kavo::gKavoApp && Kavo::gKavoApp->Is3DAccelerated();
    const float half = float(image_->GetWidth()) * 0.5f;
    for (int i = 0; i < live_count_; ++i) {
        const Particle p = particles_.get(i);
        g.SetColor(Kavo::Color(channel_byte(p.color.red), channel_byte(p.color.green), channel_byte(p.color.blue),
                               channel_byte(p.color.alpha)));
        const float x = p.location.x() + draw_offset_.x();
        const float y = p.location.y() + draw_offset_.y();
        // Spin acts as a rate in radians, multiplied by the age to give the present angle.
        const float angle = p.spin * p.age;
        if (!drawable(x, y))
            continue;
        if (accelerated) {
            Kavo::Transform2D transform;
            transform.RotateRad(angle);
            transform.Scale(p.size, p.size);
            g.DrawImageTransformF(image_, transform, x, y);
        } else {
            // Unscaled, and the image taken as square: its width serves both half sizes.
            g.DrawImageRotatedAbout(image_, int(x - half), int(y - half), angle, int(half), int(half));
        }
    }

    g.SetColor(saved_color);
    // Colourising ends switched off, whatever it was before.
    g.SetColorizeImages(false);
    g.SetDrawMode(saved_mode);
}

} // namespace tarvo::vexlo
