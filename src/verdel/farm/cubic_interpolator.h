#pragma once
// A keyed cubic spline in Kochanek-Bartels form (Hermite segments between
// keys, tangents from tension, continuity and bias). With all three at 0 it
// is a Catmull-Rom curve. Built for tarvo::math::Vector2<float>.
#include <vector>

#include "tarvo/io/object.h"
#include "tarvo/math/vector2.h"

namespace tarvo::g {

template <class T>
class CubicInterpolator : public io::Object {
public:
    static const char* const class_name;

    struct Key {
        T value{};
        float time = 0;
        T out_tangent{}; // on the segment that starts at this key
        T in_tangent{};  // on the segment that ends at this key
    };

    CubicInterpolator() = default;
    CubicInterpolator(const CubicInterpolator&) = default;
    CubicInterpolator& operator=(const CubicInterpolator&) = default;

    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
    const char* type_name() const override { return class_name; }

    // Removes the keys; the end tangent settings stay.
    void clear();
    void add_key(const T& value, float time);
    void set_start_tangent(const T& tangent);
    void set_end_tangent(const T& tangent);
    // The curve at `time`, sorting the keys and computing their tangents
    // first when they changed. Before the first key it is the first key's
    // value, from the last key on the last one's; no keys give T{}.
    T value_at(float time);

    const std::vector<Key>& keys() const { return keys_; }
    bool is_prepared() const { return prepared_; }

private:
    void prepare();
    // The curve on prepared keys.
    T evaluate(float time) const;

    std::vector<Key> keys_;
    float bias_ = 0;
    float tension_ = 0;
    float continuity_ = 0;
    bool prepared_ = false;
    bool has_start_tangent_ = false;
    bool has_end_tangent_ = false;
    T start_tangent_{};
    T end_tangent_{};
};

template <>
const char* const CubicInterpolator<math::Vector2<float>>::class_name;
extern template class CubicInterpolator<math::Vector2<float>>;

} // namespace tarvo::g
