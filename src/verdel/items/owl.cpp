/*
 * Reports a click on the owl to the game's events, works out its reward from the timer's share of
 * active_total_, and keeps its record. The record holds the level and that total, but not the
 * timer.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/farm.h"
#include "verdel/items/power_up_object.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {
constexpr int32_t owl_version = 1;
} // namespace

void Owl::load_action_config() {
    if (vexlo::VexloPropertyHolder* holder = level_holder())
        holder->int_value("exp", 0, properties::make_int_updater(exp_));
}

void Owl::perform_action(const math::Point2<int>& point) {
    if (Game* game = farm()->game())
        game->events().power_up_activated(farm(), point);
}

float Owl::timer_fraction() const {
    // Also false for a lit time that is not a number (a damaged record).
    if (!(active_total_ > 0))
        return 0;
    return timer() / active_total_;
}

int Owl::reward() const {
    double points = double(timer_fraction()) * double(exp_);
    // Held within int, whatever a damaged record or odd data make of the product.
    if (std::isnan(points))
        points = 0;
    // The clamp comes after the NaN test because it would let a NaN through to the cast. Half the
    // int range leaves room for the added 1, which also makes a zero share worth 1. With exp_ at
    // 50, a quarter gives 12.5, cut to 12, so 13.
    return int(std::clamp(points, double(INT_MIN / 2), double(INT_MAX / 2))) + 1;
}

void Owl::write(io::OStream& out) const {
    out.write_int32(owl_version);
    out.write_int32(level());
    out.write_float(active_total_);
}

void Owl::read(io::IStream& in) {
    int32_t version = 0;
    int32_t level = 0;
    in.read_int32(version);
    in.read_int32(level);
    set_level(level);
    // Version 0 records carry no total, so they get 1.
    active_total_ = 1.0f;
    if (version >= 1)
        in.read_float(active_total_);
    load_level();
}

void write_owl(io::OStream& out, const Owl& owl) { owl.write(out); }

void read_owl(io::IStream& in, Owl& owl) { owl.read(in); }

} // namespace tarvo::verdel
