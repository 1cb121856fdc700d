#pragma once
// Value updaters: told a property's value at once and whenever it changes.
// ValueUpdater<T> parses it into a variable of the caller and then calls an
// optional notification; PropertyValueUpdater<T> parses it and passes it to a
// callback. A value that does not parse (a pair of the wrong length) touches
// neither the variable nor a callback.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "tarvo/properties/property_text.h"

namespace tarvo::properties {

class PropertyValueUpdaterBase {
public:
    virtual ~PropertyValueUpdaterBase() = default;
    virtual void update(const std::string& /*value*/) {}
};

// How a value text becomes a T; false leaves `out` alone. Other layers add
// specialisations for their own types (colours, fonts).
template <class T>
struct ValueParser;

template <>
struct ValueParser<int> {
    static bool parse(const std::string& text, int& out) {
        out = c_atoi(text);
        return true;
    }
};

template <>
struct ValueParser<float> {
    static bool parse(const std::string& text, float& out) {
        out = c_atof_float(text);
        return true;
    }
};

template <>
struct ValueParser<std::string> {
    static bool parse(const std::string& text, std::string& out) {
        out = text;
        return true;
    }
};

template <>
struct ValueParser<bool> {
    static bool parse(const std::string& text, bool& out) {
        out = text == "true";
        return true;
    }
};

// Two numbers make a pair; any other count parses nothing.
template <class Pair>
struct PairParser {
    static bool parse(const std::string& text, Pair& out) {
        const std::vector<int> numbers = parse_int_list(text);
        if (numbers.size() != 2)
            return false;
        out = Pair(numbers[0], numbers[1]);
        return true;
    }
};

template <>
struct ValueParser<math::Point2<int>> : PairParser<math::Point2<int>> {};
template <>
struct ValueParser<math::Vector2<int>> : PairParser<math::Vector2<int>> {};
template <>
struct ValueParser<math::Dimensions2<int>> : PairParser<math::Dimensions2<int>> {};

// Callbacks taking a const reference parse as their value type unless a
// specialisation says otherwise.
template <class T>
struct ValueParser<const T&> : ValueParser<T> {};

template <class T>
class ValueUpdater : public PropertyValueUpdaterBase {
public:
    // `target` must outlive the updater's registration.
    ValueUpdater(T* target, std::function<void()> notify) : target_(target), notify_(std::move(notify)) {}

    void update(const std::string& value) override {
        if (!ValueParser<T>::parse(value, *target_))
            return;
        if (notify_)
            notify_();
    }

private:
    T* target_;
    std::function<void()> notify_;
};

template <class T>
class PropertyValueUpdater : public PropertyValueUpdaterBase {
public:
    explicit PropertyValueUpdater(std::function<void(T)> callback) : callback_(std::move(callback)) {}

    void update(const std::string& value) override {
        std::remove_cvref_t<T> parsed{};
        if (ValueParser<T>::parse(value, parsed))
            callback_(parsed);
    }

private:
    std::function<void(T)> callback_;
};

using UpdaterPtr = std::shared_ptr<PropertyValueUpdaterBase>;
using Notification = std::function<void()>;

template <class T>
std::shared_ptr<ValueUpdater<T>> make_value_updater(T& variable, Notification notify = {}) {
    return std::make_shared<ValueUpdater<T>>(&variable, std::move(notify));
}

template <class T>
std::shared_ptr<PropertyValueUpdater<T>> make_callback_updater(std::function<void(T)> callback) {
    return std::make_shared<PropertyValueUpdater<T>>(std::move(callback));
}

inline auto make_int_updater(int& variable, Notification notify = {}) {
    return make_value_updater(variable, std::move(notify));
}
inline auto make_string_updater(std::string& variable, Notification notify = {}) {
    return make_value_updater(variable, std::move(notify));
}
inline auto make_float_updater(float& variable, Notification notify = {}) {
    return make_value_updater(variable, std::move(notify));
}
inline auto make_bool_updater(bool& variable, Notification notify = {}) {
    return make_value_updater(variable, std::move(notify));
}
inline auto make_point_updater(math::Point2<int>& variable, Notification notify = {}) {
    return make_value_updater(variable, std::move(notify));
}
inline auto make_vector2_updater(math::Vector2<int>& variable, Notification notify = {}) {
    return make_value_updater(variable, std::move(notify));
}
inline auto make_dimensions_updater(math::Dimensions2<int>& variable, Notification notify = {}) {
    return make_value_updater(variable, std::move(notify));
}

inline auto make_string_callback_updater(std::function<void(const std::string&)> callback) {
    return make_callback_updater<const std::string&>(std::move(callback));
}
inline auto make_int_callback_updater(std::function<void(int)> callback) {
    return make_callback_updater<int>(std::move(callback));
}
inline auto make_float_callback_updater(std::function<void(float)> callback) {
    return make_callback_updater<float>(std::move(callback));
}
inline auto make_point_callback_updater(std::function<void(const math::Point2<int>&)> callback) {
    return make_callback_updater<const math::Point2<int>&>(std::move(callback));
}
inline auto make_vector_callback_updater(std::function<void(const math::Vector2<int>&)> callback) {
    return make_callback_updater<const math::Vector2<int>&>(std::move(callback));
}
inline auto make_dimensions_callback_updater(std::function<void(const math::Dimensions2<int>&)> callback) {
    return make_callback_updater<const math::Dimensions2<int>&>(std::move(callback));
}

// A member function of `object` as the callback; its argument type chooses the parsing.
template <class Object, class Arg>
std::shared_ptr<PropertyValueUpdater<Arg>> make_bound_callback_updater(void (Object::*function)(Arg), Object* object) {
    return make_callback_updater<Arg>([function, object](Arg value) { (object->*function)(value); });
}

} // namespace tarvo::properties
