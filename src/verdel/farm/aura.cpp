/*
 * Takes a pest's aura out of a bug entry, builds its animation and stores its numbers. The index
 * set by parse() or read_aura() decides whether create_animation() makes anything. The offset goes
 * its own way: parse() preserves it, the record leaves it out, and create_animation() reads it
 * from the properties, so after loading it is current once the animation has been made.
 */
#include "verdel/farm/aura.h"

#include <algorithm>

#include "kavo/graphics/dd_image.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/bug_entry.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {
constexpr int32_t aura_version = 0;
}

bool Aura::parse(std::string& entry) {
    // The full reset puts the factors back to 1 and the prizes to 0, so an entry without an aura
    // leaves nothing behind from an earlier parse.
    const math::Vector2<int> kept_offset = offset;
    *this = Aura{};
    offset = kept_offset;
    index = parse_aura_index(entry);
    if (index == 0)
        return false;
    life_k = parse_life_k(entry);
    speed_k = parse_speed_k(entry);
    prize_count = parse_prize_count(entry);
    attack_k = parse_attack_k(entry);
    return true;
}

std::shared_ptr<vexlo::AnimationSpot> Aura::create_animation() {
    if (index == 0)
        return nullptr;
    vexlo::VexloPropertyHolder holder("root/aura/aura_" + std::to_string(index), true);
    Kavo::DDImage* image = ResourceManager::instance()->image("common", holder.value("image", ""));
    if (!image)
        return nullptr;
    const float play_time = holder.float_value("play_time", 1.0f);
    const int rows = holder.int_value("rows", 1);
    offset = holder.offset_value("offset", {0, 0});
    // The frames are stacked in one column: a picture 320 high with 8 rows has frames 40 high.
    image->mNumCols = 1;
    image->mNumRows = std::max(rows, 1); // no rows would divide the picture by zero
    auto spot = std::make_shared<vexlo::AnimationSpot>();
    spot->set_image(image);
    spot->set_play_time(play_time);
    spot->set_loop(true);
    spot->play();
    return spot;
}

void write_aura(io::OStream& out, const Aura& aura) {
    out.write_int32(aura_version);
    out.write_int32(aura.index);
    out.write_float(aura.life_k);
    out.write_float(aura.speed_k);
    out.write_int32(aura.prize_count);
    out.write_float(aura.attack_k);
}

void read_aura(io::IStream& in, Aura& aura) {
    int32_t version = 0;
    in.read_int32(version); // one form so far
    in.read_int32(aura.index);
    in.read_float(aura.life_k);
    in.read_float(aura.speed_k);
    in.read_int32(aura.prize_count);
    in.read_float(aura.attack_k);
}

} // namespace tarvo::verdel
