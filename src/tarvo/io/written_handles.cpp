/*
 * Grows the handle table and passes its memory through per-thread spares, which the constructor
 * takes from and the destructor gives to.
 */
#include "tarvo/io/written_handles.h"

#include "tarvo/thread_spare.h"

namespace tarvo::io {
namespace {

struct ScratchTag;
using SpareTable = ThreadSpare<std::vector<WrittenHandles::Slot>>;
using SpareScratch = ThreadSpare<std::vector<WrittenHandles::Slot>, ScratchTag>;

} // namespace

WrittenHandles::WrittenHandles() { SpareTable::take(slots_); }

WrittenHandles::~WrittenHandles() { SpareTable::give(slots_); }

void WrittenHandles::grow() {
    std::vector<Slot> old;
    SpareScratch::take(old);
    old.assign(slots_.begin(), slots_.end());
    // The size must stay a power of two because slot_of masks with size - 1. A table of 64 grows
    // at the 33rd object, as 2 * 33 > 64.
    slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), Slot{});
    for (const Slot& slot : old)
        if (slot.handle != 0)
            place(slot.object, slot.handle);
    SpareScratch::give(old);
}

} // namespace tarvo::io
