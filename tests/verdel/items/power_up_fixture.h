#pragma once
// Power-ups on the pests' farm "glade", under a manual clock (their glow
// clocks start with the farm). Level data is written as a location's
// properties hold it; the animation strips come from the test application's
// image table, opaque white unless a test paints them.
#include <string>

#include "kavo/graphics/dd_image.h"
#include "platform/clock.h"
#include "verdel/items/power_up_object.h"
#include "verdel/model/resource_manager.h"
#include "verdel/support/pest_fixture.h"
#include "verdel/support/power_up_steps.h"

struct ManualClockInForce {
    platform::ManualClock clock{1'000'000'000};
    platform::ScopedClock clock_in_force{clock};
};

struct PowerUpFixture : ManualClockInForce, PestFixture {
    static constexpr int frame_width = 40;
    static constexpr int frame_height = 50;
    static constexpr int frames = 4;
    // Where every power-up stands, and its animations' offset from there.
    static constexpr int place_x = 300;
    static constexpr int place_y = 400;
    static constexpr int offset_x = -20;
    static constexpr int offset_y = -50;

    static std::string data_path(const std::string& name) { return "root/shop/glade/" + name; }
    static std::string level_path(const std::string& name, int level) {
        return data_path(name) + "/levels/level_" + std::to_string(level);
    }
    static std::string picture_name(const std::string& name, int level, const std::string& state) {
        return "powerups/" + name + "_" + std::to_string(level) + "_" + state;
    }

    // `levels` levels of the power-up at (300, 400), 40 x 20: level n costs
    // 100 n, stands `stand` s and lights up for `lit` s; its three animations
    // are strips of four 40 x 50 frames playing 0.4 s (the action once),
    // drawn at (-20, -50) from the place. The farm's power-up loads them, as
    // it would have when the farm was made.
    void add_levels(const std::string& name, int levels, float stand = 0, float lit = 10) {
        managers.set_common(data_path(name), "position", "300; 400");
        managers.set_common(data_path(name), "dimensions", "40; 20");
        managers.set_common(data_path(name) + "/levels", "count", std::to_string(levels));
        for (int level = 1; level <= levels; ++level) {
            const std::string path = level_path(name, level);
            set(path, "price", std::to_string(100 * level));
            for (const char* key : {"min_stand_time", "max_stand_time"})
                set(path, key, format(stand));
            for (const char* key : {"min_active_time", "max_active_time"})
                set(path, key, format(lit));
            for (const char* state : {"stand", "active", "action"}) {
                const std::string animation = path + "/animations/" + state;
                app.image_files[picture_name(name, level, state)] = {frame_width * frames, frame_height};
                set(animation, "anim_image", picture_name(name, level, state));
                set(animation, "cols", std::to_string(frames));
                set(animation, "play_time", "0.4");
                set(animation, "loop", std::string(state) == "action" ? "false" : "true");
                set(animation, "image_offset", "-20; -50");
            }
        }
        power_up_of(farm, name).load_level();
    }
    void set(const std::string& path, const std::string& key, const std::string& value) {
        managers.set_common(path, key, value);
    }
    static std::string format(float value) { return std::to_string(value); }

    // Raises the power-up level by level up to `level`.
    static void raise(tarvo::verdel::PowerUpObject& power_up, int level) {
        while (power_up.level() < level)
            power_up.level_up();
    }
    // A strip picture as the game's image cache holds it, to be painted.
    static Kavo::DDImage& picture(const std::string& name, int level, const std::string& state) {
        return *tarvo::verdel::ResourceManager::instance()->image("common", picture_name(name, level, state));
    }
    // Somewhere inside every frame of the power-ups' animations.
    static tarvo::math::Point2<int> inside() { return {place_x, place_y - 20}; }
};
