#pragma once
// A property holder bound to one of the GUI layer's registered property
// managers, with getters for points, sizes, offsets and colours kept as text
// ("x; y", "red; green; blue; alpha"). Before it reads or creates a property
// it moves the property over from the other manager, so that a value a
// properties file put into the wrong one ends in the manager that uses it.
#include <memory>
#include <string>

#include "kavo/graphics/color.h"
#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "tarvo/properties/property_holder.h"

namespace tarvo::vexlo {

class VexloPropertyHolder : public properties::PropertyHolder {
public:
    using UpdaterPtr = properties::UpdaterPtr;

    // Binds to the path's set in the common (true) or the language manager.
    VexloPropertyHolder(const std::string& path, bool common);
    // Binds to the path's set in the manager registered under `manager_id`.
    VexloPropertyHolder(const std::string& manager_id, const std::string& path);
    VexloPropertyHolder(const std::string& manager_id, const char* path)
        : VexloPropertyHolder(manager_id, std::string(path)) {}
    // A child holder bound to `set` (which may be null: then unbound).
    VexloPropertyHolder(VexloPropertyHolder* parent, properties::Properties* set, const std::string& manager_id);

    // A holder of the same manager on the child set of that name; empty when there is none.
    std::shared_ptr<VexloPropertyHolder> child(const std::string& name);

    std::string value(const std::string& name, const std::string& default_value, UpdaterPtr updater = {}) override;
    using properties::PropertyHolder::value;

    // The value read as the type, creating it from the default's text when
    // missing; an unbound holder gives the default and creates nothing.
    math::Point2<int> point_value(const std::string& name, const math::Point2<int>& default_value,
                                  UpdaterPtr updater = {});
    math::Dimensions2<int> dimensions_value(const std::string& name, const math::Dimensions2<int>& default_value,
                                            UpdaterPtr updater = {});
    math::Vector2<int> offset_value(const std::string& name, const math::Vector2<int>& default_value,
                                    UpdaterPtr updater = {});
    // Alpha is 255 when the text gives three numbers; fewer give (0, 0, 0, 255).
    Kavo::Color color_value(const std::string& name, const Kavo::Color& default_value, UpdaterPtr updater = {});

    const std::string& manager_id() const { return *manager_id_; }

private:
    // An id other than the registry's two; those are pointed at, not copied, since a holder is
    // made for nearly every object a saved game or a screen reads.
    std::string other_manager_id_;
    const std::string* manager_id_;
};

// The text forms of the GUI's value types, numbers joined by "; ".
std::string point_text(const math::Point2<int>& point);
std::string dimensions_text(const math::Dimensions2<int>& size);
std::string offset_text(const math::Vector2<int>& offset);
std::string color_text(const Kavo::Color& color);
// A pair text gives `fallback` when it holds fewer than two numbers.
math::Point2<int> read_point(const std::string& text, const math::Point2<int>& fallback = {});
math::Dimensions2<int> read_dimensions(const std::string& text, const math::Dimensions2<int>& fallback = {});
math::Vector2<int> read_offset(const std::string& text, const math::Vector2<int>& fallback = {});
Kavo::Color read_color(const std::string& text);

} // namespace tarvo::vexlo
