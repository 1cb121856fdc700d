#pragma once
// An element's attributes: name and wide value, kept ordered by name with
// each name once.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "vexlo/xml/xml_node_memory.h"

namespace tarvo::vexlo::xml {

// A wide text held in place when it is short, as most values are, and on the
// heap otherwise; always followed by a zero.
class AttributeValue {
public:
    AttributeValue() = default;
    explicit AttributeValue(std::wstring_view text) { std::copy(text.begin(), text.end(), fill(text.size())); }
    AttributeValue(const AttributeValue& other) : AttributeValue(other.view()) {}
    AttributeValue(AttributeValue&& other) noexcept { take(other); }
    AttributeValue& operator=(const AttributeValue& other) {
        if (this != &other)
            *this = AttributeValue(other);
        return *this;
    }
    AttributeValue& operator=(AttributeValue&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~AttributeValue() { release(); }

    std::wstring_view view() const { return {data(), size_}; }
    const wchar_t* c_str() const { return data(); }
    // Replaces the text with `size` units, to be written where the answer points.
    wchar_t* fill(size_t size);

private:
    static constexpr size_t local_capacity = 15;

    const wchar_t* data() const { return heap_ ? heap_ : local_; }
    void release() {
        node_memory::release(heap_);
        heap_ = nullptr;
        size_ = 0;
        local_[0] = 0;
    }
    void take(AttributeValue& other) {
        heap_ = other.heap_;
        size_ = other.size_;
        if (!heap_)
            std::copy_n(other.local_, size_ + 1, local_);
        other.heap_ = nullptr;
        other.release();
    }

    wchar_t* heap_ = nullptr;
    size_t size_ = 0;
    wchar_t local_[local_capacity + 1] = {};
};

class Attribute {
public:
    // An attribute with an empty value: the key for a lookup by name.
    explicit Attribute(std::string name) : name_(std::move(name)) {}
    Attribute(std::string name, std::wstring_view value) : name_(std::move(name)), value_(value) {}
    // An attribute whose value is text in the ANSI code page.
    Attribute(std::string name, std::string_view ansi_value);

    const std::string& name() const { return name_; }
    std::wstring_view value() const { return value_.view(); }
    const wchar_t* value_c_str() const { return value_.c_str(); }
    // The value's leading decimal integer (white space and a sign allowed), 0 when none.
    int int_value() const;
    // The value's leading decimal number as a float, 0 when none.
    float float_value() const;
    // True exactly for "true".
    bool bool_value() const;

    // Attributes compare by name alone, byte by byte.
    bool operator<(const Attribute& other) const { return name_ < other.name_; }

private:
    std::string name_;
    AttributeValue value_;
};

// The attributes of one node as an ordered set (by name, each name once) held
// in one block: elements have few attributes, and a node then costs one
// allocation for all of them instead of one each. Its handle is two words, so
// that a node stays within the heap's smallest, quickest blocks. Like a
// set's, its elements cannot be changed in place; a pointer to one lasts until
// the set changes.
class AttributeSet {
public:
    using value_type = Attribute;
    using const_iterator = const Attribute*;
    using iterator = const_iterator;

    AttributeSet() = default;
    AttributeSet(const AttributeSet& other);
    AttributeSet(AttributeSet&& other) noexcept
        : items_(std::exchange(other.items_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    AttributeSet& operator=(AttributeSet other) noexcept {
        std::swap(items_, other.items_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~AttributeSet();

    const_iterator begin() const { return items_; }
    const_iterator end() const { return items_ + size_; }
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    void clear();
    void reserve(size_t count);

    const_iterator find(std::string_view name) const {
        const auto at = lower_bound(name);
        return at != end() && at->name() == name ? at : end();
    }
    const_iterator find(const Attribute& key) const { return find(std::string_view(key.name())); }

    // Adds the attribute unless one of its name is there (which then stays as it is).
    std::pair<const_iterator, bool> insert(Attribute attribute) {
        const auto at = lower_bound(attribute.name());
        if (at != end() && at->name() == attribute.name())
            return {at, false};
        return {put(size_t(at - items_), std::move(attribute)), true};
    }
    template <class... Args>
    std::pair<const_iterator, bool> emplace(Args&&... args) {
        return insert(Attribute(std::forward<Args>(args)...));
    }
    // Names mostly come in order: one that sorts after the last goes to the end without a search.
    template <class... Args>
    const_iterator emplace_hint(const_iterator, Args&&... args) {
        Attribute attribute(std::forward<Args>(args)...);
        if (empty() || items_[size_ - 1] < attribute)
            return put(size_, std::move(attribute));
        return insert(std::move(attribute)).first;
    }

    // Builds an attribute in place at the end: for a caller that adds them in name order, each name once.
    template <class... Args>
    void emplace_back_ordered(Args&&... args) {
        if (size_ == capacity_)
            reallocate(std::max<size_t>(2 * size_t(capacity_), 4));
        new (items_ + size_) Attribute(std::forward<Args>(args)...);
        ++size_;
    }

    size_t erase(const Attribute& key);

private:
    const_iterator lower_bound(std::string_view name) const {
        return std::lower_bound(begin(), end(), name,
                                [](const Attribute& a, std::string_view n) { return a.name() < n; });
    }
    // Places the attribute at `index`, moving those from there one on.
    const Attribute* put(size_t index, Attribute&& attribute);
    void reallocate(size_t capacity);

    Attribute* items_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

} // namespace tarvo::vexlo::xml
