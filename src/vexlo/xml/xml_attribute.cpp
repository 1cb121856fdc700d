/*
 * Stores attribute values as zero-terminated wide text, short ones in place and longer ones on the
 * heap, and keeps a node's attributes in one block ordered by name. `AttributeSet` constructs and
 * destroys its elements by hand in raw memory: the first `size_` slots hold live objects and the
 * rest are bare. The number getters read from the value's ASCII start.
 */
#include "vexlo/xml/xml_attribute.h"

#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/code_page.h"
#include "tarvo/properties/property_text.h"

namespace tarvo::vexlo::xml {

namespace {

// The ASCII start of a value: as much as a number can be read from.
std::string ascii_prefix(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) {
        if (c <= 0 || c >= 128)
            break;
        out += char(c);
    }
    return out;
}

} // namespace

wchar_t* AttributeValue::fill(size_t size) {
    // This ends the old text, so the new one must not be copied from a view of this same value. Up
    // to 15 units stay in place, with the zero in the sixteenth slot at most.
    release();
    if (size > local_capacity)
        heap_ = static_cast<wchar_t*>(node_memory::allocate((size + 1) * sizeof(wchar_t)));
    wchar_t* const out = heap_ ? heap_ : local_;
    out[size] = 0;
    size_ = size;
    return out;
}

Attribute::Attribute(std::string name, std::string_view ansi_value) : name_(std::move(name)) {
    wchar_t* out = value_.fill(ansi_value.size());
    for (const char byte : ansi_value) {
        // Where `char` is signed, byte 0xC0 arrives as -64; the cast makes it 192, which fails the
        // ASCII test as it must.
        const auto unit = static_cast<unsigned char>(byte);
        // ASCII is itself in the code page, and most values are ASCII.
        *out++ = unit < 0x80 ? wchar_t(unit) : wchar_t(platform::cp1251::to_unit(unit));
    }
}

AttributeSet::AttributeSet(const AttributeSet& other) {
    reserve(other.size_);
    try {
        for (const Attribute& attribute : other)
            new (items_ + size_++) Attribute(attribute);
    } catch (...) {
        // `size_` was already raised for the attribute whose copy threw, and no destructor runs
        // for a half-built set, so the cleanup is done here.
        --size_;
        clear();
        node_memory::release(items_);
        throw;
    }
}

AttributeSet::~AttributeSet() {
    clear();
    node_memory::release(items_);
}

void AttributeSet::clear() {
    std::destroy_n(items_, size_);
    size_ = 0;
}

void AttributeSet::reserve(size_t count) {
    if (count > capacity_)
        reallocate(count);
}

void AttributeSet::reallocate(size_t capacity) {
    if (capacity > std::numeric_limits<uint32_t>::max())
        throw std::length_error("too many attributes");
    auto* const items = static_cast<Attribute*>(node_memory::allocate(capacity * sizeof(Attribute)));
    std::uninitialized_move_n(items_, size_, items);
    std::destroy_n(items_, size_);
    node_memory::release(items_);
    items_ = items;
    capacity_ = uint32_t(capacity);
}

const Attribute* AttributeSet::put(size_t index, Attribute&& attribute) {
    if (size_ == capacity_)
        reallocate(std::max<size_t>(2 * size_t(capacity_), 4));
    if (index == size_) {
        new (items_ + size_) Attribute(std::move(attribute));
    } else {
        // With three items and index 1, item 2 is constructed in bare slot 3, item 1 moves to slot
        // 2 and the new one is assigned to slot 1.
        new (items_ + size_) Attribute(std::move(items_[size_ - 1]));
        std::move_backward(items_ + index, items_ + size_ - 1, items_ + size_);
        items_[index] = std::move(attribute);
    }
    ++size_;
    return items_ + index;
}

size_t AttributeSet::erase(const Attribute& key) {
    const Attribute* const at = find(key);
    if (at == end())
        return 0;
    const size_t index = size_t(at - items_);
    std::move(items_ + index + 1, items_ + size_, items_ + index);
    // After the shift the last slot is only a moved-from leftover.
    items_[--size_].~Attribute();
    return 1;
}

int Attribute::int_value() const { return properties::c_atoi(ascii_prefix(value())); }

float Attribute::float_value() const { return float(properties::c_atof(ascii_prefix(value()))); }

bool Attribute::bool_value() const { return value() == L"true"; }

} // namespace tarvo::vexlo::xml
