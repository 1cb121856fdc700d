/*
 * Keeps a rectangle as text in the "position" and "dimensions" properties of a holder's set. Each
 * constructor ends in bind(), which joins the visual holders manager and sees that both properties
 * exist. The object holds no copy of the rectangle: getters parse the current text on each call
 * and setters write new text, so an edit made elsewhere shows at the next read.
 */
#include "vexlo/properties/rectangle_property_holder.h"

#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "vexlo/properties/visual_holders_manager.h"

namespace tarvo::vexlo {

namespace {

constexpr int default_side = 50;

// Each side is corrected by itself: 0 x 30 becomes 50 x 30.
math::Dimensions2<int> usable(const math::Dimensions2<int>& size) {
    return {size.width() < 1 ? default_side : size.width(), size.height() < 1 ? default_side : size.height()};
}

} // namespace

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, bool common)
    : RectanglePropertyHolderBase(path, common) {
    bind({0, 0}, {default_side, default_side});
}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                                                 const math::Dimensions2<int>& dimensions, bool common)
    : RectanglePropertyHolderBase(path, common) {
    // Only the size is corrected; the position is passed on as given, negative coordinates
    // included.
    bind(position, usable(dimensions));
}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& manager_id, const std::string& path)
    : RectanglePropertyHolderBase(manager_id, path) {
    bind({0, 0}, {default_side, default_side});
}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& manager_id, const std::string& path,
                                                 const math::Point2<int>& position,
                                                 const math::Dimensions2<int>& dimensions)
    : RectanglePropertyHolderBase(manager_id, path) {
    bind(position, usable(dimensions));
}

RectanglePropertyHolder::~RectanglePropertyHolder() {
    // The manager is looked up anew rather than remembered from bind(); when there is none,
    // nothing is left to undo.
    if (VexloVisualHoldersManager* manager = visual_holders_manager())
        manager->remove_holder(this);
}

void RectanglePropertyHolder::bind(const math::Point2<int>& position, const math::Dimensions2<int>& dimensions) {
    if (VexloVisualHoldersManager* manager = visual_holders_manager())
        manager->add_holder(this);
    // The results are dropped, as the calls serve to create missing properties. A "position"
    // already stored as "10; 20" therefore wins over the one given here.
    point_value("position", position);
    dimensions_value("dimensions", dimensions);
}

std::string RectanglePropertyHolderBase::current_text(const std::string& name) const {
    const properties::Property* property = properties() ? properties()->find_property(name) : nullptr;
    return property ? property->value() : std::string();
}

// An unbound holder has no set to write to, so the text is dropped silently.
void RectanglePropertyHolderBase::store_text(const std::string& name, const std::string& text) {
    if (!properties())
        return;
    if (properties::Property* property = properties()->find_property(name))
        property->set_value(text);
    else
        value(name, text);
}

// A text with a single number, such as "7", counts as unreadable too and gives the default point.
math::Point2<int> RectanglePropertyHolder::position() { return read_point(current_text("position")); }

math::Dimensions2<int> RectanglePropertyHolder::dimensions() { return read_dimensions(current_text("dimensions")); }

void RectanglePropertyHolder::set_position(const math::Point2<int>& position) {
    store_text("position", point_text(position));
}

// The size is stored as given; sides below 1 are replaced only in the constructors.
void RectanglePropertyHolder::set_dimensions(const math::Dimensions2<int>& dimensions) {
    store_text("dimensions", dimensions_text(dimensions));
}

} // namespace tarvo::vexlo
