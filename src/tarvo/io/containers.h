#pragma once
// Containers on an object stream: an int32 count, then the elements, each in
// its own form. Readers stop at the first element after which the stream is
// not good; a negative count fails (vectors and lists accept the -2 marker,
// which announces the real count as a second int32).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"

namespace tarvo::io {

// Element forms of the plain element types.
inline void write_item(OStream& stream, bool value) { stream.write_bool(value); }
inline void write_item(OStream& stream, int32_t value) { stream.write_int32(value); }
inline void write_item(OStream& stream, float value) { stream.write_float(value); }
inline void write_item(OStream& stream, const std::string& value) { stream.write_string(value); }
inline void write_item(OStream& stream, const std::wstring& value) { stream.write_wstring(value); }
inline void read_item(IStream& stream, bool& value) { stream.read_bool(value); }
inline void read_item(IStream& stream, int32_t& value) { stream.read_int32(value); }
inline void read_item(IStream& stream, float& value) { stream.read_float(value); }
inline void read_item(IStream& stream, std::string& value) { stream.read_string(value); }
inline void read_item(IStream& stream, std::wstring& value) { stream.read_wstring(value); }

struct WriteItem {
    template <class T>
    void operator()(OStream& stream, const T& value) const {
        write_item(stream, value);
    }
};
struct ReadItem {
    template <class T>
    void operator()(IStream& stream, T& value) const {
        read_item(stream, value);
    }
};

// Reads a count that must not be negative; `list_marker` accepts -2 followed by the count.
inline bool read_count(IStream& stream, int32_t& count, bool list_marker) {
    if (!stream.read_int32(count))
        return false;
    if (list_marker && count == -2 && !stream.read_int32(count))
        return false;
    if (count >= 0)
        return true;
    stream.set_failure(("Invalid element count (" + std::to_string(count) + ").").c_str());
    return false;
}

// Reads a count as read_count does, for elements taking at least `min_bytes`
// each on the stream; a count the rest of the stream cannot hold fails it.
inline bool read_checked_count(IStream& stream, int32_t& count, bool list_marker, int64_t min_bytes) {
    if (!read_count(stream, count, list_marker))
        return false;
    const int64_t left = stream.remaining();
    if (left == -1 || int64_t(count) * min_bytes <= left)
        return true;
    stream.set_failure(("Invalid element count (" + std::to_string(count) + ").").c_str());
    return false;
}

template <class Container, class WriteElement = WriteItem>
void write_container(OStream& stream, const Container& container, WriteElement write_element = {}) {
    stream.write_int32(int32_t(container.size()));
    if (!stream.good())
        return;
    for (const auto& element : container) {
        write_element(stream, element);
        if (!stream.good())
            return;
    }
}

template <class Map, class WriteKey = WriteItem, class WriteValue = WriteItem>
void write_map(OStream& stream, const Map& map, WriteKey write_key = {}, WriteValue write_value = {}) {
    write_container(stream, map, [&](OStream& s, const auto& entry) {
        write_key(s, entry.first);
        if (s.good())
            write_value(s, entry.second);
    });
}

// Reads `count` 4-byte numbers onto `vector` a block at a time where the stream's buffer holds
// the block, else one by one, so that a short stream stops where reading one at a time would:
// one read per block instead of one per number, as a grid of thousands of cells costs.
template <class T>
void read_numbers(IStream& stream, std::vector<T>& vector, int32_t count) {
    static_assert(sizeof(T) == 4);
    T block[1024];
    for (size_t done = 0; done < size_t(count);) {
        const size_t held = stream.reservation(std::numeric_limits<int32_t>::max()) / sizeof(T);
        const size_t n = std::min({size_t(count) - done, std::size(block), held});
        if (n == 0) {
            T value{};
            read_item(stream, value);
            if (!stream.good())
                return;
            vector.push_back(value);
            ++done;
            continue;
        }
        if (!stream.read_bytes(block, n * sizeof(T)))
            return;
        vector.insert(vector.end(), block, block + n);
        done += n;
    }
}

template <class Sequence, class ReadElement>
void read_sequence(IStream& stream, Sequence& sequence, ReadElement read_element) {
    sequence.clear();
    int32_t count = 0;
    if (!read_count(stream, count, true) || count == 0)
        return;
    if constexpr (requires { sequence.reserve(size_t()); })
        sequence.reserve(stream.reservation(count));
    if constexpr (std::is_same_v<ReadElement, ReadItem> &&
                  (std::is_same_v<Sequence, std::vector<int32_t>> || std::is_same_v<Sequence, std::vector<float>>)) {
        read_numbers(stream, sequence, count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        typename Sequence::value_type element{};
        read_element(stream, element);
        if (!stream.good())
            return;
        sequence.push_back(std::move(element));
    }
}

template <class T, class ReadElement = ReadItem>
void read_vector(IStream& stream, std::vector<T>& vector, ReadElement read_element = {}) {
    read_sequence(stream, vector, read_element);
}

template <class T, class ReadElement = ReadItem>
void read_list(IStream& stream, std::list<T>& list, ReadElement read_element = {}) {
    read_sequence(stream, list, read_element);
}

template <class T, class ReadElement = ReadItem>
void read_set(IStream& stream, std::set<T>& set, ReadElement read_element = {}) {
    set.clear();
    int32_t count = 0;
    if (!read_count(stream, count, false))
        return;
    for (; count > 0; --count) {
        T key{};
        read_element(stream, key);
        if (!stream.good())
            return;
        set.insert(std::move(key));
    }
}

template <class K, class V, class ReadKey = ReadItem, class ReadValue = ReadItem>
void read_map(IStream& stream, std::map<K, V>& map, ReadKey read_key = {}, ReadValue read_value = {}) {
    map.clear();
    int32_t count = 0;
    if (!read_count(stream, count, false))
        return;
    for (; count > 0; --count) {
        K key{};
        V value{};
        read_key(stream, key);
        if (stream.good())
            read_value(stream, value);
        if (!stream.good())
            return;
        map[std::move(key)] = std::move(value);
    }
}

} // namespace tarvo::io
