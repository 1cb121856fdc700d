// Plain stand-in bodies until the way map and path search are built.
#include "verdel/farm/way_map.h"

namespace tarvo::verdel {

void WayMap::init(int, int, int, int) {}
void WayMap::add_rect(const math::Point2<int>&, const math::Dimensions2<int>&) {}
void WayMap::remove_rect(const math::Point2<int>&, const math::Dimensions2<int>&) {}
// Hands out -1 for each mark, so the results cannot tell marks apart; remove_mark accepts that
// value and does nothing.
int32_t WayMap::add_mark(const math::Point2<int>&, int) { return -1; }
void WayMap::remove_mark(int32_t) {}
// Reports each area as taken, which agrees with both searches below finding nothing.
bool WayMap::is_area_free(int, int, int) const { return false; }
WayMap::NodeIndex WayMap::cell_at(int, int) const { return {}; }
bool find_path(std::list<WayMap::NodeIndex>& path, const WayMap&, const WayMap::NodeIndex&, const WayMap::NodeIndex&) {
    // Empties the list before failing, so a caller that reuses it cannot follow the steps of an
    // earlier search.
    path.clear();
    return false;
}
// The output cell is left untouched on failure, so the caller must check the result before reading
// it.
bool find_nearest_free_cell(const WayMap&, const WayMap::NodeIndex&, int, WayMap::NodeIndex&) { return false; }
void write_way_map(io::OStream&, const WayMap&) {}
void read_way_map(io::IStream&, WayMap&) {}

} // namespace tarvo::verdel
