/*
 * Serves flower places from a map keyed by count, filled from the skin on demand.
 */
#include "verdel/farm/bouquet_points.h"

#include <map>
#include <string>

#include "vexlo/resources/skin.h"

namespace tarvo::verdel {

namespace {
std::map<int, std::vector<math::Point2<int>>> points_by_count;
}

const std::vector<math::Point2<int>>& bouquet_points(int count) {
    if (const auto found = points_by_count.find(count); found != points_by_count.end())
        return found->second;
    vexlo::Skin* skin = vexlo::skin();
    if (!skin) {
        // One list serves every count, so the next call without a skin overwrites what an earlier
        // caller was given.
        static std::vector<math::Point2<int>> unplaced;
        unplaced.assign(size_t(count), {});
        return unplaced;
    }
    std::vector<math::Point2<int>> points;
    // Count 3 reads c3/p1 to c3/p3, and index 0 holds p1.
    for (int m = 1; m <= count; ++m)
        points.push_back(skin->position("root/bouquets_screen/bouquet_points/c" + std::to_string(count) + "/p" +
                                        std::to_string(m)));
    return points_by_count.emplace(count, std::move(points)).first->second;
}

void forget_bouquet_points() { points_by_count.clear(); }

} // namespace tarvo::verdel
