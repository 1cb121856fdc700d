// The field's drawing order and the float-to-pixel rounding.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "verdel/farm/visual_object.h"

using tarvo::verdel::VisualObject;

namespace {

// A field object whose priority the test sets; it counts how often it is asked.
struct Marker : VisualObject {
    // The priority is fixed by hand and can be changed later through the field, which is how a
    // test moves an object between two sorts.
    Marker(int id, int priority) : id(id), priority(priority) {}
    int draw_priority() const override {
        ++asked;
        return priority;
    }
    void draw(Kavo::Graphics&) override {}
    int id;
    int priority;
    // Mutable because draw_priority() is const but still has to count its calls.
    mutable int asked = 0;
};

// Reads off the ids in the list's present order. The downcast is unchecked, so the list may hold
// nothing but Markers.
std::vector<int> ids(const std::vector<VisualObject*>& objects) {
    std::vector<int> out;
    for (VisualObject* object : objects)
        out.push_back(static_cast<Marker*>(object)->id);
    return out;
}

} // namespace

TEST(FieldObjects, RoundToPointAddsAHalfAndCutsTowardZero) {
    struct Case {
        float x, y;
        int px, py;
    };
    // Traced: 2.5 + 0.5 = 3.0 gives 3, -1.7 + 0.5 = -1.2 gives -1, and -0.6 + 0.5 = -0.1 gives 0.
    // Rounding down after the addition would give -2 and -1 for these two negatives.
    const Case cases[] = {{2.5f, -1.7f, 3, -1}, {0.49f, -0.49f, 0, 0}, {-0.6f, 1.5f, 0, 2}, {-1.6f, 7.0f, -1, 7}};
    for (const Case& c : cases) {
        const auto point = tarvo::verdel::round_to_point({c.x, c.y});
        EXPECT_EQ(point, tarvo::math::Point2<int>(c.px, c.py)) << c.x << ", " << c.y;
    }
}

TEST(FieldObjects, SortIsStableByPriorityAcrossDraws) {
    // Ids in gathering order; several share a priority, one is negative.
    std::vector<Marker> markers{{0, 5}, {1, 300}, {2, 5}, {3, -9700}, {4, 300}, {5, 0}, {6, 5}, {7, 10300}, {8, 0}};
    // These pointers lead into markers, so that vector must not grow once they are gathered.
    std::vector<VisualObject*> objects;
    for (Marker& marker : markers)
        objects.push_back(&marker);
    std::vector<tarvo::verdel::DrawOrderKey> scratch;
    // In groups: -9700 (id 3), 0 (5, 8), 5 (0, 2, 6), 300 (1, 4), 10300 (7). Within a group the
    // ids keep their gathering order.
    const std::vector<int> expected{3, 5, 8, 0, 2, 6, 1, 4, 7};
    tarvo::verdel::sort_by_draw_priority(objects, scratch);
    EXPECT_EQ(ids(objects), expected);

    // The next draw gathers again in the same order and gets the same result.
    objects.clear();
    for (Marker& marker : markers)
        objects.push_back(&marker);
    tarvo::verdel::sort_by_draw_priority(objects, scratch);
    EXPECT_EQ(ids(objects), expected);
    // Priorities are asked afresh, not cached.
    for (const Marker& marker : markers)
        EXPECT_GE(marker.asked, 2) << marker.id;
}

TEST(FieldObjects, SortFollowsAPriorityChangedBetweenDraws) {
    std::vector<Marker> markers;
    // 7919 % 13 is 2, so the priorities run 0, 2, 4 up to 12, then 1, 3 and so on. With 37 markers
    // on 13 values, each value occurs at least twice.
    for (int i = 0; i < 37; ++i)
        markers.emplace_back(i, (i * 7919) % 13);
    std::vector<VisualObject*> objects;
    for (Marker& marker : markers)
        objects.push_back(&marker);
    std::vector<tarvo::verdel::DrawOrderKey> scratch;
    tarvo::verdel::sort_by_draw_priority(objects, scratch);
    for (size_t i = 1; i < objects.size(); ++i) {
        const auto* a = static_cast<Marker*>(objects[i - 1]);
        const auto* b = static_cast<Marker*>(objects[i]);
        // Ids rise in gathering order, so a tie is in stable order exactly when the smaller id
        // comes first.
        ASSERT_TRUE(a->priority < b->priority || (a->priority == b->priority && a->id < b->id)) << i;
    }
    markers[0].priority = -1;
    tarvo::verdel::sort_by_draw_priority(objects, scratch);
    EXPECT_EQ(static_cast<Marker*>(objects.front())->id, 0);
}

TEST(FieldObjects, SortMatchesALibraryStableSortAtEverySize) {
    // Sizes around the insertion runs and the merge passes, with many ties.
    for (int count : {0, 1, 2, 7, 8, 9, 16, 17, 63, 64, 65, 500}) {
        std::vector<Marker> markers;
        // A fixed seed for each size keeps a failure repeatable; the unsigned arithmetic below may
        // wrap without harm.
        unsigned state = unsigned(count) + 1;
        for (int i = 0; i < count; ++i) {
            state = state * 214013u + 2531011u;
            // Gives priorities from -20 to 19, so 500 markers must share many of them.
            markers.emplace_back(i, int((state >> 16) & 0x7fff) % 40 - 20);
        }
        std::vector<VisualObject*> objects;
        // Pointers are taken only after the loop above has finished, since emplace_back may move
        // the markers.
        for (Marker& marker : markers)
            objects.push_back(&marker);
        // Copied before either sort runs, so both start from the same gathering order and must
        // settle ties alike.
        std::vector<VisualObject*> expected = objects;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const VisualObject* a, const VisualObject* b) { return a->draw_priority() < b->draw_priority(); });
        std::vector<tarvo::verdel::DrawOrderKey> scratch;
        tarvo::verdel::sort_by_draw_priority(objects, scratch);
        EXPECT_EQ(ids(objects), ids(expected)) << count;
    }
}
