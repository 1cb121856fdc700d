#pragma once
// A table from object addresses to small numbers, never 0 (which marks a free slot): open
// addressing, so that adding an object costs no allocation beyond the table's doubling. The
// table's memory passes from one table of the same `Tag` to the next on a thread, so that a
// stream of many objects grows its table in memory already in use rather than in fresh pages.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tarvo/thread_spare.h"

namespace tarvo::io {

struct AddressSlot {
    const void* object = nullptr;
    uint32_t number = 0;
};

template <class Tag>
class AddressTable {
public:
    AddressTable() { ThreadSpare<std::vector<AddressSlot>, Tag>::take(slots_); }
    ~AddressTable() { ThreadSpare<std::vector<AddressSlot>, Tag>::give(slots_); }
    AddressTable(const AddressTable&) = delete;
    AddressTable& operator=(const AddressTable&) = delete;

    // The number given to `object`, or 0 when it has none.
    uint32_t find(const void* object) const {
        if (slots_.empty())
            return 0;
        for (size_t at = slot_of(object);; at = (at + 1) & (slots_.size() - 1)) {
            const AddressSlot& slot = slots_[at];
            if (slot.number == 0 || slot.object == object)
                return slot.number;
        }
    }
    // Gives `object` (not given one yet) the number `number` (not 0).
    void add(const void* object, uint32_t number) {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        place(object, number);
        ++count_;
    }
    void clear() {
        slots_.clear();
        count_ = 0;
    }

private:
    struct ScratchTag;

    size_t slot_of(const void* object) const {
        // Objects made one after another mostly share a page, and their slots stay near one another
        // (a table of many objects is far larger than the cache); the pages are spread by Fibonacci
        // hashing. The address's lowest bits are alignment zeros.
        const auto address = uint64_t(reinterpret_cast<uintptr_t>(object));
        const uint64_t page = (address >> 12) * 0x9E3779B97F4A7C15ull;
        return size_t((page >> 32) + ((address >> 4) & 255)) & (slots_.size() - 1);
    }
    void place(const void* object, uint32_t number) {
        size_t at = slot_of(object);
        while (slots_[at].number != 0)
            at = (at + 1) & (slots_.size() - 1);
        slots_[at] = {object, number};
    }
    // Doubles the table (64 slots at first), placing the slots again.
    void grow() {
        using Scratch = ThreadSpare<std::vector<AddressSlot>, ScratchTag>;
        std::vector<AddressSlot> old;
        Scratch::take(old);
        old.assign(slots_.begin(), slots_.end());
        slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), AddressSlot{});
        for (const AddressSlot& slot : old)
            if (slot.number != 0)
                place(slot.object, slot.number);
        Scratch::give(old);
    }

    std::vector<AddressSlot> slots_;
    size_t count_ = 0;
};

} // namespace tarvo::io
