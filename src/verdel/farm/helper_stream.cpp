// The helper's record inside the game's. The farm, the target, the clocks,
// the at-home flag and the hunger warning are not kept.
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "verdel/farm/direction.h"
#include "verdel/farm/helper.h"

namespace tarvo::verdel {

namespace {
constexpr int32_t helper_version = 1;
}

void write_helper(io::OStream& out, const Helper& helper) {
    out.write_int32(helper_version);
    out.write_float(helper.position_.x());
    out.write_float(helper.position_.y());
    out.write_int32(helper.mark_id_);
    out.write_int32(helper.direction_);
    out.write_bool(helper.exhausted_);
    out.write_float(helper.hunger_time_);
    out.write_float(helper.full_hunger_time_);
}

void read_helper(io::IStream& in, Helper& helper) {
    int32_t version = 0;
    float x = 0;
    float y = 0;
    if (!in.read_int32(version) || !in.read_float(x) || !in.read_float(y))
        return;
    helper.position_ = {x, y};
    in.read_int32(helper.mark_id_);
    in.read_int32(helper.direction_);
    in.read_bool(helper.exhausted_);
    if (version >= 1) {
        in.read_float(helper.hunger_time_);
        in.read_float(helper.full_hunger_time_);
    }
    // A corrupt facing would index past the eight animations.
    if (helper.direction_ < 0 || helper.direction_ >= direction_count)
        helper.direction_ = 1;
    helper.load_animations();
}

} // namespace tarvo::verdel
