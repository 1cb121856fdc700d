/*
 * Turns a particle description in text into the raw bytes of a ParticleDescription. Each recipe
 * line picks a setter from a table by its first word, and the setter writes straight into the one
 * local record d. When the lines run out, d is copied out as it stands, so a field the text leaves
 * out keeps its starting value and a repeated field keeps its last one.
 */
#include "particles.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "recipe.h"
#include "vexlo/particles/particle_description.h"

namespace databuild {

std::string encode_particles(const std::string& text_path) {
    using tarvo::vexlo::ParticleDescription;
    ParticleDescription d;
    // Angles are written in degrees and stored in radians: 90 becomes about 1.5708.
    constexpr float radians = float(M_PI / 180);
    // Speeds and accelerations are kept a hundred times larger in the file.
    auto pair = [](float& a, float& b, float scale) {
        // The captured references reach d's own members, not this helper's parameters, so the
        // setter stays valid after the helper returns. With scale 100, "speed 2.5 4" stores 250
        // and 400.
        return [&a, &b, scale](const std::vector<float>& v) { a = v[0] * scale, b = v[1] * scale; };
    };
    auto colour = [](tarvo::vexlo::ParticleColor& c) {
        return [&c](const std::vector<float>& v) { c = {v[0], v[1], v[2], v[3]}; };
    };
    // The number beside each setter is how many values it reads. Keep the two in step, since the
    // setters index v without checking. Emission drops its fraction: 12.9 is stored as 12.
    const std::map<std::string, std::pair<size_t, std::function<void(const std::vector<float>&)>>> fields = {
        {"emission", {1, [&](const auto& v) { d.emission = int32_t(v[0]); }}},
        {"lifetime", {1, [&](const auto& v) { d.lifetime = v[0]; }}},
        {"life", {2, pair(d.life_min, d.life_max, 1)}},
        {"direction", {1, [&](const auto& v) { d.direction = v[0] * radians; }}},
        {"spread", {1, [&](const auto& v) { d.spread = v[0] * radians; }}},
        {"relative", {1, [&](const auto& v) { d.relative = v[0] != 0; }}},
        {"speed", {2, pair(d.speed_min, d.speed_max, 100)}},
        {"gravity", {2, pair(d.gravity_min, d.gravity_max, 100)}},
        {"radial", {2, pair(d.radial_min, d.radial_max, 100)}},
        {"tangential", {2, pair(d.tangential_min, d.tangential_max, 100)}},
        {"size", {3, [&](const auto& v) { d.size_start = v[0], d.size_end = v[1], d.size_variation = v[2]; }}},
        {"spin", {3, [&](const auto& v) { d.spin_start = v[0], d.spin_end = v[1], d.spin_variation = v[2]; }}},
        {"color_start", {4, colour(d.color_start)}},
        {"color_end", {4, colour(d.color_end)}},
        {"color_variation", {1, [&](const auto& v) { d.color_variation = v[0]; }}},
        {"alpha_variation", {1, [&](const auto& v) { d.alpha_variation = v[0]; }}},
    };
    for (const Recipe& r : read_recipes(text_path)) {
        const std::string& field = r.word(0);
        // Handled before the table because its value is a word, which parse_number would reject.
        if (field == "blend") {
            if (r.word(1) != "alpha" && r.word(1) != "add")
                throw r.error("blend is alpha or add");
            d.blend = r.word(1) == "alpha" ? ParticleDescription::alpha_blend_bit : 0;
            continue;
        }
        const auto it = fields.find(field);
        if (it == fields.end())
            throw r.error("unknown particle field '" + field + "'");
        // The field name is itself a word, so "size 1 2 0.5" has four words for three values.
        if (r.words.size() != it->second.first + 1)
            throw r.error(field + " takes " + std::to_string(it->second.first) + " numbers");
        std::vector<float> values;
        for (size_t i = 1; i < r.words.size(); ++i)
            values.push_back(float(parse_number(r, r.words[i])));
        it->second.second(values);
    }
    std::string bytes(sizeof d, '\0');
    std::memcpy(bytes.data(), &d, sizeof d); // the record's layout is the file's, little-endian
    return bytes;
}

} // namespace databuild
