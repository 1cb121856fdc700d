/*
 * Owns a set of running emitters and advances them in fixed steps, whatever the frame time. Live
 * emitters fill slots 0 to count_ - 1 without gaps; spawning appends at the end and deletion
 * refills the hole from the end. The skin overloads look up an image and a description, then go
 * through spawn.
 */
#include "vexlo/particles/particle_manager.h"

#include "kavo/graphics/memory_image.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

void ParticleManager::update(float dt) {
    time_bank_ += dt;
    // Bounds the work of one call to about 100 steps; time beyond the cap is dropped.
    if (time_bank_ > max_time_bank)
        time_bank_ = max_time_bank;
    // A bank of 0.025 runs two steps and leaves 0.005 for the next call.
    while (time_bank_ >= step_seconds) {
        time_bank_ -= step_seconds;
        for (int slot = 0; slot < count_;) {
            emitters_[slot]->update(step_seconds);
            if (emitters_[slot]->is_finished())
                delete_slot(slot); // the moved emitter is stepped in this slot
            else
                ++slot;
        }
    }
}

void ParticleManager::draw(Kavo::Graphics& g) const {
    for (int slot = 0; slot < count_; ++slot)
        emitters_[slot]->draw(g);
}

ParticleEmitter* ParticleManager::spawn(Kavo::Image* image, const ParticleDescription& description, float x, float y) {
    if (count_ == max_emitters)
        return nullptr;
    auto& slot = emitters_[count_];
    slot = std::make_unique<ParticleEmitter>(image, description);
    slot->set_additive((description.blend & ParticleDescription::alpha_blend_bit) == 0);
    slot->fire_at(x, y);
    slot->set_draw_offset(offset_x_, offset_y_);
    // Counted last, so an exception while building the emitter leaves count_ unchanged.
    ++count_;
    return slot.get();
}

ParticleEmitter* ParticleManager::spawn_from_skin(const std::string& path, const math::Vector2<float>& point) {
    Skin* main = skin();
    if (!main)
        return nullptr;
    const std::shared_ptr<Kavo::MemoryImage> image = main->image_by_path(path);
    if (!image)
        return nullptr;
    return spawn(image.get(), main->particle_description(path), point.x(), point.y());
}

ParticleEmitter* ParticleManager::spawn_from_skin(const std::string& path, const math::Point2<int>& point) {
    return spawn_from_skin(path, math::Vector2<float>(float(point.x()), float(point.y())));
}

ParticleEmitter* ParticleManager::spawn_from_skin(const std::string& path) {
    Skin* main = skin();
    return main ? spawn_from_skin(path, main->position(path)) : nullptr;
}

void ParticleManager::spawn_from_skin_points(const std::string& path, const math::Vector2<float>* points, int count) {
    // Results are dropped; once the manager is full, the remaining points simply get no emitter.
    for (int i = 0; i < count; ++i)
        spawn_from_skin(path, points[i]);
}

// Only compares addresses and never follows the pointer, so it can be asked about an emitter
// already deleted.
bool ParticleManager::contains(const ParticleEmitter* emitter) const {
    for (int slot = 0; slot < count_; ++slot)
        if (emitters_[slot].get() == emitter)
            return true;
    return false;
}

void ParticleManager::set_offset(float x, float y) {
    offset_x_ = x;
    offset_y_ = y;
    for (int slot = 0; slot < count_; ++slot)
        emitters_[slot]->set_draw_offset(x, y);
}

void ParticleManager::remove(ParticleEmitter* emitter) {
    for (int slot = 0; slot < count_; ++slot) {
        if (emitters_[slot].get() == emitter) {
            delete_slot(slot);
            return;
        }
    }
}

// Leaves the banked time and the draw offset as they were.
void ParticleManager::clear() {
    for (int slot = 0; slot < count_; ++slot)
        emitters_[slot].reset();
    count_ = 0;
}

// With 5 emitters, deleting slot 1 moves slot 4 into it and leaves 4. Slot numbers and drawing
// order change, but pointers to the other emitters stay valid because only ownership moves.
void ParticleManager::delete_slot(int slot) {
    emitters_[slot].reset();
    --count_;
    if (slot != count_)
        emitters_[slot] = std::move(emitters_[count_]);
}

} // namespace tarvo::vexlo
