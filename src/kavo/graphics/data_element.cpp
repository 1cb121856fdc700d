#include "kavo/graphics/data_element.h"

#include <sanitizer/asan_interface.h>

#include <mutex>
#include <vector>

namespace Kavo {
namespace element_memory {
namespace {

// Elements are made as a descriptor is read and mostly live as long as its font; on the heap they
// cost more than the reading itself, through the C library's merging of its freed chunks whenever
// a font asks for a big block. So they take slots from a free list of their thread, cut from blocks
// that are kept for the program's life; a slot may be given back on any thread, then serving that
// thread. The free slots of a thread that ends stay unused in their blocks.
union Slot {
    Slot* next;
    alignas(std::max_align_t) std::byte bytes[kSlotSize];
};
static_assert(sizeof(SingleDataElementW) <= kSlotSize && sizeof(ListDataElement) <= kSlotSize);
constexpr size_t kSlotsPerBlock = 1024;

thread_local Slot* tFreeSlots = nullptr;

Slot* NewBlock() {
    static std::mutex mutex;
    static auto* const blocks = new std::vector<std::unique_ptr<Slot[]>>; // never freed: slots outlive statics
    auto block = std::make_unique<Slot[]>(kSlotsPerBlock);
    for (size_t i = 0; i + 1 < kSlotsPerBlock; ++i)
        block[i].next = &block[i + 1];
    Slot* const first = block.get();
    ASAN_POISON_MEMORY_REGION(first, sizeof(Slot) * kSlotsPerBlock);
    const std::lock_guard<std::mutex> lock(mutex);
    blocks->push_back(std::move(block));
    return first;
}

} // namespace

void* TakeSlot() {
    if (tFreeSlots == nullptr)
        tFreeSlots = NewBlock();
    Slot* const slot = tFreeSlots;
    ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(Slot));
    tFreeSlots = slot->next;
    return slot;
}

void GiveSlot(void* memory) noexcept {
    Slot* const slot = static_cast<Slot*>(memory);
    slot->next = tFreeSlots;
    ASAN_POISON_MEMORY_REGION(slot, sizeof(Slot));
    tFreeSlots = slot;
}

} // namespace element_memory

std::unique_ptr<DataElement> SingleDataElementW::Duplicate() const {
    return std::make_unique<SingleDataElementW>(*this);
}

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(other) {
    mElementVector.reserve(other.mElementVector.size());
    for (const auto& element : other.mElementVector)
        mElementVector.push_back(element->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
    if (this == &other)
        return *this;
    mElementVector.clear();
    mElementVector.reserve(other.mElementVector.size());
    for (const auto& element : other.mElementVector)
        mElementVector.push_back(element->Duplicate());
    return *this;
}

std::unique_ptr<DataElement> ListDataElement::Duplicate() const { return std::make_unique<ListDataElement>(*this); }

} // namespace Kavo
