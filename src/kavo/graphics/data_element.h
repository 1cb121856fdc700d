#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Kavo {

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

    // A descriptor makes and drops elements by the ten thousand: they take slots of kept blocks
    // instead of heap blocks of their own (see data_element.cpp).
    static void* operator new(size_t size);
    static void operator delete(void* element, size_t size) noexcept;
};

// A token, its quote characters kept as written.
class SingleDataElementW : public DataElement {
public:
    std::wstring mString;

    SingleDataElementW() = default;
    explicit SingleDataElementW(std::wstring text) : mString(std::move(text)) {}
    SingleDataElementW(const SingleDataElementW& other) = default;

    std::unique_ptr<DataElement> Duplicate() const override;
};

// A list of elements in source order; copies are deep.
class ListDataElement : public DataElement {
public:
    std::vector<std::unique_ptr<DataElement>> mElementVector;

    ListDataElement() { mIsList = true; }
    ListDataElement(const ListDataElement& other);
    // Drops the own elements and takes copies of the other's.
    ListDataElement& operator=(const ListDataElement& other);

    std::unique_ptr<DataElement> Duplicate() const override;
};

} // namespace Kavo
