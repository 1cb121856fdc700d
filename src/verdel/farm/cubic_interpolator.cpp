/*
 * Evaluates a curve through timed keys, doing the costly part only when something has changed.
 * Keys gather in the order they are added; value_at then sorts them and works out their tangents
 * once, and later calls go straight to the Hermite formula. The prepared_ flag links the two
 * halves: adding keys, clearing them or setting an end tangent lowers it, and prepare raises it.
 * The stream record carries the tangents and the flag as well, so a curve saved in the prepared
 * state needs no second preparation after reading.
 */
#include "verdel/farm/cubic_interpolator.h"

#include <utility>

#include "tarvo/io/containers.h"

namespace tarvo::g {

namespace {

using Vec = math::Vector2<float>;

// Every step in single precision, so that curves come out the same on every build.
Vec operator+(const Vec& a, const Vec& b) { return {a.x() + b.x(), a.y() + b.y()}; }
Vec operator-(const Vec& a, const Vec& b) { return {a.x() - b.x(), a.y() - b.y()}; }
Vec operator*(float k, const Vec& v) { return {k * v.x(), k * v.y()}; }

void write_value(io::OStream& stream, const Vec& v) {
    stream.write_float(v.x());
    stream.write_float(v.y());
}

void read_value(io::IStream& stream, Vec& v) {
    stream.read_float(v.x());
    stream.read_float(v.y());
}

constexpr int32_t stream_version = 1;

} // namespace

template <>
const char* const CubicInterpolator<Vec>::class_name =
    "class tarvo::g::CubicInterpolator<class tarvo::math::Vector2<float> >";

template <class T>
void CubicInterpolator<T>::clear() {
    keys_.clear();
    prepared_ = false;
}

template <class T>
void CubicInterpolator<T>::add_key(const T& value, float time) {
    keys_.push_back({value, time, T{}, T{}});
    prepared_ = false;
}

template <class T>
void CubicInterpolator<T>::set_start_tangent(const T& tangent) {
    start_tangent_ = tangent;
    has_start_tangent_ = true;
    prepared_ = false;
}

template <class T>
void CubicInterpolator<T>::set_end_tangent(const T& tangent) {
    end_tangent_ = tangent;
    has_end_tangent_ = true;
    prepared_ = false;
}

template <class T>
void CubicInterpolator<T>::prepare() {
    // Insertion sort: stable, and the few keys of a curve need no scratch memory.
    for (size_t i = 1; i < keys_.size(); ++i)
        for (size_t j = i; j > 0 && keys_[j].time < keys_[j - 1].time; --j)
            std::swap(keys_[j], keys_[j - 1]);
    // An end key has a neighbour on one side only, so without a set tangent it takes the plain
    // difference to that neighbour. With fewer than two keys no tangent is needed, because
    // evaluate then returns the single value or T{}.
    const size_t count = keys_.size();
    if (count >= 2) {
        keys_.front().out_tangent = has_start_tangent_ ? start_tangent_ : keys_[1].value - keys_[0].value;
        keys_.back().in_tangent = has_end_tangent_ ? end_tangent_ : keys_[count - 1].value - keys_[count - 2].value;
    }
    for (size_t i = 1; i + 1 < count; ++i) {
        // With bias, tension and continuity at 0 both tangents are the mean of the two
        // neighbouring differences: values 0, 10, 40 give a = 10, b = 30, d = 20 and a tangent of
        // 20.
        const T a = (1 + bias_) * (keys_[i].value - keys_[i - 1].value);
        const T b = (1 - bias_) * (keys_[i + 1].value - keys_[i].value);
        const T d = b - a;
        // Continuity drives the two tangents apart. At 1 the outgoing one becomes b and the
        // incoming one a, which makes a corner at the key; tension 1 brings both to zero.
        keys_[i].out_tangent = (1 - tension_) * (a + (0.5f * (1 + continuity_)) * d);
        keys_[i].in_tangent = (1 - tension_) * (a + (0.5f * (1 - continuity_)) * d);
    }
    prepared_ = true;
}

template <class T>
T CubicInterpolator<T>::evaluate(float time) const {
    if (keys_.empty())
        return T{};
    if (time < keys_.front().time)
        return keys_.front().value;
    for (size_t i = 1; i < keys_.size(); ++i) {
        const Key& to = keys_[i];
        // Stops at the first key strictly later than `time`, so from.time <= time < to.time and
        // the division below never meets a zero span. Of keys that share a time, the one added
        // last gives the value at that time.
        if (!(to.time > time))
            continue;
        const Key& from = keys_[i - 1];
        const float s = (time - from.time) / (to.time - from.time);
        const float s2 = s * s;
        const float s3 = s2 * s;
        // Halfway, at s = 0.5, the weights are 0.5 and 0.5 for the values and 0.125 and -0.125 for
        // the tangents. Tangents count per segment, not per unit of time.
        return (2 * s3 - 3 * s2 + 1) * from.value + (s3 - 2 * s2 + s) * from.out_tangent +
               (-2 * s3 + 3 * s2) * to.value + (s3 - s2) * to.in_tangent;
    }
    return keys_.back().value;
}

template <class T>
T CubicInterpolator<T>::value_at(float time) {
    if (!prepared_)
        prepare();
    return evaluate(time);
}

template <class T>
void CubicInterpolator<T>::write(io::OStream& stream) const {
    // The order and types here must match read step by step, since the record has no field names.
    stream.write_int32(stream_version);
    stream.write_float(bias_);
    stream.write_float(tension_);
    stream.write_float(continuity_);
    io::write_container(stream, keys_, [](io::OStream& s, const Key& key) {
        write_value(s, key.value);
        s.write_float(key.time);
        write_value(s, key.out_tangent);
        write_value(s, key.in_tangent);
    });
    stream.write_bool(prepared_);
    stream.write_bool(has_start_tangent_);
    stream.write_bool(has_end_tangent_);
    write_value(stream, start_tangent_);
    write_value(stream, end_tangent_);
}

template <class T>
void CubicInterpolator<T>::read(io::IStream& stream) {
    // Keys are taken as sorted only once the whole record has been read.
    prepared_ = false;
    int32_t version = 0;
    stream.read_int32(version);
    stream.read_float(bias_);
    stream.read_float(tension_);
    stream.read_float(continuity_);
    io::read_vector(stream, keys_, [](io::IStream& s, Key& key) {
        read_value(s, key.value);
        s.read_float(key.time);
        read_value(s, key.out_tangent);
        read_value(s, key.in_tangent);
    });
    bool prepared = false;
    stream.read_bool(prepared);
    stream.read_bool(has_start_tangent_);
    stream.read_bool(has_end_tangent_);
    read_value(stream, start_tangent_);
    read_value(stream, end_tangent_);
    // After a failed read the flag stays down, so the next value_at sorts and recomputes whatever
    // keys arrived.
    prepared_ = prepared && stream.good();
}

// The member bodies are visible only in this source file and the header declares the instantiation
// extern, so another T needs its own line here, along with its write_value and read_value.
template class CubicInterpolator<Vec>;

} // namespace tarvo::g
