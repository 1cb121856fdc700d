#pragma once
// The auto-bouquet level of a farm: points gathered from submitted bouquets
// climb through levels whose sizes come from the common property
// "root/auto_bouquet_level/<location>/levels_array" ("10; 20; 40").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class Farm;

class AutoBouquetLevel {
public:
    AutoBouquetLevel(Farm* farm, const std::string& location);
    AutoBouquetLevel(const AutoBouquetLevel&) = delete;
    AutoBouquetLevel& operator=(const AutoBouquetLevel&) = delete;

    // Follows the level sizes of another location from now on.
    void bind(const std::string& location);
    void add_points(int32_t points);
    int32_t points() const { return points_; }
    int32_t level() const { return level_; }
    int32_t points_to_next() const;
    bool at_top_level() const { return static_cast<size_t>(level_) >= sizes_.size(); }
    // The share of the current level reached, 0 to 1; 0 at the top.
    float progress() const;
    const std::string& path() const { return path_; }
    Farm* farm() const { return farm_; }

    friend void write_auto_bouquet_level(io::OStream& out, const AutoBouquetLevel& level);
    friend void read_auto_bouquet_level(io::IStream& in, AutoBouquetLevel& level);

private:
    void recompute();

    Farm* farm_;
    std::string path_;
    int32_t points_ = 0;
    int32_t level_ = 0;
    int32_t base_ = 0;
    std::vector<int32_t> sizes_;
    std::unique_ptr<vexlo::VexloPropertyHolder> holder_;
};

// Version 0, then the points; reading recomputes the level.
void write_auto_bouquet_level(io::OStream& out, const AutoBouquetLevel& level);
void read_auto_bouquet_level(io::IStream& in, AutoBouquetLevel& level);

} // namespace tarvo::verdel
