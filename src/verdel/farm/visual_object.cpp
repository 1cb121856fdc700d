#include "verdel/farm/visual_object.h"

#include <algorithm>
#include <utility>

namespace tarvo::verdel {

namespace {

bool before(const DrawOrderKey& a, const DrawOrderKey& b) { return a.priority < b.priority; }

// Merges two sorted runs; the left one wins ties, which keeps the sort stable.
void merge_runs(const DrawOrderKey* left, const DrawOrderKey* middle, const DrawOrderKey* end, DrawOrderKey* out) {
    const DrawOrderKey* right = middle;
    while (left != middle && right != end) {
        if (before(*right, *left))
            *out++ = *right++;
        else
            *out++ = *left++;
    }
    out = std::copy(left, middle, out);
    std::copy(right, end, out);
}

// Short runs are sorted in place first: an insertion moves an object only
// past strictly larger priorities, which keeps equal ones in order.
constexpr size_t run_length = 8;

void insertion_sort(DrawOrderKey* begin, DrawOrderKey* end) {
    for (DrawOrderKey* next = begin + 1; next < end; ++next) {
        const DrawOrderKey key = *next;
        DrawOrderKey* place = next;
        while (place != begin && before(key, *(place - 1))) {
            *place = *(place - 1);
            --place;
        }
        *place = key;
    }
}

} // namespace

void sort_by_draw_priority(std::vector<VisualObject*>& objects, std::vector<DrawOrderKey>& scratch) {
    const size_t count = objects.size();
    if (count < 2)
        return;
    if (scratch.size() < 2 * count)
        scratch.resize(2 * count);
    DrawOrderKey* from = scratch.data();
    DrawOrderKey* to = from + count;
    for (size_t i = 0; i < count; ++i)
        from[i] = {objects[i]->draw_priority(), objects[i]};
    for (size_t begin = 0; begin < count; begin += run_length)
        insertion_sort(from + begin, from + std::min(begin + run_length, count));
    // Bottom-up merge sort, the runs doubling at every pass.
    for (size_t width = run_length; width < count; width *= 2) {
        for (size_t begin = 0; begin < count; begin += 2 * width) {
            const size_t middle = std::min(begin + width, count);
            const size_t end = std::min(begin + 2 * width, count);
            merge_runs(from + begin, from + middle, from + end, to + begin);
        }
        std::swap(from, to);
    }
    for (size_t i = 0; i < count; ++i)
        objects[i] = from[i].object;
}

} // namespace tarvo::verdel
