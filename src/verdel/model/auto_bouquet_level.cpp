/*
 * Turns a running total of points into a level by walking the list of level sizes. The total is
 * what gets saved; level and base are derived from it, so each change of points or sizes must be
 * followed by recompute.
 */
#include "verdel/model/auto_bouquet_level.h"

#include <algorithm>

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/properties/property_text.h"
#include "tarvo/properties/value_updater.h"

namespace tarvo::verdel {

AutoBouquetLevel::AutoBouquetLevel(Farm* farm, const std::string& location) : farm_(farm) { bind(location); }

void AutoBouquetLevel::bind(const std::string& location) {
    path_ = "root/auto_bouquet_level/" + location;
    holder_.reset();
    sizes_.clear();
    // A farm made to be read has no location until its record names one, and binds then.
    if (!location.empty()) {
        holder_ = std::make_unique<vexlo::VexloPropertyHolder>(path_, true);
        holder_->value("levels_array", "", properties::make_string_callback_updater([this](const std::string& text) {
                           sizes_ = properties::parse_int_list(text);
                           recompute();
                       }));
    }
    recompute();
}

void AutoBouquetLevel::recompute() {
    uint32_t remaining = static_cast<uint32_t>(points_);
    level_ = 0;
    base_ = 0;
    for (const int32_t size : sizes_) {
        // With sizes 10, 20, 40 and 35 points, 10 and 20 are taken off, 5 is left, and the result
        // is level 2 with base 30. A negative size turns into a huge unsigned number and normally
        // ends the climb.
        if (remaining < static_cast<uint32_t>(size))
            break;
        remaining -= static_cast<uint32_t>(size);
        base_ += size;
        ++level_;
    }
}

void AutoBouquetLevel::add_points(int32_t points) {
    points_ += points;
    recompute();
}

int32_t AutoBouquetLevel::points_to_next() const {
    if (at_top_level())
        return 0;
    // In that example 40 + 30 - 35 leaves 35 points to go.
    return sizes_[size_t(level_)] + base_ - points_;
}

float AutoBouquetLevel::progress() const {
    // The top level has no size to index, and the size check keeps the division below from a zero
    // or negative divisor.
    if (at_top_level() || sizes_[size_t(level_)] <= 0)
        return 0.0f;
    const float share = float(points_ - base_) / float(sizes_[size_t(level_)]);
    return std::clamp(share, 0.0f, 1.0f);
}

void write_auto_bouquet_level(io::OStream& out, const AutoBouquetLevel& level) {
    out.write_int32(0);
    out.write_int32(level.points_);
}

void read_auto_bouquet_level(io::IStream& in, AutoBouquetLevel& level) {
    int32_t version = 0;
    in.read_int32(version);
    int32_t points = 0;
    // A failed read keeps the former points and level.
    if (!in.read_int32(points))
        return;
    level.points_ = points;
    level.recompute();
}

} // namespace tarvo::verdel
