// The pest's saved record.
#include <exception>
#include <string>

#include "tarvo/io/containers.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/logger.h"
#include "verdel/farm/bug.h"
#include "verdel/model/point_stream.h"
#include "vexlo/gui/animation_spot.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t bug_version = 9;
Logger bug_error_channel("verdel.bugs", Logger::error_flag);

} // namespace

// Fields are written in the order read_bug expects. The behaviour and the aura go through their
// own writers, and the behaviour carries its own version, so its layout can change without
// touching this one.
void write_bug(io::OStream& out, const Bug& bug) {
    out.write_int32(bug_version);
    out.write_string(bug.kind_);
    out.write_float(bug.life_);
    write_bug_behaviour(out, bug.behaviour_);
    out.write_string(bug.stolen_product_);
    out.write_bool(bug.gone_);
    write_aura(out, bug.aura_);
    out.write_bool(bug.keep_moving_);
    out.write_float(bug.animation_speed_k_);
    out.write_int32(bug.speed_);
    out.write_int32(bug.speed_copy_);
    out.write_int32(bug.attack_);
    out.write_float(bug.max_life_);
    out.write_int32(bug.exp_);
    out.write_int32(bug.obst_radius_);
    out.write_int32(bug.click_radius_);
    out.write_string(bug.reincorn_);
    io::write_container(out, bug.items_);
    out.write_float(bug.prize_k_);
    write_point(out, bug.target_offset_);
    out.write_bool(bug.target_shown_);
}

// Later versions added fields, and those an older record lacks keep what the pest already holds.
// Versions 5 to 7 are read alike. A new field needs a higher version and a test here, or the reads
// after it would start at the wrong byte.
void read_bug(io::IStream& in, Bug& bug) {
    int32_t version = 0;
    if (!in.read_int32(version))
        return;
    in.read_string(bug.kind_);
    in.read_float(bug.life_);
    read_bug_behaviour(in, bug.behaviour_);
    if (version >= 1)
        in.read_string(bug.stolen_product_);
    if (version >= 2)
        in.read_bool(bug.gone_);
    if (version >= 3)
        read_aura(in, bug.aura_);
    if (version >= 4)
        in.read_bool(bug.keep_moving_);
    if (version >= 5) {
        in.read_float(bug.animation_speed_k_);
        in.read_int32(bug.speed_);
        in.read_int32(bug.speed_copy_);
        in.read_int32(bug.attack_);
        in.read_float(bug.max_life_);
        in.read_int32(bug.exp_);
        in.read_int32(bug.obst_radius_);
        in.read_int32(bug.click_radius_);
        in.read_string(bug.reincorn_);
        io::read_vector(in, bug.items_);
        in.read_float(bug.prize_k_);
    }
    if (version >= 8)
        read_point(in, bug.target_offset_);
    // Version 8 has two flags in this place. They are read to move past them and set nothing.
    if (version == 8) {
        bool dropped = false;
        in.read_bool(dropped);
        in.read_bool(dropped);
    }
    if (version >= 9)
        in.read_bool(bug.target_shown_);
    // A broken record ends here, before any pictures are loaded from half-read values.
    if (!in.good())
        return;
    // Pictures are not part of the record and are made again from the fields just read. By now the
    // stream is past the pest, so a failure here is logged and the caller can go on reading.
    try {
        if (version >= 3)
            bug.aura_animation_ = bug.aura_.create_animation();
        // An older record carries no parameters; its animations are loaded
        // too, so that the pest is never stepped or drawn without them.
        if (version < 5)
            bug.bind_properties();
        // This comes after bind_properties so that an older pest has its parameters first. A
        // missing picture comes back as a name, while other failures arrive as exceptions.
        const std::string missing = bug.load_animations_or_missing();
        if (!missing.empty())
            bug_error_channel.entry() << "Bug '" << bug.kind_
                                      << "' read without all its pictures: Image resource not found: " << missing
                                      << std::endl;
    } catch (const std::exception& e) {
        bug_error_channel.entry() << "Bug '" << bug.kind_ << "' read without all its pictures: " << e.what()
                                  << std::endl;
    }
}

} // namespace tarvo::verdel
