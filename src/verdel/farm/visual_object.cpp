#include "verdel/farm/visual_object.h"

#include <algorithm>
#include <utility>

namespace tarvo::verdel {

namespace {

// Merges two sorted runs; the left one wins ties, which keeps the sort stable.
void merge_runs(VisualObject* const* left, VisualObject* const* middle, VisualObject* const* end, VisualObject** out) {
    VisualObject* const* right = middle;
    while (left != middle && right != end) {
        if ((*right)->draw_priority() < (*left)->draw_priority())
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

void insertion_sort(VisualObject** begin, VisualObject** end) {
    for (VisualObject** next = begin + 1; next < end; ++next) {
        VisualObject* object = *next;
        VisualObject** place = next;
        while (place != begin && object->draw_priority() < (*(place - 1))->draw_priority()) {
            *place = *(place - 1);
            --place;
        }
        *place = object;
    }
}

} // namespace

void sort_by_draw_priority(std::vector<VisualObject*>& objects, std::vector<VisualObject*>& scratch) {
    const size_t count = objects.size();
    if (count < 2)
        return;
    if (count <= run_length) {
        insertion_sort(objects.data(), objects.data() + count);
        return;
    }
    if (scratch.size() < count)
        scratch.resize(count);
    VisualObject** from = objects.data();
    VisualObject** to = scratch.data();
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
    if (from != objects.data())
        std::copy(from, from + count, objects.data());
}

} // namespace tarvo::verdel
