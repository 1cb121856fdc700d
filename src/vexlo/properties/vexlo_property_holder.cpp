/*
 * Binds holders to registered managers by id and turns points, sizes, offsets and colours into
 * text and back. A typed getter formats its default, hands it to value() and parses what comes
 * back; value() first brings the property over from the other manager, then leaves reading or
 * creating it to the base class. The direction of that move depends on which shared id string
 * manager_id_ points at, so the pointer has to come from shared_id().
 */
#include "vexlo/properties/vexlo_property_holder.h"

#include <charconv>
#include <string>

#include "tarvo/properties/properties.h"
#include "tarvo/properties/property_text.h"
#include "tarvo/report_throw.h"
#include "vexlo/properties/property_manager_registry.h"

namespace tarvo::vexlo {

namespace {

// Runs while the base class is being initialised, so the manager must be registered before the
// first holder for its id is made.
properties::PropertyManager& registered_manager(const std::string& id) {
    properties::PropertyManager* manager = property_manager_by_id(id);
    if (!manager)
        throw_logic_error({__FILE__, __LINE__, "tarvo::vexlo::VexloPropertyHolder::VexloPropertyHolder"},
                          ("No property manager is registered as " + id).c_str());
    return *manager;
}

const std::string& manager_id_of(bool common) { return common ? common_property_manager_id : lang_property_manager_id; }

// The registry's own string for either of its ids; any other id is kept in `own`.
const std::string* shared_id(const std::string& id, std::string& own) {
    // Ids are compared by text here but returned by address, which lets value() tell them apart
    // later with a pointer comparison. `own` must live as long as the returned pointer is used.
    if (id == common_property_manager_id)
        return &common_property_manager_id;
    if (id == lang_property_manager_id)
        return &lang_property_manager_id;
    return &own.assign(id);
}

// Numbers joined by "; ", written into one buffer: a colour's default text is made for every colour read.
template <size_t Count>
std::string numbers_text(const int (&numbers)[Count]) {
    // A 32-bit int takes at most 11 characters ("-2147483648") and a separator 2, hence 13 for
    // each number. Four numbers get 52 characters and need at most 50.
    char text[Count * 13];
    char* end = text;
    for (size_t i = 0; i < Count; ++i) {
        if (i > 0) {
            *end++ = ';';
            *end++ = ' ';
        }
        // to_chars writes no terminating null, so the string is built from the range up to `end`.
        end = std::to_chars(end, text + sizeof text, numbers[i]).ptr;
    }
    return std::string(text, end);
}

std::string pair_text(int first, int second) { return numbers_text({first, second}); }

// The first two numbers of a pair text, or `fallback` when there are fewer.
template <class Pair>
Pair read_pair(const std::string& text, const Pair& fallback) {
    // Left uninitialised, and read only when both numbers were parsed. "12" gives the whole
    // fallback, never a mix of 12 and a fallback part.
    int numbers[2];
    return properties::parse_int_list(text, numbers, 2) < 2 ? fallback : Pair(numbers[0], numbers[1]);
}

} // namespace

VexloPropertyHolder::VexloPropertyHolder(const std::string& path, bool common)
    : VexloPropertyHolder(manager_id_of(common), path) {}

// other_manager_id_ has to stay declared before manager_id_: members are initialised in
// declaration order, and shared_id() may assign to that string.
VexloPropertyHolder::VexloPropertyHolder(const std::string& manager_id, const std::string& path)
    : properties::PropertyHolder(registered_manager(manager_id), path),
      manager_id_(shared_id(manager_id, other_manager_id_)) {}

// The manager comes from the parent, which must not be null, and not from a look-up of
// `manager_id`; the id has to be the one of the parent's manager.
VexloPropertyHolder::VexloPropertyHolder(VexloPropertyHolder* parent, properties::Properties* set,
                                         const std::string& manager_id)
    : properties::PropertyHolder(parent->manager(), parent, set),
      manager_id_(shared_id(manager_id, other_manager_id_)) {}

std::shared_ptr<VexloPropertyHolder> VexloPropertyHolder::child(const std::string& name) {
    properties::Properties* set = child_properties(name);
    if (!set)
        return nullptr;
    return std::make_shared<VexloPropertyHolder>(this, set, *manager_id_);
}

// The move has to come before the base call. Otherwise the base could create the property from the
// default, and the value waiting in the other manager would no longer replace it. Holders of any
// other id skip the move.
std::string VexloPropertyHolder::value(const std::string& name, const std::string& default_value, UpdaterPtr updater) {
    // Into the holder's own set, which needs no look-up: every value read passes here.
    if (properties::Properties* set = properties()) {
        if (manager_id_ == &common_property_manager_id)
            move_property_into(*set, name, true);
        else if (manager_id_ == &lang_property_manager_id)
            move_property_into(*set, name, false);
    }
    return properties::PropertyHolder::value(name, default_value, std::move(updater));
}

math::Point2<int> VexloPropertyHolder::point_value(const std::string& name, const math::Point2<int>& default_value,
                                                   UpdaterPtr updater) {
    // Checked first, so an unbound holder does not format a default that could not be stored. For
    // a bound one, a missing property with default (5, 6) is created as "5; 6" and parsed back; a
    // stored text with fewer than two numbers gives the default.
    if (!properties())
        return default_value;
    return read_point(value(name, point_text(default_value), std::move(updater)), default_value);
}

math::Dimensions2<int> VexloPropertyHolder::dimensions_value(const std::string& name,
                                                             const math::Dimensions2<int>& default_value,
                                                             UpdaterPtr updater) {
    if (!properties())
        return default_value;
    // The numbers are not range-checked, so a stored zero or negative side is returned as it is.
    return read_dimensions(value(name, dimensions_text(default_value), std::move(updater)), default_value);
}

math::Vector2<int> VexloPropertyHolder::offset_value(const std::string& name, const math::Vector2<int>& default_value,
                                                     UpdaterPtr updater) {
    if (!properties())
        return default_value;
    return read_offset(value(name, offset_text(default_value), std::move(updater)), default_value);
}

Kavo::Color VexloPropertyHolder::color_value(const std::string& name, const Kavo::Color& default_value,
                                             UpdaterPtr updater) {
    if (!properties())
        return default_value;
    // read_color() takes no fallback: a stored text with fewer than three numbers gives opaque
    // black, not the default.
    return read_color(value(name, color_text(default_value), std::move(updater)));
}

std::string point_text(const math::Point2<int>& point) { return pair_text(point.x(), point.y()); }
std::string dimensions_text(const math::Dimensions2<int>& size) { return pair_text(size.width(), size.height()); }
std::string offset_text(const math::Vector2<int>& offset) { return pair_text(offset.x(), offset.y()); }

// The order of the channels must match read_color(), which assigns them by position.
std::string color_text(const Kavo::Color& color) {
    return numbers_text({color.mRed, color.mGreen, color.mBlue, color.mAlpha});
}

math::Point2<int> read_point(const std::string& text, const math::Point2<int>& fallback) {
    return read_pair(text, fallback);
}

math::Dimensions2<int> read_dimensions(const std::string& text, const math::Dimensions2<int>& fallback) {
    return read_pair(text, fallback);
}

math::Vector2<int> read_offset(const std::string& text, const math::Vector2<int>& fallback) {
    return read_pair(text, fallback);
}

Kavo::Color read_color(const std::string& text) {
    int n[4];
    // Parses up to four numbers and uses only those found: "10; 20; 30" becomes (10, 20, 30, 255),
    // while "10; 20" gives (0, 0, 0, 255). Values are handed to the colour without clamping.
    const size_t count = properties::parse_int_list(text, n, 4);
    if (count < 3)
        return Kavo::Color(0, 0, 0, 255);
    return Kavo::Color(n[0], n[1], n[2], count > 3 ? n[3] : 255);
}

} // namespace tarvo::vexlo
