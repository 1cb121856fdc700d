#pragma once
// Geometry kept in properties: a holder whose path's set carries "position"
// and "dimensions", so that controls and spots can be moved and resized
// through their properties. The base names the rectangle interface; the
// holder keeps the rectangle in the two properties.
#include <string>

#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::vexlo {

class RectanglePropertyHolderBase : public VexloPropertyHolder {
public:
    using VexloPropertyHolder::VexloPropertyHolder;

    virtual math::Point2<int> position() = 0;
    virtual math::Dimensions2<int> dimensions() = 0;
    virtual void set_position(const math::Point2<int>& position) = 0;
    virtual void set_dimensions(const math::Dimensions2<int>& dimensions) = 0;
    // Where the holder's frame stands on the screen.
    virtual math::Point2<int> screen_position() = 0;
    // Whether the holder's frame is to be shown.
    virtual bool is_shown() = 0;

protected:
    // A property's text, empty when missing.
    std::string current_text(const std::string& name) const;
    // Writes a property (created when missing); listeners hear of a changed text.
    void store_text(const std::string& name, const std::string& text);
};

class RectanglePropertyHolder : public RectanglePropertyHolderBase {
public:
    // The rectangle (0, 0) 50 x 50 unless the properties hold one.
    RectanglePropertyHolder(const std::string& path, bool common);
    // A width or height below 1 becomes 50.
    RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                            const math::Dimensions2<int>& dimensions, bool common);
    RectanglePropertyHolder(const std::string& manager_id, const std::string& path);
    RectanglePropertyHolder(const std::string& manager_id, const char* path)
        : RectanglePropertyHolder(manager_id, std::string(path)) {}
    RectanglePropertyHolder(const std::string& manager_id, const std::string& path, const math::Point2<int>& position,
                            const math::Dimensions2<int>& dimensions);
    // Leaves the visual holders manager.
    ~RectanglePropertyHolder() override;

    // The properties' current texts read back ((0, 0) when missing or unreadable).
    math::Point2<int> position() override;
    math::Dimensions2<int> dimensions() override;
    // Store the text form; listeners hear of it only when the text changes.
    void set_position(const math::Point2<int>& position) override;
    void set_dimensions(const math::Dimensions2<int>& dimensions) override;
    math::Point2<int> screen_position() override { return position(); }
    bool is_shown() override { return true; }

private:
    // Joins the visual holders manager, then creates both properties with
    // the given values when they are missing.
    void bind(const math::Point2<int>& position, const math::Dimensions2<int>& dimensions);
};

} // namespace tarvo::vexlo
