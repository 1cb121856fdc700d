#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Kavo {

// Memory for descriptor elements and short element lists. A descriptor makes and drops them by the
// ten thousand: they take slots of kept blocks instead of heap blocks of their own (see
// data_element.cpp).
namespace element_memory {
constexpr size_t kSlotSize = 48;
void* TakeSlot();
void GiveSlot(void* slot) noexcept;
// A slot where `bytes` fit in one, else the heap.
inline void* Allocate(size_t bytes) { return bytes <= kSlotSize ? TakeSlot() : ::operator new(bytes); }
inline void Release(void* memory, size_t bytes) noexcept {
    if (bytes <= kSlotSize)
        GiveSlot(memory);
    else
        ::operator delete(memory);
}
} // namespace element_memory

// A standard allocator over element_memory, for the entries of element lists.
template <class T>
struct ElementAllocator {
    using value_type = T;

    ElementAllocator() = default;
    template <class U>
    ElementAllocator(const ElementAllocator<U>&) noexcept {}

    T* allocate(size_t count) { return static_cast<T*>(element_memory::Allocate(count * sizeof(T))); }
    void deallocate(T* items, size_t count) noexcept { element_memory::Release(items, count * sizeof(T)); }

    template <class U>
    bool operator==(const ElementAllocator<U>&) const noexcept {
        return true;
    }
};

// One value of a descriptor statement: a single token or a parenthesised list. Every element is
// owned by exactly one list or by a parser's define map.
class DataElement {
public:
    bool mIsList = false;

    DataElement() = default;
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = delete;
    virtual ~DataElement() = default;

    virtual std::unique_ptr<DataElement> Duplicate() const = 0;

    static void* operator new(size_t size) { return element_memory::Allocate(size); }
    static void operator delete(void* element, size_t size) noexcept { element_memory::Release(element, size); }
};

// A token, its quote characters kept as written.
class SingleDataElementW : public DataElement {
public:
    std::wstring mString;

    SingleDataElementW() = default;
    explicit SingleDataElementW(std::wstring text) : mString(std::move(text)) {}
    SingleDataElementW(const wchar_t* text, size_t length) : mString(text, length) {}
    SingleDataElementW(const SingleDataElementW& other) = default;

    std::unique_ptr<DataElement> Duplicate() const override;
};

// A list of elements in source order; copies are deep.
class ListDataElement : public DataElement {
public:
    std::vector<std::unique_ptr<DataElement>, ElementAllocator<std::unique_ptr<DataElement>>> mElementVector;

    ListDataElement() { mIsList = true; }
    ListDataElement(const ListDataElement& other);
    // Drops the own elements and takes copies of the other's.
    ListDataElement& operator=(const ListDataElement& other);

    std::unique_ptr<DataElement> Duplicate() const override;
};

} // namespace Kavo
