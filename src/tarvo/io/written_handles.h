#pragma once
// The handles a writer gave the objects it wrote, by address: an open-addressing
// table, so that writing an object costs no allocation beyond the table's
// doubling. Handles are never 0 (the null handle), which marks a free slot.
// The table's memory passes from one writer to the next on a thread, so that
// a stream of many objects grows its table in memory already in use rather
// than in fresh pages.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvo::io {

class WrittenHandles {
public:
    WrittenHandles();
    ~WrittenHandles();
    WrittenHandles(const WrittenHandles&) = delete;
    WrittenHandles& operator=(const WrittenHandles&) = delete;

    // The handle given to `object`, or 0 when it has none.
    uint32_t find(const void* object) const {
        if (slots_.empty())
            return 0;
        for (size_t at = slot_of(object);; at = (at + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[at];
            if (slot.handle == 0 || slot.object == object)
                return slot.handle;
        }
    }
    // Gives `object` (not given one yet) the handle `handle` (not 0).
    void add(const void* object, uint32_t handle) {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        place(object, handle);
        ++count_;
    }
    void clear() {
        slots_.clear();
        count_ = 0;
    }

    struct Slot {
        const void* object = nullptr;
        uint32_t handle = 0;
    };

private:

    size_t slot_of(const void* object) const {
        // Fibonacci hashing of the address: its low bits are alignment zeros.
        const uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(object)) * 0x9E3779B97F4A7C15ull;
        return size_t(mixed >> 32) & (slots_.size() - 1);
    }
    void place(const void* object, uint32_t handle) {
        size_t at = slot_of(object);
        while (slots_[at].handle != 0)
            at = (at + 1) & (slots_.size() - 1);
        slots_[at] = {object, handle};
    }
    // Doubles the table (64 slots at first), placing the slots again.
    void grow();

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

} // namespace tarvo::io
